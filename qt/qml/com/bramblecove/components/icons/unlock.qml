// An open padlock.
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
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: "M 9 6.5 L 9 4 A 3 3 0 0 0 3 4 L 3 4.5"
            }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 1.5 6 L 10.5 6 Q 12 6 12 7.5 L 12 12.5 Q 12 14 10.5 14 L 1.5 14 Q 0 14 0 12.5 L 0 7.5 Q 0 6 1.5 6 Z"
            }
        }
    }
}
