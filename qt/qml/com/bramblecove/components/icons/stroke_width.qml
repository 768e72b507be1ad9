// Generated from SVG file stroke_width.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ff6e6e6e"

    implicitWidth: 10
    implicitHeight: 9
    transform: [
        Scale {
            xScale: root.width / 10
            yScale: root.height / 9
        }
    ]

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
                path: "M 0 0.514893 L 10 0.514893 L 10 1.51489 L 0 1.51489 L 0 0.514893 "
            }
        }

        ShapePath {
            id: _qt_shapePath_1
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 2.51489 L 10 2.51489 L 10 4.51489 L 0 4.51489 L 0 2.51489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_2
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 5.51489 L 10 5.51489 L 10 8.51489 L 0 8.51489 L 0 5.51489 "
            }
        }
    }
}
