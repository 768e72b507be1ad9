import QtQml
import QtQuick

// Hides the capture overlay after a committed capture, once the event that committed it has
// been fully dispatched, and only for the capture it served: a newer capture keeps its window.
QtObject {
    id: completion

    property Window targetWindow: null
    property var lifecycle: null

    function hideAfterCapture() {
        if (!targetWindow)
            return;
        var generation = targetWindow.sessionGeneration;
        Qt.callLater(function () {
            if (!completion.targetWindow || !completion.lifecycle)
                return;
            if (completion.targetWindow.sessionGeneration !== generation)
                return;
            if (Number(completion.lifecycle.generation) !== generation)
                return;
            completion.targetWindow.hide();
        });
    }
}
