// Generated from SVG file color_config.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 15
    implicitHeight: 14
    transform: [
        Scale {
            xScale: root.width / 15
            yScale: root.height / 14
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
                path: "M 0.664 11.543 L 3.74979 11.543 Q 3.90871 11.0935 4.29797 10.8183 Q 4.68724 10.543 5.164 10.543 Q 5.64076 10.543 6.03003 10.8183 Q 6.41929 11.0935 6.57821 11.543 L 14.664 11.543 L 14.664 12.543 L 6.57821 12.543 Q 6.41929 12.9925 6.03003 13.2677 Q 5.64076 13.543 5.164 13.543 Q 4.68724 13.543 4.29797 13.2677 Q 3.90871 12.9925 3.74979 12.543 L 0.664 12.543 L 0.664 11.543 M 6.30365 0.788 L 7.30365 0.788 L 7.00117 2.646 L 8.60717 2.646 L 8.90965 0.788 L 9.90965 0.788 L 9.60717 2.646 L 11.001 2.646 L 11.001 3.636 L 9.446 3.636 L 9.11096 5.694 L 10.505 5.694 L 10.505 6.683 L 8.94995 6.683 L 8.64714 8.543 L 7.64714 8.543 L 7.94995 6.683 L 6.34395 6.683 L 6.04114 8.543 L 5.04114 8.543 L 5.34395 6.683 L 3.95 6.683 L 3.95 5.694 L 5.50496 5.694 L 5.84 3.636 L 4.446 3.636 L 4.446 2.646 L 6.00117 2.646 L 6.30365 0.788 M 6.84 3.636 L 6.505 5.694 L 8.11 5.694 L 8.446 3.636 L 6.84 3.636"
            }
        }
    }
}
