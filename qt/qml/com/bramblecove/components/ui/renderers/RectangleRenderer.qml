import QtQuick
import QtQuick.Shapes

// A rectangle annotation: the box spanned by its two corners, stroked clockwise from the top-left
// corner; rounded corners come from round joins, a filled box is filled with the stroke colour.
Shape {
    id: rectangleShape

    property var annotation: null
    // It draws from the annotation's properties alone (its drop shadow is drawn once for them),
    // never further than inkReach outside the annotation's bounds.
    readonly property bool drawsFromItsPropertiesOnly: true
    readonly property real inkReach: strokeWidth + 2

    property color strokeColor: annotation ? annotation.color : "#A2EAEB"
    property real strokeWidth: annotation ? annotation.strokeWidth : 6
    property int cornerStyle: annotation ? annotation.cornerStyle : 0
    property int fillStyle: annotation ? annotation.fillStyle : 0
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)
    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property point topLeft: Qt.point(minX, minY)
    readonly property point topRight: Qt.point(maxX, minY)
    readonly property point bottomRight: Qt.point(maxX, maxY)
    readonly property point bottomLeft: Qt.point(minX, maxY)

    // Everything its drawing depends on, measured from drawingOrigin (its top-left corner): two
    // rectangles with the same key draw the same pixels around their origins.
    readonly property point drawingOrigin: topLeft
    readonly property string drawingKey: ["rectangle", strokeColor, strokeWidth, cornerStyle, fillStyle, Math.abs(endPoint.x - startPoint.x), Math.abs(endPoint.y - startPoint.y)].join(",")

    preferredRendererType: Shape.CurveRenderer
    antialiasing: true
    smooth: true
    vendorExtensionsEnabled: true
    asynchronous: false

    ShapePath {
        strokeColor: rectangleShape.strokeColor
        strokeWidth: rectangleShape.strokeWidth
        fillColor: rectangleShape.fillStyle === 1 ? rectangleShape.strokeColor : "transparent"
        joinStyle: rectangleShape.cornerStyle === 1 ? ShapePath.RoundJoin : ShapePath.MiterJoin
        startX: rectangleShape.topLeft.x
        startY: rectangleShape.topLeft.y
        PathLine {
            x: rectangleShape.topRight.x
            y: rectangleShape.topRight.y
        }
        PathLine {
            x: rectangleShape.bottomRight.x
            y: rectangleShape.bottomRight.y
        }
        PathLine {
            x: rectangleShape.bottomLeft.x
            y: rectangleShape.bottomLeft.y
        }
        PathLine {
            x: rectangleShape.topLeft.x
            y: rectangleShape.topLeft.y
        }
    }
}
