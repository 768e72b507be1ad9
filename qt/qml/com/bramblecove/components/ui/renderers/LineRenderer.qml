import QtQuick
import QtQuick.Shapes

// A line annotation: one quadratic segment from the start to the end point through the control
// point's pull; its caps and joins follow the annotation's cap style (0 round, 1 square).
Shape {
    id: lineShape

    property var annotation: null
    // It draws from the annotation's properties alone (its drop shadow is drawn once for them).
    readonly property bool drawsFromItsPropertiesOnly: true

    property color strokeColor: annotation ? annotation.color : "red"
    property real strokeWidth: annotation ? annotation.strokeWidth : 2
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)
    property point controlPoint: annotation ? annotation.controlPoint : Qt.point(0, 0)

    readonly property bool squareCaps: annotation !== null && annotation.capStyle === 1
    // Everything its drawing depends on, measured from drawingOrigin.
    readonly property point drawingOrigin: startPoint
    readonly property string drawingKey: ["line", strokeColor, strokeWidth, squareCaps, endPoint.x - startPoint.x, endPoint.y - startPoint.y, controlPoint.x - startPoint.x, controlPoint.y - startPoint.y].join(",")

    preferredRendererType: Shape.CurveRenderer
    antialiasing: true
    smooth: true
    vendorExtensionsEnabled: true
    asynchronous: false

    ShapePath {
        strokeColor: lineShape.strokeColor
        strokeWidth: lineShape.strokeWidth
        fillColor: "transparent"
        joinStyle: lineShape.squareCaps ? ShapePath.MiterJoin : ShapePath.RoundJoin
        capStyle: lineShape.squareCaps ? ShapePath.SquareCap : ShapePath.RoundCap
        startX: lineShape.startPoint.x
        startY: lineShape.startPoint.y

        PathQuad {
            x: lineShape.endPoint.x
            y: lineShape.endPoint.y
            controlX: lineShape.controlPoint.x
            controlY: lineShape.controlPoint.y
        }
    }
}
