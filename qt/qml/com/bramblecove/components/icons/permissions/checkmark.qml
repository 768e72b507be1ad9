// A ticked checkbox: a rounded square with a check cut out of it. viewBox 1200x1200.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 1200
    implicitHeight: 1200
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
                path: "M 312 175.74 H 887.53 A 136.08 136.08 0 0 1 1023.61 311.82 V 888.1 A 136.08 136.08 0 0 1 887.53 1024.18 H 312 A 136.08 136.08 0 0 1 175.92 888.1 V 311.82 A 136.08 136.08 0 0 1 312 175.74 Z M 330.8058 659.1942 L 531.8031 860.1915 L 875.9252 487.3925 A 62.5 62.5 0 0 0 784.0748 402.6075 L 528.1969 679.8085 L 419.1942 570.8058 A 62.5 62.5 0 0 0 330.8058 659.1942 Z"
            }
        }
    }
}
