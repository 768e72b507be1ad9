// A magnifying glass: a lens ring in the upper right, its handle down to the lower left. viewBox 1200x1200.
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
                path: "M 55.9814 1059.396 L 356.0814 759.196 A 62.1 62.1 0 0 1 443.9186 847.004 L 143.8186 1147.204 A 62.1 62.1 0 0 1 55.9814 1059.396 Z"
            }
            PathSvg {
                path: "M 349.21 448.95 A 406.2 406.2 0 1 1 1161.61 448.95 A 406.2 406.2 0 1 1 349.21 448.95 Z M 539.7424 770.6836 L 454.8896 855.5364 A 75 75 0 0 1 348.8236 749.4704 L 433.6764 664.6176 A 75 75 0 0 1 539.7424 770.6836 Z M 455.41 448.95 A 300 300 0 1 0 1055.41 448.95 A 300 300 0 1 0 455.41 448.95 Z"
            }
        }
    }
}
