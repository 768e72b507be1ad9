import QtQuick
import com.bramblecove.components

// A pen stroke: the native stroke renderer placed over the stroke's bounds. The stroke itself
// is drawn opaque; a translucent colour is applied once to the whole stroke through a layer the
// size of those bounds, so the overlapping capsule ends do not darken the joints. The layers of
// every pen and highlighter stroke share one budget, past which a layer is made at a lower
// resolution.
Item {
    id: root

    property var annotation: null
    // The row that places it, set by the canvas: what of the canvas must be drawn now, in the
    // stroke's coordinates.
    property var wrapperRef: null
    property string annotationId: ""
    property color penColor: annotation ? annotation.color : "#00BFFF"

    // It draws from the annotation's properties alone (its drop shadow is drawn once for them),
    // except while it is resized, when the stroke renderer moves its outline by itself.
    readonly property bool _resizing: !!annotation && annotation.resizing === true
    readonly property bool drawsFromItsPropertiesOnly: !_resizing
    // Everything its drawing depends on, measured from drawingOrigin (its first sample): two
    // strokes with the same key draw the same pixels around their origins. None while the stroke
    // is being drawn, when it changes with every sample, or resized.
    readonly property var _drawing: EditorSession.drawing
    readonly property bool _beingDrawn: _resizing || (annotationId !== "" && _drawing.activeCreatingAnnotationId === annotationId)
    readonly property point drawingOrigin: annotation ? annotation.firstPoint : Qt.point(0, 0)
    readonly property string drawingKey: {
        const a = annotation;
        if (!a || _beingDrawn || a.shapeDigest === "")
            return "";
        return ["pen", penColor, a.strokeWidth, a.thinning, a.constrained, a.shapeDigest].join(",");
    }

    x: stroke.strokeBounds.x
    y: stroke.strokeBounds.y
    width: stroke.strokeBounds.width
    height: stroke.strokeBounds.height
    opacity: penColor.a
    layer.enabled: penColor.a < 1.0
    layer.smooth: true
    // Past the strokes' shared budget the layer is made at a lower resolution (see StrokeRenderer).
    layer.textureSize: stroke.layerTextureSize

    StrokeRenderer {
        id: stroke
        // Shifted back so every vertex lands at its local position.
        x: -root.x
        y: -root.y
        drawnRegions: root.wrapperRef && typeof root.wrapperRef.localNearRegions === "function" ? root.wrapperRef.localNearRegions() : []
        annotation: root.annotation
        wantsLayer: root.penColor.a < 1.0
        strokeColor: Qt.rgba(root.penColor.r, root.penColor.g, root.penColor.b, 1.0)
    }
}
