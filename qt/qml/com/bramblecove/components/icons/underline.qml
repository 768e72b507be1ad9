// Underline: a capital U above a bar. Drawn at design size, grid 7 x 10.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 7
    implicitHeight: 10

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 0.55127 0.19165 L 0.55127 4.93384 C 0.55127 6.55 1.75 7.59692 3.42041 7.59692 C 5.1 7.59692 6.27979 6.55 6.27979 4.93384 L 6.27979 0.19165 L 4.81982 0.19165 L 4.81982 4.85083 C 4.81982 5.85 4.3 6.43481 3.42041 6.43481 C 2.53 6.43481 2.01123 5.85 2.01123 4.85083 L 2.01123 0.19165 Z M 0.550293 8.34888 L 6.35303 8.34888 L 6.35303 9.19165 L 0.550293 9.19165 Z"
            }
        }
    }
}
