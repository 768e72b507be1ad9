// An open padlock: the closed padlock's body with its shackle raised, its left end hanging
// free. Design grid 12 x 14.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 12
    implicitHeight: 14
    transform: [
        Scale {
            xScale: root.width / 12
            yScale: root.height / 14
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 2
            startY: 6
            PathLine {
                x: 10
                y: 6
            }
            PathLine {
                x: 10
                y: 13
            }
            PathLine {
                x: 2
                y: 13
            }
            PathLine {
                x: 2
                y: 6
            }
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 4
            startY: 2.5
            PathArc {
                x: 8
                y: 2.5
                radiusX: 2
                radiusY: 2.5
                direction: PathArc.Clockwise
            }
            PathLine {
                x: 8
                y: 6
            }
        }
    }
}
