// A closed padlock: a stroked body under an arched shackle whose legs stand on it. Design grid
// 12 x 14.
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
            startY: 6
            PathLine {
                x: 4
                y: 4
            }
            PathArc {
                x: 8
                y: 4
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
