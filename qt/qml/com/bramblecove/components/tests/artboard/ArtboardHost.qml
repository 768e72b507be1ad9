import QtQuick
import com.bramblecove.components

// A stand-in for the editor canvas and window around one Artboard: the captured image drawn at
// pan and zoom, the crop bound to the capture's selection, and the artboard's crop signals
// applied to the document's command stack as the editor does (converted to logical capture
// pixels, rounded, one drag session per gesture).
Item {
    id: host

    required property var document
    property var guides: ({
            vertical: [],
            horizontal: []
        })
    readonly property alias artboard: artboard
    readonly property var capture: document.captureModel

    width: 640
    height: 480
    clip: true

    Rectangle {
        anchors.fill: parent
        color: "#2b2b2b"
    }

    Item {
        id: content
        x: EditorSession.viewport.pan.x
        y: EditorSession.viewport.pan.y
        scale: EditorSession.viewport.zoom
        transformOrigin: Item.TopLeft
        width: host.capture.mediaWidth
        height: host.capture.mediaHeight

        // The test capture: dark blue on the left half, orange on the right.
        Row {
            Rectangle {
                width: content.width / 2
                height: content.height
                color: "#203050"
            }
            Rectangle {
                width: content.width / 2
                height: content.height
                color: "#e08030"
            }
        }

        Artboard {
            id: artboard
            z: 1500
            dimensions: host.capture.nativeSelectionMask
            viewportWidth: host.width
            viewportHeight: host.height
            snapGuides: host.guides
        }
    }

    function _logical(r) {
        const l = host.capture.toLogicalPixels(r);
        return Qt.rect(Math.round(l.x), Math.round(l.y), Math.round(l.width), Math.round(l.height));
    }

    function _update(newBounds) {
        host.document.commandStack.updateArtboardDimensions(_logical(artboard.dragOriginalBounds), _logical(newBounds));
    }

    Connections {
        target: artboard
        function onBoundsDragged(newBounds) {
            host._update(newBounds);
        }
        function onBoundsMoved(newBounds) {
            host._update(newBounds);
        }
        function onBoundsEnded(finalBounds) {
            host.document.commandStack.endDragSession();
        }
    }
}
