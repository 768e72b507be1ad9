// The width field's label: a heavy letter w. Design box 10 x 6.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 10
    implicitHeight: 6

    Shape {
        width: 10
        height: 6
        preferredRendererType: Shape.CurveRenderer
        transform: Scale {
            xScale: root.width / 10
            yScale: root.height / 6
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M1.93 5.28L0 0H2.15L2.56 1.61C2.7 2.2 2.85 2.7 2.94 3.12H3.01C3.1 2.7 3.25 2.2 3.41 1.62L3.84 0H5.82L6.24 1.63C6.38 2.2 6.53 2.7 6.62 3.12H6.69C6.78 2.7 6.93 2.2 7.07 1.63L7.5 0H9.44L7.5 5.28H5.56L5.06 3.5C4.95 3 4.85 2.6 4.74 2.34H4.7C4.59 2.6 4.49 3 4.38 3.49L3.87 5.28H1.93Z"
            }
        }
    }
}
