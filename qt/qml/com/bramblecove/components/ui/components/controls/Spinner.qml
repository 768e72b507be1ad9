import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// A turning three-quarter ring, open between nine and twelve o'clock. The turn is a
// render-thread animator and runs only while the spinner's window is shown and not minimised.
Item {
    id: root

    property bool running: true
    property color color: Theme.colors.foregroundSubtle

    implicitWidth: Theme.s(16)
    implicitHeight: Theme.s(16)

    Shape {
        id: ring
        objectName: "ring"

        readonly property real strokeWidth: Math.max(1.5, Math.min(root.width, root.height) / 10)

        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true

        ShapePath {
            fillColor: "transparent"
            strokeColor: root.color
            strokeWidth: ring.strokeWidth
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - ring.strokeWidth) / 2
                radiusY: (ring.height - ring.strokeWidth) / 2
                startAngle: -90
                sweepAngle: 270
            }
        }
    }

    RotationAnimator {
        objectName: "turnAnimation"
        target: ring
        from: 0
        to: 360
        duration: 900
        easing.type: Easing.Linear
        loops: Animation.Infinite
        running: root.running && root.visible && root.Window.window !== null && root.Window.window.visible && root.Window.window.visibility !== Window.Minimized
    }
}
