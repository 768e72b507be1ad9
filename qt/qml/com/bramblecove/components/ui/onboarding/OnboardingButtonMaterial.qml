import QtQuick
import com.bramblecove.components

// The drawn surface of the walkthrough's main button: dark glass with a bevelled rim that
// catches light from above and, while `ready`, a light that runs around the rim like a comet.
// One shader draws both over one quad, which reaches beyond the button only while the light
// is on. It takes no input; the button passes in its hover and press state.
Item {
    id: root

    property bool ready: false
    property bool sceneActive: true
    property int section: 0
    property real cornerRadius: Theme.s(9)
    property color accentColor: Theme.colors.accent
    property color baseColor: accentColor
    property bool hovered: false
    property bool pressed: false
    // The desktop's motion preference, followed while the item lives.
    property bool reducedMotion: PlatformDesktop.reducedMotion

    property real _glowOpacity: ready ? 1 : 0
    Behavior on _glowOpacity {
        NumberAnimation {
            duration: 150
        }
    }
    readonly property real _padding: _glowOpacity > 0 ? Theme.s(16) : Theme.s(1)
    property real _phase: 0
    property real _sweepOpacity: 0
    property real _hoverAmount: hovered ? 1 : 0
    Behavior on _hoverAmount {
        NumberAnimation {
            duration: 120
        }
    }
    property real _pressAmount: pressed ? 1 : 0
    Behavior on _pressAmount {
        NumberAnimation {
            duration: 90
        }
    }

    function restartCue() {
        cue.stop();
        _phase = 0;
        _sweepOpacity = 0;
        if (ready && !reducedMotion)
            cue.start();
    }

    onReadyChanged: Qt.callLater(restartCue)
    onSectionChanged: Qt.callLater(restartCue)
    onReducedMotionChanged: Qt.callLater(restartCue)
    Component.onCompleted: Qt.callLater(restartCue)

    ShaderEffect {
        x: -root._padding
        y: -root._padding
        width: root.width + 2 * root._padding
        height: root.height + 2 * root._padding

        property real phase: root._phase
        property real strength: root._glowOpacity * (root.reducedMotion ? 0.24 : root._sweepOpacity)
        property real moving: root.reducedMotion ? 0 : 1
        property real hoverAmount: root._hoverAmount
        property real pressAmount: root._pressAmount
        property real cornerRadius: root.cornerRadius
        property real uiScale: Theme.uiScale
        property real padding: root._padding
        property size resolution: Qt.size(width, height)
        property color baseColor: root.baseColor
        property color accentColor: root.accentColor

        vertexShader: "qrc:/shaders/ui/shaders/onboardingbutton.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/onboardingbutton.frag.qsb"
    }

    ParallelAnimation {
        id: cue
        paused: running && (!root.sceneActive || !root.visible || root._glowOpacity <= 0)
        NumberAnimation {
            target: root
            property: "_sweepOpacity"
            from: 0
            to: 1
            duration: 180
        }
        NumberAnimation {
            target: root
            property: "_phase"
            from: 0
            to: 1
            duration: 2200
            loops: Animation.Infinite
        }
    }
}
