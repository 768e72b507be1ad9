// Corner art of the edge bars: the filled angle between the top edge, the right edge and a curve.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#000000"

    implicitWidth: 7
    implicitHeight: 6
    transform: [
        Scale {
            xScale: root.width / 7
            yScale: root.height / 6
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
                path: "M 0 0 L 7 0 L 7 6 C 7 2.69 4.05 0 0 0 Z"
            }
        }
    }
}
