// The dropdown caret: a downward chevron. Path space 8 x 6.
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
        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 1
            startY: 2
            PathLine {
                x: 4
                y: 5
            }
            PathLine {
                x: 7
                y: 2
            }
        }
    }
}
