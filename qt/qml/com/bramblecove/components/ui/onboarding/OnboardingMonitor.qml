import QtQuick
import Bramblecove.Rive
import com.bramblecove.components

// What the desk monitor of the onboarding stage shows: a square item, never seen directly,
// that a Quick 3D texture samples. While a section is narrated it runs that section's state
// machine of the animation file; otherwise it holds the resting background, frame 0 of the
// timeline "intro". A thin bar along the screen's edge shows how much of the segment now
// playing is left, and burstStatic() sweeps TV static over it (the cue that a section was left
// before it played out).
//
// The order of a section's animations belongs to the file: the machine's graph is walked from
// its entry state to the chain of timelines it plays (the spine), and the playhead is measured
// against it. Nothing here names a machine or a view-model property.
//
// The artboard is wide and the item square: filling the square pre-squashes the art by what
// the wide screen stretches back, and the screen's texture space runs bottom-up, so the art is
// flipped vertically and the bar hangs from the item's top edge.
// A focus scope from the start: a 3D texture that samples an item makes it one, which an
// item in a window can no longer become once it has children.
FocusScope {
    id: monitor

    property bool sceneActive: true
    property bool refreshEnabled: true
    property bool forceRefresh: false
    // The screen is re-grabbed during playback, while the static shows and for two frames
    // after a change of a still picture; a resting or paused screen costs no grabs.
    readonly property bool refreshing: sceneActive && refreshEnabled && (forceRefresh || rive.playing || staticFx.amount > 0 || _refreshFrames > 0)
    property url source
    property string machine: ""
    readonly property real progress: {
        if (machine === "" || _measuredTotal <= 0)
            return 0;
        return Math.min(1, (_measuredBefore + _stateTime) / _measuredTotal);
    }
    readonly property bool watched: machine === "" || _measuredTotal <= 0 || _loopSeen
    property var vm: ({})
    property int textureSize: 1024
    property bool flipV: true
    property bool flipH: false

    property int _refreshFrames: 2
    readonly property string _restingAnimation: "intro"
    property url _liveSource
    readonly property var _graph: {
        const names = rive.stateMachineNames;
        if (machine === "" || names.indexOf(machine) < 0)
            return ({});
        return rive.stateMachineGraph(machine);
    }
    readonly property var _sequence: _deriveSpine(_graph)
    readonly property var _chain: _sequence.chain
    readonly property string _loopName: _sequence.loop
    readonly property real _totalSecs: _chain.reduce((sum, name) => sum + rive.animationDuration(name), 0)
    readonly property var _sm: rive.stateMachine
    readonly property string _stateName: _sm ? _sm.currentStateTimeline : ""
    readonly property real _stateTime: _sm ? _sm.currentStateTime : 0
    readonly property real _secsBefore: {
        let sum = 0;
        for (const name of _chain) {
            if (name === _stateName)
                break;
            sum += rive.animationDuration(name);
        }
        return sum;
    }
    readonly property string _tailName: _chain.length > 0 ? _chain[_chain.length - 1] : ""
    readonly property bool _onSpine: _stateName !== "" && _chain.indexOf(_stateName) >= 0
    readonly property real _measuredBefore: _onSpine ? _secsBefore : 0
    readonly property real _measuredTotal: _onSpine ? _totalSecs : (_stateName !== "" ? rive.animationDuration(_stateName) : 0)
    readonly property string _endName: _onSpine ? _tailName : _stateName
    readonly property bool _endLoops: _onSpine ? _loopName !== "" : (_endName !== "" && rive.animationLoops(_endName))
    readonly property real _endSecs: _endName !== "" ? rive.animationDuration(_endName) : 0
    property bool _loopSeen: false
    property real _lastStateTime: 0
    property string _lastStateName: ""
    readonly property var _vmInstance: rive.viewModel

    width: textureSize
    height: textureSize
    x: -4 * width
    y: 0

    function requestRefresh() {
        _refreshFrames = 2;
    }

    // The player keeps its artboard when only the machine changes, so what the outgoing
    // states moved would stay; reloading the file is the reset. The blank must last at least
    // one rendered frame for the player to see it.
    function reset() {
        _liveSource = "";
        reloadTimer.restart();
    }

    function burstStatic() {
        staticBurst.restart();
    }

    function _deriveSpine(graph) {
        const empty = {
            chain: [],
            loop: ""
        };
        if (!graph || !graph.states)
            return empty;
        const onward = ({});
        for (const transition of graph.transitions || []) {
            if (!transition.from)
                continue;
            if (!onward[transition.from])
                onward[transition.from] = [];
            onward[transition.from].push(transition.to);
        }
        const chain = [];
        const seen = new Set();
        let current = graph.entry || "";
        while (current !== "") {
            const next = (onward[current] || []).filter(name => name !== "");
            if (next.length > 1) {
                Logger.warn("OnboardingMonitor", "state machine \"" + machine + "\" isn't a simple spine (state \"" + current + "\" branches) — can't derive a sequence");
                return empty;
            }
            seen.add(current);
            if (next.length === 0) {
                chain.push(current);
                return {
                    chain: chain,
                    loop: rive.animationLoops(current) ? current : ""
                };
            }
            if (seen.has(next[0])) {
                chain.push(current);
                return {
                    chain: chain,
                    loop: current
                };
            }
            chain.push(current);
            current = next[0];
        }
        return {
            chain: chain,
            loop: ""
        };
    }

    function _applyVm() {
        requestRefresh();
        const instance = monitor._vmInstance;
        if (!instance || vm === null || vm === undefined)
            return;
        for (const key in vm) {
            const trigger = instance.trigger(key);
            if (trigger) {
                trigger.fire();
                continue;
            }
            if (!instance.property(key)) {
                Logger.warn("OnboardingMonitor", "no view-model property \"" + key + "\" — have: " + instance.propertyNames.join(", "));
                continue;
            }
            instance.props[key] = vm[key];
        }
    }

    function _logSequence() {
        const timelines = rive.animationNames;
        if (timelines.length > 0 && timelines.indexOf(_restingAnimation) < 0)
            Logger.warn("OnboardingMonitor", "no timeline \"" + _restingAnimation + "\" for the resting frame — have: " + timelines.join(", "));
        // Nothing listed yet: the file is still loading, and the names are checked again
        // once its machines are announced.
        if (machine === "" || rive.stateMachineNames.length === 0)
            return;
        if (rive.stateMachineNames.indexOf(machine) < 0) {
            Logger.warn("OnboardingMonitor", "no state machine \"" + machine + "\" — have: " + rive.stateMachineNames.join(", "));
            return;
        }
        if (_chain.length === 0) {
            Logger.warn("OnboardingMonitor", "state machine \"" + machine + "\" yielded no chain from its entry state");
            return;
        }
        Logger.debug("OnboardingMonitor", "\"" + machine + "\" states: " + (_graph.states || []).join(", "));
        Logger.debug("OnboardingMonitor", "\"" + machine + "\" sequence: " + _chain.map(name => name + "=" + rive.animationDuration(name).toFixed(2) + "s" + (rive.animationLoops(name) ? " (loops)" : "")).join(" -> ") + " | total " + _totalSecs.toFixed(2) + "s");
    }

    onSceneActiveChanged: {
        if (sceneActive)
            requestRefresh();
    }
    onVmChanged: _applyVm()
    on_VmInstanceChanged: _applyVm()
    onSourceChanged: _liveSource = source
    on_LiveSourceChanged: requestRefresh()
    onMachineChanged: {
        _loopSeen = false;
        _lastStateTime = 0;
        _lastStateName = "";
        if (machine === "")
            reset();
        Qt.callLater(_logSequence);
    }
    on_SmChanged: {
        _loopSeen = false;
        _lastStateTime = 0;
        _lastStateName = "";
    }
    on_StateTimeChanged: {
        if (_stateName !== _lastStateName) {
            _loopSeen = false;
            if (_stateName !== "")
                Logger.debug("OnboardingMonitor", "segment \"" + _stateName + "\" (" + (_onSpine ? "on" : "off") + " spine) " + _measuredTotal.toFixed(2) + "s" + (_endLoops ? " (loops)" : ""));
        } else if (_stateName !== "" && _stateName === _endName) {
            if (_endLoops) {
                if (_stateTime < _lastStateTime)
                    _loopSeen = true;
            } else if (_endSecs > 0 && _stateTime >= _endSecs - 0.05) {
                _loopSeen = true;
            }
        }
        _lastStateTime = _stateTime;
        _lastStateName = _stateName;
    }
    Component.onCompleted: _liveSource = source

    Connections {
        target: Theme
        function onCurrentThemeChanged() {
            monitor.requestRefresh();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // Changes a property on every frame while refreshing: the texture grab follows the item
    // tree, not new frames inside the player, so this keeps the grab alive.
    Rectangle {
        width: 1
        height: 1
        color: "black"
        NumberAnimation on opacity {
            from: 0.98
            to: 1.0
            duration: 100
            loops: Animation.Infinite
            running: monitor.refreshing
        }
    }

    RiveView {
        id: rive
        objectName: "monitorRive"
        anchors.fill: parent
        source: monitor._liveSource
        playbackMode: monitor.machine !== "" ? RiveView.StateMachine : RiveView.Animation
        animationName: monitor._restingAnimation
        stateMachineName: monitor.machine
        fit: RiveView.Fill
        playing: monitor.sceneActive && String(monitor._liveSource) !== "" && monitor.machine !== ""
        transform: Scale {
            origin.x: rive.width / 2
            origin.y: rive.height / 2
            xScale: monitor.flipH ? -1 : 1
            yScale: monitor.flipV ? -1 : 1
        }
        onStateMachineNamesChanged: {
            Qt.callLater(monitor._logSequence);
            monitor.requestRefresh();
        }
        onAnimationNamesChanged: monitor.requestRefresh()
    }

    Rectangle {
        id: bar
        objectName: "monitorProgressBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Theme.s(10) * monitor.textureSize / 1024
        color: Qt.rgba(1, 1, 1, 0.14)
        visible: monitor.machine !== "" && (monitor._totalSecs > 0 || monitor._measuredTotal > 0)
        Rectangle {
            height: parent.height
            anchors.left: parent.left
            width: bar.width * monitor.progress
            color: "#FFFFFF"
            Behavior on width {
                enabled: monitor.sceneActive
                NumberAnimation {
                    duration: 120
                }
            }
        }
    }

    ShaderEffect {
        id: staticFx
        objectName: "monitorStatic"
        anchors.fill: parent
        visible: amount > 0
        property real amount: 0
        property real time
        property real rows: 170
        property real cells: 240
        fragmentShader: "qrc:/shaders/ui/shaders/monitorstatic.frag.qsb"
        NumberAnimation on time {
            from: 0
            to: 600
            duration: 600000
            loops: Animation.Infinite
            running: staticFx.amount > 0
            paused: running && !monitor.sceneActive
        }
    }

    FrameAnimation {
        running: monitor.sceneActive && monitor._refreshFrames > 0
        onTriggered: monitor._refreshFrames = Math.max(0, monitor._refreshFrames - 1)
    }

    PausableTimer {
        id: reloadTimer
        interval: 48
        paused: running && !monitor.sceneActive
        onTriggered: monitor._liveSource = monitor.source
    }

    SequentialAnimation {
        id: staticBurst
        paused: running && !monitor.sceneActive
        NumberAnimation {
            target: staticFx
            property: "amount"
            to: 0.9
            duration: 70
        }
        NumberAnimation {
            target: staticFx
            property: "amount"
            to: 0
            duration: 200
            easing.type: Easing.OutQuad
        }
    }
}
