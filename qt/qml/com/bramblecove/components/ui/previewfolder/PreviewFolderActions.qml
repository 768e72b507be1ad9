import QtQuick
import QtQuick.Dialogs
import QtQuick.Window
import com.bramblecove.components

// What the folder's buttons do: open a capture in the editor, copy, save as, share, reveal and
// delete one capture or all of them, and dismiss the folder. Copy, save and share work on an
// image the history model extracts first; a share holds the folder open until the panel closes.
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
        const segmentation = properties || {}
        segmentation[AnalyticsEvents.keySource] = segmentation[AnalyticsEvents.keySource] || AnalyticsEvents.valSourcePreviewFolder
        if (typeof analytics !== "undefined" && analytics)
            analytics.recordEvent(name, segmentation)
    }

    function dismissFolder(source) {
        const props = {}
        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valDismissFolder
        props[AnalyticsEvents.keySource] = source
        record(AnalyticsEvents.uiAction, props)
        folderWindow.visible = false
        if (typeof windowManager !== "undefined" && windowManager)
            windowManager.destroyPreviewFolderWindow()
    }

    function endSharing() {
        sharing = false
        sharingCardIndex = -1
    }

    function endShareFreeze() {
        if (sharing)
            endSharing()
    }

    function openCapture(path) {
        endShareFreeze()
        if (typeof windowManager !== "undefined" && windowManager)
            windowManager.openDocumentOnScreen(path, screens.captureScreenRect())
    }

    // A double-click on a card of the fan opens it in the editor.
    function editFromFan(path) {
        const props = {}
        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valEdit
        record(AnalyticsEvents.uiAction, props)
        openCapture(path)
    }

    function openSaveDirectory() {
        const props = {}
        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valRevealInFinder
        record(AnalyticsEvents.viewAction, props)
        if (typeof captureHistoryModel !== "undefined" && captureHistoryModel)
            captureHistoryModel.openSaveDirectory()
    }

    function copy(row) {
        endShareFreeze()
        captureHistoryModel.extractThumbnailToTempAsync(row, { action: "copy" })
    }

    function saveAs(row) {
        endShareFreeze()
        captureHistoryModel.extractThumbnailToTempAsync(row, { action: "save" })
    }

    function share(row, pos) {
        sharingCardIndex = row
        captureHistoryModel.extractThumbnailToTempAsync(row, { action: "share", x: pos.x, y: pos.y })
    }

    function deleteCapture(path) {
        endShareFreeze()
        requestDelete(path)
    }

    function reveal(row) {
        captureHistoryModel.revealInFinder(row)
    }

    function displayNameFor(path) {
        if (!path)
            return ""
        const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"))
        const name = path.substring(cut + 1)
        const dot = name.lastIndexOf(".")
        return dot > 0 ? name.substring(0, dot) : name
    }

    // Deletes one capture, or every capture when `path` is empty, asking first when the
    // settings say so.
    function requestDelete(path) {
        const behavior = SettingsManager.deleteBehavior
        if (behavior === SettingsManager.AskEveryTime) {
            confirmation.ask(path, displayNameFor(path))
            return
        }
        runDelete(path, behavior === SettingsManager.MoveToTrashWithoutAsking ? CaptureHistoryModel.MoveToTrash
                                                                              : CaptureHistoryModel.DeletePermanently)
    }

    function runDelete(path, disposition) {
        if (typeof captureHistoryModel === "undefined" || !captureHistoryModel)
            return
        _pendingDeleteWasAll = path === ""
        _pendingDeleteWasTrash = disposition === CaptureHistoryModel.MoveToTrash
        if (_pendingDeleteWasAll)
            captureHistoryModel.deleteAllCaptures(disposition)
        else
            captureHistoryModel.deleteCapture(path, disposition)
    }

    function cancelDelete() {
        if (!deleting || typeof captureHistoryModel === "undefined" || !captureHistoryModel)
            return
        captureHistoryModel.cancelDelete()
        windowManager.setProcessingOverlayMessage(qsTr("Cancelling..."))
    }

    Connections {
        target: typeof captureHistoryModel !== "undefined" ? captureHistoryModel : null
        ignoreUnknownSignals: true
        function onThumbnailExtracted(row, context, tempPath) {
            if (!tempPath)
                return
            if (context.action === "copy") {
                ExportManager.copyImageFile(tempPath)
            } else if (context.action === "save") {
                actions._pendingSaveSource = tempPath
                saveAsDialog.currentFolder = SettingsManager.saveDirectoryUrl
                saveAsDialog.selectedFile = ""
                saveAsDialog.open()
            } else if (context.action === "share") {
                actions.sharing = true
                if (typeof ShareManager !== "undefined" && ShareManager)
                    ShareManager.showSharePanel(tempPath, actions.folderWindow, Qt.point(context.x, context.y))
                else
                    actions.endSharing()
            }
        }
        function onDeleteStarted(count) {
            actions.deleting = true
            if (typeof windowManager !== "undefined" && windowManager)
                windowManager.showProcessingOverlay(actions.screens.captureScreenRect(),
                                                    count === 1 ? qsTr("Deleting capture...") : qsTr("Deleting captures..."),
                                                    true)
        }
        function onDeleteFinished(deleted, failed, cancelled) {
            actions.deleting = false
            if (typeof windowManager !== "undefined" && windowManager)
                windowManager.hideProcessingOverlay()
            const props = {}
            props[AnalyticsEvents.keyAction] = actions._pendingDeleteWasAll ? AnalyticsEvents.valDeleteAllCaptures
                                                                            : AnalyticsEvents.valDeleteCapture
            props[AnalyticsEvents.keyType] = actions._pendingDeleteWasTrash ? AnalyticsEvents.valMoveToTrash
                                                                            : AnalyticsEvents.valDeletePermanently
            props[AnalyticsEvents.keyCount] = String(deleted)
            actions.record(AnalyticsEvents.uiAction, props)
        }
    }

    Connections {
        target: typeof ShareManager !== "undefined" ? ShareManager : null
        ignoreUnknownSignals: true
        function onShareCompleted(service) { actions.endSharing() }
        function onShareCancelled() { actions.endSharing() }
        function onShareFailed(error) { actions.endSharing() }
    }

    FileDialog {
        id: saveAsDialog
        title: qsTr("Save Image As")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "jpg"
        nameFilters: ExportManager.supportedFormats().map(f => f + " Files (*." + f.toLowerCase() + ")")
        onAccepted: {
            if (actions._pendingSaveSource !== "" && selectedFile.toString() !== "") {
                const text = selectedFile.toString()
                const dot = text.lastIndexOf(".")
                const props = {}
                props[AnalyticsEvents.keyFormat] = dot >= 0 ? text.substring(dot + 1).toLowerCase() : ""
                actions.record(AnalyticsEvents.imageExported, props)
                ExportManager.saveImageFileAs(actions._pendingSaveSource, selectedFile)
            }
            actions._pendingSaveSource = ""
        }
        onRejected: actions._pendingSaveSource = ""
    }
}
