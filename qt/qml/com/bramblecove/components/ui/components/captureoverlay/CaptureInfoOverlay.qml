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
    // The hold counts from the flash's first frame on the screen: on a busy machine the window
    // can take a while to be shown and drawn, and the user still reads it for its full time.
    property bool _holdFromNextFrame: false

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
        // A flash asked for during the previous one's fade-out shows for its full time.
        fadeOut.stop();
        holdTimer.stop();
        _holdFromNextFrame = true;
        root.visible = true;
        fadeIn.restart();
    }

    onFrameSwapped: {
        if (!_holdFromNextFrame)
            return;
        _holdFromNextFrame = false;
        holdTimer.restart();
    }

    // Only the pill is part of the window: its margin takes no clicks, and it stays clear
    // where no compositing manager blends the transparent margin with the screen.
    function _applyMask() {
        PlatformWindows.setWindowMask(root, pill.x, pill.y, pill.width, pill.height);
    }

    onWidthChanged: _applyMask()
    onHeightChanged: _applyMask()

    onVisibleChanged: {
        if (!visible)
            return;
        _applyMask();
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
        // The window's content is laid out to its size as its native window is made (the first
        // show), after the size itself changed: the mask follows the pill.
        onXChanged: root._applyMask()
        onYChanged: root._applyMask()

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
        interval: 3000
        onTriggered: fadeOut.restart()
    }

    NumberAnimation {
        id: fadeIn
        target: root
        property: "opacity"
        from: 0
        to: 1
        duration: 150
    }

    NumberAnimation {
        id: fadeOut
        target: root
        property: "opacity"
        from: 1
        to: 0
        duration: 200
        onStopped: {
            if (root.opacity === 0)
                root.visible = false;
        }
    }
}
