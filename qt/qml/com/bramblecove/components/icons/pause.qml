// Pause: two upright bars. viewBox 10x11.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 10
    implicitHeight: 11
    transform: [
        Scale {
            xScale: root.width / 10
            yScale: root.height / 11
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M0 1.37C0 0.61 0.61 0 1.37 0H2.3C3.06 0 3.67 0.61 3.67 1.37V9.63C3.67 10.39 3.06 11 2.3 11H1.37C0.61 11 0 10.39 0 9.63V1.37Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M5.5 1.37C5.5 0.61 6.11 0 6.87 0H7.8C8.56 0 9.17 0.61 9.17 1.37V9.63C9.17 10.39 8.56 11 7.8 11H6.87C6.11 11 5.5 10.39 5.5 9.63V1.37Z"
            }
        }
    }
}
