import QtQuick
import com.bramblecove.components

// The surface of the onboarding's main button: its fill answers hover and press, and while
// `ready` a soft light sweeps across it to show that the next press moves on.
Rectangle {
    id: root

    property bool ready: false
    property bool sceneActive: true
    property int section: 0
    property real cornerRadius: Theme.s(9)
    property color accentColor: Theme.colors.accent
    property color baseColor: accentColor
    property bool hovered: false
    property bool pressed: false

    radius: cornerRadius
    clip: true
    color: pressed ? ColorUtil.darken(baseColor, 8) : hovered ? ColorUtil.lighten(baseColor, 6) : baseColor
    Behavior on color { ColorAnimation { duration: Theme.animation.fast } }

    onSectionChanged: _sweep.restart()
    onReadyChanged: _sweep.restart()

    Rectangle {
        id: light
        width: parent.width * 0.5
        height: parent.height
        opacity: root.ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.28) }
            GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
        }
        x: -width

        NumberAnimation on x {
            id: _sweep
            from: -light.width
            to: root.width
            duration: 2200
            loops: Animation.Infinite
            running: root.ready && root.width > 0
            paused: running && !root.sceneActive
        }
    }
}
