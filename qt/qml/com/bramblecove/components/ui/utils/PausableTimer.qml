import QtQuick

// A timer on the animation clock, with the standard timer's calling surface: while paused it
// keeps its remaining delay, and paused time does not count. A change of `interval` applies
// from the next wait; a `triggered()` handler may set it, or stop or restart the timer.
QtObject {
    id: root

    property int interval: 1000
    property bool repeat: false
    property bool running: false
    property bool paused: false

    signal triggered

    function start() {
        if (!running)
            restart();
    }

    function restart() {
        _delay.stop();
        if (running)
            _begin();
        else
            running = true;
    }

    function stop() {
        running = false;
        _delay.stop();
    }

    // `running` may also be bound: turning true starts a full wait, false drops it.
    onRunningChanged: {
        if (running && !_delay.running)
            _begin();
        else if (!running)
            _delay.stop();
    }

    Component.onCompleted: {
        if (running && !_delay.running)
            _begin();
    }

    function _begin() {
        _pause.duration = Math.max(1, interval);
        _delay.start();
        _delay.paused = paused;
    }

    onPausedChanged: {
        if (_delay.running)
            _delay.paused = paused;
    }

    // Runs after the animation's own step, so that the handler may start the timer again.
    function _fire() {
        if (!running || _delay.running)
            return;
        if (!repeat)
            running = false;
        triggered();
        if (repeat && running && !_delay.running)
            restart();
    }

    property SequentialAnimation _delay: SequentialAnimation {
        PauseAnimation {
            id: _pause
            duration: 1000
        }
        ScriptAction {
            script: Qt.callLater(root._fire)
        }
    }
}
