// The aspect-ratio lock: a square frame with two corner brackets inside it. Path space 1200 x 1200.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 11
    implicitHeight: 11

    Shape {
        width: 1200
        height: 1200
        preferredRendererType: Shape.CurveRenderer
        transform: Scale {
            xScale: root.width / 1200
            yScale: root.height / 1200
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M1020 984v-768c0-19.922-16.078-36-36-36h-768c-19.922 0-36 16.078-36 36v768c0 19.922 16.078 36 36 36h768c19.922 0 36-16.078 36-36zm-72-36h-696v-696h696z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M564 840c0 19.922 16.078 36 36 36h240c19.922 0 36-16.078 36-36v-240c0-19.922-16.078-36-36-36s-36 16.078-36 36v204h-204c-19.922 0-36 16.078-36 36z"
            }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M360 636c19.922 0 36-16.078 36-36v-204h204c19.922 0 36-16.078 36-36s-16.078-36-36-36h-240c-19.922 0-36 16.078-36 36v240c0 19.922 16.078 36 36 36z"
            }
        }
    }
}
