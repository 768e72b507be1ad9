// Pen: a diagonal body from the tip at the lower left, with the nib line along it.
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
            startX: 5
            startY: 19
            PathLine {
                x: 7
                y: 17
            }
            PathLine {
                x: 19
                y: 5
            }
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            capStyle: ShapePath.RoundCap
            fillColor: "transparent"
            startX: 15
            startY: 9
            PathLine {
                x: 17
                y: 7
            }
        }
    }
}
