// Highlighter: a broad marker band at 45 degrees with its chisel tip at the lower left.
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
        preferredRendererType: Shape.CurveRenderer
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillColor: "transparent"
            startX: 6
            startY: 18
            PathLine {
                x: 4
                y: 14
            }
            PathLine {
                x: 14
                y: 4
            }
            PathLine {
                x: 20
                y: 6
            }
            PathLine {
                x: 10
                y: 16
            }
            PathLine {
                x: 6
                y: 18
            }
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            capStyle: ShapePath.RoundCap
            fillColor: "transparent"
            startX: 6
            startY: 18
            PathLine {
                x: 10
                y: 16
            }
        }
    }
}
