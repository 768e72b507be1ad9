import QtQuick
import com.bramblecove.components

// The walkthrough's step machine: step 0 is the legal step, steps 1 to `stepCount` the
// narrated sections. Every step change passes through goToStep(), and only an agreeing caller
// leaves the legal step. Two framing drivers follow the step: `stepProgress` from the legal
// step into the sections, `closeupProgress` into the closing close-up; they jump while the
// scene is not revealed (`ready` false) and ease otherwise, holding while the scene is paused.
// The finish is armed a moment after the closing section reaches its last line, so that one
// press does not both reach the last line and leave.
QtObject {
    id: steps

    property int stepCount: 0
    property int lastMonitorStep: 0
    property bool sceneActive: true
    property bool ready: true

    property int currentStep: 0
    property int transitionMs: 700
    readonly property bool closeup: currentStep > lastMonitorStep
    readonly property bool framingTransition: stepTransition.running || closeupTransition.running
    property real stepProgress: 0
    property real closeupProgress: 0
    property bool finishArmed: false

    // A step change is about to happen; `crossing` when it enters or leaves the legal step.
    // A handler may set `transitionMs` for the framing move across the boundary.
    signal leaving(int target, bool crossing)

    function goToStep(target, agreed) {
        if (target < 0 || target > stepCount || target === currentStep)
            return;
        if (currentStep === 0 && agreed !== true)
            return;
        finishArmed = false;
        finishArmTimer.stop();
        const crossing = (currentStep === 0) !== (target === 0);
        if (crossing)
            transitionMs = 700;
        leaving(target, crossing);
        currentStep = target;
    }

    function armFinish() {
        finishArmTimer.restart();
    }

    function _moveDriver(animation, name, value) {
        animation.stop();
        if (!ready || steps[name] === value) {
            steps[name] = value;
            return;
        }
        animation.from = steps[name];
        animation.to = value;
        animation.start();
    }

    onCloseupChanged: _moveDriver(closeupTransition, "closeupProgress", closeup ? 1 : 0)
    onCurrentStepChanged: _moveDriver(stepTransition, "stepProgress", currentStep >= 1 ? 1 : 0)

    readonly property NumberAnimation stepTransition: NumberAnimation {
        target: steps
        property: "stepProgress"
        duration: steps.transitionMs
        easing.type: Easing.InOutCubic
        paused: running && !steps.sceneActive
    }

    readonly property NumberAnimation closeupTransition: NumberAnimation {
        target: steps
        property: "closeupProgress"
        duration: 700
        easing.type: Easing.InOutCubic
        paused: running && !steps.sceneActive
    }

    readonly property PausableTimer finishArmTimer: PausableTimer {
        interval: 600
        paused: running && !steps.sceneActive
        onTriggered: steps.finishArmed = true
    }
}
