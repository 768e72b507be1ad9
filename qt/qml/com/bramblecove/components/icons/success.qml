// Success: a tick in a ring. Path space 16 x 16.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#00C825"

    implicitWidth: 16
    implicitHeight: 16
    transform: [
        Scale {
            xScale: root.width / 16
            yScale: root.height / 16
        }
    ]

    Shape {
        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        // The ring: two half circles from the top point, meeting again at the top.
        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 8 1.6 A 6.4 6.4 0 0 1 8 14.4 A 6.4 6.4 0 0 1 8 1.6"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 3.46973 9.08623 L 6.16211 11.7786 L 6.23926 11.7005 L 12.0605 5.89482 L 11.0918 4.92607 L 6.16895 9.84795 L 4.43848 8.11748 Z"
            }
        }
    }
}
