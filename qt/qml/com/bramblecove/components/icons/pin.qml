// Pin: a pushpin leaning at 45 degrees, its needle ending in the lower-left corner.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 20
    implicitHeight: 20
    transform: [
        Scale {
            xScale: root.width / 20
            yScale: root.height / 20
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            startX: 0
            startY: 20
            PathLine {
                x: 2.1586
                y: 18.9381
            }
            PathLine {
                x: 7.48785
                y: 13.635
            }
            PathLine {
                x: 7.67694
                y: 13.6909
            }
            PathLine {
                x: 10.6372
                y: 16.6425
            }
            PathCubic {
                control1X: 11
                control1Y: 17
                control2X: 11.65
                control2Y: 16.98
                x: 11.9222
                y: 16.544
            }
            PathCubic {
                control1X: 12.15
                control1Y: 16.2
                control2X: 12.3
                control2Y: 13.6
                x: 12.4216
                y: 12.4626
            }
            PathLine {
                x: 17.6377
                y: 7.25132
            }
            PathCubic {
                control1X: 18.76
                control1Y: 7.06
                control2X: 20.06
                control2Y: 6.16
                x: 19.8375
                y: 5.92456
            }
            PathLine {
                x: 14.0169
                y: 0.122439
            }
            PathCubic {
                control1X: 13.8
                control1Y: -0.1
                control2X: 12.9
                control2Y: 1.2
                x: 12.8091
                y: 2.22903
            }
            PathCubic {
                control1X: 11
                control1Y: 4.1
                control2X: 9.2
                control2Y: 5.85
                x: 7.39463
                y: 7.63991
            }
            PathCubic {
                control1X: 7.15
                control1Y: 7.69
                control2X: 6.9
                control2Y: 7.71
                x: 6.67688
                y: 7.71975
            }
            PathLine {
                x: 3.76057
                y: 7.92602
            }
            PathCubic {
                control1X: 3.3
                control1Y: 7.96
                control2X: 2.85
                control2Y: 8.6
                x: 3.13736
                y: 9.00127
            }
            PathLine {
                x: 6.37459
                y: 12.4573
            }
            PathLine {
                x: 1.06265
                y: 17.8428
            }
            PathLine {
                x: 0
                y: 20
            }
        }
    }
}
