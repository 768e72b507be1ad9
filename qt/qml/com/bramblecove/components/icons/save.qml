// Save: a floppy disk with its shutter slot and label. Path space 1200 x 1200.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 24
    implicitHeight: 24
    transform: [
        Scale {
            xScale: root.width / 1200
            yScale: root.height / 1200
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 171.9 60 L 895 60 C 925 60 946.4 71.3 960.6 85.4 L 1096.6 221.2 C 1110.8 235.3 1113.6 237.2 1113.6 267.2 L 1113.6 1054.5 Q 1113.6 1089.92 1088.56 1114.96 Q 1063.52 1140 1028.1 1140 L 171.9 1140 Q 136.485 1140 111.442 1114.96 Q 86.4 1089.92 86.4 1054.5 L 86.4 145.5 Q 86.4 110.085 111.442 85.0424 Q 136.485 60 171.9 60 Z M 379.7 113 L 852.5 113 L 852.5 405.5 Q 852.5 426.211 837.855 440.855 Q 823.211 455.5 802.5 455.5 L 429.7 455.5 Q 408.989 455.5 394.345 440.855 Q 379.7 426.211 379.7 405.5 L 379.7 113 Z M 230.4 643.8 Q 230.4 620.728 246.04 604.414 Q 261.681 588.1 283.8 588.1 L 916.3 588.1 Q 938.419 588.1 954.06 604.414 Q 969.7 620.728 969.7 643.8 L 969.7 1052.4 L 230.4 1052.4 L 230.4 643.8 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 644.5 186.9 Q 644.5 174.888 652.994 166.394 Q 661.488 157.9 673.5 157.9 L 770.5 157.9 Q 782.512 157.9 791.006 166.394 Q 799.5 174.888 799.5 186.9 L 799.5 381.5 Q 799.5 393.512 791.006 402.006 Q 782.512 410.5 770.5 410.5 L 673.5 410.5 Q 661.488 410.5 652.994 402.006 Q 644.5 393.512 644.5 381.5 L 644.5 186.9 Z"
            }
        }
    }
}
