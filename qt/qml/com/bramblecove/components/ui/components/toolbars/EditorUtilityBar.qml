import QtQuick
import QtQuick.Window
import com.bramblecove.components

// The utility bar as the editor shows it: the export choices read back from EditorSession
// (which applies the bar's requests), and copy, drag-out, share, export and pin carried out by
// the export manager on the canvas's exportable content.
UtilityBar {
    id: root

    required property var zoomableCanvas
    required property var editorWindow

    showScaleSelector: true
    showDpiSelector: Screen.devicePixelRatio > 1.0
    showFormatSelector: true
    showShareButton: ShareManager.isShareAvailable
    showCopyButton: true
    showDragButton: true
    showExportButton: true
    showPinButton: true
    showLockButton: false

    scaleOptions: [
        {
            value: 0.25,
            text: "25%"
        },
        {
            value: 0.5,
            text: "50%"
        },
        {
            value: 1.0,
            text: "100%"
        },
        {
            value: 2.0,
            text: "200%"
        }
    ]
    scaleValue: EditorSession.exportScale
    scaleDisplayText: Math.round(EditorSession.exportScale * 100) + "%"
    dpiOptions: [
        {
            value: 1.0,
            text: "LoDPI"
        },
        {
            value: 2.0,
            text: "HiDPI"
        }
    ]
    dpiValue: EditorSession.exportDpi
    dpiDisplayText: EditorSession.exportDpi >= 2.0 ? "HiDPI" : "LoDPI"
    formatValue: EditorSession.exportFormat

    // The formats offered are taken once, when the bar is made.
    Component.onCompleted: formatOptions = ExportManager.supportedFormats().map(name => ({
                value: name,
                text: name
            }))

    Binding {
        target: ExportManager
        property: "exportDPI"
        value: EditorSession.exportDpi
    }

    function _content() {
        return root.zoomableCanvas ? root.zoomableCanvas.exportableContent : null;
    }

    function _record(name, properties) {
        AnalyticsService.recordEvent(name, properties === undefined ? {} : properties);
    }

    function _recordPreference(setting, value) {
        const properties = {};
        properties[AnalyticsEvents.keySetting] = setting;
        properties[AnalyticsEvents.keyValue] = String(value);
        _record(AnalyticsEvents.exportPreferenceChanged, properties);
    }

    function _recordFromEditor(name) {
        const properties = {};
        properties[AnalyticsEvents.keySource] = AnalyticsEvents.valSourceEditor;
        _record(name, properties);
    }

    function getExportFileName(format) {
        const doc = root.editorWindow ? root.editorWindow.document : null;
        const title = doc ? String(doc.title) : "Screenshot";
        let extension = String(format).toLowerCase();
        if (extension === "jpeg")
            extension = "jpg";
        return title.replace(/[:\/\\?*"<>|]/g, "-") + "." + extension;
    }

    onScaleSelected: value => {
        EditorEvents.exportScaleChangeRequested(value);
        _recordPreference(AnalyticsEvents.valPrefScale, value);
    }

    onDpiSelected: value => {
        EditorEvents.exportDpiChangeRequested(value);
        _recordPreference(AnalyticsEvents.valPrefDpi, value);
    }

    onFormatSelected: value => {
        EditorEvents.exportFormatChangeRequested(value);
        _recordPreference(AnalyticsEvents.valPrefFormat, value);
    }

    onCopyClicked: {
        ExportManager.copyToClipboard(_content(), EditorSession.exportScale);
        _recordFromEditor(AnalyticsEvents.copyToClipboard);
    }

    onDragStarted: {
        ExportManager.dragToExternal(_content(), EditorSession.exportScale, getExportFileName("png"));
        _recordFromEditor(AnalyticsEvents.dragExported);
    }

    onShareClicked: {
        const anchor = getShareButtonScreenPosition();
        ExportManager.shareImage(_content(), EditorSession.exportScale, EditorSession.exportFormat, root.editorWindow, Qt.point(Math.round(anchor.x), Math.round(anchor.y)), getExportFileName(EditorSession.exportFormat));
    }

    onExportClicked: EditorMenuModel.exportImage()

    // A share is recorded once an application took the file, never for a dismissed picker.
    Connections {
        target: ExportManager
        function onShareCompleted(service) {
            root._recordFromEditor(AnalyticsEvents.sharedViaOs);
        }
    }

    onPinClicked: {
        ExportManager.pinToScreen(_content(), 1.0, getExportFileName("png"), function (success, filePath, width, height) {
            if (success) {
                // Recorded only when a pinned window is on the screen.
                if (root.editorWindow && root.editorWindow.createPinnedWindow(filePath, width, height))
                    root._record(AnalyticsEvents.pinnedToScreen);
            } else {
                EditorEvents.showToast("Pin Failed", "Failed to create pinned image", EditorTypes.ToastState.Error, 3000);
            }
        });
    }
}
