// An arrow pointing up and to the right: a shaft and an open head, stroked with rounded ends.
// Path space 9 x 9.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 9
    implicitHeight: 9

    Shape {
        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true
        transform: Scale {
            xScale: root.width / 9
            yScale: root.height / 9
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: "M 1 9 L 9 1"
            }
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.4
            fillColor: root.color
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: "M 4 1 L 9 1 L 9 6"
            }
        }
    }
}
