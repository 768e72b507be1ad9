// The timeline tool: a track with a playhead.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 30
    implicitHeight: 20
    transform: [
        Scale {
            xScale: root.width / 30
            yScale: root.height / 20
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 3 9 L 27 9 Q 28 9 28 10 Q 28 11 27 11 L 3 11 Q 2 11 2 10 Q 2 9 3 9 Z"
            }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 13 2 L 17 2 Q 18 2 18 3 L 18 11 L 15 15 L 12 11 L 12 3 Q 12 2 13 2 Z"
            }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: "M 15 15 L 15 19"
            }
        }
    }
}
