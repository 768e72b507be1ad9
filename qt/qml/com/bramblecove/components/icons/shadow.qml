// A square with an offset drop shadow. Path space 12 x 12.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ff6e6e6e"

    implicitWidth: 12
    implicitHeight: 12
    transform: [
        Scale {
            xScale: root.width / 12
            yScale: root.height / 12
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.35)
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 3 3 L 11 3 Q 12 3 12 4 L 12 12 Q 12 12 11 12 L 3 12 Q 3 12 3 11 L 3 3 Z"
            }
        }
    }

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 0 0 L 8 0 Q 9 0 9 1 L 9 9 Q 9 9 8 9 L 0 9 Q 0 9 0 8 L 0 0 Z"
            }
        }
    }
}
