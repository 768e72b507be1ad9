// Strikethrough: a capital S crossed by a bar that reaches past it. Drawn at design size, grid 11 x 10.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 11
    implicitHeight: 10

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 8.68701 2.44458 C 8.6 1 7.2 0.19165 5.36963 0.19165 C 3.4 0.19165 2.14307 1.05 2.14307 2.05 C 2.14307 2.9 2.2 3.4 2.33545 3.74243 L 5.14404 3.74243 C 4.3 3.45 3.85 3 3.85 2.3 C 3.85 1.75 4.5 1.45 5.4 1.45 C 6.2 1.45 6.7 1.85 6.78369 2.44458 Z M 6.42529 5.66626 L 8.64404 5.66626 C 8.72 5.95 8.76416 6.3 8.76416 6.75 C 8.76416 8.3 7.4 9.19165 5.40869 9.19165 C 3.4 9.19165 2.1 8.2 2.00146 6.86548 L 3.89111 6.86548 C 3.98 7.5 4.5 7.95 5.40869 7.95 C 6.6 7.95 7.25 7.45 7.25 6.75 C 7.25 6.2 6.9 5.9 6.42529 5.66626 Z M 0.808105 4.26392 L 10.2847 4.26392 L 10.2847 5.20044 L 0.808105 5.20044 Z"
            }
        }
    }
}
