// No background: a rounded square outline crossed by a diagonal. Design grid 10 x 10.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 10
    implicitHeight: 10
    transform: [
        Scale {
            xScale: root.width / 10
            yScale: root.height / 10
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.2
            fillColor: "transparent"
            PathSvg {
                path: "M 2 0.6 L 8 0.6 Q 9.4 0.6 9.4 2 L 9.4 8 Q 9.4 9.4 8 9.4 L 2 9.4 Q 0.6 9.4 0.6 8 L 0.6 2 Q 0.6 0.6 2 0.6 Z"
            }
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1
            fillColor: "transparent"
            PathSvg {
                path: "M 2.5 7.5 L 7.5 2.5"
            }
        }
    }
}
