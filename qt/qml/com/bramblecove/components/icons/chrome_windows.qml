// Four squares in a two-by-two grid: the window-chrome choice of that style. Path space 8 x 8.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 8
    implicitHeight: 8

    Shape {
        width: 8
        height: 8
        preferredRendererType: Shape.CurveRenderer
        transform: Scale {
            xScale: root.width / 8
            yScale: root.height / 8
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M0 0H3.69231V3.69231H0Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M0 4.30762H3.69231V8H0Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M4.30762 0H8V3.69231H4.30762Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M4.30762 4.30762H8V8H4.30762Z"
            }
        }
    }
}
