import QtQuick
import QtQuick.Dialogs
import com.bramblecove.components

// The editor's three file dialogs (import an image as an annotation, save the document under
// another name, export the rendered image) and the placement of an imported or pasted image.
// The editor window holds one and routes its requests here; the export manager and the
// document report the outcome of an export or a save themselves.
Item {
    id: root

    required property var document
    required property var zoomableCanvas

    readonly property var _assets: document ? document.assetManager : null
    // The export in flight: recorded in the analytics once the file is written.
    property var _pendingExport: null
    // Imports asked for here whose pictures are still being read: each is placed once it is in.
    property var _pendingImports: ({})

    on_AssetsChanged: _pendingImports = ({})

    function _title() {
        return document ? String(document.title) : "";
    }

    // --- Import ---------------------------------------------------------------------------

    function openMediaImport() {
        if (!document || !_assets) {
            Logger.warn("Editor", "Cannot import media: no document or asset manager");
            return;
        }
        EditorEvents.toolDeselected();
        // In the user's pictures the first time, not wherever the program happened to be started
        // from; after that where the user last chose from.
        if (!mediaFileDialog.placed) {
            mediaFileDialog.currentFolder = SettingsManager.picturesFolderUrl();
            mediaFileDialog.placed = true;
        }
        Logger.debug("Editor", "Media file dialog opens in " + mediaFileDialog.currentFolder);
        mediaFileDialog.open();
    }

    function pasteMedia() {
        if (!document || !_assets) {
            Logger.warn("Editor", "Cannot paste media: no document or asset manager");
            return;
        }
        EditorEvents.toolDeselected();
        if (!_roomForAnImage())
            return;
        const assetId = _assets.importFromClipboard();
        if (!assetId) {
            Logger.warn("Editor", "No image in clipboard or import failed");
            return;
        }
        _pendingImports[assetId] = "paste";
    }

    function _importSelected(url) {
        if (!document || !_assets || !url || String(url) === "" || !_roomForAnImage())
            return;
        const assetId = _assets.importAsset(url);
        if (!assetId) {
            Logger.warn("Editor", "No assetId returned from import");
            return;
        }
        _pendingImports[assetId] = "file";
    }

    function _placeImported(assetId) {
        const source = _pendingImports[assetId];
        if (!source)
            return;
        delete _pendingImports[assetId];
        const info = _assets.getAssetInfoMap(assetId);
        if (createMediaAnnotation(assetId, info) && source === "paste")
            Logger.info("Editor", "Pasted media annotation from clipboard: " + info.width + "x" + info.height);
    }

    Connections {
        target: root._assets
        function onImportCompleted(assetId) {
            root._placeImported(assetId);
        }
        function onImportError(assetId, error) {
            delete root._pendingImports[assetId];
        }
    }

    // Whether the document takes one more annotation, asked before an image is imported for it
    // (the command stack tells the user when it does not).
    function _roomForAnImage() {
        return !document.commandStack || document.commandStack.acceptsAnnotations(1);
    }

    // Places an imported image centred on the artboard, no larger than 1.1 times the artboard's
    // longer side, and asks for its annotation.
    function createMediaAnnotation(assetId, assetInfo) {
        if (!assetInfo || !assetInfo.type || !(assetInfo.width > 0) || !(assetInfo.height > 0)) {
            Logger.warn("Editor", "Asset info validation failed - type: " + (assetInfo && assetInfo.type ? assetInfo.type : "null") + ", width: " + (assetInfo && assetInfo.width !== undefined ? assetInfo.width : "N/A") + ", height: " + (assetInfo && assetInfo.height !== undefined ? assetInfo.height : "N/A"));
            return false;
        }
        const canvas = zoomableCanvas;
        let target = Qt.rect(0, 0, 1920, 1080);
        if (canvas) {
            const d = canvas.dimensions;
            target = Qt.rect(d.x, d.y, d.width > 0 ? d.width : canvas.contentWidth, d.height > 0 ? d.height : canvas.contentHeight);
        }
        const centre = Qt.point(target.x + target.width / 2, target.y + target.height / 2);
        let artboard = Qt.size(1920, 1080);
        if (canvas && canvas.dimensions.width > 0 && canvas.dimensions.height > 0)
            artboard = Qt.size(canvas.dimensions.width, canvas.dimensions.height);
        else if (document && document.dimensions.width > 0 && document.dimensions.height > 0)
            artboard = Qt.size(document.dimensions.width, document.dimensions.height);
        const cap = 1.1 * Math.max(artboard.width, artboard.height);
        const longer = Math.max(assetInfo.width, assetInfo.height);
        const scale = longer > cap ? cap / longer : 1.0;
        const w = assetInfo.width * scale;
        const h = assetInfo.height * scale;
        EditorEvents.annotationAddRequested("media", {
            assetId: assetId,
            originalWidth: assetInfo.width,
            originalHeight: assetInfo.height,
            position: Qt.point(centre.x - w / 2, centre.y - h / 2),
            startPoint: Qt.point(0, 0),
            endPoint: Qt.point(w, h)
        });
        return true;
    }

    FileDialog {
        id: mediaFileDialog
        objectName: "mediaFileDialog"
        // Whether the dialog has been given its first folder (or a caller gave it one).
        property bool placed: false
        title: qsTr("Select Media File")
        fileMode: FileDialog.OpenFile
        nameFilters: root._assets ? String(root._assets.fileDialogFilters()).split(";;") : []
        onAccepted: root._importSelected(selectedFile)
    }

    // --- Save As --------------------------------------------------------------------------

    function openSaveAs() {
        if (!document)
            return;
        saveAsDialog.openIn(SettingsManager.saveDirectoryUrl, _title() + "." + QuillpackFormat.suffix);
    }

    SaveFileDialog {
        id: saveAsDialog
        objectName: "saveAsDialog"
        title: qsTr("Save Project As")
        nameFilters: [QuillpackFormat.fileDialogFilter]
        defaultSuffix: QuillpackFormat.suffix
        onAccepted: {
            if (root.document && selectedFile && String(selectedFile) !== "")
                root.document.saveWithThumbnailAsync(root.zoomableCanvas.exportableContent, selectedFile);
        }
    }

    // --- Export ---------------------------------------------------------------------------

    function _extensionOf(url) {
        const name = String(url).split("/").pop();
        const dot = name.lastIndexOf(".");
        if (dot < 0)
            return "";
        let ext = name.substring(dot + 1).toUpperCase();
        if (ext === "JPG")
            ext = "JPEG";
        else if (ext === "TIF")
            ext = "TIFF";
        return ext;
    }

    function openExport() {
        if (!document)
            return;
        const formats = exportDialog.formats;
        let index = formats.indexOf(EditorSession.exportFormat);
        if (index < 0)
            index = 0;
        exportDialog.selectedNameFilter.index = index;
        const format = formats.length > 0 ? formats[index] : "PNG";
        exportDialog.openIn(SettingsManager.saveDirectoryUrl, _title() + "." + format.toLowerCase());
    }

    // The format of an accepted export: the name's extension when it names an offered format,
    // else the selected filter's.
    function exportFormatFor(url, filterIndex) {
        const formats = exportDialog.formats;
        const ext = _extensionOf(url);
        if (formats.indexOf(ext) >= 0)
            return ext;
        return formats.length > 0 ? formats[Math.max(0, Math.min(filterIndex, formats.length - 1))] : EditorSession.exportFormat;
    }

    SaveFileDialog {
        id: exportDialog
        objectName: "exportDialog"
        readonly property var formats: ExportManager.supportedFormats()
        title: qsTr("Export Image")
        nameFilters: formats.map(f => f + " Files (*." + f.toLowerCase() + ")")
        defaultSuffix: selectedNameFilter.extensions.length > 0 ? selectedNameFilter.extensions[0] : EditorSession.exportFormat.toLowerCase()
        onAccepted: {
            if (!root.document || !selectedFile || String(selectedFile) === "")
                return;
            const format = root.exportFormatFor(selectedFile, selectedNameFilter.index);
            root._pendingExport = {
                path: decodeURIComponent(String(selectedFile).replace(/^file:\/\//, "")),
                format: format,
                scale: EditorSession.exportScale
            };
            ExportManager.exportToFile(root.zoomableCanvas.exportableContent, EditorSession.exportScale, format, selectedFile);
        }
    }

    Connections {
        target: ExportManager
        function onExportCompleted(destination) {
            const pending = root._pendingExport;
            if (!pending || destination !== pending.path)
                return;
            root._pendingExport = null;
            const properties = {};
            properties[AnalyticsEvents.keyFormat] = pending.format;
            properties[AnalyticsEvents.keyScale] = String(pending.scale);
            properties[AnalyticsEvents.keySource] = AnalyticsEvents.valSourceEditor;
            AnalyticsService.recordEvent(AnalyticsEvents.imageExported, properties);
        }
        function onExportFailed(error) {
            root._pendingExport = null;
        }
    }

    // --- Requests -------------------------------------------------------------------------

    Connections {
        target: EditorEvents
        function onMediaImportRequested() {
            root.openMediaImport();
        }
        function onMediaPasteRequested() {
            root.pasteMedia();
        }
    }

    Connections {
        target: root.document ? root.document : null
        ignoreUnknownSignals: true
        function onSaveAsNeeded() {
            root.openSaveAs();
        }
    }
}
