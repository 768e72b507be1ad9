// Play triangle. viewBox 9x10.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 9
    implicitHeight: 10
    transform: [
        Scale {
            xScale: root.width / 9
            yScale: root.height / 10
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M0 1.26C0 0.3 1.03 -0.3 1.86 0.18L8.21 3.87C9.03 4.35 9.03 5.55 8.21 6.03L1.86 9.72C1.03 10.2 0 9.6 0 8.64V1.26Z"
            }
        }
    }
}
