import QtQuick
import QtQuick.Controls.Basic as Basic
import com.bramblecove.components

// A check box with a label beside it. User toggles (a click or Space on the box, a tap on the
// label) emit toggled(checked) once, after `checked` already holds the new state; writing
// `checked` from outside animates the box and emits nothing.
Row {
    id: root

    property string text: ""
    property bool checked: false
    property font font: Theme.typography.bodySmall
    property color textColor: "transparent"

    signal toggled(bool checked)

    spacing: Theme.spacing.sm

    onCheckedChanged: {
        if (box.checked !== checked)
            box.checked = checked;
    }

    HoverHandler {
        id: hoverHandler
    }

    Basic.CheckBox {
        id: box
        objectName: "box"
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.s(14)
        height: Theme.s(14)
        padding: 0
        focusPolicy: Qt.StrongFocus
        background: null
        contentItem: Item {}
        checked: root.checked

        onCheckedChanged: {
            if (root.checked !== checked)
                root.checked = checked;
        }
        onToggled: root.toggled(checked)

        indicator: Rectangle {
            objectName: "indicator"
            implicitWidth: Theme.s(14)
            implicitHeight: Theme.s(14)
            radius: Theme.radius.xxs
            border.width: 1
            color: box.checked ? Theme.colors.accent : "transparent"
            border.color: box.checked ? Theme.colors.accent : Theme.colors.foregroundMuted

            Behavior on color {
                ColorAnimation {
                    duration: 150
                    easing.type: Easing.OutCubic
                }
            }
            Behavior on border.color {
                ColorAnimation {
                    duration: 150
                    easing.type: Easing.OutCubic
                }
            }

            Rectangle {
                objectName: "focusRing"
                anchors.fill: parent
                anchors.margins: -3
                radius: parent.radius + 3
                color: "transparent"
                border.width: 2
                border.color: Theme.colors.borderFocus
                opacity: box.activeFocus ? 1 : 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: 120
                        easing.type: Easing.OutCubic
                    }
                }
            }

            ThemedIconLoader {
                objectName: "checkMark"
                anchors.centerIn: parent
                width: Theme.s(8)
                height: Theme.s(9)
                source: "qrc:/qt/qml/com/bramblecove/components/icons/check.qml"
                iconColor: Theme.colors.accentForeground
                opacity: box.checked ? 1 : 0
                scale: box.checked ? 1 : 0.5

                Behavior on opacity {
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.OutCubic
                    }
                }
                Behavior on scale {
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.OutBack
                    }
                }
            }
        }
    }

    Text {
        id: label
        objectName: "label"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text !== ""
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: !Qt.colorEqual(root.textColor, "transparent") ? root.textColor : hoverHandler.hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

        TapHandler {
            onTapped: {
                box.toggle();
                root.toggled(box.checked);
            }
        }
    }
}
