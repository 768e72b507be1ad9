import QtQuick
import QtQuick.Shapes

// The plain reticle: a hairline double border (dark just outside the selection's edge, white
// just inside it) and a faint white vignette in the selection's corners. No dim around it.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)

    Rectangle {
        objectName: "darkLine"
        x: root.selectionBounds.x - 0.5
        y: root.selectionBounds.y - 0.5
        width: root.selectionBounds.width + 1
        height: root.selectionBounds.height + 1
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.5)
    }

    Rectangle {
        objectName: "whiteLine"
        x: root.selectionBounds.x
        y: root.selectionBounds.y
        width: root.selectionBounds.width
        height: root.selectionBounds.height
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.5)
    }

    Shape {
        x: root.selectionBounds.x
        y: root.selectionBounds.y
        width: root.selectionBounds.width
        height: root.selectionBounds.height
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                readonly property real w: root.selectionBounds.width
                readonly property real h: root.selectionBounds.height
                centerX: w / 2
                centerY: h / 2
                focalX: w / 2
                focalY: h / 2
                centerRadius: Math.sqrt(w * w + h * h) / 2
                focalRadius: 0
                GradientStop {
                    position: 0.0
                    color: "transparent"
                }
                GradientStop {
                    position: 0.6
                    color: "transparent"
                }
                GradientStop {
                    position: 1.0
                    color: Qt.rgba(1, 1, 1, 0.05)
                }
            }
            startX: 0
            startY: 0
            PathLine {
                x: root.selectionBounds.width
                y: 0
            }
            PathLine {
                x: root.selectionBounds.width
                y: root.selectionBounds.height
            }
            PathLine {
                x: 0
                y: root.selectionBounds.height
            }
            PathLine {
                x: 0
                y: 0
            }
        }
    }
}
