import QtQuick
import QtQuick.Window
import com.bramblecove.components

// What the folder's buttons do: open a capture in the editor, copy, save as, share, reveal and
// delete one capture or all of them, and dismiss the folder; and a card dragged out. Copy, save,
// share and drag work on the capture drawn anew at full resolution, as the editor exports it
// (with the frame as captured while it is held); a share holds the folder open until
// the picker closes, and a drag carries a PNG file out while its card is still held.
Item {
    id: actions

    property Window folderWindow
    property PreviewFolderScreens screens
    property PreviewFolderDeleteConfirm confirmation

    property bool sharing: false
    property int sharingCardIndex: -1
    property bool deleting: false
    property string _pendingSaveSource: ""
    property bool _pendingDeleteWasAll: false
    property bool _pendingDeleteWasTrash: false

    function record(name, properties) {
        const segmentation = properties || {};
        segmentation[AnalyticsEvents.keySource] = segmentation[AnalyticsEvents.keySource] || AnalyticsEvents.valSourcePreviewFolder;
        AnalyticsService.recordEvent(name, segmentation);
    }

    function dismissFolder(source) {
        const props = {};
        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valDismissFolder;
        props[AnalyticsEvents.keySource] = source;
        record(AnalyticsEvents.uiAction, props);
        folderWindow.visible = false;
        WindowManager.destroyPreviewFolderWindow();
    }

    function endSharing() {
        sharing = false;
        sharingCardIndex = -1;
    }

    function endShareFreeze() {
        if (sharing)
            endSharing();
    }

    function openCapture(path) {
        endShareFreeze();
        WindowManager.openDocumentOnScreen(path, screens.captureScreenRect());
    }

    // A double-click on a card of the fan opens it in the editor.
    function editFromFan(path) {
        const props = {};
        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valEdit;
        record(AnalyticsEvents.uiAction, props);
        openCapture(path);
    }

    function openSaveDirectory() {
        const props = {};
        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valRevealInFinder;
        record(AnalyticsEvents.viewAction, props);
        CaptureHistoryModel.openSaveDirectory();
    }

    function copy(path) {
        endShareFreeze();
        ExportManager.renderDocumentToTempAsync(path, {
            action: "copy"
        });
    }

    function saveAs(path) {
        endShareFreeze();
        ExportManager.renderDocumentToTempAsync(path, {
            action: "save"
        });
    }

    function share(cardIndex, path, pos) {
        sharingCardIndex = cardIndex;
        ExportManager.renderDocumentToTempAsync(path, {
            action: "share",
            x: pos.x,
            y: pos.y
        });
    }

    // The card being dragged out, until its capture is drawn.
    property Item _draggedCard: null

    function dragOut(card) {
        _draggedCard = card;
        ExportManager.renderDocumentToTempAsync(card.capturePath, {
            action: "drag"
        });
    }

    function deleteCapture(path) {
        endShareFreeze();
        requestDelete(path, displayNameFor(path));
    }

    function reveal(row) {
        CaptureHistoryModel.revealInFinder(row);
    }

    function displayNameFor(path) {
        if (!path)
            return "";
        const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
        const name = path.substring(cut + 1);
        const dot = name.lastIndexOf(".");
        return dot > 0 ? name.substring(0, dot) : name;
    }

    // Deletes one capture, or every capture when `path` is empty, asking first when the
    // settings say so. A capture is named by its path, never its row: rows shift as captures land.
    function requestDelete(path, displayName) {
        const behavior = SettingsManager.deleteBehavior;
        if (behavior === SettingsManager.AskEveryTime) {
            confirmation.ask(path, displayName);
            return;
        }
        confirmation.targetPath = path;
        runDelete(behavior === SettingsManager.MoveToTrashWithoutAsking ? CaptureHistoryModel.MoveToTrash : CaptureHistoryModel.DeletePermanently);
        confirmation.targetPath = "";
    }

    // Deletes what the confirmation names: one capture, or all of them when its path is empty.
    function runDelete(disposition) {
        const path = confirmation.targetPath;
        _pendingDeleteWasAll = path === "";
        _pendingDeleteWasTrash = disposition === CaptureHistoryModel.MoveToTrash;
        if (_pendingDeleteWasAll)
            CaptureHistoryModel.deleteAllCaptures(disposition);
        else
            CaptureHistoryModel.deleteCapture(path, disposition);
    }

    function cancelDelete() {
        if (!deleting)
            return;
        CaptureHistoryModel.cancelDelete();
        WindowManager.setProcessingOverlayMessage(qsTr("Cancelling..."));
    }

    Connections {
        target: ExportManager
        function onDocumentRendered(context, tempPath) {
            const dragged = context.action === "drag" ? actions._draggedCard : null;
            if (context.action === "drag")
                actions._draggedCard = null;
            if (!tempPath)
                return;
            if (context.action === "copy") {
                ExportManager.copyImageFile(tempPath);
            } else if (context.action === "save") {
                actions._pendingSaveSource = tempPath;
                // In the save folder, with no name suggested.
                saveAsDialog.openIn(SettingsManager.saveDirectoryUrl, "");
            } else if (context.action === "drag") {
                // A card let go before its capture was drawn is no longer dragged.
                if (!dragged || !dragged.dragHeld)
                    return;
                const segmentation = {};
                segmentation[AnalyticsEvents.keySource] = AnalyticsEvents.valSourcePreviewFolder;
                AnalyticsService.recordEvent(AnalyticsEvents.dragExported, segmentation);
                ExportManager.dragImageFile(tempPath, actions.folderWindow);
            } else if (context.action === "share") {
                // Lowers the folder beneath the picker before it opens.
                actions.sharing = true;
                ShareManager.showSharePanel(tempPath, actions.folderWindow, Qt.point(context.x, context.y));
            }
        }
    }

    // A share ends however the picker closes.
    Connections {
        target: ShareManager
        function onShareCompleted(service) {
            actions.endShareFreeze();
        }
        function onShareCancelled() {
            actions.endShareFreeze();
        }
        function onShareFailed(error) {
            actions.endShareFreeze();
        }
    }

    Connections {
        target: CaptureHistoryModel
        function onDeleteStarted(count) {
            actions.deleting = true;
            WindowManager.showProcessingOverlay(actions.screens.captureScreenRect(), count === 1 ? qsTr("Deleting capture...") : qsTr("Deleting captures..."), true);
        }
        function onDeleteFinished(deleted, failed, cancelled) {
            actions.deleting = false;
            WindowManager.hideProcessingOverlay();
            const props = {};
            props[AnalyticsEvents.keyAction] = actions._pendingDeleteWasAll ? AnalyticsEvents.valDeleteAllCaptures : AnalyticsEvents.valDeleteCapture;
            props[AnalyticsEvents.keyType] = actions._pendingDeleteWasTrash ? AnalyticsEvents.valMoveToTrash : AnalyticsEvents.valDeletePermanently;
            props[AnalyticsEvents.keyCount] = String(deleted);
            actions.record(AnalyticsEvents.uiAction, props);
        }
    }

    SaveFileDialog {
        id: saveAsDialog
        objectName: "previewFolderSaveAsDialog"
        title: qsTr("Save Image As")
        defaultSuffix: "jpg"
        nameFilters: ExportManager.supportedFormats().map(f => f + " Files (*." + f.toLowerCase() + ")")
        onAccepted: {
            if (actions._pendingSaveSource !== "" && selectedFile.toString() !== "") {
                // Qt's own panel hands back a name typed without an extension as it stands: the
                // default suffix is added here, and the format read from the file's name alone
                // (a "." in a folder's name is no extension).
                let text = selectedFile.toString();
                const name = text.substring(text.lastIndexOf("/") + 1);
                if (name.lastIndexOf(".") <= 0)
                    text += "." + defaultSuffix;
                const props = {};
                props[AnalyticsEvents.keyFormat] = text.substring(text.lastIndexOf(".") + 1).toLowerCase();
                actions.record(AnalyticsEvents.imageExported, props);
                ExportManager.saveImageFileAs(actions._pendingSaveSource, text);
            }
            actions._pendingSaveSource = "";
        }
        onRejected: actions._pendingSaveSource = ""
    }
}
