import QtQuick
import com.bramblecove.components

// A highlighter stroke: the native stroke renderer placed over the stroke's bounds. The stroke itself
// is drawn opaque; a translucent colour is applied once to the whole stroke through a layer the
// size of those bounds, so the overlapping capsule ends do not darken the joints.
Item {
    id: root

    property var annotation: null
    property color highlightColor: annotation ? annotation.color : "#FFF01F"

    x: stroke.strokeBounds.x
    y: stroke.strokeBounds.y
    width: stroke.strokeBounds.width
    height: stroke.strokeBounds.height
    opacity: highlightColor.a
    layer.enabled: highlightColor.a < 1.0
    layer.smooth: true

    StrokeRenderer {
        id: stroke
        // Shifted back so every vertex lands at its local position.
        x: -root.x
        y: -root.y
        annotation: root.annotation
        strokeColor: Qt.rgba(root.highlightColor.r, root.highlightColor.g, root.highlightColor.b, 1.0)
    }
}
