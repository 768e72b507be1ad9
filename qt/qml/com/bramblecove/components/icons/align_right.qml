// Generated from SVG file align_right.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 10
    implicitHeight: 7

    Shape {
        id: _qt_node0
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_0
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 0 L 10 0 L 10 1 L 0 1 L 0 0 M 4 3 L 10 3 L 10 4 L 4 4 L 4 3 M 2 6 L 10 6 L 10 7 L 2 7 L 2 6 "
            }
        }
    }
}
