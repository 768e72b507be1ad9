import QtQuick
import com.bramblecove.components

// A spotlight draws nothing itself: it works out where its cut-out lies on the annotation canvas
// and publishes that on the editor's event bus, where the spotlight overlay and the spotlight
// outlines collect it.
Item {
    id: root

    property var annotation: null
    property string annotationId: ""
    property Item canvasRef: null

    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)
    property int shape: annotation ? annotation.shape : 0

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real rectWidth: maxX - minX
    readonly property real rectHeight: maxY - minY

    // The id published last, so the withdrawal names it even when the id has been cleared.
    property string _publishedId: ""
    property bool _withdrawn: false

    function _onCanvas() {
        for (let item = parent; item; item = item.parent) {
            if (item === canvasRef)
                return true;
        }
        return false;
    }

    function emitMaskUpdate() {
        // An annotation that has gone, or a renderer taken off the canvas (its document closing),
        // takes its cut-out with it at once, rather than publish the stand-in corners or a
        // hidden cut-out for every spotlight of the document only to withdraw each right after.
        if (_publishedId !== "" && (!annotation || !_onCanvas())) {
            if (!_withdrawn) {
                _withdrawn = true;
                EditorEvents.spotlightMaskRemoved(_publishedId);
            }
            return;
        }
        if (annotationId === "" || !canvasRef)
            return;
        const topLeft = root.mapToItem(canvasRef, minX, minY);
        const topRight = root.mapToItem(canvasRef, maxX, minY);
        const angle = Math.atan2(topRight.y - topLeft.y, topRight.x - topLeft.x) * 180 / Math.PI;
        _publishedId = annotationId;
        _withdrawn = false;
        EditorEvents.spotlightMaskUpdated(annotationId, Qt.rect(topLeft.x, topLeft.y, rectWidth, rectHeight), angle, shape, visible);
    }

    onMinXChanged: emitMaskUpdate()
    onMinYChanged: emitMaskUpdate()
    onRectWidthChanged: emitMaskUpdate()
    onRectHeightChanged: emitMaskUpdate()
    onShapeChanged: emitMaskUpdate()
    onVisibleChanged: emitMaskUpdate()
    onXChanged: emitMaskUpdate()
    onYChanged: emitMaskUpdate()

    // Moves, rotations and flips change the wrapper's placement, not the annotation's own points.
    Connections {
        target: EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null
        function onAnnotationGeometryChanged(changedAnnotationId) {
            if (changedAnnotationId === root.annotationId)
                root.emitMaskUpdate();
        }
    }

    Component.onCompleted: Qt.callLater(emitMaskUpdate)
    onAnnotationChanged: emitMaskUpdate()
    Component.onDestruction: {
        const id = annotationId !== "" ? annotationId : _publishedId;
        if (id !== "" && !_withdrawn)
            EditorEvents.spotlightMaskRemoved(id);
    }
}
