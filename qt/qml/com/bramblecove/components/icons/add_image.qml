// Generated from SVG file add_image.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 28
    implicitHeight: 21
    transform: [
        Scale {
            xScale: width / 28
            yScale: height / 21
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
                path: "M 3 0.5 L 25 0.5 Q 28 0.5 28 3.5 L 28 17.5 Q 28 20.5 25 20.5 L 3 20.5 Q 0 20.5 0 17.5 L 0 3.5 Q 0 0.5 3 0.5 M 0.382695 10.4754 L 4.04959 16.0313 L 12.5621 6.01665 L 22.2907 19.8871 L 23.1093 19.3129 L 12.6379 4.38335 L 4.15041 14.3687 L 1.2173 9.92458 L 0.382695 10.4754 M 25.14 6.5 Q 25.14 5.19937 24.2203 4.27968 Q 23.3006 3.36 22 3.36 Q 20.6994 3.36 19.7797 4.27968 Q 18.86 5.19937 18.86 6.5 Q 18.86 7.80063 19.7797 8.72032 Q 20.6994 9.64 22 9.64 Q 23.3006 9.64 24.2203 8.72032 Q 25.14 7.80063 25.14 6.5 "
            }
        }
    }
}
