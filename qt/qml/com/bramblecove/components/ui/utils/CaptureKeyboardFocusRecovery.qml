import QtQuick

// Takes keyboard focus back for the capture overlay after a change of the active desktop,
// during a settling period in which the system may hand key status elsewhere late.
QtObject {
    id: recovery

    property Window targetWindow: null
    property Item focusItem: null
    property var acceptsSession: null
    property var restoreNativeFocus: null

    property double generation: -1
    readonly property Timer settling: Timer {
        interval: 1000
        repeat: false
    }

    signal attempted(double generation, bool restored)

    function afterSpaceChange(value) {
        generation = value;
        settling.restart();
        scheduleRecovery();
    }

    function scheduleRecovery() {
        if (!settling.running)
            return;
        var expected = generation;
        Qt.callLater(function () {
            if (!recovery.settling.running || recovery.generation !== expected)
                return;
            if (!recovery.targetWindow || !recovery.targetWindow.visible || !recovery.acceptsSession || !recovery.restoreNativeFocus || !recovery.acceptsSession(expected))
                return;
            var restored = recovery.restoreNativeFocus(recovery.targetWindow) === true;
            if (restored && recovery.focusItem && recovery.acceptsSession(expected) && recovery.targetWindow.visible)
                recovery.focusItem.forceActiveFocus();
            recovery.attempted(expected, restored);
        });
    }

    readonly property Connections _windowState: Connections {
        target: recovery.targetWindow
        ignoreUnknownSignals: true
        function onActiveChanged() {
            if (recovery.targetWindow && !recovery.targetWindow.active)
                recovery.scheduleRecovery();
        }
        function onVisibleChanged() {
            if (recovery.targetWindow && !recovery.targetWindow.visible)
                recovery.settling.stop();
        }
    }
}
