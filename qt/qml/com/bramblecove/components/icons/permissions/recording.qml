// A record indicator: a dot inside a concentric ring. viewBox 1200x1200.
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
                path: "M 316.08 600 A 283.92 283.92 0 1 1 883.92 600 A 283.92 283.92 0 1 1 316.08 600 Z M 32.16 600 A 567.84 567.84 0 1 1 1167.84 600 A 567.84 567.84 0 1 1 32.16 600 Z M 145.68 600 A 454.32 454.32 0 1 0 1054.32 600 A 454.32 454.32 0 1 0 145.68 600 Z"
            }
        }
    }
}
