// The sticky-note tool: a note with a folded corner.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 24
    implicitHeight: 24
    transform: [
        Scale {
            xScale: root.width / 24
            yScale: root.height / 24
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: "M 5 4 L 19 4 Q 20 4 20 5 L 20 14 L 14 20 L 5 20 Q 4 20 4 19 L 4 5 Q 4 4 5 4 Z"
            }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: "M 14 20 L 14 15 Q 14 14 15 14 L 20 14"
            }
        }
    }
}
