// Generated from SVG file ellipse.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 24
    implicitHeight: 24
    transform: [
        Scale {
            xScale: root.width / 24
            yScale: root.height / 24
        }
    ]

    Shape {
        id: _qt_node0
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_0
            strokeColor: root.color
            strokeWidth: 2
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 4
            fillColor: "#00000000"
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 19 12 Q 19 14.0711 16.9497 15.5355 Q 14.8995 17 12 17 Q 9.10051 17 7.05025 15.5355 Q 5 14.0711 5 12 Q 5 9.92893 7.05025 8.46447 Q 9.10051 7 12 7 Q 14.8995 7 16.9497 8.46447 Q 19 9.92893 19 12"
            }
        }
    }
}
