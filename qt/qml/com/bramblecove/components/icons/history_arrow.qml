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

    // Each band is its own clockwise contour; where bands meet they must add up, not cancel,
    // so both paths fill by winding.
    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        // The hands, from the centre up and down to the right.
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 3 3.25 L 3 1.92 A 0.25 0.25 0 0 1 3.5 1.92 L 3.5 3.25 A 0.25 0.25 0 0 1 3 3.25 Z M 3.4268 3.0732 L 4.2668 3.9132 A 0.25 0.25 0 0 1 3.9132 4.2668 L 3.0732 3.4268 A 0.25 0.25 0 0 1 3.4268 3.0732 Z"
            }
        }

        // The ring, open at the upper left, and the chevron at its start pointing into the gap.
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 0.9519 0.9519 A 3.25 3.25 0 1 1 0.0357 2.7696 A 0.25 0.25 0 0 1 0.5302 2.8435 A 2.75 2.75 0 1 0 1.3055 1.3055 A 0.25 0.25 0 0 1 0.9519 0.9519 Z M 0.95 0.68 L 0.95 1.54 A 0.25 0.25 0 0 1 0.45 1.54 L 0.45 0.68 A 0.25 0.25 0 0 1 0.95 0.68 Z M 0.7 1.29 L 1.54 1.29 A 0.25 0.25 0 0 1 1.54 1.79 L 0.7 1.79 A 0.25 0.25 0 0 1 0.7 1.29 Z"
            }
        }
    }
}
