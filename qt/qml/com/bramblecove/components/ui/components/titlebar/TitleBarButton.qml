import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The title strip's tiny square text button: a rimmed square that fills while hovered or
// pressed, with its text drawn in the window's background colour on the fill.
Button {
    id: root

    property string iconText: ""
    property bool isTiny: false

    implicitWidth: 12
    implicitHeight: 12
    padding: 0
    // A click leaves the keyboard where it was: a focused button would take the canvas's keys
    // (Space, held to pan, would press it again).
    focusPolicy: Qt.NoFocus

    background: Rectangle {
        radius: 2
        border.width: 1
        border.color: Theme.colors.surface
        color: root.pressed ? Theme.colors.surfaceActive : root.hovered ? Theme.colors.foregroundMuted : "transparent"
        Behavior on color {
            ColorAnimation {
                duration: 100
            }
        }
    }

    contentItem: Text {
        text: root.iconText
        font: Theme.typography.labelSmall
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.hovered || root.pressed ? Theme.colors.background : root.enabled ? Theme.colors.foregroundSubtle : Theme.colors.foregroundMuted
    }
}
