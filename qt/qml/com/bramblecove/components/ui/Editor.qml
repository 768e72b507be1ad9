import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components
import "utils/EditorClose.js" as EditorClose

// The one window in which a capture is annotated. It draws almost nothing itself: it composes
// the canvas, the bars, the dialogs and the toasts, binds them to the document, the shared
// session and the event bus, and is the one place where editor requests become commands on the
// document's command stack. The window manager creates it hidden, sets its document and shows
// it; in performance mode the same window serves many documents in turn, so everything that
// depends on the document is re-derived or reset when `document` changes.
ApplicationWindow {
    id: editorWindow

    property Document document: null
    property bool needsZoomAdjustment: false
    property real optimalZoom: 1.0
    property bool forceClose: false
    readonly property CaptureModel captureModel: document ? document.captureModel : null
    property rect availableScreenGeometry: WindowGeometry.availableGeometry(editorWindow)
    property int annotationChangeTrigger: 0
    readonly property var computedSnapGuides: computeSnapGuides()
    readonly property bool canSave: document !== null && document.isDirty && !document.isSaving && !document.isCapturingThumbnail
    property bool isArtboardResizing: false
    property var _pendingAnnotationProps: ({})
    property var _pendingDocumentProps: ({})

    // The item that exports, thumbnails and pinned images render.
    readonly property Item exportableContent: zoomableCanvas.exportableContent

    visible: false
    flags: Qt.Window | Qt.WindowFullscreenButtonHint
    color: Theme.colors.background
    font: Theme.defaultFont
    title: document ? document.title : qsTr("quillora Editor")

    minimumWidth: Math.min(900, Math.max(1, Math.floor(availableScreenGeometry.width * 0.9)))
    minimumHeight: Math.min(600, Math.max(1, Math.floor(availableScreenGeometry.height * 0.9)))
    maximumWidth: Math.max(1, availableScreenGeometry.width)
    maximumHeight: Math.max(1, availableScreenGeometry.height)

    header: EditorTitleBar {
        id: titleBar
        // Qualified: a bare `windowAgent` here would name the title bar's own property.
        windowAgent: editorWindow.agent
        targetWindow: editorWindow
        document: editorWindow.document
        captureModel: editorWindow.captureModel
    }

    WindowAgent {
        id: windowAgent
    }
    readonly property var agent: windowAgent

    // --- Members other code calls -----------------------------------------------------------

    function requestViewportInitialization() {
        EditorEvents.viewportInitializationRequested();
    }

    function refreshScreenLimits() {
        availableScreenGeometry = WindowGeometry.availableGeometry(editorWindow);
    }

    function dismissClosePrompt() {
        unsavedChangesDialog.dismiss();
    }

    // Opens the floating pinned image of a pin file; whether it is shown.
    function createPinnedWindow(imagePath, width, height) {
        const shown = ExportManager.showPinnedWidget(imagePath, width, height);
        Logger.info("Editor", "Created pinned widget: " + width + "x" + height);
        return shown;
    }

    function createMediaAnnotation(assetId, assetInfo) {
        return fileDialogs.createMediaAnnotation(assetId, assetInfo);
    }

    function openSaveAsDialog() {
        if (document && !document.isSaving && !document.isCapturingThumbnail)
            fileDialogs.openSaveAs();
    }

    function openExportDialog() {
        fileDialogs.openExport();
    }

    function saveForClose(path) {
        if (!document || document.isSaving || document.isCapturingThumbnail)
            return;
        document.saveWithThumbnailAsync(exportableContent, path ? String(path) : "");
    }

    // --- Start-up, document change, visibility ---------------------------------------------

    Component.onCompleted: {
        EditorSession.currentDocument = Qt.binding(() => editorWindow.document);
        EditorMenuModel.document = Qt.binding(() => editorWindow.document);
        windowAgent.setup(editorWindow);
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark");
        editorWindow.sceneGraphInitialized.connect(() => GPUInfo.queryGPUCapabilities(editorWindow));
        prewarmTimer.start();
    }

    Component.onDestruction: {
        if (EditorSession.currentDocument === document) {
            EditorSession.currentDocument = null;
            EditorSession.combinedImageItem = null;
        }
    }

    onDocumentChanged: {
        forceClose = false;
        if (document && document.captureModel)
            EditorSession.viewport.devicePixelRatio = document.captureModel.captureScaleFactor();
        EditorSession.reset();
        AnnotationToolManager.reset();
        if (document && document.isSaved && !document.hasThumbnail())
            thumbnailBackfillTimer.restart();
        // The window is made ahead, before any document, and kept from one document to the next:
        // each document's export image is made ahead once it is in.
        _prewarmAfterDrawing = false;
        if (document && document.captureModel && document.captureModel.frameCount > 0)
            prewarmTimer.restart();
    }

    onVisibleChanged: {
        if (visible) {
            requestActivate();
            Qt.callLater(() => {
                if (editorWindow && editorWindow.visible) // the window may be torn down meanwhile
                    editorWindow.grabCanvasFocus();
            });
        } else {
            EditorSession.eyedropperActive = false;
        }
    }

    onScreenChanged: refreshScreenLimits()

    Connections {
        target: editorWindow.screen
        ignoreUnknownSignals: true
        function onVirtualGeometryChanged() {
            editorWindow.refreshScreenLimits();
        }
        function onAvailableGeometryChanged() {
            editorWindow.refreshScreenLimits();
        }
        function onDevicePixelRatioChanged() {
            editorWindow.refreshScreenLimits();
        }
    }

    Connections {
        target: Theme
        function onCurrentThemeChanged() {
            windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark");
        }
    }

    function grabCanvasFocus() {
        zoomableCanvas.grabFocus();
    }

    Timer {
        id: thumbnailBackfillTimer
        interval: 500
        onTriggered: {
            const doc = editorWindow.document;
            if (doc && !doc.hasThumbnail() && editorWindow.exportableContent)
                doc.saveWithThumbnailAsync(editorWindow.exportableContent, "");
        }
    }

    // Once per window: the first drag or share after the editor opens finds a rendered image,
    // once the canvas has drawn what it held back: a grab makes all of it at once, before the
    // window's first frame (4 s more for 1,000 annotations). While the canvas draws, the
    // timer waits for the end of the drawing rather than start again: every start of a timer
    // asks each window for a frame, and a frame of a long document can take a second.
    property bool _prewarmAfterDrawing: false

    Timer {
        id: prewarmTimer
        interval: 150
        onTriggered: {
            const doc = editorWindow.document;
            if (!editorWindow.exportableContent || !doc || !doc.captureModel || doc.captureModel.frameCount <= 0)
                return;
            editorWindow._prewarmAfterDrawing = annotationCanvas.drawingDeferred;
            if (!annotationCanvas.drawingDeferred && annotationCanvas.pendingShadows === 0)
                ExportManager.prewarmCache(editorWindow.exportableContent);
        }
    }

    Connections {
        target: editorWindow._prewarmAfterDrawing ? annotationCanvas : null
        function onDrawingDeferredChanged() {
            if (!annotationCanvas.drawingDeferred) {
                editorWindow._prewarmAfterDrawing = false;
                prewarmTimer.restart();
            }
        }
    }

    // --- Drag enabling and snap guides -------------------------------------------------------

    // Whether a press on the canvas starts a drag: two-point tools draw by dragging, one-point
    // tools are placed by a click.
    readonly property bool canvasDragEnabled: {
        if (EditorSession.isSelecting)
            return true;
        if (EditorSession.isCreating && AnnotationToolManager.hasSelectedTool) {
            const metadata = AnnotationFactory.getProperties(EditorTypes.toolTypeToString(EditorSession.tools.selectedToolType));
            return (metadata && metadata.requiredPoints ? metadata.requiredPoints : 0) > 1;
        }
        return true;
    }

    function appendMissing(list, values) {
        if (!values)
            return;
        for (let i = 0; i < values.length; ++i)
            if (list.indexOf(values[i]) < 0)
                list.push(values[i]);
    }

    function computeSnapGuides() {
        void annotationChangeTrigger;
        const model = captureModel;
        if (!model)
            return {
                vertical: [],
                horizontal: []
            };
        const w = model.mediaWidth ? model.mediaWidth : 0;
        const h = model.mediaHeight ? model.mediaHeight : 0;
        let v = w > 0 ? [0, w] : [];
        let hs = h > 0 ? [0, h] : [];
        appendMissing(v, model.verticalSnapGuides);
        appendMissing(hs, model.horizontalSnapGuides);
        const doc = document;
        if (doc && doc.frameFlipX)
            v = v.map(x => w - x);
        if (doc && doc.frameFlipY)
            hs = hs.map(y => h - y);
        const rotation = doc && doc.frameRotation ? doc.frameRotation : 0;
        let vertical;
        let horizontal;
        if (rotation === 90) {
            horizontal = v.map(x => (h - w) / 2 + x);
            vertical = hs.map(y => (w + h) / 2 - y);
        } else if (rotation === 180) {
            vertical = v.map(x => w - x);
            horizontal = hs.map(y => h - y);
        } else if (rotation === 270) {
            horizontal = v.map(x => (w + h) / 2 - x);
            vertical = hs.map(y => (w - h) / 2 + y);
        } else {
            vertical = v;
            horizontal = hs;
        }
        if (doc && doc.compositionModel) {
            const edges = doc.compositionModel.getAnnotationEdges(doc.currentFrame ? doc.currentFrame : 0);
            if (edges) {
                appendMissing(vertical, edges.vertical);
                appendMissing(horizontal, edges.horizontal);
            }
        }
        return {
            vertical: vertical,
            horizontal: horizontal
        };
    }

    // The image's own edges are found only when the artboard tool needs them.
    function ensureSnapGuides() {
        const model = captureModel;
        if (model && EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard && !model.hasSnapGuides())
            model.regenerateSnapGuides();
    }

    Connections {
        target: EditorSession.tools
        function onSelectedToolTypeChanged() {
            editorWindow.ensureSnapGuides();
        }
    }

    Connections {
        target: editorWindow.captureModel
        function onCurrentFrameChanged() {
            editorWindow.ensureSnapGuides();
        }
    }

    // Each change of the composition recomputes the snap guides.
    function _noteAnnotationChange() {
        ++editorWindow.annotationChangeTrigger;
    }

    Connections {
        target: editorWindow.document ? editorWindow.document.compositionModel : null
        ignoreUnknownSignals: true
        function onAnnotationAdded() {
            editorWindow._noteAnnotationChange();
        }
        function onAnnotationRemoved() {
            editorWindow._noteAnnotationChange();
        }
        function onAnnotationCompositionChanged() {
            editorWindow._noteAnnotationChange();
        }
    }

    // --- Content ------------------------------------------------------------------------------

    Rectangle {
        id: canvasArea
        anchors.fill: parent
        color: Theme.colors.surface
        border.color: Theme.colors.border
    }

    Rectangle {
        objectName: "titleBarShadow"
        anchors.top: canvasArea.top
        anchors.left: canvasArea.left
        anchors.right: canvasArea.right
        height: 6
        z: 100
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.rgba(0, 0, 0, 0.22)
            }
            GradientStop {
                position: 1
                color: Qt.rgba(0, 0, 0, 0)
            }
        }
    }

    ZoomableCanvas {
        id: zoomableCanvas
        objectName: "zoomableCanvas"
        anchors.fill: canvasArea
        contentWidth: editorWindow.captureModel && editorWindow.captureModel.mediaWidth > 0 ? editorWindow.captureModel.mediaWidth : 1920
        contentHeight: editorWindow.captureModel && editorWindow.captureModel.mediaHeight > 0 ? editorWindow.captureModel.mediaHeight : 1080
        dimensions: editorWindow.captureModel ? editorWindow.captureModel.nativeSelectionMask : Qt.rect(0, 0, 0, 0)
        showBackground: !!editorWindow.captureModel && editorWindow.captureModel.hasScreenshot
        backgroundImageUrl: showBackground ? editorWindow.captureModel.imageProviderUrl : ""
        blurBackgroundImageUrl: showBackground ? editorWindow.captureModel.blurImageProviderUrl : ""
        blurBackgroundActive: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard || editorWindow.isArtboardResizing
        dimArtboardBackground: editorWindow.isArtboardResizing
        optimalZoom: editorWindow.optimalZoom
        needsZoomAdjustment: editorWindow.needsZoomAdjustment
        // The band the bars may cover, the colour wheel included, so that a fitted capture keeps
        // its bottom in view whichever tool is chosen.
        toolbarAreaHeight: toolbarContainer.toolbarHeight + toolbarContainer.colorSelectorHeight + Theme.spacing.md + Theme.spacing.lg
        captureDevicePixelRatio: editorWindow.captureModel ? editorWindow.captureModel.captureScaleFactor() : 1.0
        backgroundColor: EditorSession.backgroundColor
        cachesDrawing: true

        AnnotationCanvas {
            id: annotationCanvas
            objectName: "annotationCanvas"
            anchors.fill: parent
            document: editorWindow.document
            compositionModel: editorWindow.document ? editorWindow.document.compositionModel : null
            currentFrame: editorWindow.document ? editorWindow.document.currentFrame : 0
            zoomLevel: 1.0
            imageUrl: zoomableCanvas.backgroundImageUrl
            dimensions: zoomableCanvas.dimensions
            viewportWidth: zoomableCanvas.width
            viewportHeight: zoomableCanvas.height
            snapGuides: editorWindow.computedSnapGuides
            dragEnabled: editorWindow.canvasDragEnabled
            onDragStarted: position => EditorSession.handleDragStarted(position)
            onDragUpdated: (startPoint, currentPoint, distance, modifiers) => EditorSession.handleDragUpdated(startPoint, currentPoint, distance, modifiers)
            onDragEnded: (startPoint, endPoint, modifiers) => EditorSession.handleDragEnded(startPoint, endPoint, modifiers)
            onClicked: position => EditorSession.handleClick(position)
        }

        Rectangle {
            id: selectionRectangle
            objectName: "selectionRectangle"
            x: EditorSession.selection.selectionRect.x
            y: EditorSession.selection.selectionRect.y
            width: EditorSession.selection.selectionRect.width
            height: EditorSession.selection.selectionRect.height
            visible: EditorSession.showSelectionUI && EditorSession.selection.isSelecting
            color: "transparent"
            border.width: 1 / EditorSession.viewport.zoom
            border.color: Theme.colors.accent
            opacity: 0.8 * EditorSession.chromeOpacity

            Rectangle {
                anchors.fill: parent
                color: Theme.colors.accent
                opacity: 0.1
            }
        }
    }

    ToolBarContainer {
        id: toolbarContainer
        objectName: "toolbarContainer"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacing.md + Theme.spacing.lg
    }

    EditorUtilityBar {
        objectName: "utilityBar"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        zoomableCanvas: zoomableCanvas
        editorWindow: editorWindow
    }

    CaptureBar {
        objectName: "captureBar"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        showScanCodes: BarcodeService !== null
        onCaptureRequested: mode => CaptureInitializer.startCapture(mode, AnalyticsEvents.valSourceEditor)
    }

    Row {
        id: saveStatus
        objectName: "saveStatus"
        readonly property string statusText: editorWindow.captureModel && editorWindow.captureModel.captureFinalizationPending ? qsTr("Preparing") : qsTr("Saving")
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: Theme.spacing.lg
        spacing: Theme.spacing.sm
        visible: editorWindow.document !== null && (editorWindow.document.isSaving || editorWindow.document.isCapturingThumbnail)
        z: 150

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.s(8)
            height: Theme.s(8)
            running: saveStatus.visible
            Accessible.name: saveStatus.statusText
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: saveStatus.statusText
            font: Theme.typography.labelSmall
            color: Theme.colors.foregroundSubtle
        }
    }

    EditorFileDialogs {
        id: fileDialogs
        document: editorWindow.document
        zoomableCanvas: zoomableCanvas
    }

    // Save As and Export, from the menus and their keys, open this editor's dialogs.
    Connections {
        target: EditorMenuModel
        enabled: EditorMenuModel.document === editorWindow.document && editorWindow.document !== null
        function onSaveAsRequested() {
            editorWindow.openSaveAsDialog();
        }
        function onExportRequested() {
            editorWindow.openExportDialog();
        }
    }

    ExportOverlay {
        objectName: "exportOverlay"
        z: 2000
    }

    SaveCloseDialog {
        id: unsavedChangesDialog
        objectName: "unsavedChangesDialog"
        documents: DocumentManager
        document: editorWindow.document

        // A show would make a maximised editor a normal window (on X11 it is showNormal()).
        // While it asks, pinned images go below every other window, so that not even a click
        // brings one over the prompt; the editor stays among the desktop's windows, and another
        // program made active comes over it.
        onAboutToShow: {
            if (!editorWindow.visible)
                editorWindow.show();
            PlatformWindows.setPromptShown(unsavedChangesDialog, true);
            editorWindow.raise();
            editorWindow.requestActivate();
        }
        onSaveRequested: editorWindow.saveForClose("")
        onExitRequested: discard => {
            editorWindow.forceClose = discard;
            editorWindow.close();
        }
        // However it was answered: an editor kept for the next capture keeps its prompt.
        onClosed: PlatformWindows.setPromptShown(unsavedChangesDialog, false)
        onCancelled: WindowManager.clearPendingOpen()
    }

    ToastManager {
        id: toastManager
        objectName: "toastManager"
        parent: Overlay.overlay
        anchors.fill: parent
        // The overlay covers the title strip too; toasts start below it, clear of its buttons.
        anchors.topMargin: titleBar.height
        z: 10000
    }

    // --- Close sequence -----------------------------------------------------------------------

    function countsOf(doc) {
        const model = doc ? doc.compositionModel : null;
        const capture = doc ? doc.captureModel : null;
        return {
            annotation_count: String(model ? model.rowCount() : 0),
            frame_count: String(capture ? capture.frameCount : 0)
        };
    }

    onClosing: close => {
        close.accepted = false;
        const doc = document;
        const discard = forceClose;
        forceClose = false;
        const status = doc ? DocumentManager.closeStatus(doc) : {
            busy: false
        };
        const backgroundSave = status.canCloseInBackground === true;
        if (!backgroundSave && (status.busy === true || (doc && doc.isDirty && !discard))) {
            // A capture that asked for this close is dropped: once the user has decided about
            // the document, no capture starts by itself. A file waiting to open stays pending
            // until the prompt is answered: Save or Discard and close close the editor and it
            // opens, Keep working drops it (onCancelled).
            WindowManager.dropPendingCapture();
            EditorEvents.dismissPopupsRequested();
            unsavedChangesDialog.requestExit();
            return;
        }
        const counts = countsOf(doc);
        if (discard && doc && doc.isDirty)
            recordEvent("document_closed_dirty", counts);
        recordEvent("editor_session_ended", counts);
        EditorClose.finish(editorWindow, doc, DocumentManager, WindowManager, backgroundSave);
    }

    // --- Request routing ------------------------------------------------------------------

    readonly property DocumentCommandStack commandStack: document ? document.commandStack : null

    function recordEvent(name, properties) {
        AnalyticsService.recordEvent(name, properties ? properties : {});
    }

    function plainList(values) {
        const list = [];
        if (values === undefined || values === null)
            return list;
        if (typeof values === "string")
            return [values];
        for (let i = 0; i < values.length; ++i)
            list.push(values[i]);
        return list;
    }

    function roundedRect(rect) {
        return Qt.rect(Math.round(rect.x), Math.round(rect.y), Math.round(rect.width), Math.round(rect.height));
    }

    function logicalRect(rect) {
        const model = captureModel;
        return roundedRect(model ? model.toLogicalPixels(rect) : rect);
    }

    function toast(title, message, state, duration) {
        EditorEvents.showToast(title, message, state, duration);
    }

    Binding {
        target: editorWindow.commandStack
        property: "currentToolType"
        value: EditorSession.tools.selectedToolType
        when: editorWindow.commandStack !== null
    }

    Connections {
        target: EditorEvents

        function onAnnotationAddRequested(type, properties) {
            const stack = editorWindow.commandStack;
            if (!stack) {
                Logger.warn("Editor", "Cannot add annotation: no document or commandStack");
                return;
            }
            stack.addAnnotation(type, properties, EditorSession.selection.selectedIds);
        }
        function onAnnotationStartRequested(type, properties) {
            const stack = editorWindow.commandStack;
            if (stack)
                stack.startAddAnnotation(type, properties, EditorSession.selection.selectedIds);
        }
        function onAnnotationActiveUpdateRequested(properties) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.updateActiveAnnotation(properties);
        }
        function onAnnotationEndRequested() {
            if (editorWindow.commandStack)
                editorWindow.commandStack.endAddAnnotation();
        }
        function onStrokePointAdded(x, y) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.addStrokePointToActive(x, y);
        }
        function onConstrainedStrokeUpdated(x1, y1, x2, y2) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.setConstrainedStroke(x1, y1, x2, y2);
        }
        function onAnnotationRemoveRequested(annotationId) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.removeAnnotations([annotationId]);
        }
        function onAnnotationMoveRequested(annotationIds, delta) {
            const stack = editorWindow.commandStack;
            if (!stack)
                return;
            if (typeof annotationIds === "string")
                stack.moveAnnotation(annotationIds, delta);
            else
                stack.batchMoveAnnotations(editorWindow.plainList(annotationIds), delta);
        }
        function onAnnotationUpdateRequested(annotationId, properties) {
            const stack = editorWindow.commandStack;
            if (!stack || !properties)
                return;
            for (const key of Object.keys(properties))
                stack.updateAnnotationProperty(annotationId, key, properties[key]);
        }
        function onAnnotationBatchUpdateRequested(annotationIds, properties) {
            const stack = editorWindow.commandStack;
            if (!stack || !properties)
                return;
            const ids = editorWindow.plainList(annotationIds);
            const keys = Object.keys(properties);
            for (const key of keys)
                stack.batchUpdateAnnotationProperty(ids, key, properties[key]);
            const pending = Object.assign({}, editorWindow._pendingAnnotationProps);
            for (const key of keys)
                pending[key] = String(ids.length);
            editorWindow._pendingAnnotationProps = pending;
            _annotationAnalyticsDebounce.restart();
        }
        function onDocumentPropertyUpdateRequested(propertyName, value) {
            const stack = editorWindow.commandStack;
            if (!stack)
                return;
            stack.updateDocumentProperty(propertyName, value);
            const pending = Object.assign({}, editorWindow._pendingDocumentProps);
            pending[propertyName] = true;
            editorWindow._pendingDocumentProps = pending;
            _documentAnalyticsDebounce.restart();
        }
        function onAnnotationFlipRequested(annotationId, horizontal) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.flipAnnotation(annotationId, horizontal);
        }
        function onBringToFrontRequested(annotationId) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.bringToFront(annotationId);
        }
        function onSendToBackRequested(annotationId) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.sendToBack(annotationId);
        }
        function onRotateFrameRequested(clockwise) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.rotateFrame(clockwise);
        }
        function onFlipFrameRequested(horizontal) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.flipFrame(horizontal);
        }
        function onResetArtboardRequested() {
            if (!editorWindow.commandStack)
                return;
            editorWindow.commandStack.resetArtboard();
            EditorEvents.fitToWindowRequested();
        }
        function onArtboardDragStarted(originalBounds) {
            editorWindow.isArtboardResizing = true;
        }
        function onArtboardBoundsUpdateRequested(originalBounds, newBounds) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.updateArtboardDimensions(editorWindow.logicalRect(originalBounds), editorWindow.logicalRect(newBounds));
        }
        function onArtboardBoundsCommitted(originalBounds, finalBounds) {
            if (!editorWindow.commandStack)
                return;
            editorWindow.commandStack.endDragSession();
            editorWindow.isArtboardResizing = false;
            Logger.debug("Editor", "Artboard bounds committed: " + originalBounds.x + "," + originalBounds.y + " " + originalBounds.width + "x" + originalBounds.height + " → " + finalBounds.x + "," + finalBounds.y + " " + finalBounds.width + "x" + finalBounds.height);
            editorWindow.recordEvent("artboard_resized", {});
        }
        function onBackgroundBoundsUpdateRequested(originalBounds, newBounds) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.updateBackgroundBounds(editorWindow.roundedRect(originalBounds), editorWindow.roundedRect(newBounds));
        }
        function onBackgroundBoundsCommitted(originalBounds, finalBounds) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.endDragSession();
        }
        function onCropRepositionCommitted(originalCrop, newCrop, fixedBackground) {
            if (editorWindow.commandStack)
                editorWindow.commandStack.repositionCrop(editorWindow.logicalRect(originalCrop), editorWindow.logicalRect(newCrop), editorWindow.roundedRect(fixedBackground));
        }
        function onCropRepositionDragEnded() {
            if (editorWindow.commandStack)
                editorWindow.commandStack.endDragSession();
        }
        function onUndoRequested() {
            const doc = editorWindow.document;
            if (!doc || !doc.commandStack || !doc.canUndo)
                return;
            EditorEvents.dismissPopupsRequested();
            const text = doc.undoText;
            doc.undo();
            editorWindow.recordEvent("undo_redo", {
                action: "undo",
                type: text
            });
        }
        function onRedoRequested() {
            const doc = editorWindow.document;
            if (!doc || !doc.commandStack || !doc.canRedo)
                return;
            EditorEvents.dismissPopupsRequested();
            const text = doc.redoText;
            doc.redo();
            editorWindow.recordEvent("undo_redo", {
                action: "redo",
                type: text
            });
        }
        function onAddFavoriteColorRequested(hex) {
            if (SettingsManager.isFavoriteColor(hex)) {
                editorWindow.toast("Favorites", "Color already in favorites", EditorTypes.ToastState.Info, 2000);
            } else if (SettingsManager.favoriteColors.length >= 6) {
                editorWindow.toast("Favorites", "Favorites full (max 6)", EditorTypes.ToastState.Info, 2000);
            } else {
                SettingsManager.addFavoriteColor(hex);
                editorWindow.recordEvent("ui_action", {
                    action: "add_favorite"
                });
            }
        }
        function onAddToColorHistoryRequested(hex) {
            SettingsManager.addToColorHistory(hex);
        }
        function onOcrArtboardRequested() {
            const model = editorWindow.captureModel;
            if (!model)
                return;
            const rect = model.nativeSelectionMask;
            if (!rect || rect.width <= 1 || rect.height <= 1) {
                editorWindow.toast("OCR", "Adjust the artboard first.", EditorTypes.ToastState.Warning, 3000);
                return;
            }
            OcrService.performOcrOnFrameRegion(model, model.currentFrameIndex, rect, "editor_artboard");
        }
    }

    Timer {
        id: _annotationAnalyticsDebounce
        interval: 500
        onTriggered: {
            const pending = editorWindow._pendingAnnotationProps;
            editorWindow._pendingAnnotationProps = ({});
            for (const key of Object.keys(pending))
                editorWindow.recordEvent("annotation_property_changed", {
                    setting: key,
                    count: pending[key]
                });
        }
    }

    Timer {
        id: _documentAnalyticsDebounce
        interval: 500
        onTriggered: {
            const pending = editorWindow._pendingDocumentProps;
            editorWindow._pendingDocumentProps = ({});
            for (const key of Object.keys(pending))
                editorWindow.recordEvent("document_property_changed", {
                    setting: key
                });
        }
    }

    Connections {
        target: editorWindow.commandStack
        function onAddAnnotationEnded(annotationId) {
            Logger.debug("Editor", "onAddAnnotationEnded called for annotation " + annotationId);
            const doc = editorWindow.document;
            const annotation = doc && doc.compositionModel ? doc.compositionModel.getAnnotationObject(annotationId) : null;
            if (!annotation)
                return;
            const spec = annotation.spec();
            if (spec.editable && !spec.continuousDrawing) {
                Logger.debug("Editor", "Triggering editRequested for editable annotation " + annotationId);
                EditorEvents.editRequested(annotationId);
            }
        }
        function onToolSwitchHint(toolType) {
            EditorSession.tools.selectedToolType = toolType;
        }
        function onAnnotationsRefused(reason) {
            editorWindow.toast("Too Many Annotations", reason, EditorTypes.ToastState.Warning, 6000);
        }
        function onCurrentFrameChanged(frameIndex) {
            editorWindow.recordEvent("frame_changed", {
                frame_index: String(frameIndex)
            });
        }
    }

    Connections {
        target: editorWindow.document
        ignoreUnknownSignals: true
        function onDocumentSaveError(message, source) {
            editorWindow.toast("Save Failed", message, EditorTypes.ToastState.Error, 0);
        }
        function onSaveAlreadyInProgress() {
            editorWindow.toast("Save in Progress", "Please wait for the current save to complete.", EditorTypes.ToastState.Info, 0);
        }
    }

    Connections {
        target: editorWindow.document ? editorWindow.document.assetManager : null
        function onImageDownscaled(assetId, originalSize, newSize) {
            editorWindow.toast("Resized Large Image", "Image downscaled from " + originalSize.width + "x" + originalSize.height + " to " + newSize.width + "x" + newSize.height, EditorTypes.ToastState.Warning, 0);
        }
        function onImportError(assetId, error) {
            editorWindow.toast("Import Failed", error, EditorTypes.ToastState.Error, 0);
        }
        function onSaveError(assetId, error) {
            editorWindow.toast("Save Failed", error, EditorTypes.ToastState.Error, 0);
        }
    }

    Connections {
        target: editorWindow.document && editorWindow.document.clipboardManager ? editorWindow.document.clipboardManager : null
        ignoreUnknownSignals: true
        function onPasteError(reason) {
            editorWindow.toast("Paste Failed", reason, EditorTypes.ToastState.Error, 4000);
        }
        // A long paste is read apart and arrives after the paste's call: each is recorded as it
        // arrives.
        function onAnnotationsPasted(ids) {
            editorWindow.recordEvent("clipboard_operation", {
                action: "paste_annotations",
                annotation_count: String(ids.length)
            });
        }
    }

    Connections {
        target: ClipboardPaste
        function onReadFailed(reason) {
            if (editorWindow.visible)
                editorWindow.toast("Paste Failed", reason, EditorTypes.ToastState.Error, 4000);
        }
    }

    // Every recognition's outcome, whatever started it (the editor's button or a text capture).
    Connections {
        target: OcrService
        function onOcrCompleted(lineCount, charCount, sourceLabel) {
            editorWindow.toast("OCR", lineCount + " line" + (lineCount === 1 ? "" : "s") + " copied to clipboard.", EditorTypes.ToastState.Success, 3500);
        }
        function onOcrFailed(reason, sourceLabel) {
            editorWindow.toast("OCR", reason, EditorTypes.ToastState.Warning, 4000);
        }
    }

    Connections {
        target: ExportManager
        function onExportCompleted(destination) {
            if (destination === "clipboard")
                editorWindow.toast("Copied", "Copied to clipboard", EditorTypes.ToastState.Success, 2000);
        }
        function onExportFailed(error) {
            editorWindow.toast("Export Failed", error, EditorTypes.ToastState.Error, 4000);
        }
        function onDragCompleted(success) {
            if (success)
                editorWindow.toast("Drag & Drop", "Image dropped", EditorTypes.ToastState.Success, 2000);
        }
    }

    // --- Keys ---------------------------------------------------------------------------------
    // Every key has one owner: where two shortcuts share a key, their enabled conditions exclude
    // each other, because Qt fires neither of two enabled shortcuts on one key.

    readonly property bool _noEdit: EditorSession.editing.editingAnnotationId === ""
    readonly property int _selectionCount: EditorSession.selection.selectedIds.length
    // Whether the editor itself holds the keyboard. A dialog of the editor's (export, save as,
    // import) is a window of its own, and Qt Quick counts the editor active, and its window
    // shortcuts live, while that window has the focus: a key the dialog does not claim (Enter or
    // Escape in its name field, any key on its file list) would otherwise run the editor's
    // shortcut behind it. The editor's content gives up the focus while another window has it.
    readonly property bool _keysHere: editorWindow.active && editorWindow.activeFocusItem !== null

    UndoRedoShortcuts {
        document: editorWindow.document
    }

    Shortcut {
        sequences: [StandardKey.Save]
        context: Qt.ApplicationShortcut
        enabled: editorWindow.canSave && editorWindow._keysHere
        onActivated: editorWindow.document.saveWithThumbnailAsync(editorWindow.exportableContent, "")
    }

    Shortcut {
        sequences: [StandardKey.SaveAs]
        context: Qt.ApplicationShortcut
        enabled: editorWindow.document !== null && editorWindow._keysHere
        onActivated: EditorMenuModel.saveAs()
    }

    Shortcut {
        sequence: "Ctrl+W"
        enabled: editorWindow._keysHere
        onActivated: editorWindow.close()
    }

    Shortcut {
        objectName: "promptEscape"
        sequence: "Escape"
        context: Qt.ApplicationShortcut
        enabled: unsavedChangesDialog.waitingForSave
        onActivated: unsavedChangesDialog.dismiss()
    }

    Shortcut {
        sequence: "Ctrl+E"
        enabled: editorWindow.document !== null && editorWindow._keysHere
        onActivated: EditorMenuModel.exportImage()
    }

    Shortcut {
        sequence: "Ctrl+R"
        enabled: editorWindow.document !== null && editorWindow._keysHere
        onActivated: EditorMenuModel.rotateCW()
    }

    Shortcut {
        sequence: "Ctrl+Shift+R"
        enabled: editorWindow.document !== null && editorWindow._keysHere
        onActivated: EditorMenuModel.rotateCCW()
    }

    Shortcut {
        sequence: "Ctrl+="
        enabled: editorWindow._keysHere
        onActivated: EditorMenuModel.zoomIn()
    }

    Shortcut {
        sequence: "Ctrl+-"
        enabled: editorWindow._keysHere
        onActivated: EditorMenuModel.zoomOut()
    }

    Shortcut {
        sequence: "Ctrl+0"
        enabled: editorWindow._keysHere
        onActivated: EditorMenuModel.actualSize()
    }

    Shortcut {
        sequence: "Ctrl+9"
        enabled: editorWindow._keysHere
        onActivated: EditorMenuModel.fitToWindow()
    }

    Shortcut {
        sequences: [StandardKey.Delete]
        enabled: editorWindow.document !== null && editorWindow._selectionCount > 0 && editorWindow._noEdit && editorWindow._keysHere
        onActivated: editorWindow.deleteSelection()
    }

    Shortcut {
        sequence: "Backspace"
        enabled: editorWindow.document !== null && editorWindow._selectionCount > 0 && editorWindow._noEdit && editorWindow._keysHere
        onActivated: editorWindow.deleteSelection()
    }

    Shortcut {
        sequences: [StandardKey.SelectAll]
        enabled: editorWindow.document !== null && editorWindow._noEdit && editorWindow._keysHere
        onActivated: {
            EditorSession.selection.selectAll();
            editorWindow.recordEvent("select_all", {
                type: "all"
            });
        }
    }

    Shortcut {
        sequences: [StandardKey.Copy]
        enabled: editorWindow.document !== null && editorWindow.document.clipboardManager !== null && editorWindow._selectionCount > 0 && editorWindow._noEdit && editorWindow._keysHere
        onActivated: editorWindow.copySelection()
    }

    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: editorWindow.document !== null && editorWindow._noEdit && editorWindow._keysHere
        onActivated: editorWindow.paste()
    }

    Instantiator {
        model: Object.keys(EditorSession.toolShortcuts)
        delegate: Shortcut {
            required property string modelData
            sequence: EditorSession.toolShortcuts[modelData]
            // The window's id, which the delegate reaches at run time as every item of the file does.
            enabled: !EditorSession.editing.needsKeyboardFocus && editorWindow._keysHere // qmllint disable unqualified
            onActivated: {
                const toolType = Number(modelData);
                if (toolType === EditorTypes.ToolType.Select)
                    EditorEvents.selectModeRequested();
                else
                    EditorEvents.toolRequested(toolType);
            }
        }
    }

    Shortcut {
        sequence: "I"
        context: Qt.ApplicationShortcut
        enabled: editorWindow.document !== null && toolbarContainer.isColorSelectorVisible && editorWindow._noEdit && !toolbarContainer.colorInputFocused && editorWindow.active
        onActivated: EditorSession.eyedropperActive = !EditorSession.eyedropperActive
    }

    Shortcut {
        sequence: "Return"
        // The focused item is the inner field of a text input, which carries the input's
        // isDimensionInput flag.
        enabled: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard && !(editorWindow.activeFocusItem && editorWindow.activeFocusItem.isDimensionInput === true) && !(editorWindow.activeFocusItem instanceof TextInput) && editorWindow._keysHere // qmllint disable missing-property
        onActivated: EditorEvents.selectModeRequested()
    }

    Shortcut {
        objectName: "windowEscape"
        sequence: "Escape"
        // Off while the close prompt waits for a save: that Escape belongs to the prompt.
        enabled: editorWindow._noEdit && !unsavedChangesDialog.waitingForSave && editorWindow._keysHere
        onActivated: editorWindow.escapeChain()
    }

    function deleteSelection() {
        const stack = commandStack;
        if (!stack)
            return;
        const ids = plainList(EditorSession.selection.selectedIds);
        recordEvent("annotation_deleted", {
            count: String(ids.length)
        });
        stack.removeAnnotations(ids);
        EditorSession.selection.clear();
    }

    function copySelection() {
        const ids = plainList(EditorSession.selection.selectedIds);
        document.clipboardManager.copyAnnotations(ids);
        recordEvent("clipboard_operation", {
            action: "copy",
            annotation_count: String(ids.length)
        });
    }

    // Annotations on the clipboard win over an image; without either nothing happens. A paste
    // of annotations is recorded when it adds any (onAnnotationsPasted). What another program
    // holds is read ahead, without holding the editor, and pasted into the document that was
    // shown when asked.
    function paste() {
        const doc = document;
        ClipboardPaste.read(function () {
            if (document === doc && doc)
                _pasteRead(doc);
        });
    }

    function _pasteRead(doc) {
        if (doc.clipboardManager && doc.clipboardManager.hasClipboardAnnotations()) {
            doc.clipboardManager.pasteAnnotations(plainList(EditorSession.selection.selectedIds));
        } else if (doc.assetManager && doc.assetManager.hasClipboardImage()) {
            EditorEvents.mediaPasteRequested();
            recordEvent("clipboard_operation", {
                action: "paste_image"
            });
        }
    }

    function escapeChain() {
        if (EditorSession.eyedropperActive) {
            EditorSession.eyedropperActive = false;
        } else if (EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard) {
            EditorEvents.selectModeRequested();
        } else if (EditorSession.isCreating && EditorSession.drawing.isActive) {
            if (commandStack)
                commandStack.cancelAddAnnotation();
            recordEvent("annotation_creation_cancelled", {
                tool: EditorSession.toolTypeToAnalyticsValue(EditorSession.tools.selectedToolType)
            });
            EditorEvents.selectModeRequested();
        } else if (EditorSession.selection.selectedIds.length > 0) {
            EditorEvents.clearSelectionRequested();
        }
    }
}
