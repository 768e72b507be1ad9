// The height field's label: a heavy letter h. Design box 6 x 8.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 6
    implicitHeight: 8

    Shape {
        width: 6
        height: 8
        preferredRendererType: Shape.CurveRenderer
        transform: Scale {
            xScale: root.width / 6
            yScale: root.height / 8
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M0 7.25V0H1.99V2.52H2.06C2.45 2.08 3 1.85 3.64 1.85C4.8 1.85 5.48 2.6 5.48 3.83V7.25H3.49V4.07C3.49 3.6 3.25 3.32 2.82 3.32C2.35 3.32 1.99 3.66 1.99 4.15V7.25H0Z"
            }
        }
    }
}
