// A gradient background: a rounded square fading from top to bottom. Design grid 10 x 10.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 10
    implicitHeight: 10
    transform: [
        Scale {
            xScale: root.width / 10
            yScale: root.height / 10
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        // The end stop keeps the colour and takes its own alpha, whatever the alpha of color.
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 5
                y1: 0
                x2: 5
                y2: 10
                GradientStop {
                    position: 0.0
                    color: root.color
                }
                GradientStop {
                    position: 1.0
                    color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.15)
                }
            }
            PathSvg {
                path: "M 2 0.5 L 8 0.5 Q 9.5 0.5 9.5 2 L 9.5 8 Q 9.5 9.5 8 9.5 L 2 9.5 Q 0.5 9.5 0.5 8 L 0.5 2 Q 0.5 0.5 2 0.5 Z"
            }
        }
    }
}
