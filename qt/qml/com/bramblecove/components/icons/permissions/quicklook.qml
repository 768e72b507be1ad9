// A magnifying glass: a lens ring in the upper right, joined by a short collar to its handle down
// to the lower left. viewBox 1200x1200.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 1200
    implicitHeight: 1200
    transform: [
        Scale {
            xScale: root.width / 1200
            yScale: root.height / 1200
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 56.03 1059.14 L 355.43 760.34 A 62.1 62.1 0 0 1 443.17 848.26 L 143.77 1147.06 A 62.1 62.1 0 0 1 56.03 1059.14 Z"
            }
            PathSvg {
                path: "M 560.08 805.5 L 510.75 854.83 L 349.53 693.61 L 399.05 644.09 A 406.19 406.65 0 1 1 560.08 805.5 Z M 455.41 448.95 A 300 300 0 1 0 1055.41 448.95 A 300 300 0 1 0 455.41 448.95 Z"
            }
        }
    }
}
