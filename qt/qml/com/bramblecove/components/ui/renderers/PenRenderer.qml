import QtQuick
import com.bramblecove.components

// A pen stroke: the native stroke renderer placed over the stroke's bounds. The stroke itself
// is drawn opaque; a translucent colour is applied once to the whole stroke through a layer the
// size of those bounds, so the overlapping capsule ends do not darken the joints.
Item {
    id: root

    property var annotation: null
    property color penColor: annotation ? annotation.color : "#00BFFF"

    x: stroke.strokeBounds.x
    y: stroke.strokeBounds.y
    width: stroke.strokeBounds.width
    height: stroke.strokeBounds.height
    opacity: penColor.a
    layer.enabled: penColor.a < 1.0
    layer.smooth: true

    StrokeRenderer {
        id: stroke
        // Shifted back so every vertex lands at its local position.
        x: -root.x
        y: -root.y
        annotation: root.annotation
        strokeColor: Qt.rgba(root.penColor.r, root.penColor.g, root.penColor.b, 1.0)
    }
}
