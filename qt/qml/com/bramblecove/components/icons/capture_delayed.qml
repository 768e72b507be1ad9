// Delayed capture: a clock with a circular arrow and a dashed arc. Path space 1200 x 1200.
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
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 243.149 1043.83 Q 84.9327 916.624 42.8624 718.017 Q 0.792104 519.41 93.8413 338.976 Q 186.891 158.542 373.095 77.6551 Q 559.299 -3.23154 754.681 51.9087 Q 950.063 107.049 1066.51 273.348 L 1169.31 201.364 L 1111.69 582.131 L 869.501 411.293 L 973.533 338.449 Q 880.296 205.293 723.853 161.142 Q 567.411 116.991 418.316 181.757 Q 269.222 246.523 194.718 390.997 Q 120.213 535.471 153.899 694.496 Q 187.584 853.521 314.269 955.378 L 243.149 1043.83 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 540 343.2 Q 540 318.347 557.574 300.774 Q 575.147 283.2 600 283.2 Q 624.853 283.2 642.426 300.774 Q 660 318.347 660 343.2 L 660 567.198 L 802.687 658.692 Q 823.608 672.107 828.916 696.386 Q 834.223 720.666 820.808 741.587 Q 807.393 762.508 783.114 767.816 Q 758.834 773.123 737.913 759.708 L 567.613 650.508 Q 554.708 642.233 547.354 628.782 Q 540 615.33 540 600 L 540 343.2 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 415.077 1137.05 Q 393.145 1129.5 382.977 1108.65 Q 372.808 1087.81 380.36 1065.87 Q 387.912 1043.94 408.76 1033.77 Q 429.609 1023.6 451.541 1031.16 L 481.979 1040.46 Q 504.384 1046.47 515.982 1066.55 Q 527.58 1086.64 521.576 1109.05 Q 515.573 1131.45 495.485 1143.05 Q 475.396 1154.65 452.991 1148.65 L 415.077 1137.05 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 679.05 1162.47 Q 656.08 1165.7 637.555 1151.74 Q 619.03 1137.78 615.802 1114.81 Q 612.573 1091.84 626.533 1073.32 Q 640.493 1054.79 663.463 1051.56 L 694.808 1046.04 Q 717.497 1041.21 736.951 1053.85 Q 756.404 1066.48 761.227 1089.17 Q 766.05 1111.86 753.416 1131.31 Q 740.783 1150.77 718.094 1155.59 L 679.05 1162.47 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 925.791 1065.28 Q 906.79 1078.58 883.947 1074.56 Q 861.103 1070.53 847.799 1051.53 Q 834.494 1032.53 838.522 1009.68 Q 842.55 986.838 861.551 973.533 L 886.97 954.379 Q 904.997 939.781 928.066 942.206 Q 951.135 944.63 965.732 962.657 Q 980.33 980.683 977.905 1003.75 Q 975.481 1026.82 957.454 1041.42 L 925.791 1065.28 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 1096.78 875.372 Q 1085.54 895.66 1063.24 902.053 Q 1040.94 908.447 1020.66 897.201 Q 1000.37 885.956 993.975 863.658 Q 987.581 841.361 998.827 821.073 L 1013.28 792.714 Q 1023.08 771.691 1044.88 763.758 Q 1066.67 755.824 1087.7 765.627 Q 1108.72 775.43 1116.65 797.227 Q 1124.59 819.024 1114.78 840.047 L 1096.78 875.372 Z"
            }
        }
    }
}
