// Window capture: a window with three dots in its title bar. Path space 1200 x 1200.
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
                path: "M 0 180 Q 0 130.294 35.1472 95.1472 Q 70.2944 60 120 60 L 1080 60 Q 1129.71 60 1164.85 95.1472 Q 1200 130.294 1200 180 L 1200 1020 Q 1200 1069.71 1164.85 1104.85 Q 1129.71 1140 1080 1140 L 120 1140 Q 70.2944 1140 35.1472 1104.85 Q 0 1069.71 0 1020 L 0 180 Z M 400 160 Q 400 151.716 394.142 145.858 Q 388.284 140 380 140 Q 371.716 140 365.858 145.858 Q 360 151.716 360 160 Q 360 168.284 365.858 174.142 Q 371.716 180 380 180 Q 388.284 180 394.142 174.142 Q 400 168.284 400 160 Z M 280 160 Q 280 151.716 274.142 145.858 Q 268.284 140 260 140 Q 251.716 140 245.858 145.858 Q 240 151.716 240 160 Q 240 168.284 245.858 174.142 Q 251.716 180 260 180 Q 268.284 180 274.142 174.142 Q 280 168.284 280 160 Z M 160 160 Q 160 151.716 154.142 145.858 Q 148.284 140 140 140 Q 131.716 140 125.858 145.858 Q 120 151.716 120 160 Q 120 168.284 125.858 174.142 Q 131.716 180 140 180 Q 148.284 180 154.142 174.142 Q 160 168.284 160 160 Z M 40 260 L 40 1020 Q 40 1053.14 63.4315 1076.57 Q 86.8629 1100 120 1100 L 1080 1100 Q 1113.14 1100 1136.57 1076.57 Q 1160 1053.14 1160 1020 L 1160 260 L 40 260 Z"
            }
        }
    }
}
