// Generated from SVG file crop.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 30
    implicitHeight: 21
    transform: [
        Scale {
            xScale: root.width / 30
            yScale: root.height / 21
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
                path: "M 0 3.5 Q 0 2.25736 0.87868 1.37868 Q 1.75736 0.5 3 0.5 L 27 0.5 Q 28.2426 0.5 29.1213 1.37868 Q 30 2.25736 30 3.5 L 30 17.5 Q 30 18.7426 29.1213 19.6213 Q 28.2426 20.5 27 20.5 L 3 20.5 Q 1.75736 20.5 0.87868 19.6213 Q 0 18.7426 0 17.5 L 0 3.5 M 9 5.75 Q 8.68934 5.75 8.46967 5.96967 Q 8.25 6.18934 8.25 6.5 Q 8.25 6.81066 8.46967 7.03033 Q 8.68934 7.25 9 7.25 L 10.821 7.25 L 10.821 13.5 Q 10.821 13.8107 11.0407 14.0303 Q 11.2603 14.25 11.571 14.25 L 17.679 14.25 L 17.679 16.5 Q 17.679 16.8107 17.8987 17.0303 Q 18.1183 17.25 18.429 17.25 Q 18.7397 17.25 18.9593 17.0303 Q 19.179 16.8107 19.179 16.5 L 19.179 14.25 L 21 14.25 Q 21.3107 14.25 21.5303 14.0303 Q 21.75 13.8107 21.75 13.5 Q 21.75 13.1893 21.5303 12.9697 Q 21.3107 12.75 21 12.75 L 19.179 12.75 L 19.179 6.5 Q 19.179 6.18934 18.9593 5.96967 Q 18.7397 5.75 18.429 5.75 L 12.321 5.75 L 12.321 3.5 Q 12.321 3.18934 12.1013 2.96967 Q 11.8817 2.75 11.571 2.75 Q 11.2603 2.75 11.0407 2.96967 Q 10.821 3.18934 10.821 3.5 L 10.821 5.75 L 9 5.75 M 12.321 7.25 L 17.679 7.25 L 17.679 12.75 L 12.321 12.75 L 12.321 7.25"
            }
        }
    }
}
