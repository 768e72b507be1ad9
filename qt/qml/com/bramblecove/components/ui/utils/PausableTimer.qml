import QtQuick

// A timer on the animation clock, with the standard timer's calling surface: while paused it
// keeps its remaining delay, and paused time does not count. It is the animation itself, a
// wait then the trigger, looping while it repeats: each wait begins where the last one ended, on
// the same tick, so a repeating timer keeps its period. A change of `interval` applies from the
// next wait; a `triggered()` handler may set it, or stop or restart the timer.
SequentialAnimation {
    id: root

    property int interval: 1000
    property bool repeat: false

    signal triggered

    loops: repeat ? Animation.Infinite : 1

    PauseAnimation {
        duration: Math.max(1, root.interval)
    }
    ScriptAction {
        script: root.triggered()
    }
}
