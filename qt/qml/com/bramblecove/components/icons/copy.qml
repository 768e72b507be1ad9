// Generated from SVG file copy.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 17
    implicitHeight: 17
    transform: [
        Scale {
            xScale: root.width / 17
            yScale: root.height / 17
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 13.3333 0 L 1.66667 0 Q 0.976042 0 0.488023 0.488023 Q 0 0.976042 0 1.66667 L 0 13.3333 L 1.66667 13.3333 L 1.66667 1.66667 L 13.3333 1.66667 L 13.3333 0 M 5 3.33333 Q 4.30937 3.33333 3.82135 3.82135 Q 3.33333 4.30937 3.33333 5 L 3.33333 15 Q 3.33333 15.6907 3.82135 16.1787 Q 4.30937 16.6667 5 16.6667 L 15 16.6667 Q 15.6907 16.6667 16.1787 16.1787 Q 16.6667 15.6907 16.6667 15 L 16.6667 5 Q 16.6667 4.30937 16.1787 3.82135 Q 15.6907 3.33333 15 3.33333 L 5 3.33333 M 5 5 L 15 5 L 15 15 L 5 15 L 5 5"
            }
        }
    }
}
