import QtQuick
import QtQuick.Window
import com.bramblecove.components

// A new capture's flight into the folder: the captured region warps from where it was taken
// onto the top card's slot while the folder fades in, and the folder gives a small bump when it
// lands; a folder that cannot blend a flight over the screen (`flies` false) has the capture
// land at once. The folder window plays it once with placeholder values as it is made
// (playPlaceholder), hidden, so that its shaders are built before the first capture.
Item {
    id: warp

    property Window folderWindow
    property PreviewFolderLayout layout: PreviewFolderLayout {}
    property Item chrome
    property int anchorCorner: SettingsManager.previewFolderCorner
    property bool flies: true

    readonly property int durationMs: 500
    readonly property int topCardRevealAtMs: Math.round(durationMs * 0.85)
    property bool playing: false
    property bool topCardRevealed: false
    property real chromeBumpX: 0
    property bool settleNotifyPending: false
    readonly property bool overlayShown: warpLoader.item !== null

    readonly property url _overlayUrl: Qt.resolvedUrl("../components/CaptureWarpOverlay.qml")

    // The warp has landed: the top card stands in its slot.
    signal landed
    // The folder has come to rest after a landing.
    signal revealSettled

    Loader {
        id: warpLoader
        anchors.fill: parent
        asynchronous: false
    }

    // A capture is on its way: its card stays hidden until the warp brings it in.
    function expect() {
        topCardRevealed = false;
        playing = true;
    }

    // A run with placeholder values that shows nothing: its shaders are built for the window's
    // graphics device. clear() cuts it off, without `landed`.
    function playPlaceholder() {
        warpLoader.setSource(_overlayUrl, {
            sourceImagePath: "",
            sourceRect: Qt.rect(0, 0, 1, 1),
            nativeSourceRect: Qt.rect(0, 0, 1, 1),
            targetRect: Qt.rect(0, 0, 2, 2),
            cardRect: Qt.rect(0, 0, 2, 2),
            windowOrigin: Qt.point(0, 0),
            anchorCorner: 0
        });
        const overlay = warpLoader.item as CaptureWarpOverlay;
        if (overlay)
            overlay.play();
    }

    function clear() {
        warpLoader.source = "";
    }

    function play(document, captureSource) {
        if (!document || !document.captureModel)
            return;
        if (!flies) {
            playing = true;
            topCardRevealed = true;
            chrome.opacity = 1;
            Qt.callLater(_onLanded);
            return;
        }
        let selection = (captureSource && captureSource.width > 0 && captureSource.height > 0) ? captureSource : document.captureModel.selectionMask;
        if (!selection || !(selection.width > 0) || !(selection.height > 0)) {
            Logger.warn("PreviewFolder", "_playWarp: empty selection: " + JSON.stringify(selection));
            return;
        }
        const cardX = layout.chromeBaseX + layout.cardRelX(layout.rolloverCardRelX);
        const cardY = layout.cardBaseY;
        const cardWidth = layout.cardWidth;
        const cardHeight = layout.cardHeight;
        const sourceAspect = selection.width / selection.height;
        const cardAspect = cardWidth / cardHeight;
        let w, h;
        if (sourceAspect > cardAspect) {
            w = cardWidth;
            h = cardWidth / sourceAspect;
        } else {
            h = cardHeight;
            w = cardHeight * sourceAspect;
        }
        const path = document.filePath();
        if (!path) {
            Logger.warn("PreviewFolder", "_playWarp: document has no file path");
            return;
        }
        warpLoader.setSource(_overlayUrl, {
            sourceImagePath: "image://capturehistory/" + encodeURIComponent(path),
            sourceRect: Qt.rect(selection.x, selection.y, selection.width, selection.height),
            nativeSourceRect: Qt.rect(0, 0, 0, 0),
            targetRect: Qt.rect(cardX + (cardWidth - w) / 2, cardY + (cardHeight - h) / 2, w, h),
            cardRect: Qt.rect(cardX, cardY, cardWidth, cardHeight),
            windowOrigin: Qt.point(0, 0),
            anchorCorner: warp.anchorCorner
        });
        const overlay = warpLoader.item;
        if (!overlay)
            return;
        playing = true;
        overlay.finished.connect(_onLanded);
        overlay.play();
        topCardRevealTimer.restart();
        chromeRevealAnim.restart();
    }

    function _onLanded() {
        playing = false;
        warpLoader.source = "";
        landed();
        settleNotifyPending = true;
        chromeBumpAnim.restart();
    }

    Timer {
        id: topCardRevealTimer
        interval: warp.topCardRevealAtMs
        onTriggered: warp.topCardRevealed = true
    }

    NumberAnimation {
        id: chromeRevealAnim
        target: warp.chrome
        property: "opacity"
        from: 0
        to: 1
        duration: warp.durationMs
        easing.type: Easing.OutCubic
    }

    SequentialAnimation {
        id: chromeBumpAnim
        PauseAnimation {
            duration: 260
        }
        NumberAnimation {
            target: warp
            property: "chromeBumpX"
            from: 0
            to: warp.layout.mirrored ? 4 : -4
            duration: 80
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: warp
            property: "chromeBumpX"
            to: 0
            duration: 240
            easing.type: Easing.OutCubic
        }
        onFinished: {
            if (!warp.settleNotifyPending)
                return;
            warp.settleNotifyPending = false;
            warp.revealSettled();
        }
    }
}
