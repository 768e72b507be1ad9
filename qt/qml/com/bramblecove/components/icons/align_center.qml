// Generated from SVG file align_center.svg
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
                path: "M 0 0 L 10 0 L 10 1 L 0 1 L 0 0 M 2 3 L 8 3 L 8 4 L 2 4 L 2 3 M 1 6 L 9 6 L 9 7 L 1 7 L 1 6 "
            }
        }
    }
}
