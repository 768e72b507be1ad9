import QtQuick

// A renderer that asks its frame for the outline, as a text renderer in the outlined style does:
// a filled box over the annotation's rectangle that asks for a green outline 6 units wide, first
// while it is still being set up, before the frame listens.
Item {
    id: root

    property var annotation: null
    property color outlineColour: "#00ff00"

    signal textOutlineRequested(bool enabled, color outlineColor, real outlineWidth, real opacity)

    function updateEffects() {
        textOutlineRequested(true, outlineColour, 6, 1.0);
    }

    onAnnotationChanged: updateEffects()

    Rectangle {
        x: root.annotation ? Math.min(root.annotation.startPoint.x, root.annotation.endPoint.x) : 0
        y: root.annotation ? Math.min(root.annotation.startPoint.y, root.annotation.endPoint.y) : 0
        width: root.annotation ? Math.abs(root.annotation.endPoint.x - root.annotation.startPoint.x) : 0
        height: root.annotation ? Math.abs(root.annotation.endPoint.y - root.annotation.startPoint.y) : 0
        color: "#ff0000"
    }
}
