// A four-pane platform mark: four squares in a two-by-two grid. Design grid 13 x 13.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 13
    implicitHeight: 13
    transform: [
        Scale {
            xScale: root.width / 13
            yScale: root.height / 13
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M0 0H5.71V5.71H0Z M6.34 0H12.05V5.71H6.34Z M0 6.34H5.71V12.05H0Z M6.34 6.34H12.05V12.05H6.34Z"
            }
        }
    }
}
