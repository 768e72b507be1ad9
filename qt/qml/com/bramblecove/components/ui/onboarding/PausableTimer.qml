import QtQuick

// A timer on the animation clock: while paused it keeps its remaining delay, and paused time
// does not count towards the interval.
QtObject {
    id: root

    property int interval: 1000
    property bool repeat: false
    property bool running: false
    property bool paused: false

    signal triggered()

    function start() {
        if (!running)
            restart()
    }

    function restart() {
        _delay.stop()
        running = true
        _delay.paused = paused
        _delay.start()
        _delay.paused = paused
    }

    function stop() {
        _delay.stop()
        running = false
    }

    onPausedChanged: {
        if (running)
            _delay.paused = paused
    }

    property SequentialAnimation _delay: SequentialAnimation {
        PauseAnimation { duration: Math.max(1, root.interval) }
        ScriptAction {
            script: {
                if (root.repeat)
                    Qt.callLater(root.restart)
                else
                    root.running = false
                root.triggered()
            }
        }
    }
}
