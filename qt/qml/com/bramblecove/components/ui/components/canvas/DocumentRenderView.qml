import QtQuick
import QtQuick.Window
import com.bramblecove.components

// A document drawn as the editor draws it, for a render without the editor: the canvas with
// its exportable content filling the window, `renderScale` window pixels to a document pixel.
// The window is never shown (it is grabbed off screen) and lives in an engine of its own, so
// the session state it sets is its own.
Window {
    id: root

    property Document document: null
    property real renderScale: 1.0
    readonly property CaptureModel captureModel: document ? document.captureModel : null
    readonly property Item exportableContent: zoomable.exportableContent
    readonly property rect contentBounds: zoomable.contentBounds

    visible: false
    flags: Qt.FramelessWindowHint
    color: "transparent"
    width: Math.max(1, Math.ceil(contentBounds.width * renderScale))
    height: Math.max(1, Math.ceil(contentBounds.height * renderScale))

    onDocumentChanged: {
        if (document && document.captureModel)
            EditorSession.viewport.devicePixelRatio = document.captureModel.captureScaleFactor();
        EditorSession.currentDocument = document;
        zoomable.initialCenteringDone = true;
    }

    Binding {
        target: EditorSession.viewport
        property: "zoom"
        value: root.renderScale
    }
    Binding {
        target: EditorSession.viewport
        property: "pan"
        value: Qt.point(-root.contentBounds.x * root.renderScale, -root.contentBounds.y * root.renderScale)
    }

    ZoomableCanvas {
        id: zoomable
        objectName: "renderCanvas"
        anchors.fill: parent
        contentWidth: root.captureModel && root.captureModel.mediaWidth > 0 ? root.captureModel.mediaWidth : 1920
        contentHeight: root.captureModel && root.captureModel.mediaHeight > 0 ? root.captureModel.mediaHeight : 1080
        dimensions: root.captureModel ? root.captureModel.nativeSelectionMask : Qt.rect(0, 0, 0, 0)
        showBackground: !!root.captureModel && root.captureModel.hasScreenshot
        backgroundImageUrl: showBackground ? root.captureModel.imageProviderUrl : ""
        blurBackgroundImageUrl: showBackground ? root.captureModel.blurImageProviderUrl : ""
        captureDevicePixelRatio: root.captureModel ? root.captureModel.captureScaleFactor() : 1.0
        backgroundColor: "transparent"

        AnnotationCanvas {
            anchors.fill: parent
            document: root.document
            compositionModel: root.document ? root.document.compositionModel : null
            currentFrame: root.document ? root.document.currentFrame : 0
            zoomLevel: 1.0
            imageUrl: zoomable.backgroundImageUrl
            dimensions: zoomable.dimensions
            viewportWidth: zoomable.width
            viewportHeight: zoomable.height
            dragEnabled: false
        }
    }
}
