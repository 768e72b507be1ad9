// Bold: a heavy capital B with its two counters open. Drawn at design size, grid 8 x 10.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 8
    implicitHeight: 10

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 0.23877 0.19165 L 4.04448 0.19165 C 5.9 0.19165 6.87306 1.1 6.87306 2.41293 C 6.87306 3.4 6.2 4.2 5.1502 4.45548 L 5.1502 4.57037 C 6.4 4.8 7.10448 5.6 7.10448 6.74059 C 7.10448 8.2 6 9.19165 4.26306 9.19165 L 0.23877 9.19165 Z M 2.05163 1.51931 L 2.05163 3.94484 L 3.72306 3.94484 C 4.5 3.94484 4.98306 3.45 4.98306 2.73208 C 4.98306 2 4.5 1.51931 3.72306 1.51931 Z M 2.05163 5.22144 L 2.05163 7.86399 L 3.91591 7.86399 C 4.75 7.86399 5.22734 7.35 5.22734 6.56186 L 5.22734 6.5491 C 5.22734 5.75 4.75 5.22144 3.91591 5.22144 Z"
            }
        }
    }
}
