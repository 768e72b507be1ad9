import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The spotlight dimming: collects the cut-outs that spotlight renderers publish, draws them white
// into one mask texture and paints the document's spotlight colour over the artboard wherever
// the mask is empty. Idle, with no texture, while no spotlight is visible.
Item {
    id: root

    required property Document document
    // The artboard in canvas coordinates; the host places the overlay exactly on it.
    required property rect dimensions

    property ListModel maskModel: ListModel {}
    readonly property bool hasActiveSpotlights: {
        maskModel.count;
        for (let i = 0; i < maskModel.count; ++i) {
            if (maskModel.get(i).maskVisible)
                return true;
        }
        return false;
    }

    visible: hasActiveSpotlights

    function findMaskIndex(annotationId) {
        for (let i = 0; i < maskModel.count; ++i) {
            if (maskModel.get(i).annotationId === annotationId)
                return i;
        }
        return -1;
    }

    Connections {
        target: EditorEvents
        function onSpotlightMaskUpdated(annotationId, bounds, angle, shape, visible) {
            const row = {
                annotationId: annotationId,
                boundsX: bounds.x,
                boundsY: bounds.y,
                boundsWidth: bounds.width,
                boundsHeight: bounds.height,
                angle: angle,
                shape: shape,
                maskVisible: visible
            };
            const index = root.findMaskIndex(annotationId);
            if (index >= 0)
                root.maskModel.set(index, row);
            else
                root.maskModel.append(row);
        }
        function onSpotlightMaskRemoved(annotationId) {
            const index = root.findMaskIndex(annotationId);
            if (index >= 0)
                root.maskModel.remove(index);
        }
    }

    // No layer here: the capture below has a fixed size, a layer would add an artboard-sized one.
    Item {
        id: maskContent
        objectName: "spotlightMaskContent"
        anchors.fill: parent

        Repeater {
            model: root.maskModel

            delegate: Item {
                id: maskDelegate
                required property real boundsX
                required property real boundsY
                required property real boundsWidth
                required property real boundsHeight
                required property real angle
                required property int shape
                required property bool maskVisible

                x: boundsX - root.dimensions.x
                y: boundsY - root.dimensions.y
                width: boundsWidth
                height: boundsHeight
                visible: maskVisible
                transform: Rotation {
                    origin.x: 0
                    origin.y: 0
                    angle: maskDelegate.angle
                }

                Rectangle {
                    anchors.fill: parent
                    visible: maskDelegate.shape === 1
                    color: "white"
                }

                Shape {
                    anchors.fill: parent
                    visible: maskDelegate.shape === 0
                    preferredRendererType: Shape.CurveRenderer
                    antialiasing: true
                    smooth: true
                    vendorExtensionsEnabled: true

                    ShapePath {
                        strokeColor: "transparent"
                        strokeWidth: 0
                        fillColor: "white"

                        PathAngleArc {
                            centerX: maskDelegate.boundsWidth / 2
                            centerY: maskDelegate.boundsHeight / 2
                            radiusX: maskDelegate.boundsWidth / 2
                            radiusY: maskDelegate.boundsHeight / 2
                            startAngle: 0
                            sweepAngle: 360
                        }
                    }
                }
            }
        }
    }

    ShaderEffectSource {
        id: maskSource
        objectName: "spotlightMaskSource"
        anchors.fill: parent
        sourceItem: root.hasActiveSpotlights ? maskContent : null
        live: true
        hideSource: true
        visible: false
        format: ShaderEffectSource.RGBA
        textureSize: Qt.size(2048, 2048)
    }

    ShaderEffect {
        anchors.fill: parent
        property var mask: maskSource
        property color color: root.document ? root.document.spotlightColor : Qt.rgba(0, 0, 0, 0.7)
        vertexShader: "qrc:/shaders/ui/shaders/spotlightmask.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/spotlightmask.frag.qsb"
    }
}
