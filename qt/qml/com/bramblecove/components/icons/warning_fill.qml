// Warning, filled: a solid triangle with the exclamation mark cut out of it. Path space 1200 x 1200.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#DCC600"

    implicitWidth: 16
    implicitHeight: 16
    transform: [
        Scale {
            xScale: root.width / 1200
            yScale: root.height / 1200
        }
    ]

    // The triangle runs counter-clockwise and the marks clockwise, so the marks are holes.
    Shape {
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 674.39 142.79 C 640.781 86.399 559.17 86.399 525.61 142.79 L 42 969.61 C 8.391 1027.219 50.3906 1099.22 116.391 1099.22 L 1083.611 1099.22 C 1150.783 1099.22 1191.611 1027.22 1158 969.61 Z M 600 366 C 645 366 677.5 400 675.609 444 L 668.39 558 L 647.999 741.61 C 645 768 625 783.61 600 783.61 C 575 783.61 555 768 552 741.61 L 531.608 558 L 524.39 444 C 522.5 400 555 366 600 366 Z M 600 980.39 C 557.595 980.39 523.219 946.014 523.219 903.609 C 523.219 861.204 557.595 826.828 600 826.828 C 642.405 826.828 676.781 861.204 676.781 903.609 C 676.781 946.014 642.405 980.39 600 980.39 Z"
            }
        }
    }
}
