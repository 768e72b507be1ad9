// History: a clock face drawn as an arrow turning back, with two hands. Design grid 7 x 7.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 7
    implicitHeight: 7
    transform: [
        Scale {
            xScale: root.width / 7
            yScale: root.height / 7
        }
    ]

    // Each shape is one outline around its bands (no band covers another), so the default
    // even-odd fill paints every band once.
    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        // The hands, from the centre up and down to the right.
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M 3 1.92 A 0.25 0.25 0 0 1 3.5 1.92 L 3.5 3.1456 L 4.2657 3.9022 A 0.25 0.25 0 0 1 3.9143 4.2578 L 3.0743 3.4278 A 0.25 0.25 0 0 1 3 3.25 Z"
            }
        }

        // The ring, open at the upper left, and the chevron at its start pointing into the gap.
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M 0.45 0.68 A 0.25 0.25 0 0 1 0.95 0.68 L 0.95 0.9538 A 3.25 3.25 0 1 1 0.0357 2.7696 A 0.25 0.25 0 0 1 0.5302 2.8435 A 2.75 2.75 0 1 0 1.321 1.29 L 1.54 1.29 A 0.25 0.25 0 0 1 1.54 1.79 L 0.7 1.79 A 0.25 0.25 0 0 1 0.45 1.54 Z"
            }
        }
    }
}
