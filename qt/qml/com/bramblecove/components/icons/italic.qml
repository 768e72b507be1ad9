// Italic: a slanted capital I with top and bottom serifs. Drawn at design size, grid 7 x 10.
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
                path: "M 6.24805 1.42212 L 4.66602 1.42212 L 3.97363 7.96216 L 5.66602 7.96216 L 5.54199 9.19165 L 0.540039 9.19165 L 0.665039 7.96216 L 2.14844 7.96216 L 2.84082 1.42212 L 1.24707 1.42212 L 1.37109 0.19165 L 6.37305 0.19165 Z"
            }
        }
    }
}
