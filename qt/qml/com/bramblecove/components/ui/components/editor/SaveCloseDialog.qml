import QtQuick
import com.bramblecove.components

// Turns a close or quit request into one of three outcomes: exit at once, exit after saving, or
// stay. It reads the document manager's close status live. A request that finds a save running
// waits a grace of 300 ms, hidden: a save that ends clean within it lets the exit go ahead by
// itself; anything else shows the dialog. The Save button is the answer "save, then go on": the
// dialog stays up with its progress until the save it started ends, and exits by itself when
// that save ended clean; a failed save, or edits made meanwhile, keep it up for another answer.
ConfirmDialog {
    id: root

    property var documents: null
    property Document document: null
    property bool quitting: false
    property var status: ({
            busy: false,
            busyReason: "",
            dirtyCount: 0,
            error: ""
        })
    readonly property bool waitingForSave: graceTimer.running
    property double requestDeadline: 0
    // The Save button was pressed and the exit follows the save it started.
    property bool _exitAfterSave: false

    signal saveRequested
    signal exitRequested(bool discard)

    readonly property bool _busy: status.busy === true
    readonly property string _error: status.error ? status.error : ""
    readonly property int _dirty: status.dirtyCount ? status.dirtyCount : 0

    width: Theme.s(400)
    title: quitting ? qsTr("Quit Quillora?") : qsTr("Close capture?")
    message: _busy ? (status.busyReason ? status.busyReason : "") : _error !== "" ? qsTr("Couldn't save your changes. %1").arg(_error) : _dirty > 0 ? qsTr("You have unsaved changes.") : quitting ? qsTr("All changes are saved.") : qsTr("Your changes are saved.")
    cancelText: qsTr("Keep working")
    confirmText: _busy || _dirty === 0 ? (quitting ? qsTr("Quit") : qsTr("Close")) : (quitting ? qsTr("Discard and quit") : qsTr("Discard and close"))
    confirmEnabled: !_busy
    saveText: _busy || _dirty === 0 ? "" : _error !== "" ? qsTr("Retry") : quitting && _dirty > 1 ? qsTr("Save all") : qsTr("Save")
    saveEnabled: !_busy
    progressVisible: _busy
    destructive: _dirty > 0

    function refresh() {
        if (!documents)
            return;
        const next = quitting ? documents.closeStatus(null) : documents.closeStatus(document);
        status = next ? next : ({
                busy: false,
                busyReason: "",
                dirtyCount: 0,
                error: ""
            });
    }

    function startPendingRequest() {
        requestDeadline = Date.now() + graceTimer.interval;
        graceTimer.restart();
    }

    function cancelPendingRequest() {
        graceTimer.stop();
        requestDeadline = 0;
    }

    function dismiss() {
        cancelPendingRequest();
        if (visible)
            close();
        else
            cancelled();
    }

    function requestExit() {
        if (visible || waitingForSave)
            return;
        refresh();
        if (!_busy) {
            if (_dirty > 0 || _error !== "")
                open();
            else
                exitRequested(false);
            return;
        }
        startPendingRequest();
    }

    // After the Save button: once nothing is busy, exit when the save left everything saved;
    // otherwise stop following it and wait for the user's answer.
    function _settleSave() {
        refresh();
        if (!_exitAfterSave || _busy)
            return;
        _exitAfterSave = false;
        if (_dirty === 0 && _error === "") {
            exitRequested(false);
            if (visible)
                close();
        }
    }

    function refreshPendingRequest() {
        refresh();
        if (!waitingForSave) {
            if (_exitAfterSave)
                _settleSave();
            return;
        }
        if (Date.now() >= requestDeadline) {
            cancelPendingRequest();
            open();
            if (_exitAfterSave)
                _settleSave();
            return;
        }
        if (_busy)
            return;
        cancelPendingRequest();
        if (_exitAfterSave) {
            _settleSave();
            return;
        }
        if (_dirty > 0 || _error !== "") {
            open();
        } else {
            exitRequested(false);
            if (visible)
                close();
        }
    }

    property Timer _graceTimer: Timer {
        id: graceTimer
        interval: 300
        onTriggered: {
            root.requestDeadline = 0;
            root.open();
        }
    }

    property bool _refreshScheduled: false

    property Connections _documentState: Connections {
        target: root.documents
        ignoreUnknownSignals: true
        function onDocumentStateChanged() {
            if (root.waitingForSave || root._exitAfterSave) {
                // A save's end publishes several changes in a row; decide once on the final state.
                if (!root._refreshScheduled) {
                    root._refreshScheduled = true;
                    Qt.callLater(() => {
                        root._refreshScheduled = false;
                        root.refreshPendingRequest();
                    });
                }
            } else if (root.visible) {
                root.refresh();
            }
        }
    }

    onAboutToShow: {
        cancelPendingRequest();
        refresh();
    }
    onAboutToHide: {
        cancelPendingRequest();
        _exitAfterSave = false;
    }

    onSaved: {
        refresh();
        if (!_busy && _dirty > 0) {
            _exitAfterSave = true;
            startPendingRequest();
            saveRequested();
            // A save starts at once (busy from then on); a request that started none, such as
            // a cancelled choice of file, leaves nothing to follow.
            _settleSave();
        }
    }

    onConfirmed: {
        refresh();
        if (!_busy)
            exitRequested(_dirty > 0);
    }

    onDocumentChanged: {
        if (!quitting && (visible || waitingForSave))
            dismiss();
    }
}
