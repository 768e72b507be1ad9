// A pointer arrow, outlined. Path space 24 x 24.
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
        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        // Back to the tip with a line, not a close: the tip is shaped by the two round caps.
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 7
            startY: 2
            PathLine {
                x: 19
                y: 14.5
            }
            PathLine {
                x: 13.5
                y: 16
            }
            PathLine {
                x: 10
                y: 22
            }
            PathLine {
                x: 7
                y: 2
            }
        }
    }
}
