// Warning: an outlined triangle with an exclamation mark. Path space 16 x 16.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#DCC600"

    implicitWidth: 16
    implicitHeight: 16
    transform: [
        Scale {
            xScale: root.width / 16
            yScale: root.height / 16
        }
    ]

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 0.236816 11.491 L 6.3667 0.874817 C 7.0402 -0.291683 8.7235 -0.291683 9.39697 0.874817 L 15.5269 11.491 C 16.2004 12.6575 15.3582 14.116 14.0112 14.116 L 1.75244 14.116 C 0.40544 14.116 -0.436684 12.6575 0.236816 11.491 Z M 8.09814 1.62482 C 8.00214 1.45852 7.76153 1.45852 7.66553 1.62482 L 1.53564 12.241 C 1.43964 12.4073 1.56044 12.616 1.75244 12.616 L 14.0112 12.616 C 14.2032 12.616 14.324 12.4073 14.228 12.241 Z M 7.20459 10.3143 L 8.57568 10.3143 L 8.57568 11.6902 L 7.20459 11.6902 Z M 7.20557 4.43829 L 8.57568 4.43829 L 8.57568 9.51837 L 7.20557 9.51837 Z"
            }
        }
    }
}
