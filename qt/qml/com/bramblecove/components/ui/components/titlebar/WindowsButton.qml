import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// One caption button of a frameless window on platforms without system-drawn buttons:
// 46 wide, as high as its strip, with the minimise or maximise glyph chosen by iconType.
Button {
    id: root

    property string iconType: ""
    property color hoverColor: Theme.colors.surfaceHover
    property color pressedColor: Theme.colors.surfaceActive
    readonly property color iconColor: enabled && hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

    width: 46
    height: parent ? parent.height : 40
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    focusPolicy: Qt.NoFocus

    background: Rectangle {
        color: root.pressed ? root.pressedColor : root.hovered ? root.hoverColor : "transparent"
        Behavior on color {
            ColorAnimation {
                duration: 100
            }
        }
    }

    contentItem: Item {
        // Minimise: one horizontal bar.
        Rectangle {
            visible: root.iconType === "minimize"
            anchors.centerIn: parent
            width: 10
            height: 1
            color: root.iconColor
        }
        // Maximise: an outlined square.
        Rectangle {
            visible: root.iconType === "maximize"
            anchors.centerIn: parent
            width: 10
            height: 10
            color: "transparent"
            border.width: 1
            border.color: root.iconColor
        }
    }
}
