// Share: an arrow rising out of an open tray. Path space 14 x 17.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 14
    implicitHeight: 17
    transform: [
        Scale {
            xScale: root.width / 14
            yScale: root.height / 17
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M7 0L3.5 4H6.125V10H7.875V4H10.5Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M0 7V15.5Q0 17 1.5 17H12.5Q14 17 14 15.5V7H12.5V15.5H1.5V7Z"
            }
        }
    }
}
