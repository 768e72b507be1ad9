// The logo mark: a ring, and inside it a flame-shaped quill tip with an ink drop in its opening.
// Path space 2048 x 2048.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 2048
    implicitHeight: 2048
    transform: [
        Scale {
            xScale: root.width / 2048
            yScale: root.height / 2048
        }
    ]

    // Every opening runs against the outline around it, so it stays open under either fill rule.
    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M 1024 55.4 C 1558.94 55.4 1992.6 489.06 1992.6 1024 C 1992.6 1558.94 1558.94 1992.6 1024 1992.6 C 489.06 1992.6 55.4 1558.94 55.4 1024 C 55.4 489.06 489.06 55.4 1024 55.4 Z M 1024 224 C 582.17 224 224 582.17 224 1024 C 224 1465.83 582.17 1824 1024 1824 C 1465.83 1824 1824 1465.83 1824 1024 C 1824 582.17 1465.83 224 1024 224 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M 1024 376 C 1161.8 610 1369.8 766 1369.8 1104 C 1369.8 1338 1213.8 1520 1024 1520 C 834.2 1520 678.2 1338 678.2 1104 C 678.2 948 758.8 844 836.8 740 C 862.8 870 914.8 948 992.8 987 C 966.8 792 979.8 584 1024 376 Z M 1024 905 C 971.5 1049 874 1113 874 1225 C 874 1313 941.5 1385 1024 1385 C 1106.5 1385 1174 1313 1174 1225 C 1174 1113 1076.5 1049 1024 905 Z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M 1024 1085 C 1045.7 1148 1086 1176 1086 1225 C 1086 1266.25 1058.1 1300 1024 1300 C 989.9 1300 962 1266.25 962 1225 C 962 1176 1002.3 1148 1024 1085 Z"
            }
        }
    }
}
