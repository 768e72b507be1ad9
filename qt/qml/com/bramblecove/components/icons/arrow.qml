// The arrow tool: a diagonal arrow up to the right whose head is an open corner. Path space
// 24 x 24.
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

        // Three strokes that start or end at the tip, so the tip is shaped by their round caps.
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 5
            startY: 19
            PathLine {
                x: 19
                y: 5
            }
            PathMove {
                x: 19
                y: 5
            }
            PathLine {
                x: 12
                y: 5
            }
            PathMove {
                x: 19
                y: 5
            }
            PathLine {
                x: 19
                y: 12
            }
        }
    }
}
