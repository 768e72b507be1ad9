import QtQuick
import com.bramblecove.components

// The drawer of a walkthrough step's settings: it flies in from beyond its parent's left edge
// and fades in while `expanded`, and slides back out when the settings are put away or the
// step moves on. While it leaves it keeps showing the outgoing step (`displayedStep`), so the
// contents never switch to the next step's settings in view. Its children are the contents.
Item {
    id: drawer

    property int currentStep: 0
    property bool expanded: false
    property bool sceneActive: true
    // Fade in place without sliding, as the desktop's motion preference asks.
    property bool reducedMotion: PlatformDesktop.reducedMotion

    property int displayedStep: 0
    property real reveal: 0

    opacity: reveal
    visible: reveal > 0
    // Disabled the moment it starts to leave, so none of its controls keeps the focus.
    enabled: expanded && visible

    transform: Translate {
        x: drawer.reducedMotion ? 0 : (drawer.reveal - 1) * (drawer.x + drawer.width + Theme.s(16))
    }

    function syncStep() {
        if (expanded || reveal === 0)
            displayedStep = currentStep;
    }

    function updateReveal() {
        syncStep();
        slide.stop();
        slide.from = reveal;
        slide.to = expanded ? 1 : 0;
        slide.duration = expanded ? 240 : 180;
        slide.start();
    }

    onCurrentStepChanged: Qt.callLater(syncStep)
    onExpandedChanged: Qt.callLater(updateReveal)
    onRevealChanged: {
        if (reveal === 0)
            syncStep();
    }
    Component.onCompleted: updateReveal()

    NumberAnimation {
        id: slide
        target: drawer
        property: "reveal"
        easing.type: Easing.OutCubic
        paused: running && !drawer.sceneActive
    }
}
