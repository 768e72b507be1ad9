import QtQuick
import com.bramblecove.components

// The robot's LED face: one expression of the face art on a 1034 x 512 canvas (the visor
// front's aspect), with its life. Every expression change blinks through: the eyes shut, the
// art swaps while they are shut and they pop open again, so no mixture of two faces is ever
// seen. Idle blinks come at random (about a quarter of them double), and the pupils dart in
// short bursts around the look target, clamped inside the eye whites. While the scene is not
// active everything holds where it stands, and gaze changes apply at once.
Item {
    id: rig

    property color ledColor: "white"
    property string expression: "neutral"
    property bool idleBlinks: true
    property bool sceneActive: true
    readonly property var expressionNames: art.faces
    property real gazeAmplitudeX: 18
    property real gazeAmplitudeY: 10
    property real lookX: 0
    property real lookY: 0
    property real gazeRangeX: 48
    property real gazeRangeY: 32

    property real _blink: 1
    property string _shown: ""
    property string _pending: ""
    property bool _doubleBlinkPending: false
    property real _gazeX: 0
    property real _gazeY: 0
    property int _dartsLeft: 0
    property bool _started: false

    width: 1034
    height: 512

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    FaceArt {
        id: art
        anchors.fill: parent
        ledColor: rig.ledColor
        blink: rig._blink
        pupilShiftX: rig._gazeX
        pupilShiftY: rig._gazeY
    }

    Component.onCompleted: {
        _shown = expression;
        art.face = expression;
        _started = true;
    }

    onExpressionChanged: {
        if (!_started || expression === _shown)
            return;
        if (expressionNames.indexOf(expression) < 0) {
            Logger.warn("FaceRig", "unknown expression: " + expression);
            return;
        }
        _pending = expression;
        blinkSwap.restart();
    }

    onLookXChanged: _snapToLook()
    onLookYChanged: _snapToLook()

    function _clamp(value, range) {
        return Math.max(-range, Math.min(range, value));
    }

    function _applyPending() {
        if (_pending === "")
            return;
        _shown = _pending;
        art.face = _pending;
        _pending = "";
    }

    function _snapToLook() {
        _dartsLeft = 0;
        _gazeX = _clamp(lookX, gazeRangeX);
        _gazeY = _clamp(lookY, gazeRangeY);
    }

    function _dart() {
        if (!idleBlinks) {
            _dartsLeft = 0;
            return;
        }
        _dartsLeft -= 1;
        let nx = lookX;
        let ny = lookY;
        if (Math.random() >= 0.3) {
            nx = _gazeX + (2 * Math.random() - 1) * gazeAmplitudeX * 0.9;
            ny = _gazeY + (2 * Math.random() - 1) * gazeAmplitudeY * 0.9;
            nx = Math.max(lookX - gazeAmplitudeX, Math.min(lookX + gazeAmplitudeX, nx));
            ny = Math.max(lookY - gazeAmplitudeY, Math.min(lookY + gazeAmplitudeY, ny));
        }
        _gazeX = _clamp(nx, gazeRangeX);
        _gazeY = _clamp(ny, gazeRangeY);
        if (_dartsLeft > 0) {
            dartPause.interval = 120 + Math.floor(Math.random() * 160);
            dartPause.restart();
        }
    }

    Behavior on _gazeX {
        enabled: rig.sceneActive
        NumberAnimation {
            duration: 90
            easing.type: Easing.OutCubic
        }
    }
    Behavior on _gazeY {
        enabled: rig.sceneActive
        NumberAnimation {
            duration: 90
            easing.type: Easing.OutCubic
        }
    }

    SequentialAnimation {
        id: blinkSwap
        paused: running && !rig.sceneActive
        NumberAnimation {
            target: rig
            property: "_blink"
            to: 0.05
            duration: 80
            easing.type: Easing.InCubic
        }
        ScriptAction {
            script: rig._applyPending()
        }
        NumberAnimation {
            target: rig
            property: "_blink"
            to: 1
            duration: 140
            easing.type: Easing.OutBack
        }
    }

    SequentialAnimation {
        id: idleBlinkAnim
        paused: running && !rig.sceneActive
        NumberAnimation {
            target: rig
            property: "_blink"
            to: 0.05
            duration: 70
            easing.type: Easing.InCubic
        }
        NumberAnimation {
            target: rig
            property: "_blink"
            to: 1
            duration: 120
            easing.type: Easing.OutBack
        }
        onFinished: {
            if (rig._doubleBlinkPending) {
                rig._doubleBlinkPending = false;
                doubleBlinkPause.restart();
            }
        }
    }

    PausableTimer {
        id: doubleBlinkPause
        interval: 140
        paused: running && !rig.sceneActive
        onTriggered: {
            if (!blinkSwap.running)
                idleBlinkAnim.restart();
        }
    }

    PausableTimer {
        id: idleBlinkTimer
        interval: 3200 + Math.floor(Math.random() * 3600)
        repeat: true
        running: rig.idleBlinks
        paused: running && !rig.sceneActive
        onTriggered: {
            interval = 3200 + Math.floor(Math.random() * 3600);
            if (blinkSwap.running)
                return;
            rig._doubleBlinkPending = Math.random() < 0.28;
            idleBlinkAnim.restart();
        }
    }

    PausableTimer {
        id: fixationTimer
        interval: 700 + Math.floor(Math.random() * 1400)
        repeat: true
        running: rig.idleBlinks
        paused: running && !rig.sceneActive
        onTriggered: {
            interval = 700 + Math.floor(Math.random() * 1400);
            rig._dartsLeft = 1 + Math.floor(Math.random() * 3);
            rig._dart();
        }
    }

    PausableTimer {
        id: dartPause
        interval: 120
        paused: running && !rig.sceneActive
        onTriggered: rig._dart()
    }
}
