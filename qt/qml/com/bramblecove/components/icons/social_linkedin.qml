// The mark of LinkedIn: a rounded square with the letters "in" cut out of it. viewBox 56.693x56.693.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 56.693
    implicitHeight: 56.693
    transform: [
        Scale {
            xScale: root.width / 56.693
            yScale: root.height / 56.693
        }
    ]

    // The square runs clockwise and the letters counter-clockwise, so the letters are holes.
    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M7.09,4.67H49.32C51.31,4.67,52.92,6.28,52.92,8.27V50.81C52.92,52.8,51.31,54.41,49.32,54.41H7.09C5.1,54.41,3.49,52.8,3.49,50.81V8.27C3.49,6.28,5.1,4.67,7.09,4.67Z M14.1,12.6C12.17,12.6,10.6,14.17,10.6,16.1C10.6,18.03,12.17,19.6,14.1,19.6C16.03,19.6,17.6,18.03,17.6,16.1C17.6,14.17,16.03,12.6,14.1,12.6Z M10.6,22V46H17.6V22Z M22.6,46H29.4V33C29.4,30.5,31,28,34,28C36,28,38.6,29,38.6,32V46H45.4V30C45.4,24,41,21.5,36,21.5C32.5,21.5,30,23.5,29.1,25V22H22.6Z"
            }
        }
    }
}
