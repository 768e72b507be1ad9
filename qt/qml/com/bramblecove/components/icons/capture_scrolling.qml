// Scrolling capture: a mouse between an up and a down arrowhead. Path space 1200 x 1200.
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
                path: "M 452 966.5 L 558.3 1112.7 Q 600 1170.1 641.7 1112.7 L 748 966.5 L 452 966.5 Z M 412.7 506.6 Q 412.7 429.018 467.559 374.159 Q 522.418 319.3 600 319.3 Q 677.582 319.3 732.441 374.159 Q 787.3 429.018 787.3 506.6 L 787.3 550.5 L 412.7 550.5 L 412.7 506.6 Z M 412.7 596.5 L 787.3 596.5 L 787.3 693.6 Q 787.3 771.182 732.441 826.041 Q 677.582 880.9 600 880.9 Q 522.418 880.9 467.559 826.041 Q 412.7 771.182 412.7 693.6 L 412.7 596.5 Z M 577 396.9 L 623.1 396.9 L 623.1 476.3 L 577 476.3 L 577 396.9 Z M 833.3 693.6 Q 833.3 790.236 764.968 858.568 Q 696.636 926.9 600 926.9 Q 503.364 926.9 435.032 858.568 Q 366.7 790.236 366.7 693.6 L 366.7 506.6 Q 366.7 409.964 435.032 341.632 Q 503.364 273.3 600 273.3 Q 696.636 273.3 764.968 341.632 Q 833.3 409.964 833.3 506.6 L 833.3 693.6 Z M 546.4 187.5 L 600.05 118.9 L 653.7 187.5 L 546.4 187.5 Z M 452 233.6 L 558.3 87.4 Q 600 30 641.7 87.4 L 748 233.6 L 452 233.6 Z M 546.4 1012.6 L 600.05 1081.2 L 653.7 1012.6 L 546.4 1012.6 Z"
            }
        }
    }
}
