import QtQuick
import com.bramblecove.components
import QtQuick as QQ

// One toast: the kind's icon and colour, a title, an optional message, an optional
// "Don't show again" action, "DISMISS" and a countdown bar. It counts itself down (paused while
// the pointer rests on it) and asks to be removed through dismissed(); it never removes itself.
// The body lets clicks through: only its two buttons take them.
Item {
    id: root

    property string title: ""
    property string message: ""
    property int notificationType: EditorTypes.ToastState.Info
    property int duration: 5000
    property string dismissKey: ""
    property real progress: 1.0

    signal dismissed

    readonly property string _defaultTitle: {
        switch (notificationType) {
        case EditorTypes.ToastState.Success:
            return qsTr("Success");
        case EditorTypes.ToastState.Warning:
            return qsTr("Warning");
        case EditorTypes.ToastState.Error:
            return qsTr("Error");
        default:
            return qsTr("Info");
        }
    }

    width: Theme.s(320)
    height: Math.max(Theme.s(36), content.implicitHeight + 2 * Theme.spacing.sm)

    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: 150
        easing.type: Easing.OutQuad
    }

    Timer {
        objectName: "countdown"
        interval: 16
        repeat: true
        running: !(hover.hovered || dismissArea.containsMouse || dontShowButton.isHovered) && root.progress > 0
        onTriggered: {
            root.progress -= 16 / Math.max(1, root.duration);
            if (root.progress <= 0) {
                root.progress = 0;
                root.dismissed();
            }
        }
    }

    HoverHandler {
        id: hover
    }

    RimmedPanel {
        anchors.fill: parent
        clip: true
        radius: Theme.radius.sm

        Rectangle {
            objectName: "countdownBar"
            x: Theme.radius.sm
            y: parent.height - 1 - height
            height: Theme.s(1)
            radius: height / 2
            opacity: 0.5
            color: {
                switch (root.notificationType) {
                case EditorTypes.ToastState.Success:
                    return Theme.colors.success;
                case EditorTypes.ToastState.Warning:
                    return Theme.colors.warning;
                case EditorTypes.ToastState.Error:
                    return Theme.colors.danger;
                default:
                    return Theme.colors.info;
                }
            }
            width: Math.max(0, root.progress * (root.width - 2 * Theme.radius.sm))
        }
    }

    Row {
        id: content
        x: Theme.spacing.sm
        y: Theme.spacing.sm
        width: root.width - 2 * Theme.spacing.sm
        spacing: Theme.spacing.sm

        Column {
            id: texts
            width: content.width - divider.width - dismissButton.width - 2 * content.spacing
            spacing: Theme.spacing.xs

            Row {
                width: parent.width
                spacing: Theme.spacing.sm

                ThemedIconLoader {
                    id: icon
                    objectName: "toastIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    iconHeight: Theme.s(14)
                    source: {
                        switch (root.notificationType) {
                        case EditorTypes.ToastState.Success:
                            return "qrc:/qt/qml/com/bramblecove/components/icons/success.qml";
                        case EditorTypes.ToastState.Warning:
                            return "qrc:/qt/qml/com/bramblecove/components/icons/warning.qml";
                        case EditorTypes.ToastState.Error:
                            return "qrc:/qt/qml/com/bramblecove/components/icons/error.qml";
                        default:
                            return "qrc:/qt/qml/com/bramblecove/components/icons/info.qml";
                        }
                    }
                    iconColor: {
                        switch (root.notificationType) {
                        case EditorTypes.ToastState.Success:
                            return Theme.colors.success;
                        case EditorTypes.ToastState.Warning:
                            return Theme.colors.warningText;
                        case EditorTypes.ToastState.Error:
                            return Theme.colors.danger;
                        default:
                            return Theme.colors.info;
                        }
                    }
                }

                Text {
                    objectName: "toastTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - icon.width - parent.spacing
                    text: root.title !== "" ? root.title : root._defaultTitle
                    textFormat: QQ.Text.PlainText
                    maximumLineCount: 1
                    elide: QQ.Text.ElideRight
                    font: Theme.typography.labelMedium
                    color: Theme.colors.foreground
                }
            }

            Text {
                objectName: "toastMessage"
                visible: root.message !== ""
                x: Theme.s(14) + Theme.spacing.sm
                width: parent.width - x
                text: root.message
                textFormat: QQ.Text.PlainText
                wrapMode: QQ.Text.WordWrap
                maximumLineCount: 3
                elide: QQ.Text.ElideRight
                font: Theme.typography.labelSmall
                color: Theme.colors.foregroundSubtle
            }

            Item {
                visible: root.dismissKey !== ""
                x: Theme.s(14) + Theme.spacing.sm
                width: dontShowButton.width
                height: dontShowButton.height + 2 * Theme.spacing.xxs

                TextButton {
                    id: dontShowButton
                    objectName: "dontShowAgain"
                    y: Theme.spacing.xxs
                    size: TextButton.Size.Small
                    text: qsTr("Don't show again")
                    onClicked: {
                        SettingsManager.suppressToast(root.dismissKey);
                        root.dismissed();
                    }
                }
            }
        }

        VerticalDivider {
            id: divider
            width: 2
            height: texts.height
        }

        Rectangle {
            id: dismissButton
            objectName: "dismissButton"
            anchors.verticalCenter: parent.verticalCenter
            height: Theme.s(20)
            width: dismissLabel.implicitWidth + 2 * Theme.spacing.xs
            radius: Theme.radius.xs
            color: dismissArea.containsMouse ? Theme.colors.surfaceHover : "transparent"

            Text {
                id: dismissLabel
                anchors.centerIn: parent
                text: qsTr("DISMISS")
                textFormat: QQ.Text.PlainText
                font: Theme.typography.labelSmallCondensed
                color: dismissArea.containsMouse ? Theme.colors.foreground : Theme.colors.foregroundMuted
            }

            MouseArea {
                id: dismissArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.dismissed()
            }
        }
    }
}
