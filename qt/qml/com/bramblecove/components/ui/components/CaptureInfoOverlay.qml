import QtQuick
import QtQuick.Window
import com.bramblecove.components

// The flash after a capture that opened no window: one hint pill for 3 s at the bottom centre
// of the screen the capture was taken on ("copied" after a copy-only capture, or why a text
// capture copied nothing). A click on the pill opens the flashed document in the editor.
Window {
    id: root

    property real _anchorCenterX: 0
    property real _anchorBottom: 0
    property string hintText: ""
    property QtObject hintDocument: null

    visible: false
    opacity: 0
    color: "transparent"
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus | (Qt.platform.os === "linux" ? Qt.BypassWindowManagerHint : 0)
    title: "__quillora_capture_flash__"

    width: pill.implicitWidth + 2 * Theme.spacing.lg
    height: pill.implicitHeight + 2 * Theme.spacing.lg
    x: Math.trunc(_anchorCenterX - width / 2)
    y: _anchorBottom - height - Theme.spacing.xl

    function positionToScreen(geom) {
        _anchorCenterX = geom.x + geom.width / 2;
        _anchorBottom = geom.y + geom.height;
    }

    function _applyPlatformOverrides() {
        PlatformWindows.setWindowHasShadow(root, false);
        PlatformWindows.setWindowJoinsAllSpaces(root, true);
        PlatformWindows.setWindowNonActivating(root, true);
    }

    function flash(document, message, captureScreenGeometry) {
        hintDocument = document;
        hintText = message;
        positionToScreen(captureScreenGeometry);
        _applyPlatformOverrides();
        // A flash asked for while one is up, or during its fade-out, shows for its full time
        // from this request: a pill with the same text in the same place draws no new frame.
        fadeOut.stop();
        root.visible = true;
        fadeIn.restart();
        holdTimer.restart();
    }

    // The window is only the rounded pill: its margin takes no clicks, and where no compositing
    // manager blends it with the screen the desktop shows around the pill rather than black.
    WindowShape {
        window: root
        items: [pill]
        inputOnItems: true
    }

    onVisibleChanged: {
        if (!visible)
            return;
        _applyPlatformOverrides();
        PlatformWindows.setWindowZOrder(root, PlatformWindows.AboveOverlay);
    }

    Component.onCompleted: {
        _applyPlatformOverrides();
        PlatformWindows.recreateNativeWindowAfterHide(root);
    }

    Connections {
        target: WindowManager
        function onCaptureFlashRequested(document, message, captureScreenGeometry) {
            root.flash(document, message, captureScreenGeometry);
        }
    }

    HintPill {
        id: pill
        objectName: "flashPill"
        anchors.centerIn: parent
        text: root.hintText

        MouseArea {
            objectName: "flashPillArea"
            anchors.fill: parent
            cursorShape: root.hintDocument ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: {
                if (root.hintDocument)
                    WindowManager.openFlashDocumentInEditor(root.hintDocument);
            }
        }
    }

    Timer {
        id: holdTimer
        objectName: "flashHold"
        interval: 3000
        onTriggered: fadeOut.restart()
    }

    // The fades follow the clock: the pill draws nothing new as the window's opacity changes.
    WindowFade {
        id: fadeIn
        window: root
        from: 0
        to: 1
        duration: 150
    }

    WindowFade {
        id: fadeOut
        objectName: "flashFadeOut"
        window: root
        from: 1
        to: 0
        duration: 200
        onStopped: {
            if (root.opacity === 0)
                root.visible = false;
        }
    }
}
