pragma Singleton
import QtQuick
import com.bramblecove.components

// The editor's commands as menu data: each entry's text, action, enabling rule and shortcut
// text, for the in-window drop-down menu of the title bar. The editor's keys and the utility
// bar's export button call the same functions, so a command behaves the same from a menu, a key
// or a button. The presenters build their items once and refresh them on menuDataChanged.
QtObject {
    id: model

    // The editor window binds this to its own document when it is complete.
    property var document: null

    readonly property bool canSave: !!document && document.isDirty && !document.isSaving && !document.isCapturingThumbnail
    readonly property bool canUndo: !!document && document.canUndo
    readonly property bool canRedo: !!document && document.canRedo
    readonly property string undoText: document && document.undoText !== "" ? qsTr("Undo: %1").arg(document.undoText) : qsTr("Undo")
    readonly property string redoText: document && document.redoText !== "" ? qsTr("Redo: %1").arg(document.redoText) : qsTr("Redo")
    readonly property string saveText: document && document.isSaving ? qsTr("Saving...") : qsTr("Save")
    // Without the software updater there is no Help menu.
    readonly property bool hasUpdater: AppUpdater !== null && AppUpdater !== undefined
    readonly property bool canCheckUpdates: hasUpdater && AppUpdater.canCheckForUpdates === true

    readonly property var menuStructure: {
        const hasDocument = !!document;
        const menus = [
            {
                title: qsTr("File"),
                items: [
                    {
                        text: saveText,
                        action: save,
                        enabled: canSave,
                        shortcut: "Ctrl+S"
                    },
                    {
                        text: qsTr("Save As..."),
                        action: saveAs,
                        enabled: hasDocument && !document.isSaving && !document.isCapturingThumbnail,
                        shortcut: "Ctrl+Shift+S"
                    },
                    {
                        separator: true
                    },
                    {
                        text: qsTr("Export Image..."),
                        action: exportImage,
                        enabled: hasDocument,
                        shortcut: "Ctrl+E"
                    },
                    {
                        separator: true
                    },
                    {
                        text: qsTr("Close"),
                        action: closeWindow,
                        enabled: true,
                        shortcut: "Ctrl+W"
                    },
                    {
                        separator: true
                    },
                    {
                        text: qsTr("Open Settings"),
                        action: openSettings,
                        enabled: true,
                        shortcut: ""
                    }
                ]
            },
            {
                title: qsTr("Edit"),
                items: [
                    {
                        text: undoText,
                        action: undo,
                        enabled: canUndo,
                        shortcut: "Ctrl+Z"
                    },
                    {
                        text: redoText,
                        action: redo,
                        enabled: canRedo,
                        visible: canRedo,
                        shortcut: "Ctrl+Y"
                    },
                    {
                        separator: true
                    },
                    {
                        text: qsTr("Rotate Capture Clockwise"),
                        action: rotateCW,
                        enabled: hasDocument,
                        shortcut: "Ctrl+R"
                    },
                    {
                        text: qsTr("Rotate Capture Counter-Clockwise"),
                        action: rotateCCW,
                        enabled: hasDocument,
                        shortcut: "Ctrl+Shift+R"
                    },
                    {
                        separator: true
                    },
                    {
                        text: qsTr("Flip Capture Horizontal"),
                        action: flipH,
                        enabled: hasDocument,
                        shortcut: ""
                    },
                    {
                        text: qsTr("Flip Capture Vertical"),
                        action: flipV,
                        enabled: hasDocument,
                        shortcut: ""
                    },
                    {
                        separator: true
                    },
                    {
                        text: qsTr("Reset Artboard"),
                        action: resetArtboard,
                        enabled: hasDocument,
                        shortcut: ""
                    }
                ]
            },
            {
                title: qsTr("View"),
                items: [
                    {
                        text: qsTr("Zoom In"),
                        action: zoomIn,
                        enabled: true,
                        shortcut: "Ctrl+="
                    },
                    {
                        text: qsTr("Zoom Out"),
                        action: zoomOut,
                        enabled: true,
                        shortcut: "Ctrl+-"
                    },
                    {
                        text: qsTr("Actual Size"),
                        action: actualSize,
                        enabled: true,
                        shortcut: "Ctrl+0"
                    },
                    {
                        text: qsTr("Fit to Window"),
                        action: fitToWindow,
                        enabled: true,
                        shortcut: "Ctrl+9"
                    }
                ]
            }
        ];
        if (hasUpdater)
            menus.push({
                title: qsTr("Help"),
                items: [
                    {
                        text: qsTr("Check for Updates..."),
                        action: checkForUpdates,
                        enabled: canCheckUpdates,
                        shortcut: ""
                    }
                ]
            });
        return menus;
    }

    signal saveAsRequested
    signal exportRequested
    signal menuDataChanged

    // The structure is recomputed from every value the entries show (save, undo and redo state
    // and texts, the document, the updater's state), so its change is the one moment when the
    // presenters read the new records.
    onMenuStructureChanged: menuDataChanged()

    function openSettings() {
        WindowManager.showWindow(WindowManager.Settings);
    }

    // Saves to the document's own path with the thumbnail it has; an opened image without a
    // document file answers with saveAsNeeded, which the editor turns into its Save As dialog.
    function save() {
        if (document && canSave)
            document.saveAsync();
    }

    function saveAs() {
        if (document && !document.isSaving && !document.isCapturingThumbnail)
            saveAsRequested();
    }

    function exportImage() {
        if (document)
            exportRequested();
    }

    function closeWindow() {
        WindowManager.triggerEditorClose(false);
    }
    function undo() {
        EditorEvents.undoRequested();
    }
    function redo() {
        EditorEvents.redoRequested();
    }

    function rotateCW() {
        if (!document)
            return;
        EditorEvents.rotateFrameRequested(true);
        AnalyticsService.recordEvent(AnalyticsEvents.frameTransformed, {
            [AnalyticsEvents.keyTransform]: AnalyticsEvents.valRotateCW
        });
    }

    function rotateCCW() {
        if (!document)
            return;
        EditorEvents.rotateFrameRequested(false);
        AnalyticsService.recordEvent(AnalyticsEvents.frameTransformed, {
            [AnalyticsEvents.keyTransform]: AnalyticsEvents.valRotateCCW
        });
    }

    function flipH() {
        if (!document)
            return;
        EditorEvents.flipFrameRequested(true);
        AnalyticsService.recordEvent(AnalyticsEvents.frameTransformed, {
            [AnalyticsEvents.keyTransform]: AnalyticsEvents.valFlipH
        });
    }

    function flipV() {
        if (!document)
            return;
        EditorEvents.flipFrameRequested(false);
        AnalyticsService.recordEvent(AnalyticsEvents.frameTransformed, {
            [AnalyticsEvents.keyTransform]: AnalyticsEvents.valFlipV
        });
    }

    function resetArtboard() {
        if (document)
            EditorEvents.resetArtboardRequested();
    }

    function zoomIn() {
        EditorEvents.zoomInRequested();
        AnalyticsService.recordEvent(AnalyticsEvents.viewAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valZoomIn
        });
    }

    function zoomOut() {
        EditorEvents.zoomOutRequested();
        AnalyticsService.recordEvent(AnalyticsEvents.viewAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valZoomOut
        });
    }

    function actualSize() {
        EditorEvents.resetZoomRequested();
        AnalyticsService.recordEvent(AnalyticsEvents.viewAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valActualSize
        });
    }

    function fitToWindow() {
        EditorEvents.fitToWindowRequested();
        AnalyticsService.recordEvent(AnalyticsEvents.viewAction, {
            [AnalyticsEvents.keyAction]: AnalyticsEvents.valFitToWindow
        });
    }

    function checkForUpdates() {
        if (!hasUpdater)
            return;
        AnalyticsService.recordEvent(AnalyticsEvents.updateCheckManual, {});
        AppUpdater.checkForUpdates();
    }

    function applyItemState(menuItem, itemData) {
        menuItem.text = itemData.text;
        menuItem.enabled = itemData.enabled;
        if (itemData.visible !== undefined)
            menuItem.visible = itemData.visible;
    }
}
