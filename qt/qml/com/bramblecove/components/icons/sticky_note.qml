// Sticky note with its bottom-right corner folded under. viewBox 24x24.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 24
    implicitHeight: 24
    transform: [
        Scale {
            xScale: root.width / 24
            yScale: root.height / 24
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            // The note, clockwise, and the fold against its cut corner the other way round: the
            // fold cancels the note where they overlap, leaving the corner notched.
            PathSvg {
                path: "M 4 4 L 20 4 L 20 14 L 14 20 L 4 20 Z M 14 14 L 14 20 L 20 14 Z"
            }
        }
    }
}
