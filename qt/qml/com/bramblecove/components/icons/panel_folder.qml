// Folder pane: a folder outline with a tab. Path space 1200 x 1200.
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
                path: "M120 300a60 60 0 0 1 60 -60h300l100 100h500a60 60 0 0 1 60 60v500a60 60 0 0 1 -60 60h-900a60 60 0 0 1 -60 -60z M205 430h790v400h-790z"
            }
        }
    }
}
