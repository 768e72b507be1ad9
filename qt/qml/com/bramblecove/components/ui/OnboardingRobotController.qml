import QtQuick
import QtQuick3D
import com.bramblecove.components

// The one owner of the onboarding robot's animation and behaviour. Exactly one body clip plays
// at a time, the accessory clip runs beside it, and a clip played once hands off on its own end
// (back to "Idle" unless a follow-up was given). Clips are blended by a pose crossfade of our
// own, since enabling two keyframe timelines at once makes them fight over the same nodes. It
// walks the robot across the legal boundary, greets on the legal step with idle flourishes
// after, and narrates each section line by line with an expression, an optional gesture and a
// gaze target. While the scene is not shown every clip, the blend and the timers hold where
// they stand.
//
// Every scene object is injected: the robot's root node (its `data` holds the clips), the face
// rig, the speech bubble and the live face material.
Item {
    id: ctl

    property var robot: null
    property var faceRig: null
    property var speech: null
    property var faceMaterial: null
    property var logger: Logger
    property int currentStep: 0
    property int walkCycles: 0
    property bool sceneActive: true
    property bool playbackReady: true
    property var stepScript: []
    readonly property var accessoryClips: ["Tummy Idle"]

    property bool busy: false
    property bool greeted: false
    property int currentLine: -1
    readonly property var _lines: {
        if (currentStep < 1 || !stepScript)
            return [];
        const section = stepScript[currentStep - 1];
        return section && section.lines ? section.lines : [];
    }
    readonly property int lineCount: _lines.length
    readonly property bool onLastLine: lineCount > 0 && currentLine >= lineCount - 1

    property bool _initialized: false
    property var _headTurn: null
    property var _onceAnim: null
    property var _onceThen: null
    property int _walkCyclesLeft: 0
    property var _poseNodes: []
    property var _startPoses: ({})
    property var _blendFrom: []
    property var _blendTo: []
    property string _blendTarget: ""
    property bool _blendOnce: false
    property var _blendThen: null
    property real _blendT: 0
    property bool _giggleNext: false
    property bool _enterAtLastLine: false
    property int _prevStep: 0

    signal requestNextStep
    signal requestPrevStep

    // ------------------------------------------------------------------ clips
    function _isClip(entry) {
        return entry !== null && entry !== undefined && entry.animations !== undefined && entry.startFrame !== undefined;
    }

    function _clips() {
        const clips = [];
        if (!robot)
            return clips;
        const data = robot.data;
        for (let i = 0; i < data.length; ++i) {
            if (_isClip(data[i]))
                clips.push(data[i]);
        }
        return clips;
    }

    function _isAccessory(clip) {
        return accessoryClips.indexOf(clip.objectName) >= 0;
    }

    function _bodyClips() {
        return _clips().filter(clip => !_isAccessory(clip));
    }

    function _animationsOf(clip) {
        const list = clip.animations;
        const animations = [];
        for (let i = 0; list && i < list.length; ++i)
            animations.push(list[i]);
        return animations;
    }

    function hasClip(name) {
        if (!robot || !name)
            return false;
        return _clips().some(clip => clip.objectName === name);
    }

    function clipDurationMs(name) {
        if (!robot)
            return 0;
        const data = robot.data;
        for (let i = 0; i < data.length; ++i) {
            const entry = data[i];
            if (entry && entry.objectName === name && entry.startFrame !== undefined && entry.framesPerSecond)
                return 1000 * (entry.endFrame - entry.startFrame) / entry.framesPerSecond;
        }
        return 0;
    }

    function totalWalkMs(cycles) {
        if (!robot)
            return 0;
        return clipDurationMs("WalkStart") + Math.max(0, cycles) * clipDurationMs("WalkCycle") + clipDurationMs("WalkEnd");
    }

    function findByObjectName(node, name) {
        if (!node)
            return null;
        if (node.objectName === name)
            return node;
        const children = node.children;
        for (let i = 0; children && i < children.length; ++i) {
            const found = findByObjectName(children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    function bindAnimationSuspension() {
        for (const clip of _clips()) {
            for (const animation of _animationsOf(clip)) {
                const held = animation;
                held.paused = Qt.binding(() => held.running && !ctl.sceneActive);
            }
        }
    }

    function startAccessories() {
        for (const clip of _clips()) {
            if (!_isAccessory(clip))
                continue;
            clip.enabled = true;
            for (const animation of _animationsOf(clip)) {
                animation.loops = Animation.Infinite;
                animation.running = true;
            }
        }
    }

    // A hard cut. Whoever switches owns the body: a pending hand-off and a blend in flight are
    // dropped, so neither can pull a walk or a wave back to "Idle" later.
    function setActiveClip(name, once) {
        if (!robot)
            return;
        _onceAnim = null;
        _onceThen = null;
        _blendTarget = "";
        _blendThen = null;
        blendAnim.stop();
        let found = false;
        for (const clip of _bodyClips()) {
            const on = clip.objectName === name;
            clip.enabled = on;
            if (on) {
                found = true;
                clip.currentFrame = clip.startFrame;
            }
            const animations = _animationsOf(clip);
            for (const animation of animations) {
                animation.loops = on && once === true ? 1 : Animation.Infinite;
                if (on)
                    animation.restart();
                else
                    animation.running = false;
            }
            if (on && once === true && animations.length > 0)
                _onceAnim = animations[0];
        }
        if (!found)
            Logger.warn("Robot", "no clip timeline named " + name);
    }

    function playOnceThen(name, cb) {
        setActiveClip(name, true);
        _onceThen = cb;
    }

    function _onceFinished() {
        const then = _onceThen;
        _onceThen = null;
        _onceAnim = null;
        if (then)
            then();
        else
            crossfadeToClip("Idle", 260);
    }

    // ------------------------------------------------------------------ crossfade
    function _pose(nodes) {
        return nodes.map(node => ({
                    position: Qt.vector3d(node.position.x, node.position.y, node.position.z),
                    rotation: Qt.quaternion(node.rotation.scalar, node.rotation.x, node.rotation.y, node.rotation.z)
                }));
    }

    function crossfadeToClip(name, ms, once) {
        const pose = _startPoses[name];
        if (!robot || _poseNodes.length === 0 || pose === undefined || !hasClip(name)) {
            if (hasClip(name))
                setActiveClip(name, once);
            return;
        }
        _blendFrom = _pose(_poseNodes);
        _blendTo = pose;
        _blendTarget = name;
        _blendOnce = once === true;
        _blendThen = null;
        for (const clip of _bodyClips()) {
            clip.enabled = false;
            for (const animation of _animationsOf(clip))
                animation.stop();
        }
        _onceAnim = null;
        _onceThen = null;
        blendAnim.stop();
        _blendT = 0;
        blendAnim.duration = ms === undefined ? 180 : ms;
        blendAnim.restart();
    }

    function crossfadeOnceThen(name, cb, ms) {
        crossfadeToClip(name, ms, true);
        if (_blendTarget === name)
            _blendThen = cb;
        else if (hasClip(name))
            _onceThen = cb;
    }

    on_BlendTChanged: {
        if (_blendTarget === "" || _blendFrom.length === 0)
            return;
        const t = _blendT;
        for (let i = 0; i < _poseNodes.length; ++i) {
            const from = _blendFrom[i];
            const to = _blendTo[i];
            const node = _poseNodes[i];
            node.position = Qt.vector3d(from.position.x + (to.position.x - from.position.x) * t, from.position.y + (to.position.y - from.position.y) * t, from.position.z + (to.position.z - from.position.z) * t);
            const a = from.rotation;
            const b = to.rotation;
            const d = a.scalar * b.scalar + a.x * b.x + a.y * b.y + a.z * b.z;
            const s = d < 0 ? -1 : 1;
            const w = a.scalar + (s * b.scalar - a.scalar) * t;
            const x = a.x + (s * b.x - a.x) * t;
            const y = a.y + (s * b.y - a.y) * t;
            const z = a.z + (s * b.z - a.z) * t;
            const length = Math.sqrt(w * w + x * x + y * y + z * z) || 1;
            node.rotation = Qt.quaternion(w / length, x / length, y / length, z / length);
        }
    }

    function _blendHandOver() {
        const target = _blendTarget;
        const once = _blendOnce;
        const then = _blendThen;
        _blendTarget = "";
        _blendFrom = [];
        _blendThen = null;
        if (target === "")
            return;
        setActiveClip(target, once);
        if (then)
            _onceThen = then;
    }

    // Every body clip's pose at its start frame, read in one synchronous pass so that no half
    // applied pose is ever drawn.
    function captureStartPoses() {
        _poseNodes = [];
        _startPoses = ({});
        const bodies = _bodyClips();
        if (bodies.length === 0)
            return;
        const nodes = [];
        for (const clip of bodies) {
            const groups = clip.keyframeGroups;
            for (let i = 0; groups && i < groups.length; ++i) {
                const target = groups[i] ? groups[i].target : null;
                if (target && nodes.indexOf(target) < 0)
                    nodes.push(target);
            }
        }
        if (nodes.length === 0) {
            Logger.warn("Robot", "no animated nodes found — clip crossfade disabled");
            return;
        }
        const saved = bodies.map(clip => ({
                    enabled: clip.enabled,
                    frame: clip.currentFrame
                }));
        for (const clip of bodies)
            clip.enabled = false;
        const poses = ({});
        const order = [];
        for (const clip of bodies) {
            clip.enabled = true;
            clip.currentFrame = clip.startFrame;
            poses[clip.objectName] = _pose(nodes);
            order.push(clip.objectName);
            clip.enabled = false;
        }
        for (let i = 0; i < bodies.length; ++i) {
            bodies[i].currentFrame = saved[i].frame;
            bodies[i].enabled = saved[i].enabled;
        }
        const differs = (p, q) => p.some((record, i) => {
                const a = record.rotation;
                const b = q[i].rotation;
                return Math.abs(a.scalar - b.scalar) + Math.abs(a.x - b.x) + Math.abs(a.y - b.y) + Math.abs(a.z - b.z) > 0.0001;
            });
        const first = poses[order[0]];
        if (!order.slice(1).some(name => differs(first, poses[name]))) {
            Logger.warn("Robot", "start-pose capture produced identical poses for every clip — crossfade disabled, clips will hard-cut");
            return;
        }
        _poseNodes = nodes;
        _startPoses = poses;
    }

    // ------------------------------------------------------------------ walk
    function startWalk(cycles) {
        _walkCyclesLeft = Math.max(0, cycles);
        playOnceThen("WalkStart", _walkStage);
    }

    function _walkStage() {
        if (_walkCyclesLeft > 0) {
            _walkCyclesLeft -= 1;
            playOnceThen("WalkCycle", _walkStage);
            return;
        }
        playOnceThen("WalkEnd", () => setActiveClip("Idle"));
    }

    // ------------------------------------------------------------------ readying
    function ready() {
        if (!robot)
            return;
        _initialized = false;
        bindAnimationSuspension();
        const face = findByObjectName(robot, "Face");
        if (face && faceMaterial)
            face.materials = [faceMaterial];
        else
            logger.warn("Robot", "Face model not found for live-face override");
        if (speech) {
            speech._head = findByObjectName(robot, "BubbleAnchor");
            speech._earL = findByObjectName(robot, "EarAnchor.L");
            speech._earR = findByObjectName(robot, "EarAnchor.R");
        }
        _headTurn = findByObjectName(robot, "HeadTurn");
        if (!_headTurn)
            logger.warn("Robot", "HeadTurn wrapper not found — head aim disabled (re-run patch-robot-qml?)");
        setActiveClip("Idle");
        startAccessories();
        try {
            captureStartPoses();
        } catch (error) {
            _startPoses = ({});
            _poseNodes = [];
            logger.warn("Robot", "start-pose capture failed; clips will hard-cut: " + error);
        }
        logger.debug("Robot", "clip crossfade " + (_poseNodes.length > 0 ? "ready: " + Object.keys(_startPoses).length + " clip poses across " + _poseNodes.length + " nodes" : "unavailable — clips will hard-cut"));
        _initialized = true;
        if (playbackReady)
            beginPlayback();
    }

    function beginPlayback() {
        if (!_initialized || !playbackReady)
            return;
        narrationTimer.stop();
        greetTimer.stop();
        if (currentStep === 0) {
            if (!greeted)
                greet();
        } else {
            startNarration();
        }
    }

    // ------------------------------------------------------------------ legal step
    function greet() {
        if (busy || greeted || !robot || !speech)
            return;
        greeted = true;
        busy = true;
        speech.play([
            {
                call: () => playOnceThen("Wave", _giggleAfterWave)
            },
            {
                call: () => _setFace("delighted")
            },
            {
                say: "<b>Welcome!</b> Gotta love the super-fun legal step! Please agree before using quillora."
            },
            {
                call: () => _setFace("neutral happy")
            }
        ]);
    }

    function _giggleAfterWave() {
        if (!hasClip("Giggling")) {
            setActiveClip("Idle");
            return;
        }
        _setFace("delighted");
        crossfadeToClip("Giggling", 200, true);
    }

    function waveOnce() {
        if (busy || !robot || (speech && speech.typing))
            return;
        const giggle = _giggleNext && hasClip("Giggling");
        _giggleNext = !_giggleNext;
        crossfadeToClip(giggle ? "Giggling" : "Wave", 200, true);
        _setFace(giggle ? "delighted" : "happy");
        happyRevertTimer.interval = giggle ? Math.max(500, clipDurationMs("Giggling")) : 1700;
        happyRevertTimer.restart();
    }

    function _setFace(name) {
        if (faceRig)
            faceRig.expression = name;
    }

    // ------------------------------------------------------------------ narration
    function playLine(i) {
        if (i < 0 || i >= _lines.length || !speech)
            return;
        const line = _lines[i];
        currentLine = i;
        if (faceRig && line.face)
            faceRig.expression = line.face;
        if (line.clip && hasClip(line.clip))
            crossfadeToClip(line.clip, undefined, true);
        _applyLook(line.look);
        speech.play([
            {
                say: line.text
            }
        ]);
    }

    function _applyLook(look) {
        const value = key => (look && look[key]) ? look[key] : 0;
        if (faceRig) {
            faceRig.lookX = value("x");
            faceRig.lookY = value("y");
        }
        if (_headTurn) {
            headAim.stop();
            headAim.target = _headTurn;
            headAim.from = _headTurn.eulerRotation;
            headAim.to = Qt.vector3d(value("pitch"), value("yaw"), 0);
            headAim.start();
        }
    }

    function startNarration() {
        currentLine = -1;
        const start = _enterAtLastLine ? Math.max(0, _lines.length - 1) : 0;
        _enterAtLastLine = false;
        playLine(start);
    }

    function advance() {
        if (!playbackReady) {
            requestNextStep();
            return;
        }
        if (!speech)
            return;
        if (currentLine < 0) {
            narrationTimer.stop();
            startNarration();
            return;
        }
        if (speech.typing) {
            speech.skip();
            return;
        }
        if (currentLine + 1 < _lines.length)
            playLine(currentLine + 1);
        else
            requestNextStep();
    }

    function retreat() {
        if (!playbackReady) {
            requestPrevStep();
            return;
        }
        if (currentLine > 0) {
            playLine(currentLine - 1);
            return;
        }
        _enterAtLastLine = true;
        requestPrevStep();
    }

    onCurrentStepChanged: {
        const prev = _prevStep;
        _prevStep = currentStep;
        narrationTimer.stop();
        currentLine = -1;
        _applyLook(null);
        if (!playbackReady) {
            greetTimer.stop();
            _enterAtLastLine = false;
            return;
        }
        if (currentStep >= 1) {
            narrationTimer.interval = prev === 0 && currentStep === 1 ? totalWalkMs(walkCycles) + 250 : 350;
            narrationTimer.restart();
            return;
        }
        _enterAtLastLine = false;
        if (speech)
            speech.hideNow();
        if (prev >= 1) {
            greetTimer.interval = totalWalkMs(walkCycles) + 250;
            greetTimer.restart();
        }
    }

    // ------------------------------------------------------------------ animations and timers
    NumberAnimation {
        id: blendAnim
        target: ctl
        property: "_blendT"
        from: 0
        to: 1
        duration: 180
        easing.type: Easing.OutCubic
        paused: running && !ctl.sceneActive
        // A stopped blend never hands over: only a natural end does.
        onFinished: ctl._blendHandOver()
    }

    Vector3dAnimation {
        id: headAim
        property: "eulerRotation"
        duration: 400
        easing.type: Easing.InOutCubic
    }

    PausableTimer {
        id: idleWaveTimer
        objectName: "idleWaveTimer"
        interval: 7000
        repeat: true
        running: ctl.currentStep === 0 && ctl.greeted && !ctl.busy && ctl.robot !== null
        paused: running && !ctl.sceneActive
        onTriggered: {
            ctl.waveOnce();
            interval = 5000 + Math.floor(Math.random() * 5000);
        }
    }

    PausableTimer {
        id: happyRevertTimer
        interval: 1700
        paused: running && !ctl.sceneActive
        onTriggered: ctl._setFace("neutral happy")
    }

    PausableTimer {
        id: narrationTimer
        interval: 350
        paused: running && !ctl.sceneActive
        onTriggered: ctl.startNarration()
    }

    PausableTimer {
        id: greetTimer
        interval: 250
        paused: running && !ctl.sceneActive
        onTriggered: {
            ctl.greeted = false;
            ctl.busy = false;
            ctl.greet();
        }
    }

    Connections {
        target: ctl._onceAnim
        ignoreUnknownSignals: true
        function onFinished() {
            ctl._onceFinished();
        }
    }

    Connections {
        target: ctl.speech
        ignoreUnknownSignals: true
        function onFinished() {
            ctl.busy = false;
        }
    }
}
