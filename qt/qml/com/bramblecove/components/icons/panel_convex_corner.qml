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
        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M 0 0 C 4.05 0 7 2.69 7 6 L 7 0 L 0 0 Z"
            }
        }
    }
}
