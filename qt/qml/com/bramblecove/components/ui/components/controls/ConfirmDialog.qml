import QtQuick
import QtQuick.Controls.Basic as Basic
import com.bramblecove.components
import QtQuick as QQ

// The one modal question inside a window: a title, a message, an optional detail line (a path,
// elided at its left end), an optional "Don't ask again" box, an optional progress bar and up to
// three buttons. It reports which button was pressed and leaves the meaning to its owner.
// Every close is followed by cancelled(), also after a confirm: owners keep that handler to
// idempotent clean-up.
Basic.Popup {
    id: root

    property string title: "Confirm"
    property string message: "Are you sure?"
    property string detailText: ""
    property string confirmText: "Confirm"
    property string cancelText: "Cancel"
    property string saveText: ""
    property bool destructive: true
    property bool confirmEnabled: true
    property bool saveEnabled: true
    property bool progressVisible: false
    property bool showDontAskAgain: false
    property string dontAskAgainText: qsTr("Don't ask again")
    property bool dontAskAgain: false

    signal confirmed
    signal cancelled
    signal saved

    parent: Basic.Overlay.overlay
    anchors.centerIn: parent
    focus: true
    modal: true
    closePolicy: Basic.Popup.CloseOnEscape
    width: Theme.s(320)
    padding: Theme.spacing.lg

    onAboutToShow: dontAskAgain = false
    onClosed: cancelled()

    Basic.Overlay.modal: Rectangle {
        color: Theme.colors.background
        opacity: 0.7
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: 150
                easing.type: Easing.OutQuad
            }
            NumberAnimation {
                property: "scale"
                from: 0.95
                to: 1
                duration: 150
                easing.type: Easing.OutQuad
            }
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            to: 0
            duration: 100
            easing.type: Easing.OutQuad
        }
    }

    background: RimmedPanel {
        radius: Theme.radius.sm
    }

    contentItem: Column {
        spacing: Theme.spacing.xs

        Text {
            objectName: "confirmTitle"
            width: parent.width
            text: root.title
            textFormat: QQ.Text.PlainText
            wrapMode: QQ.Text.Wrap
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
        }

        Text {
            objectName: "confirmMessage"
            width: parent.width
            text: root.message
            textFormat: QQ.Text.PlainText
            wrapMode: QQ.Text.Wrap
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
        }

        Item {
            width: parent.width
            height: detail.implicitHeight + Theme.spacing.xs
            visible: root.detailText !== ""

            Text {
                id: detail
                objectName: "confirmDetail"
                y: Theme.spacing.xs
                width: parent.width
                text: root.detailText
                textFormat: QQ.Text.PlainText
                maximumLineCount: 1
                elide: QQ.Text.ElideLeft
                font: Theme.typography.bodySmall
                color: Theme.colors.foregroundSubtle
            }
        }

        Item {
            width: parent.width
            height: dontAsk.implicitHeight + Theme.spacing.xs
            visible: root.showDontAskAgain

            ThemedCheckbox {
                id: dontAsk
                objectName: "dontAskAgain"
                y: Theme.spacing.xs
                text: root.dontAskAgainText
                checked: root.dontAskAgain
                onToggled: checked => root.dontAskAgain = checked
            }

            // The box writes its own state on a click; keep it in step with the reset on opening.
            Connections {
                target: root
                function onDontAskAgainChanged() {
                    dontAsk.checked = root.dontAskAgain;
                }
            }
        }

        Item {
            width: parent.width
            height: Theme.spacing.sm
        }

        Item {
            width: parent.width
            height: progress.implicitHeight + Theme.spacing.sm
            visible: root.progressVisible

            IndeterminateProgressBar {
                id: progress
                width: parent.width
                running: root.visible && root.progressVisible
            }
        }

        Row {
            id: buttons
            width: parent.width
            spacing: Theme.spacing.sm

            TextButton {
                id: saveButton
                objectName: "saveButton"
                visible: root.saveText !== ""
                enabled: root.saveEnabled
                text: root.saveText
                style: ButtonBase.Style.Emphasized
                onClicked: root.saved()
            }

            Item {
                height: 1
                width: Math.max(0, buttons.width - (saveButton.visible ? saveButton.width + buttons.spacing : 0) - confirmButton.width - (cancelButton.visible ? cancelButton.width + buttons.spacing : 0) - buttons.spacing)
            }

            TextButton {
                id: confirmButton
                objectName: "confirmButton"
                text: root.confirmText
                enabled: root.confirmEnabled
                onClicked: {
                    root.confirmed();
                    root.close();
                }
            }

            TextButton {
                id: cancelButton
                objectName: "cancelButton"
                visible: root.cancelText !== ""
                text: root.cancelText
                onClicked: {
                    root.cancelled();
                    root.close();
                }
            }
        }
    }
}
