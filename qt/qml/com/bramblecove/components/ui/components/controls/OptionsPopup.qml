import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components
import QtQuick as QQ

// A row of option chips that slides out from under its trigger (to the right, or to the left
// with openToLeft). The popup itself stays put beside the trigger and clips; the chrome slides
// inside it from the trigger-side edge. A chip click reports the chip's value and closes; the
// host keeps the current value. Declared inside the trigger, whose size it centres on.
Popup {
    id: root

    required property var options
    required property var currentValue
    property var compareValues: (a, b) => a === b
    property bool openToLeft: false
    property real anchorWidth: parent ? parent.width : 0
    property real anchorHeight: parent ? parent.height : 0
    readonly property real gap: Theme.spacing.xxs
    readonly property real bleed: Theme.s(8)
    readonly property real restX: openToLeft ? bleed : 0
    readonly property real tuckedX: openToLeft ? restX + chrome.width : restX - chrome.width
    property real slideX: restX

    signal selected(var value)

    x: openToLeft ? -(clipper.width + gap) : anchorWidth + gap
    y: (anchorHeight - chrome.height) / 2 - bleed
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Item {}

    enter: Transition {
        NumberAnimation {
            target: root
            property: "slideX"
            from: root.tuckedX
            to: root.restX
            duration: 150
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            target: root
            property: "slideX"
            from: root.restX
            to: root.tuckedX
            duration: 100
            easing.type: Easing.InCubic
        }
    }

    contentItem: Item {
        id: clipper
        objectName: "clipper"
        clip: true
        implicitWidth: chrome.width + root.bleed
        implicitHeight: chrome.height + 2 * root.bleed

        RimmedPanel {
            id: chrome
            objectName: "chrome"
            x: root.slideX
            y: root.bleed
            width: popupRow.implicitWidth + 2 * Theme.spacing.xxs
            height: popupRow.implicitHeight + 2 * Theme.spacing.xxs

            Row {
                id: popupRow
                objectName: "popupRow"
                anchors.centerIn: parent
                spacing: Theme.spacing.xxs

                Repeater {
                    model: root.options

                    Rectangle {
                        id: optionButton
                        objectName: "optionButton"

                        required property var modelData
                        readonly property bool isSelected: root.compareValues(modelData.value, root.currentValue)

                        width: label.implicitWidth + 2 * Theme.spacing.xs
                        height: Theme.s(20)
                        radius: Theme.radius.xxs
                        color: isSelected ? Theme.colors.accent : chipArea.containsMouse ? Theme.colors.surfaceHover : "transparent"

                        Behavior on color {
                            ColorAnimation {
                                duration: 150
                            }
                        }

                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: optionButton.modelData.text
                            textFormat: QQ.Text.PlainText
                            font: Theme.typography.labelSmallCondensed
                            color: optionButton.isSelected ? Theme.colors.accentForeground : chipArea.containsMouse ? Theme.colors.foreground : Theme.colors.foregroundSubtle

                            Behavior on color {
                                ColorAnimation {
                                    duration: 150
                                }
                            }
                        }

                        MouseArea {
                            id: chipArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                root.selected(optionButton.modelData.value);
                                root.close();
                            }
                        }
                    }
                }
            }
        }
    }
}
