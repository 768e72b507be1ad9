// The logo mark: a ring around a flame-shaped quill tip. Path space 2048 x 2048.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 2048
    implicitHeight: 2048
    transform: [
        Scale {
            xScale: root.width / 2048
            yScale: root.height / 2048
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M1024 164 A860 860 0 1 1 1023.9 164 Z M1024 324 A700 700 0 1 0 1024.1 324 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M1024 520 C1130 700 1290 820 1290 1080 C1290 1260 1170 1400 1024 1400 C878 1400 758 1260 758 1080 C758 960 820 880 880 800 C900 900 940 960 1000 990 C980 840 990 680 1024 520 Z"
            }
        }
    }
}
