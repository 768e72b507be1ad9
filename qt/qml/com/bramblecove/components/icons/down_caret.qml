// The dropdown caret of a tool bar button: a downward chevron.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 8
    implicitHeight: 6
    transform: [
        Scale {
            xScale: root.width / 8
            yScale: root.height / 6
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: "M 1 2 L 4 5 L 7 2"
            }
        }
    }
}
