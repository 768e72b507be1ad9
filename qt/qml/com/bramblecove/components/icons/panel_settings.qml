// Settings: a cog with eight teeth and a round hub. Path space 1200 x 1200.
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
                path: "M1019.6 506.2 L1133.4 515.5 L1133.4 684.5 L1019.6 693.8 L963.1 830.4 L1036.9 917.4 L917.4 1036.9 L830.4 963.1 L693.8 1019.6 L684.5 1133.4 L515.5 1133.4 L506.2 1019.6 L369.6 963.1 L282.6 1036.9 L163.1 917.4 L236.9 830.4 L180.4 693.8 L66.6 684.5 L66.6 515.5 L180.4 506.2 L236.9 369.6 L163.1 282.6 L282.6 163.1 L369.6 236.9 L506.2 180.4 L515.5 66.6 L684.5 66.6 L693.8 180.4 L830.4 236.9 L917.4 163.1 L1036.9 282.6 L963.1 369.6 Z M750 600 A150 150 0 0 1 450 600 A150 150 0 0 1 750 600 Z"
            }
        }
    }
}
