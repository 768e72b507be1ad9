// Generated from SVG file counter_bullet.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 30
    implicitHeight: 30
    transform: [
        Scale {
            xScale: root.width / 30
            yScale: root.height / 30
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
                path: "M 25 15 Q 25 19.1421 22.0711 22.0711 Q 19.1421 25 15 25 Q 10.8579 25 7.92893 22.0711 Q 5 19.1421 5 15 Q 5 10.8579 7.92893 7.92893 Q 10.8579 5 15 5 Q 19.1421 5 22.0711 7.92893 Q 25 10.8579 25 15 M 14.956 19.818 L 16.152 19.818 L 16.152 10.653 L 15.25 10.653 Q 14.6 11.75 12.565 12.46 L 12.565 13.422 L 14.956 12.55 L 14.956 19.818"
            }
        }
    }
}
