import QtQuick
import QtQuick.Shapes

// An ellipse annotation: the ellipse inscribed in the box of its two corners, four quarter arcs
// counter-clockwise on screen from the 3 o'clock point; a filled one is filled with the stroke
// colour under its stroke.
Shape {
    id: ellipseShape

    property var annotation: null
    // It draws from the annotation's properties alone (its drop shadow is drawn once for them),
    // never further than inkReach outside the annotation's bounds.
    readonly property bool drawsFromItsPropertiesOnly: true
    readonly property real inkReach: strokeWidth + 2

    property color strokeColor: annotation ? annotation.color : "#A2EAEB"
    property real strokeWidth: annotation ? annotation.strokeWidth : 6
    property int fillStyle: annotation ? annotation.fillStyle : 0
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real centerX: (minX + maxX) / 2
    readonly property real centerY: (minY + maxY) / 2
    readonly property real radiusX: (maxX - minX) / 2
    readonly property real radiusY: (maxY - minY) / 2
    // Everything its drawing depends on, measured from drawingOrigin.
    readonly property point drawingOrigin: Qt.point(minX, minY)
    readonly property string drawingKey: ["ellipse", strokeColor, strokeWidth, fillStyle, maxX - minX, maxY - minY].join(",")

    preferredRendererType: Shape.CurveRenderer
    antialiasing: true
    smooth: true
    vendorExtensionsEnabled: true
    asynchronous: false

    ShapePath {
        strokeColor: ellipseShape.strokeColor
        strokeWidth: ellipseShape.strokeWidth
        fillColor: ellipseShape.fillStyle === 1 ? ellipseShape.strokeColor : "transparent"
        startX: ellipseShape.centerX + ellipseShape.radiusX
        startY: ellipseShape.centerY

        PathArc {
            x: ellipseShape.centerX
            y: ellipseShape.centerY - ellipseShape.radiusY
            radiusX: ellipseShape.radiusX
            radiusY: ellipseShape.radiusY
            direction: PathArc.Counterclockwise
        }
        PathArc {
            x: ellipseShape.centerX - ellipseShape.radiusX
            y: ellipseShape.centerY
            radiusX: ellipseShape.radiusX
            radiusY: ellipseShape.radiusY
            direction: PathArc.Counterclockwise
        }
        PathArc {
            x: ellipseShape.centerX
            y: ellipseShape.centerY + ellipseShape.radiusY
            radiusX: ellipseShape.radiusX
            radiusY: ellipseShape.radiusY
            direction: PathArc.Counterclockwise
        }
        PathArc {
            x: ellipseShape.centerX + ellipseShape.radiusX
            y: ellipseShape.centerY
            radiusX: ellipseShape.radiusX
            radiusY: ellipseShape.radiusY
            direction: PathArc.Counterclockwise
        }
    }
}
