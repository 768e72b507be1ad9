import QtQuick

// A fade of a window's opacity, linear from `from` to `to` over `duration` ms, stepped by the
// clock. Qt Quick's animations step with the frames the scene draws, and a window whose content
// stays the same as its opacity changes draws none: under a compositing manager, which applies
// that opacity, a NumberAnimation of it can stand at its first value until another window draws.
// Started, stopped and restarted as a timer; `stopped` comes whenever it stops, at its end or
// by stop() and restart().
Timer {
    id: fade

    property Window window: null
    property real from: 0
    property real to: 1
    property int duration: 150
    property double _startedAt: 0

    signal stopped

    function _step() {
        const done = Math.min(1, (Date.now() - _startedAt) / Math.max(1, duration));
        window.opacity = from + (to - from) * done;
        if (done >= 1)
            stop();
    }

    interval: 16
    repeat: true
    onRunningChanged: {
        if (!running) {
            stopped();
            return;
        }
        _startedAt = Date.now();
        window.opacity = from;
    }
    onTriggered: _step()
}
