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
                path: "M 242.945 1042.8 Q 84.6103 916.042 42.5085 718.135 Q 0.406671 520.227 93.5256 340.429 Q 186.645 160.631 372.988 80.0287 Q 559.332 -0.573039 754.86 54.373 Q 950.389 109.319 1066.92 275.032 L 1169.8 203.302 L 1112.14 582.727 L 869.766 412.491 L 973.876 339.904 Q 880.569 207.217 724.009 163.221 Q 567.45 119.226 418.243 183.764 Q 269.038 248.302 194.478 392.267 Q 119.917 536.232 153.628 694.697 Q 187.339 853.161 314.118 954.66 L 242.945 1042.8 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 540 343.185 Q 540 318.338 557.567 300.77 Q 575.132 283.2 599.975 283.2 Q 624.818 283.2 642.384 300.77 Q 659.95 318.338 659.95 343.185 L 659.95 567.128 L 802.578 658.599 Q 823.491 672.011 828.796 696.284 Q 834.101 720.558 820.692 741.474 Q 807.282 762.389 783.013 767.696 Q 758.743 773.002 737.831 759.59 L 567.602 650.417 Q 554.702 642.144 547.351 628.697 Q 540 615.248 540 599.922 L 540 343.185 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 484.687 1035.51 L 458.793 1027.81 Q 434.69 1020.65 412.583 1032.63 Q 390.476 1044.61 383.314 1068.71 Q 376.153 1092.82 388.132 1114.92 Q 400.111 1137.03 424.213 1144.19 L 450.107 1151.89 Q 474.21 1159.05 496.317 1147.07 Q 518.424 1135.09 525.586 1110.99 Q 532.747 1086.88 520.768 1064.78 Q 508.789 1042.67 484.687 1035.51 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 692.407 1041.54 L 665.408 1046.34 Q 640.49 1050.77 626.002 1071.52 Q 611.514 1092.27 615.943 1117.19 Q 620.372 1142.11 641.123 1156.6 Q 661.875 1171.09 686.793 1166.66 L 713.792 1161.86 Q 738.71 1157.43 753.198 1136.68 Q 767.686 1115.93 763.257 1091.01 Q 758.828 1066.09 738.077 1051.6 Q 717.325 1037.11 692.407 1041.54 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 876.838 954.58 L 859.022 967.796 Q 838.1 983.317 834.28 1009.09 Q 830.46 1034.85 845.98 1055.78 Q 861.501 1076.7 887.27 1080.52 Q 913.039 1084.34 933.962 1068.82 L 951.778 1055.6 Q 972.7 1040.08 976.52 1014.31 Q 980.34 988.545 964.82 967.622 Q 949.299 946.7 923.53 942.88 Q 897.761 939.06 876.838 954.58 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 1007.95 790.056 L 995.449 814.855 Q 984.04 837.492 991.979 861.567 Q 999.919 885.642 1022.56 897.051 Q 1045.19 908.46 1069.27 900.521 Q 1093.34 892.581 1104.75 869.944 L 1117.25 845.145 Q 1128.66 822.508 1120.72 798.433 Q 1112.78 774.358 1090.14 762.949 Q 1067.51 751.54 1043.43 759.479 Q 1019.36 767.419 1007.95 790.056 Z"
            }
        }
    }
}
