import QtQuick
import com.bramblecove.components

// A handle graphic: a square for an anchor point or a resize handle, a circle otherwise, one
// size on screen whatever the zoom. Its user places it; it takes no input.
Item {
    id: controlPoint

    property int type: EditorTypes.ControlPointType.Anchor
    property color handleColor: Theme.colors.accentActive
    property real handleSize: 8

    width: handleSize
    height: handleSize

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.foreground
        border.color: controlPoint.handleColor
        border.width: Math.max(0.1, 1.5 / EditorSession.viewport.zoom)
        border.pixelAligned: false
        radius: controlPoint.type === EditorTypes.ControlPointType.Anchor ? 0 : width / 2
        antialiasing: true
    }
}
