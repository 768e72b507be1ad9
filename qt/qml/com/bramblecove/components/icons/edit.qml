// Edit: a pencil at 45 degrees, its point at the lower left and its cap apart at the upper right.
// Path space 1200 x 1200.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 24
    implicitHeight: 24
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
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 763.37 238.88 L 961.13 436.64 L 335.4 1062.39 C 320.4 1077.39 302 1085.1 287.26 1087.84 L 112.6 1120.19 C 107.7 1121.1 78.9 1092.3 79.84 1087.42 L 112.23 912.76 C 114.96 898 127.07 875.23 137.68 864.62 L 763.37 238.88 Z M 814.282 187.968 L 896.235 106.015 Q 923.123 79.127 961.148 79.127 Q 999.173 79.127 1026.06 106.015 L 1094 173.95 Q 1120.88 200.837 1120.88 238.862 Q 1120.88 276.887 1094 303.775 L 1012.04 385.728 L 814.282 187.968 Z"
            }
        }
    }
}
