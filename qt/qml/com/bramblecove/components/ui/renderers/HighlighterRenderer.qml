import QtQuick
import com.bramblecove.components

// A highlighter stroke: the native stroke renderer placed over the stroke's bounds. A translucent
// stroke is drawn opaque, and its colour's translucency applied once to the whole stroke through
// a layer the size of those bounds, so the overlapping capsule ends do not darken the joints.
// Layers share one budget for every stroke (a document of a thousand large highlighters would
// otherwise hold a thousand textures at full size): past it a layer is made at a lower resolution.
Item {
    id: root

    property var annotation: null
    // The row that places it, set by the canvas: what of the canvas must be drawn now, in the
    // stroke's coordinates.
    property var wrapperRef: null
    property color highlightColor: annotation ? annotation.color : "#FFF01F"

    x: stroke.strokeBounds.x
    y: stroke.strokeBounds.y
    width: stroke.strokeBounds.width
    height: stroke.strokeBounds.height
    opacity: highlightColor.a
    layer.enabled: highlightColor.a < 1.0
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
        wantsLayer: root.highlightColor.a < 1.0
        strokeColor: Qt.rgba(root.highlightColor.r, root.highlightColor.g, root.highlightColor.b, 1.0)
    }
}
