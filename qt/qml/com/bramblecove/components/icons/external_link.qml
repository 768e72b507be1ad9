// External link: an arrow leaving a box open at its top right. Path space 1200 x 1200.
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
                path: "M 763.2 30 L 1108.8 30 A 61.2 61.2 0 0 1 1170 91.2 L 1170 436.8 A 61.2 61.2 0 0 1 1047.6 436.8 L 1047.6 238.95 L 474.075 812.475 A 61.2 61.2 0 0 1 387.525 725.925 L 961.05 152.4 L 763.2 152.4 A 61.2 61.2 0 0 1 763.2 30 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 542.2 189.6 L 296.4 189.6 A 266.4 266.4 0 0 0 30 456 L 30 906 A 266.4 266.4 0 0 0 296.4 1172.4 L 746.4 1172.4 A 266.4 266.4 0 0 0 1012.8 906 L 1012.8 536.2 A 61.8 61.8 0 0 0 889.2 536.2 L 889.2 906 A 142.8 142.8 0 0 1 746.4 1048.8 L 296.4 1048.8 A 142.8 142.8 0 0 1 153.6 906 L 153.6 456 A 142.8 142.8 0 0 1 296.4 313.2 L 542.2 313.2 A 61.8 61.8 0 0 0 542.2 189.6 Z"
            }
        }
    }
}
