// An apple mark: an apple with a bite out of its right side and a leaf above it. Design grid 13 x 16.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 13
    implicitHeight: 16
    transform: [
        Scale {
            xScale: root.width / 13
            yScale: root.height / 16
        }
    ]

    // The body runs clockwise and the leaf the other way; they do not overlap, so both fill.
    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M6.45 4.46C7.3 4.05 8.2 3.76 9.2 3.76C10.5 3.76 11.6 4.4 12.29 5.32C11.2 6 10.61 7 10.61 8.29C10.61 9.9 11.5 11 12.69 11.44C12.2 12.9 11.1 15.57 9.2 15.57C8.2 15.57 7.5 14.96 6.63 14.96C5.7 14.96 5 15.6 4.03 15.6C2 15.6 0 11.5 0 8.4C0 5.5 1.9 3.79 3.91 3.79C4.9 3.79 5.7 4.1 6.45 4.46Z M9.45 0C7.6 0.3 6.3 1.7 6.3 3.6C8.1 3.5 9.48 2 9.45 0Z"
            }
        }
    }
}
