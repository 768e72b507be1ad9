// The accessibility figure in a ring: head, arms spread level, two legs. viewBox 1200x1200.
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
                path: "M 39.47 600 A 560.53 560.53 0 1 1 1160.53 600 A 560.53 560.53 0 1 1 39.47 600 Z M 111.47 600 A 488.53 488.53 0 1 0 1088.53 600 A 488.53 488.53 0 1 0 111.47 600 Z"
            }
            PathSvg {
                path: "M 519.37 234.52 A 80.63 80.63 0 1 1 680.63 234.52 A 80.63 80.63 0 1 1 519.37 234.52 Z"
            }
            PathSvg {
                path: "M 305.6 332.8 L 894.6 332.8 A 48.2 48.2 0 0 1 894.6 429.2 L 305.6 429.2 A 48.2 48.2 0 0 1 305.6 332.8 Z M 570 381 H 630 A 30 30 0 0 1 660 411 V 690 A 30 30 0 0 1 630 720 H 570 A 30 30 0 0 1 540 690 V 411 A 30 30 0 0 1 570 381 Z M 616.3528 708.3529 L 496.3528 998.5029 A 48 48 0 0 1 407.6472 961.7971 L 527.6472 671.6471 A 48 48 0 0 1 616.3528 708.3529 Z M 672.3528 671.6471 L 792.3528 961.7971 A 48 48 0 0 1 703.6472 998.5029 L 583.6472 708.3529 A 48 48 0 0 1 672.3528 671.6471 Z"
            }
        }
    }
}
