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

    // Everything its drawing depends on, measured from drawingOrigin (its top-left corner): two
    // rectangles with the same key draw the same pixels around their origins.
    readonly property point drawingOrigin: Qt.point(Math.min(startPoint.x, endPoint.x), Math.min(startPoint.y, endPoint.y))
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
        // One element for the four sides clockwise, the path open at the top-left corner where it
        // starts and ends.
        PathPolyline {
            path: {
                const s = rectangleShape.startPoint;
                const e = rectangleShape.endPoint;
                const left = Math.min(s.x, e.x);
                const right = Math.max(s.x, e.x);
                const top = Math.min(s.y, e.y);
                const bottom = Math.max(s.y, e.y);
                return [Qt.point(left, top), Qt.point(right, top), Qt.point(right, bottom), Qt.point(left, bottom), Qt.point(left, top)];
            }
        }
    }
}
