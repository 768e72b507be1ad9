import QtQuick
import QtQuick.Effects
import com.bramblecove.components

// The frame scrubber of a multi-frame capture: one thumbnail per frame, the current one at full
// opacity under an accent playhead. A click or a drag along the strip makes the frame under the
// pointer the document's current frame; one press, drag and release is one undo step. The
// playhead's x is placed imperatively (and animated on the render thread), never bound.
Item {
    id: root

    property real timelineWidth: 200
    readonly property real thumbnailHeight: Theme.s(36)
    property bool isDragging: false
    property real scrubX: 0
    readonly property CaptureModel captureModel: EditorSession.currentDocument ? EditorSession.currentDocument.captureModel : null
    readonly property int frameCount: captureModel ? captureModel.frameCount : 0
    readonly property int currentFrameIndex: captureModel ? captureModel.currentFrameIndex : 0
    readonly property real frameWidth: frameCount > 0 ? timelineWidth / frameCount : 0
    readonly property real targetCenter: frameCount > 0 && frameWidth > 0 ? currentFrameIndex * frameWidth + frameWidth / 2 : -1

    implicitHeight: thumbnailHeight + 2 * Theme.spacing.xs
    implicitWidth: timelineWidth + 2 * (Theme.radius.sm + Theme.spacing.xs + 1)

    function _frameAt(x) {
        const clamped = Math.max(0, Math.min(timelineWidth - 1, x));
        return Math.max(0, Math.min(frameCount - 1, Math.floor(clamped / frameWidth)));
    }

    function _showFrameAt(x) {
        const frame = _frameAt(x);
        if (frame !== currentFrameIndex)
            EditorSession.currentDocument.currentFrame = frame;
    }

    function _animatePlayheadTo(center) {
        playheadAnimator.stop();
        playheadAnimator.from = playhead.x;
        scrubX = center;
        playheadAnimator.to = center - playhead.width / 2;
        playheadAnimator.start();
    }

    function scrubToPosition(x) {
        if (frameCount <= 0 || !EditorSession.currentDocument)
            return;
        const clamped = Math.max(0, Math.min(timelineWidth - 1, x));
        scrubX = clamped;
        playhead.x = clamped - playhead.width / 2;
        _showFrameAt(clamped);
    }

    function _endDragSession() {
        const doc = EditorSession.currentDocument;
        if (doc && doc.commandStack)
            doc.commandStack.endDragSession();
    }

    onTargetCenterChanged: {
        if (isDragging || targetCenter < 0)
            return;
        _animatePlayheadTo(targetCenter);
    }

    Component.onCompleted: {
        if (targetCenter >= 0) {
            scrubX = targetCenter;
            playhead.x = targetCenter - playhead.width / 2;
        }
    }

    // Swallows presses on the band around the strip, so that they never reach the canvas.
    MouseArea {
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
    }

    PanelBackground {}

    Item {
        id: thumbnailContainer
        objectName: "thumbnailContainer"
        anchors.centerIn: parent
        width: root.timelineWidth
        height: root.thumbnailHeight

        Item {
            anchors.fill: parent
            layer.enabled: true
            layer.effect: MultiEffect {
                maskEnabled: true
                maskSource: thumbnailMask
                maskThresholdMin: 0.5
                maskSpreadAtMin: 1.0
            }

            Row {
                id: thumbnailRow
                anchors.fill: parent

                Repeater {
                    model: root.captureModel && !root.captureModel.captureFinalizationPending ? root.frameCount : 0

                    Image {
                        id: cell
                        required property int index
                        readonly property size canvasSize: root.captureModel ? root.captureModel.frameCanvasSize(index) : Qt.size(1, 1)
                        readonly property size storedSize: root.captureModel ? root.captureModel.frameStorageSize(index) : Qt.size(1, 1)
                        readonly property rect selection: {
                            const mask = root.captureModel ? root.captureModel.nativeSelectionMask : Qt.rect(0, 0, 0, 0);
                            return mask.width > 0 && mask.height > 0 ? mask : Qt.rect(0, 0, canvasSize.width, canvasSize.height);
                        }
                        readonly property real decodeScale: Math.max(width / Math.max(1, selection.width), height / Math.max(1, selection.height)) * Screen.devicePixelRatio
                        readonly property size decodedSize: Qt.size(Math.max(1, Math.min(storedSize.width, Math.ceil(canvasSize.width * decodeScale))), Math.max(1, Math.min(storedSize.height, Math.ceil(canvasSize.height * decodeScale))))

                        width: root.frameWidth
                        height: root.thumbnailHeight
                        fillMode: Image.PreserveAspectCrop
                        clip: true
                        asynchronous: true
                        cache: true
                        source: root.captureModel ? root.captureModel.frameFileUrl(index) : ""
                        sourceSize: decodedSize
                        sourceClipRect: Qt.rect(Math.round(selection.x * decodedSize.width / Math.max(1, canvasSize.width)), Math.round(selection.y * decodedSize.height / Math.max(1, canvasSize.height)), Math.max(1, Math.round(selection.width * decodedSize.width / Math.max(1, canvasSize.width))), Math.max(1, Math.round(selection.height * decodedSize.height / Math.max(1, canvasSize.height))))
                        opacity: index === root.currentFrameIndex ? 1.0 : 0.6
                    }
                }
            }
        }

        Rectangle {
            id: thumbnailMask
            anchors.fill: parent
            topLeftRadius: 0
            topRightRadius: 0
            bottomLeftRadius: Theme.radius.xs
            bottomRightRadius: Theme.radius.xs
            visible: false
            layer.enabled: true
        }

        Item {
            id: playhead
            objectName: "playhead"
            readonly property real flareWidth: Theme.s(4)
            readonly property real flareHeight: Theme.s(2)
            readonly property real stemWidth: Theme.s(2)

            y: -flareHeight
            width: flareWidth
            height: thumbnailContainer.height + 2 * flareHeight

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                width: playhead.flareWidth
                height: playhead.flareHeight
                radius: Theme.s(1)
                color: Theme.colors.accent
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: playhead.flareHeight
                width: playhead.stemWidth
                height: thumbnailContainer.height
                color: Theme.colors.accent
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: playhead.flareWidth
                height: playhead.flareHeight
                radius: Theme.s(1)
                color: Theme.colors.accent
            }

            XAnimator on x {
                id: playheadAnimator
                running: false
                duration: 100
                easing.type: Easing.OutCubic
            }
        }

        MouseArea {
            id: stripArea
            objectName: "timelineStrip"
            property real _pressX: 0
            readonly property real _dragThreshold: 3

            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            acceptedButtons: Qt.LeftButton

            onPressed: mouse => {
                playheadAnimator.stop();
                _pressX = mouse.x;
                root.isDragging = false;
            }
            onPositionChanged: mouse => {
                if (!root.isDragging) {
                    if (Math.abs(mouse.x - _pressX) < _dragThreshold)
                        return;
                    root.isDragging = true;
                }
                root.scrubToPosition(mouse.x);
            }
            onReleased: {
                const dragged = root.isDragging;
                root.isDragging = false;
                root._endDragSession();
                if (dragged && root.targetCenter >= 0 && playhead.x !== root.targetCenter - playhead.width / 2)
                    root._animatePlayheadTo(root.targetCenter);
            }
            onClicked: mouse => {
                if (root.frameCount > 0 && EditorSession.currentDocument)
                    root._showFrameAt(mouse.x);
            }
            onCanceled: {
                root.isDragging = false;
                root._endDragSession();
            }
        }
    }
}
