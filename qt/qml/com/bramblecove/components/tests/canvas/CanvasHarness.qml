import QtQuick
import com.bramblecove.components

// The editor canvas as the editor window composes it: the zoomable canvas with the annotation
// canvas inside, bound to a document, with the window's routing of moves to the command stack.
Item {
    id: root

    width: 1000
    height: 700

    property var document: null
    readonly property var captureModel: document ? document.captureModel : null
    readonly property alias zoomableCanvas: zoomableCanvas
    readonly property alias annotationCanvas: annotationCanvas

    onDocumentChanged: {
        EditorSession.currentDocument = document;
        EditorSession.viewport.devicePixelRatio = captureModel ? captureModel.captureScaleFactor() : 1.0;
        EditorSession.reset();
    }

    function initializeView() {
        zoomableCanvas.grabFocus();
        EditorEvents.viewportInitializationRequested();
    }

    ZoomableCanvas {
        id: zoomableCanvas
        anchors.fill: parent
        contentWidth: root.captureModel && root.captureModel.mediaWidth > 0 ? root.captureModel.mediaWidth : 1920
        contentHeight: root.captureModel && root.captureModel.mediaHeight > 0 ? root.captureModel.mediaHeight : 1080
        dimensions: root.captureModel ? root.captureModel.nativeSelectionMask : Qt.rect(0, 0, 0, 0)
        showBackground: !!root.captureModel && root.captureModel.hasScreenshot
        backgroundImageUrl: root.captureModel ? root.captureModel.imageProviderUrl : ""
        blurBackgroundImageUrl: root.captureModel ? root.captureModel.blurImageProviderUrl : ""
        captureDevicePixelRatio: EditorSession.viewport.devicePixelRatio
        backgroundColor: EditorSession.backgroundColor

        AnnotationCanvas {
            id: annotationCanvas
            anchors.fill: parent
            document: root.document
            compositionModel: root.document ? root.document.compositionModel : null
            currentFrame: root.document ? root.document.currentFrame : 0
            dimensions: zoomableCanvas.dimensions
            viewportWidth: zoomableCanvas.width
            viewportHeight: zoomableCanvas.height
            dragEnabled: true
            onDragStarted: position => EditorSession.handleDragStarted(position)
            onDragUpdated: (startPoint, currentPoint, distance, modifiers) => EditorSession.handleDragUpdated(startPoint, currentPoint, distance, modifiers)
            onDragEnded: (startPoint, endPoint, modifiers) => EditorSession.handleDragEnded(startPoint, endPoint, modifiers)
            onClicked: position => EditorSession.handleClick(position)
        }

        Rectangle {
            objectName: "marquee"
            visible: EditorSession.selection.isSelecting && EditorSession.showSelectionUI
            x: EditorSession.selection.selectionRect.x
            y: EditorSession.selection.selectionRect.y
            width: EditorSession.selection.selectionRect.width
            height: EditorSession.selection.selectionRect.height
            color: "transparent"
            border.color: Theme.colors.accentActive
            border.width: 1 / EditorSession.viewport.zoom
        }
    }

    Connections {
        target: EditorEvents
        enabled: !!root.document
        function onAnnotationMoveRequested(annotationIds, delta) {
            const stack = root.document.commandStack;
            if (typeof annotationIds === "string")
                stack.moveAnnotation(annotationIds, delta);
            else
                stack.batchMoveAnnotations(annotationIds, delta);
        }
    }
}
