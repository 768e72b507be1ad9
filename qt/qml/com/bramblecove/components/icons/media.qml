// Media: a rounded picture frame with a ridge line and a sun cut out of it, a 28 x 20 picture
// centred in the 24 x 24 box of the tool-bar glyphs (it reaches past the box's sides, unclipped).
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 24
    implicitHeight: 24
    transform: [
        Scale {
            xScale: root.width / 24
            yScale: root.height / 24
        }
    ]

    Shape {
        id: shape
        readonly property real contentScale: 1.0
        width: 28
        height: 20
        scale: contentScale
        transformOrigin: Item.TopLeft
        x: (24 - 28 * contentScale) / 2
        y: (24 - 20 * contentScale) / 2
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        // The ridge band and the sun wind against the frame: under the winding rule they are holes.
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M25 0C26.6569 0 28 1.34315 28 3V17C28 18.6569 26.6569 20 25 20H3C1.34315 20 0 18.6569 0 17V3C0 1.34315 1.34315 0 3 0H25ZM12.2275 5.07422L4.17969 13.249L2.12891 10.7539L1.35547 11.3887L3.75977 14.3135L4.1123 14.7432L4.50195 14.3467L12.5254 6.19531L20.7412 17.5322L21.1465 17.2393L21.5508 16.9453L12.9893 5.13184L12.6426 4.65332L12.2275 5.07422ZM22 2.85742C20.2643 2.85742 18.8574 4.26432 18.8574 6C18.8574 7.73568 20.2643 9.14258 22 9.14258C23.7357 9.14258 25.1426 7.73568 25.1426 6C25.1426 4.26432 23.7357 2.85742 22 2.85742Z"
            }
        }
    }
}
