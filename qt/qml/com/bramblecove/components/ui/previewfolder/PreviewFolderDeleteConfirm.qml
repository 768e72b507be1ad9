import QtQuick
import QtQuick.Window
import com.bramblecove.components

// The delete confirmation lives in a window of its own, which takes the keyboard: the
// folder's window never does. It asks about one capture, or about all of them when the path
// is empty, and reports the choice; it stays up until the dialog closes.
Window {
    id: deleteConfirm
    title: "__quillora_delete_confirm__"
    color: "transparent"
    visible: false
    width: Theme.s(560)
    height: Theme.s(320)
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint

    property PreviewFolderScreens screens
    property bool asking: false
    property string targetPath: ""
    property string targetName: ""

    signal deleteChosen(int disposition)

    function ask(path, displayName) {
        targetPath = path;
        targetName = displayName || "";
        asking = true;
        const cursor = PlatformWindows.cursorPosition();
        const screen = screens.screenForPoint(cursor.x, cursor.y) || screens.captureScreenOrPrimary();
        if (screen) {
            const sx = screen.virtualX !== undefined ? screen.virtualX : 0;
            const sy = screen.virtualY !== undefined ? screen.virtualY : 0;
            x = sx + Math.round((screen.width - width) / 2);
            y = sy + Math.round((screen.height - height) / 2);
        }
        // Before the first show, which decides where the window belongs.
        _applyPlatformOverrides();
        visible = true;
        confirmPopup.open();
        raise();
        requestActivate();
        confirmPopup.forceActiveFocus();
        Logger.debug("PreviewFolder", "deleteConfirm shown: " + PlatformWindows.describeWindowPlacement(deleteConfirm));
    }

    function _applyPlatformOverrides() {
        PlatformWindows.applyWindowRole(deleteConfirm, PlatformWindows.WindowRole.FloatingDialog);
    }

    function dismiss() {
        if (confirmPopup.opened)
            confirmPopup.close();
        visible = false;
        targetPath = "";
        targetName = "";
        asking = false;
    }

    // While it asks, pinned images leave the level above every window of ours.
    onVisibleChanged: {
        if (visible)
            _applyPlatformOverrides();
        PlatformWindows.setPromptShown(deleteConfirm, visible);
    }

    WindowShape {
        window: deleteConfirm
        items: [confirmPopup.background]
    }

    ConfirmDialog {
        id: confirmPopup
        modal: false
        title: deleteConfirm.targetPath === "" ? qsTr("Delete all captures?") : qsTr("Delete this capture?")
        message: deleteConfirm.targetPath === "" ? qsTr("Are you sure you want to delete every capture in this folder?") : qsTr("Are you sure you want to delete “%1”?").arg(deleteConfirm.targetName)
        detailText: deleteConfirm.targetPath === "" ? CaptureHistoryModel.saveDirectory : ""
        saveText: qsTr("Move to Trash")
        confirmText: qsTr("Delete")
        cancelText: qsTr("Cancel")
        destructive: true
        showDontAskAgain: true

        onSaved: {
            if (dontAskAgain)
                SettingsManager.deleteBehavior = SettingsManager.MoveToTrashWithoutAsking;
            deleteConfirm.deleteChosen(CaptureHistoryModel.MoveToTrash);
            close();
        }
        onConfirmed: {
            if (dontAskAgain)
                SettingsManager.deleteBehavior = SettingsManager.DeletePermanentlyWithoutAsking;
            deleteConfirm.deleteChosen(CaptureHistoryModel.DeletePermanently);
        }
        onCancelled: deleteConfirm.dismiss()
    }
}
