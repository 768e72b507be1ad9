pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import com.bramblecove.components

// The preview folder: an always-on-top window over the whole of one screen that shows the most
// recent captures as cards tucked behind a folder in a bottom corner. A new capture warps into
// it; hovering the folder slides the cards out, a click fans them up. The window takes the mouse
// only over what it shows (its input region follows the folder, its button and its cards as they
// move); elsewhere clicks, wheel and drags pass to the windows below, so every hover decision
// comes from the global cursor. Where no compositing manager runs when it shows, its
// transparent pixels would hide the screen: the window is then shaped, frame by frame, to the
// folder, its cards and its button, and a capture lands without the flight.
Window {
    id: previewWindow

    visible: false
    color: "transparent"
    title: "__quillora_preview_folder__"
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus

    readonly property alias folderState: stage.state

    // ------------------------------------------------------------------ window state
    property point _globalCursor: Qt.point(0, 0)
    property bool _hasGlobalCursor: false
    property bool _warpPlaying: false
    property bool _settleNotifyPending: false
    property bool _topCardRevealed: false
    property bool _disabled: false
    property var _editorWindowRef: null
    property bool _wasVisibleBeforeCapture: false
    property bool _prewarmingShader: false
    property real _chromeBumpX: 0
    property bool _shapedToContent: false

    readonly property real _disabledOpacity: 0.4
    readonly property int _warpDurationMs: 500
    readonly property int _topCardRevealAtMs: Math.round(_warpDurationMs * 0.85)

    // ------------------------------------------------------------------ screen placement
    property var _captureScreen: null
    property bool _initialGeometryApplied: false
    readonly property real _screenLogicalW: _captureScreen ? _captureScreen.width : width
    readonly property real _screenLogicalH: _captureScreen ? _captureScreen.height : height

    // ------------------------------------------------------------------ actions' state
    property bool _sharing: false
    property int _sharingCardIndex: -1
    property bool _confirmingDelete: false
    property bool _deleting: false
    property string _pendingSaveSource: ""
    property bool _pendingDeleteWasAll: false
    property bool _pendingDeleteWasTrash: false

    // ------------------------------------------------------------------ layout
    // Where the folder and its cards stand on the screen: the folder graphic in a bottom corner,
    // the cards tucked into it, slid out on hover and fanned up the screen, as many as fit below
    // its top edge. Written for the left corner and mirrored about the folder for the right one.
    readonly property int marginFromEdge: Theme.s(17)
    readonly property int folderWidth: Theme.s(136)
    readonly property int folderHeight: Theme.s(197)
    readonly property int cardHeight: Math.round(folderHeight * 0.72)
    readonly property int cardWidth: Math.round(cardHeight * 4 / 3)
    readonly property real folderBodyLeftFrac: 12 / 149
    readonly property real folderBodyRightFrac: 124 / 149
    readonly property real folderBodyBottomFrac: 191 / 216
    readonly property int rolloverTuckPx: Theme.s(8)
    readonly property int expandedYStep: cardHeight + Theme.s(3)
    readonly property int expandedXLinear: 0
    readonly property real expandedXQuadratic: Theme.s(3)
    readonly property real expandedRotationStep: 2.5
    readonly property int expandedCardCount: {
        if (_screenLogicalH <= 0 || expandedYStep <= 0 || cardHeight <= 0)
            return 1;
        const bodyBottom = chromeBaseY + Math.round(folderBodyBottomFrac * folderHeight);
        const baseY = (chromeBaseY + bodyBottom) / 2 - cardHeight / 2;
        let count = 1;
        while (count < 50) {
            const angle = count * expandedRotationStep * Math.PI / 180;
            const boxHeight = cardHeight * Math.abs(Math.cos(angle)) + cardWidth * Math.abs(Math.sin(angle));
            const top = baseY - count * expandedYStep;
            if (top + cardHeight / 2 - boxHeight / 2 < Theme.s(10))
                break;
            count += 1;
        }
        return count;
    }
    readonly property int expandedMaxXOffset: (expandedCardCount - 1) * expandedXLinear + (expandedCardCount - 1) * (expandedCardCount - 1) * expandedXQuadratic
    readonly property int fanLift: (expandedCardCount - 1) * expandedYStep + Math.round(cardHeight / 2)
    readonly property bool _mirrored: SettingsManager.previewFolderCorner === SettingsManager.BottomRight
    readonly property int condensedCardRelX: Math.round(folderBodyLeftFrac * folderWidth) + Theme.s(17)
    readonly property int rolloverCardRelX: Math.round(folderBodyRightFrac * folderWidth) - rolloverTuckPx
    readonly property real chromeBaseX: _mirrored ? _screenLogicalW - folderWidth - marginFromEdge : marginFromEdge
    readonly property real chromeBaseY: _screenLogicalH - folderHeight - marginFromEdge

    function expandedCardRelX(index) {
        return rolloverCardRelX + index * expandedXLinear + index * index * expandedXQuadratic;
    }
    // A position and a span written for the left corner, for the corner the folder is in.
    function _cardRelX(leftLayoutRelX) {
        return _mirrored ? folderWidth - leftLayoutRelX - cardWidth : leftLayoutRelX;
    }
    function _mirrorSpan(left, right) {
        return _mirrored ? [folderWidth - right, folderWidth - left] : [left, right];
    }

    // ------------------------------------------------------------------ hover and hit areas
    // The window lets mouse events through everywhere but over what it shows, so hover cannot
    // come from the window's own events: it is worked out from the cursor the global mouse
    // monitor reports.
    readonly property int _zOrder: (_confirmingDelete || _sharing) ? PlatformWindows.BelowPopupMenu : _disabled ? PlatformWindows.Normal : PlatformWindows.AboveOverlay

    // What the areas are without a screen; made once, as the Qt object is gone when the
    // bindings below run a last time while the engine is torn down at quit.
    readonly property rect _noHoverRect: Qt.rect(-1, -1, 0, 0)
    readonly property rect _noUiHitRect: Qt.rect(-9999, -9999, 0, 0)

    // The folder graphic's position on the desktop, on a screen.
    function _graphicGlobalOrigin(screen) {
        const sx = screen.virtualX !== undefined ? screen.virtualX : 0;
        const sy = screen.virtualY !== undefined ? screen.virtualY : 0;
        return Qt.point(_mirrored ? sx + screen.width - folderWidth - marginFromEdge : sx + marginFromEdge, sy + screen.height - folderHeight - marginFromEdge);
    }
    function _inside(p, r) {
        return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
    }

    // Where hovering slides the cards out: the folder and its cards at rest.
    readonly property rect _hoverRect: {
        const screen = _captureScreenOrPrimary();
        if (!screen)
            return _noHoverRect;
        const g = _graphicGlobalOrigin(screen);
        const span = _mirrorSpan(0, Math.max(condensedCardRelX, rolloverCardRelX) + cardWidth);
        return Qt.rect(g.x + span[0], g.y - cardHeight / 2, span[1] - span[0], folderHeight + cardHeight / 2);
    }
    // While a share panel or the delete confirmation is up, the folder holds its hover.
    readonly property bool _globalHovered: {
        if (_disabled)
            return false;
        if (_sharing || _confirmingDelete)
            return true;
        if (!_hasGlobalCursor)
            return false;
        return _inside(_globalCursor, _hoverRect);
    }
    // Where the window takes the mouse: what it shows in the current state.
    readonly property rect _uiHitRect: {
        const screen = _captureScreenOrPrimary();
        if (!screen || stage.state === "incoming")
            return _noUiHitRect;
        const g = _graphicGlobalOrigin(screen);
        let right;
        if (stage.state === "expanded")
            right = rolloverCardRelX + cardWidth + expandedMaxXOffset;
        else if (stage.state === "rollover")
            right = rolloverCardRelX + cardWidth;
        else
            right = condensedCardRelX + cardWidth;
        const topMargin = stage.state === "expanded" ? fanLift + cardHeight / 2 : Theme.s(20);
        const span = _mirrorSpan(-Theme.s(9), right + Theme.s(9));
        return Qt.rect(g.x + span[0], g.y - topMargin, span[1] - span[0], folderHeight + topMargin);
    }
    readonly property bool _wantsPressTracking: visible && stage.state === "expanded"

    // The topmost card under the cursor, or -1.
    readonly property int _topHoveredCardIndex: {
        if (_disabled || !_hasGlobalCursor)
            return -1;
        const px = _globalCursor.x - x;
        const py = _globalCursor.y - y;
        const n = Math.min(cardStack.count, expandedCardCount);
        for (let i = 0; i < n; ++i) {
            const card = cardStack.itemAt(i);
            if (!card)
                continue;
            void card.x;
            void card.y;
            void card.rotation;
            // Through the card's rotation: a point in a turned card's bounding box but outside
            // the card is not on it.
            const p = stage.mapToItem(card, px, py);
            if (p.x >= 0 && p.x <= card.width && p.y >= 0 && p.y <= card.height)
                return i;
        }
        return -1;
    }

    // ------------------------------------------------------------------ platform treatment
    // The folder's role, then its level, which follows what the folder is doing.
    function _applyPlatformOverrides() {
        PlatformWindows.applyWindowRole(previewWindow, PlatformWindows.WindowRole.PreviewFolder);
        if (_editorWindowRef)
            PlatformWindows.setWindowZOrder(previewWindow, _zOrder, _editorWindowRef);
        else
            PlatformWindows.setWindowZOrder(previewWindow, _zOrder);
    }

    on_WantsPressTrackingChanged: {
        PlatformWindows.setGlobalMousePressTrackingEnabled(previewWindow, _wantsPressTracking);
    }
    on_SharingChanged: if (visible)
        _applyPlatformOverrides()
    on_ConfirmingDeleteChanged: if (visible)
        _applyPlatformOverrides()
    onActiveChanged: if (visible)
        _applyPlatformOverrides()

    // While the dimmed folder sits behind the editor, the mouse goes past it altogether.
    readonly property bool _inputBlocked: _disabled && WindowManager.editorActive
    on_InputBlockedChanged: if (visible)
        _reshape()

    // What the window shows, for its shape, and where it takes the mouse: the folder, its
    // button and its cards (the flight of a landing capture takes none). The popups open over
    // them, the buttons' tooltips, are part of the shape too: they may reach beyond the folder.
    function _reshape() {
        const drawn = [chrome.outline, dismissBtn];
        for (let i = 0; i < cardStack.count; ++i)
            drawn.push(cardStack.itemAt(i));
        const shown = drawn.concat([warpLoader.item ? warpLoader : null]);
        for (const popup of Overlay.overlay.children) {
            if (popup.visible && popup.background)
                shown.push(popup.background);
        }
        WindowGeometry.shapeToItems(previewWindow, shown, _shapedToContent);
        WindowGeometry.takeInputOver(previewWindow, _inputBlocked ? [] : drawn);
    }
    onAfterAnimating: _reshape()

    onVisibleChanged: {
        PlatformWindows.setGlobalMouseTrackingEnabled(previewWindow, visible);
        if (!visible) {
            deleteConfirm.dismiss();
            return;
        }
        _shapedToContent = !PlatformDesktop.compositingManagerRunning();
        _reshape();
        _applyPlatformOverrides();
    }

    Component.onCompleted: Qt.callLater(_prewarmWarpShader)
    Component.onDestruction: {
        deleteConfirm.dismiss();
        PlatformWindows.setGlobalMouseTrackingEnabled(previewWindow, false);
    }

    // ------------------------------------------------------------------ shader prewarm
    // The warp's first run builds its shaders for the window's graphics device: a hidden run,
    // off-screen at 4 x 4, as the window is made, takes that cost away from the first capture.
    // A window already shown (made for a show request) is left as it is.
    function _prewarmWarpShader() {
        if (_prewarmingShader || warpLoader.item || visible)
            return;
        _prewarmingShader = true;
        shaderPrewarmCleanup.origX = x;
        shaderPrewarmCleanup.origY = y;
        shaderPrewarmCleanup.origW = width;
        shaderPrewarmCleanup.origH = height;
        previewWindow.setGeometry(-10000, -10000, 4, 4);
        previewWindow.visible = true;
        // A run with placeholder values that shows nothing; the clean-up cuts it off.
        warpLoader.setSource(_warpOverlayUrl, {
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
        shaderPrewarmCleanup.restart();
    }

    // As its time is up, or at once before the window is used for real.
    function _cleanupShaderPrewarm() {
        if (!_prewarmingShader)
            return;
        shaderPrewarmCleanup.stop();
        warpLoader.source = "";
        previewWindow.visible = false;
        previewWindow.setGeometry(shaderPrewarmCleanup.origX, shaderPrewarmCleanup.origY, shaderPrewarmCleanup.origW, shaderPrewarmCleanup.origH);
        _prewarmingShader = false;
    }

    Timer {
        id: shaderPrewarmCleanup
        property real origX: 0
        property real origY: 0
        property real origW: 0
        property real origH: 0
        interval: 150
        onTriggered: previewWindow._cleanupShaderPrewarm()
    }

    Connections {
        target: PlatformWindows
        function onGlobalMouseMoved(pos) {
            previewWindow._globalCursor = Qt.point(pos.x, pos.y);
            previewWindow._hasGlobalCursor = true;
            cursorFollowDebounce.restart();
        }
        function onGlobalMousePressed(pos) {
            if (stage.state !== "expanded" || previewWindow._confirmingDelete)
                return;
            if (!previewWindow._inside(Qt.point(pos.x, pos.y), previewWindow._uiHitRect))
                stage.collapseFromExpanded();
        }
    }

    // A capture that brought no card (cancelled, a text capture read, a code scan over) gives
    // the screen back to the folder it found there.
    function _returnAfterCapture() {
        if (_wasVisibleBeforeCapture)
            visible = true;
        _wasVisibleBeforeCapture = false;
    }

    // ------------------------------------------------------------------ window manager
    Connections {
        target: WindowManager

        function onCaptureStarted() {
            deleteConfirm.dismiss();
            previewWindow._cleanupShaderPrewarm();
            previewWindow._wasVisibleBeforeCapture = previewWindow.visible;
            stage.transitionTo("condensed");
            previewWindow.visible = false;
        }
        function onCaptureEscapePressed() {
            previewWindow._returnAfterCapture();
        }
        function onCaptureEndedWithoutCard() {
            previewWindow._returnAfterCapture();
        }
        function onCaptureCompleted(document, captureScreenGeometry, captureSource) {
            previewWindow._wasVisibleBeforeCapture = false;
            previewWindow._cleanupShaderPrewarm();
            previewWindow._captureScreen = previewWindow._findScreenForGeometry(captureScreenGeometry);
            // The capture's card stays hidden until the warp brings it in.
            previewWindow._topCardRevealed = false;
            stage.transitionTo("incoming");
            previewWindow._warpPlaying = true;
            previewWindow._fitToCaptureScreen();
            previewWindow.visible = true;
            Qt.callLater(() => previewWindow._playWarp(document, captureSource));
        }
        function onEditorOpenedForDocument(editorWindow) {
            deleteConfirm.dismiss();
            previewWindow._editorWindowRef = editorWindow || null;
            previewWindow._disabled = true;
            stage.transitionTo("condensed");
            if (previewWindow._editorWindowRef)
                PlatformWindows.setWindowZOrder(previewWindow, PlatformWindows.Normal, previewWindow._editorWindowRef);
            else
                PlatformWindows.setWindowZOrder(previewWindow, PlatformWindows.Normal);
        }
        function onEditorWindowDestroyed() {
            previewWindow._editorWindowRef = null;
            previewWindow._disabled = false;
            if (previewWindow.visible)
                PlatformWindows.setWindowZOrder(previewWindow, PlatformWindows.AboveOverlay);
        }
        function onShowPreviewFolderRequested(cursorPos) {
            previewWindow._cleanupShaderPrewarm();
            previewWindow._globalCursor = Qt.point(cursorPos.x, cursorPos.y);
            previewWindow._hasGlobalCursor = true;
            const screen = previewWindow._findScreenForPoint(cursorPos.x, cursorPos.y);
            if (screen)
                previewWindow._captureScreen = screen;
            previewWindow._fitToCaptureScreen();
            stage.transitionTo("condensed");
            previewWindow.visible = true;
        }
        function onHidePreviewFolderRequested(source) {
            if (previewWindow._prewarmingShader || previewWindow._deleting || previewWindow._sharing)
                return;
            deleteConfirm.dismiss();
            previewWindow.dismissFolder(source !== "" ? source : AnalyticsEvents.valSourceHotkey);
        }
        function onPreviewFolderRestackRequested() {
            if (previewWindow.visible)
                Qt.callLater(previewWindow._applyPlatformOverrides);
        }
        function onAppWindowClicked() {
            if (previewWindow._sharing || previewWindow._disabled || previewWindow._confirmingDelete)
                return;
            if (stage.state === "expanded" || stage.state === "rollover")
                stage.transitionTo("condensed");
        }
        function onProcessingOverlayCancelled() {
            if (!previewWindow._deleting)
                return;
            CaptureHistoryModel.cancelDelete();
            WindowManager.setProcessingOverlayMessage(qsTr("Cancelling..."));
        }
    }

    Connections {
        target: Application
        function onStateChanged() {
            if (Application.state === Qt.ApplicationActive || previewWindow._sharing || previewWindow._confirmingDelete)
                return;
            if (stage.state === "expanded" || stage.state === "rollover")
                stage.transitionTo("condensed");
        }
    }

    Connections {
        target: SettingsManager
        function onSaveDirectoryChanged() {
            CaptureHistoryModel.refresh();
        }
    }

    // ------------------------------------------------------------------ screens
    // The screen the folder stands on (the primary screen while it has none yet), and the
    // screen under a point or a capture.
    function _captureScreenOrPrimary() {
        if (_captureScreen)
            return _captureScreen;
        // Qt.application is gone while the engine is torn down at quit, when bindings still run.
        const screens = Qt.application ? Qt.application.screens : [];
        return screens.length > 0 ? screens[0] : null;
    }

    function _findScreenForPoint(px, py) {
        const screens = Qt.application.screens;
        for (let i = 0; i < screens.length; ++i) {
            const s = screens[i];
            const sx = s.virtualX !== undefined ? s.virtualX : 0;
            const sy = s.virtualY !== undefined ? s.virtualY : 0;
            if (px >= sx && px < sx + s.width && py >= sy && py < sy + s.height)
                return s;
        }
        return screens.length > 0 ? screens[0] : null;
    }

    function _findScreenForGeometry(geom) {
        return _findScreenForPoint(geom.x + geom.width / 2, geom.y + geom.height / 2);
    }

    function _captureScreenRect() {
        const s = _captureScreenOrPrimary();
        if (!s)
            return Qt.rect(0, 0, 0, 0);
        return Qt.rect(s.virtualX !== undefined ? s.virtualX : 0, s.virtualY !== undefined ? s.virtualY : 0, s.width, s.height);
    }

    // ------------------------------------------------------------------ following the cursor
    function _fitToCaptureScreen() {
        const s = _captureScreenOrPrimary();
        if (!s)
            return;
        const r = _captureScreenRect();
        previewWindow.setGeometry(r.x, r.y, r.width, r.height);
        _applyPlatformOverrides();
        if (!_initialGeometryApplied)
            _initialGeometryApplied = true;
    }

    // Not while the warp warms up off-screen either: a hop would show that hidden run's window,
    // fitted to the cursor's screen, to the user.
    function _followCursorIfIdle() {
        if (!_hasGlobalCursor || _warpPlaying || _disabled || _confirmingDelete || _prewarmingShader)
            return;
        if (stage.state !== "condensed" && stage.state !== "expanded")
            return;
        const screen = _findScreenForPoint(_globalCursor.x, _globalCursor.y);
        if (!screen || screen === _captureScreen)
            return;
        if (visible) {
            monitorFadeTransition.pendingScreen = screen;
            monitorFadeTransition.restart();
        } else {
            _captureScreen = screen;
            _fitToCaptureScreen();
        }
    }

    Timer {
        id: cursorFollowDebounce
        interval: 60
        onTriggered: previewWindow._followCursorIfIdle()
    }

    SequentialAnimation {
        id: monitorFadeTransition
        property var pendingScreen: null
        NumberAnimation {
            target: stage
            property: "opacity"
            to: 0
            duration: 70
            easing.type: Easing.OutCubic
        }
        ScriptAction {
            script: {
                if (!monitorFadeTransition.pendingScreen)
                    return;
                previewWindow.visible = false;
                previewWindow._captureScreen = monitorFadeTransition.pendingScreen;
                monitorFadeTransition.pendingScreen = null;
                previewWindow._fitToCaptureScreen();
                previewWindow.visible = true;
            }
        }
        NumberAnimation {
            target: stage
            property: "opacity"
            to: previewWindow._disabled ? previewWindow._disabledOpacity : 1.0
            duration: 110
            easing.type: Easing.InCubic
        }
        onStopped: stage.opacity = Qt.binding(() => previewWindow._disabled ? previewWindow._disabledOpacity : 1.0)
    }

    onScreenChanged: dpiRefitTimer.restart()
    Timer {
        id: dpiRefitTimer
        interval: 80
        onTriggered: {
            if (!previewWindow.visible || previewWindow._prewarmingShader)
                return;
            const s = previewWindow._captureScreen;
            Logger.debug("PreviewFolder", "hopSettle: win " + Math.round(previewWindow.x) + "," + Math.round(previewWindow.y) + " " + Math.round(previewWindow.width) + "x" + Math.round(previewWindow.height) + " chromeBaseY=" + Math.round(previewWindow.chromeBaseY) + " chromeY=" + Math.round(chrome.y) + " chromeX=" + Math.round(chrome.x) + " captureScreen=" + (s ? Math.round(s.width) + "x" + Math.round(s.height) : "null") + " attachedDpr=" + Math.round(previewWindow.screen ? previewWindow.screen.devicePixelRatio : 1));
            if (s && (Math.round(previewWindow.width) !== Math.round(s.width) || Math.round(previewWindow.height) !== Math.round(s.height))) {
                Logger.debug("PreviewFolder", "hopSettle: logical size mismatch - refitting");
                previewWindow._fitToCaptureScreen();
            }
            LinuxAbsentFeatures.fitWindowToItsMonitorNative(previewWindow);
            previewWindow._reshape();
        }
    }

    Connections {
        target: previewWindow._captureScreen
        ignoreUnknownSignals: true
        function onGeometryChanged() {
            previewWindow._fitToCaptureScreen();
        }
        function onVirtualGeometryChanged() {
            previewWindow._fitToCaptureScreen();
        }
    }

    // ------------------------------------------------------------------ the capture warp
    // A new capture's flight into the folder: the captured region warps from where it was taken
    // onto the top card's slot while the folder fades in, and the folder gives a small bump when
    // it lands. A window shaped to what it shows cannot blend a flight over the screen: there the
    // capture lands at once.
    readonly property url _warpOverlayUrl: "qrc:/qt/qml/com/bramblecove/components/ui/components/CaptureWarpOverlay.qml"

    function _playWarp(document, captureSource) {
        if (!document || !document.captureModel)
            return;
        if (_shapedToContent) {
            _topCardRevealed = true;
            chrome.opacity = 1;
            Qt.callLater(_onWarpLanded);
            return;
        }
        let selection = (captureSource && captureSource.width > 0 && captureSource.height > 0) ? captureSource : document.captureModel.selectionMask;
        if (!selection || !(selection.width > 0) || !(selection.height > 0)) {
            Logger.warn("PreviewFolder", "_playWarp: empty selection: " + JSON.stringify(selection));
            return;
        }
        // The top card's slot as the cards roll over, and the selection fitted inside it.
        const bodyBottom = chromeBaseY + Math.round(folderBodyBottomFrac * folderHeight);
        const cardX = chromeBaseX + _cardRelX(rolloverCardRelX);
        const cardY = (chromeBaseY + bodyBottom) / 2 - cardHeight / 2;
        const sourceAspect = selection.width / selection.height;
        let w, h;
        if (sourceAspect > cardWidth / cardHeight) {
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
        warpLoader.setSource(_warpOverlayUrl, {
            sourceImagePath: "image://capturehistory/" + encodeURIComponent(path),
            sourceRect: Qt.rect(selection.x, selection.y, selection.width, selection.height),
            nativeSourceRect: Qt.rect(0, 0, 0, 0),
            targetRect: Qt.rect(cardX + (cardWidth - w) / 2, cardY + (cardHeight - h) / 2, w, h),
            cardRect: Qt.rect(cardX, cardY, cardWidth, cardHeight),
            windowOrigin: Qt.point(0, 0),
            anchorCorner: SettingsManager.previewFolderCorner
        });
        const overlay = warpLoader.item as CaptureWarpOverlay;
        if (!overlay)
            return;
        _warpPlaying = true;
        overlay.finished.connect(_onWarpLanded);
        overlay.play();
        topCardRevealTimer.restart();
        chromeRevealAnim.restart();
    }

    // The warp has landed: the cards slide into the stack and the folder recoils as they do.
    function _onWarpLanded() {
        _warpPlaying = false;
        warpLoader.source = "";
        stage.transitionTo("condensed");
        _settleNotifyPending = true;
        chromeBumpAnim.restart();
        CaptureHistoryModel.refresh();
    }

    Timer {
        id: topCardRevealTimer
        interval: previewWindow._topCardRevealAtMs
        onTriggered: previewWindow._topCardRevealed = true
    }

    NumberAnimation {
        id: chromeRevealAnim
        target: chrome
        property: "opacity"
        from: 0
        to: 1
        duration: previewWindow._warpDurationMs
        easing.type: Easing.OutCubic
    }

    SequentialAnimation {
        id: chromeBumpAnim
        PauseAnimation {
            duration: 260
        }
        NumberAnimation {
            target: previewWindow
            property: "_chromeBumpX"
            from: 0
            to: previewWindow._mirrored ? 4 : -4
            duration: 80
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: previewWindow
            property: "_chromeBumpX"
            to: 0
            duration: 240
            easing.type: Easing.OutCubic
        }
        onFinished: {
            if (!previewWindow._settleNotifyPending)
                return;
            previewWindow._settleNotifyPending = false;
            Logger.debug("PreviewFolder", "Capture settled in the folder");
            WindowManager.notifyCaptureRevealSettled();
        }
    }

    // ------------------------------------------------------------------ actions
    // Copy, save and share work on the capture drawn anew at full resolution, as the editor
    // exports it; a share holds the folder open until the picker closes.
    function _record(name, properties) {
        const segmentation = properties || {};
        segmentation[AnalyticsEvents.keySource] = segmentation[AnalyticsEvents.keySource] || AnalyticsEvents.valSourcePreviewFolder;
        AnalyticsService.recordEvent(name, segmentation);
    }

    // The user's closing of the folder: its close button, or a hide request.
    function dismissFolder(source) {
        const props = {};
        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valDismissFolder;
        props[AnalyticsEvents.keySource] = source;
        _record(AnalyticsEvents.uiAction, props);
        previewWindow.visible = false;
        WindowManager.destroyPreviewFolderWindow();
    }

    function _endSharing() {
        _sharing = false;
        _sharingCardIndex = -1;
    }

    // Any click that reaches the folder means the share menu has closed.
    function _endShareFreeze() {
        if (_sharing)
            _endSharing();
    }

    function _displayNameFor(path) {
        if (!path)
            return "";
        const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
        const name = path.substring(cut + 1);
        const dot = name.lastIndexOf(".");
        return dot > 0 ? name.substring(0, dot) : name;
    }

    // Deletes one capture, or every capture when `path` is empty, asking first when the
    // settings say so. A capture is named by its path, never its row: rows shift as captures land.
    function _requestDelete(path, displayName) {
        const behavior = SettingsManager.deleteBehavior;
        if (behavior === SettingsManager.AskEveryTime) {
            deleteConfirm.ask(path, displayName);
            return;
        }
        deleteConfirm.targetPath = path;
        _runDelete(behavior === SettingsManager.MoveToTrashWithoutAsking ? CaptureHistoryModel.MoveToTrash : CaptureHistoryModel.DeletePermanently);
        deleteConfirm.targetPath = "";
    }

    // Deletes what the confirmation names: one capture, or all of them when its path is empty.
    function _runDelete(disposition) {
        const path = deleteConfirm.targetPath;
        _pendingDeleteWasAll = path === "";
        _pendingDeleteWasTrash = disposition === CaptureHistoryModel.MoveToTrash;
        if (_pendingDeleteWasAll)
            CaptureHistoryModel.deleteAllCaptures(disposition);
        else
            CaptureHistoryModel.deleteCapture(path, disposition);
    }

    Connections {
        target: ExportManager
        function onDocumentRendered(context, tempPath) {
            if (!tempPath)
                return;
            if (context.action === "copy") {
                ExportManager.copyImageFile(tempPath);
            } else if (context.action === "save") {
                previewWindow._pendingSaveSource = tempPath;
                // In the save folder, with no name suggested.
                saveAsDialog.openIn(SettingsManager.saveDirectoryUrl, "");
            } else if (context.action === "share") {
                // Lowers the folder beneath the picker before it opens.
                previewWindow._sharing = true;
                ShareManager.showSharePanel(tempPath, previewWindow, Qt.point(context.x, context.y));
            }
        }
    }

    // A share ends however the picker closes.
    Connections {
        target: ShareManager
        function onShareCompleted(service) {
            previewWindow._endShareFreeze();
        }
        function onShareCancelled() {
            previewWindow._endShareFreeze();
        }
        function onShareFailed(error) {
            previewWindow._endShareFreeze();
        }
    }

    Connections {
        target: CaptureHistoryModel
        function onDeleteStarted(count) {
            previewWindow._deleting = true;
            WindowManager.showProcessingOverlay(previewWindow._captureScreenRect(), count === 1 ? qsTr("Deleting capture...") : qsTr("Deleting captures..."), true);
        }
        function onDeleteFinished(deleted, failed, cancelled) {
            previewWindow._deleting = false;
            WindowManager.hideProcessingOverlay();
            const props = {};
            props[AnalyticsEvents.keyAction] = previewWindow._pendingDeleteWasAll ? AnalyticsEvents.valDeleteAllCaptures : AnalyticsEvents.valDeleteCapture;
            props[AnalyticsEvents.keyType] = previewWindow._pendingDeleteWasTrash ? AnalyticsEvents.valMoveToTrash : AnalyticsEvents.valDeletePermanently;
            props[AnalyticsEvents.keyCount] = String(deleted);
            previewWindow._record(AnalyticsEvents.uiAction, props);
        }
    }

    SaveFileDialog {
        id: saveAsDialog
        objectName: "previewFolderSaveAsDialog"
        title: qsTr("Save Image As")
        defaultSuffix: "jpg"
        nameFilters: ExportManager.supportedFormats().map(f => f + " Files (*." + f.toLowerCase() + ")")
        onAccepted: {
            if (previewWindow._pendingSaveSource !== "" && selectedFile.toString() !== "") {
                // Qt's own panel hands back a name typed without an extension as it stands: the
                // default suffix is added here, and the format read from the file's name alone
                // (a "." in a folder's name is no extension).
                let text = selectedFile.toString();
                const name = text.substring(text.lastIndexOf("/") + 1);
                if (name.lastIndexOf(".") <= 0)
                    text += "." + defaultSuffix;
                const props = {};
                props[AnalyticsEvents.keyFormat] = text.substring(text.lastIndexOf(".") + 1).toLowerCase();
                previewWindow._record(AnalyticsEvents.imageExported, props);
                ExportManager.saveImageFileAs(previewWindow._pendingSaveSource, text);
            }
            previewWindow._pendingSaveSource = "";
        }
        onRejected: previewWindow._pendingSaveSource = ""
    }

    // The delete confirmation lives in a window of its own, which takes the keyboard: the
    // folder's window never does. It asks about one capture, or about all of them when the path
    // is empty; it stays up until the dialog closes.
    Window {
        id: deleteConfirm
        title: "__quillora_delete_confirm__"
        color: "transparent"
        visible: false
        width: Theme.s(560)
        height: Theme.s(320)
        minimumWidth: width
        maximumWidth: width
        minimumHeight: height
        maximumHeight: height
        flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint

        property string targetPath: ""
        property string targetName: ""

        function ask(path, displayName) {
            targetPath = path;
            targetName = displayName || "";
            previewWindow._confirmingDelete = true;
            // The cursor decides the screen, not the folder's: the trash button was just clicked there.
            const cursor = PlatformWindows.cursorPosition();
            const screen = previewWindow._findScreenForPoint(cursor.x, cursor.y) || previewWindow._captureScreenOrPrimary();
            if (screen) {
                const sx = screen.virtualX !== undefined ? screen.virtualX : 0;
                const sy = screen.virtualY !== undefined ? screen.virtualY : 0;
                x = sx + Math.round((screen.width - width) / 2);
                y = sy + Math.round((screen.height - height) / 2);
            }
            // Before the first show, which decides where the window belongs.
            _applyPlatformOverrides();
            visible = true;
            confirmPopup.open();
            raise();
            requestActivate();
            confirmPopup.forceActiveFocus();
            Logger.debug("PreviewFolder", "deleteConfirm shown: " + PlatformWindows.describeWindowPlacement(deleteConfirm));
        }

        function _applyPlatformOverrides() {
            PlatformWindows.applyWindowRole(deleteConfirm, PlatformWindows.WindowRole.FloatingDialog);
        }

        function dismiss() {
            if (confirmPopup.opened)
                confirmPopup.close();
            visible = false;
            targetPath = "";
            targetName = "";
            previewWindow._confirmingDelete = false;
        }

        // While it asks, pinned images leave the level above every window of ours.
        onVisibleChanged: {
            if (visible)
                _applyPlatformOverrides();
            PlatformWindows.setPromptShown(deleteConfirm, visible);
        }

        WindowShape {
            window: deleteConfirm
            items: [confirmPopup.background]
        }

        ConfirmDialog {
            id: confirmPopup
            modal: false
            title: deleteConfirm.targetPath === "" ? qsTr("Delete all captures?") : qsTr("Delete this capture?")
            message: deleteConfirm.targetPath === "" ? qsTr("Are you sure you want to delete every capture in this folder?") : qsTr("Are you sure you want to delete “%1”?").arg(deleteConfirm.targetName)
            detailText: deleteConfirm.targetPath === "" ? CaptureHistoryModel.saveDirectory : ""
            saveText: qsTr("Move to Trash")
            confirmText: qsTr("Delete")
            cancelText: qsTr("Cancel")
            destructive: true
            showDontAskAgain: true

            onSaved: {
                if (dontAskAgain)
                    SettingsManager.deleteBehavior = SettingsManager.MoveToTrashWithoutAsking;
                previewWindow._runDelete(CaptureHistoryModel.MoveToTrash);
                close();
            }
            onConfirmed: {
                if (dontAskAgain)
                    SettingsManager.deleteBehavior = SettingsManager.DeletePermanentlyWithoutAsking;
                previewWindow._runDelete(CaptureHistoryModel.DeletePermanently);
            }
            onCancelled: deleteConfirm.dismiss()
        }
    }

    // ------------------------------------------------------------------ the stage
    RecentCapturesProxyModel {
        id: visibleCaptures
        sourceModel: CaptureHistoryModel
        maxRows: previewWindow.expandedCardCount
    }

    Item {
        id: stage
        objectName: "previewFolderStage"
        anchors.fill: parent
        state: "condensed"
        property string _lastState: "condensed"
        readonly property bool _fanMotion: state === "expanded" || (state === "condensed" && _lastState === "expanded")
        readonly property bool _uiHovered: previewWindow._globalHovered
        // Cards snap rather than animate before the first fit, through a monitor hop, and while
        // a batch delete renumbers them chunk by chunk.
        readonly property bool _animate: previewWindow._initialGeometryApplied && !monitorFadeTransition.running && !previewWindow._deleting
        opacity: previewWindow._disabled ? previewWindow._disabledOpacity : 1.0
        Behavior on opacity {
            enabled: !monitorFadeTransition.running
            NumberAnimation {
                duration: 180
                easing.type: Easing.OutCubic
            }
        }
        enabled: !previewWindow._disabled && !previewWindow._deleting

        function transitionTo(newState) {
            if (newState === state)
                return;
            _lastState = state;
            state = newState;
        }

        function collapseFromExpanded() {
            if (state !== "expanded")
                return;
            transitionTo(previewWindow._globalHovered ? "rollover" : "condensed");
        }

        on_UiHoveredChanged: {
            if (_uiHovered && state === "condensed")
                transitionTo("rollover");
            else if (!_uiHovered && state === "rollover")
                transitionTo("condensed");
        }

        onStateChanged: {
            if (state !== "condensed" || previewWindow._disabled || _lastState === "expanded" || !previewWindow._hasGlobalCursor)
                return;
            if (!previewWindow._inside(previewWindow._globalCursor, previewWindow._hoverRect))
                return;
            Qt.callLater(() => {
                if (stage.state === "condensed")
                    stage.transitionTo("rollover");
            });
        }

        MouseArea {
            id: backdrop
            z: 0
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            propagateComposedEvents: true
            onClicked: mouse => {
                previewWindow._endShareFreeze();
                if (stage.state === "expanded")
                    stage.collapseFromExpanded();
                else
                    mouse.accepted = false;
            }
        }

        Item {
            id: cardClipper
            z: 100
            x: 0
            y: 0
            width: previewWindow._screenLogicalW
            height: previewWindow._screenLogicalH

            Repeater {
                id: cardStack
                model: visibleCaptures

                // A card in its slot for the folder's state: tucked into the folder, slid out on
                // hover, or fanned up the screen, moving between them with a little overshoot.
                PreviewFolderCard {
                    id: card

                    required property int index
                    required property string path
                    required property int frameCount
                    required property string loadError

                    readonly property real baseY: (previewWindow.chromeBaseY + previewWindow.chromeBaseY + Math.round(previewWindow.folderBodyBottomFrac * previewWindow.folderHeight)) / 2 - previewWindow.cardHeight / 2
                    readonly property real condensedX: previewWindow.chromeBaseX + previewWindow._cardRelX(previewWindow.condensedCardRelX)
                    readonly property real rolloverX: previewWindow.chromeBaseX + previewWindow._cardRelX(previewWindow.rolloverCardRelX)
                    readonly property real expandedX: previewWindow.chromeBaseX + previewWindow._cardRelX(previewWindow.expandedCardRelX(index))
                    readonly property real expandedY: baseY - index * previewWindow.expandedYStep

                    width: previewWindow.cardWidth
                    height: previewWindow.cardHeight
                    capturePath: path
                    captureIndex: index
                    cardIndex: index
                    captureFrameCount: frameCount
                    captureError: loadError
                    hoverUiActive: stage.state === "rollover" || stage.state === "expanded"
                    globalCursor: previewWindow._globalCursor
                    hasGlobalCursor: previewWindow._hasGlobalCursor
                    windowOriginX: previewWindow.x
                    windowOriginY: previewWindow.y
                    mapRoot: stage
                    hoveredIndex: previewWindow._topHoveredCardIndex
                    visible: index < previewWindow.expandedCardCount
                    loadEnabled: index < previewWindow.expandedCardCount
                    z: 100 - index
                    transformOrigin: Item.Center

                    x: stage.state === "expanded" ? expandedX : stage.state === "condensed" ? condensedX : rolloverX
                    y: stage.state === "expanded" ? expandedY : baseY
                    rotation: stage.state === "expanded" ? (previewWindow._mirrored ? -1 : 1) * index * previewWindow.expandedRotationStep : (index === 0 ? 0 : Math.sin(index * 543.21 + 7.13) * 11)
                    opacity: stage.state === "incoming" ? (index === 0 && previewWindow._topCardRevealed ? 1 : 0) : 1

                    Behavior on x {
                        enabled: stage._animate
                        NumberAnimation {
                            readonly property bool unfolding: stage.state === "condensed" && stage._lastState !== "expanded"
                            duration: 260
                            easing.type: unfolding ? Easing.InBack : stage._fanMotion ? Easing.OutBack : Easing.OutCubic
                            easing.overshoot: unfolding ? 1.7 : 1.0
                        }
                    }
                    Behavior on y {
                        enabled: stage._animate
                        NumberAnimation {
                            duration: 260
                            easing.type: stage._fanMotion ? Easing.OutBack : Easing.OutCubic
                            easing.overshoot: 1.0
                        }
                    }
                    Behavior on rotation {
                        enabled: stage._animate
                        NumberAnimation {
                            duration: 240
                            easing.type: stage._fanMotion ? Easing.OutBack : Easing.OutCubic
                            easing.overshoot: 1.0
                        }
                    }
                    Behavior on opacity {
                        NumberAnimation {
                            duration: 180
                            easing.type: Easing.OutQuad
                        }
                    }

                    onClicked: {
                        previewWindow._endShareFreeze();
                        if (stage.state !== "expanded")
                            stage.transitionTo("expanded");
                    }
                    // A double-click on a card of the fan opens it in the editor.
                    onDoubleClicked: {
                        if (stage.state !== "expanded" || card.previewUnavailable)
                            return;
                        const props = {};
                        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valEdit;
                        previewWindow._record(AnalyticsEvents.uiAction, props);
                        previewWindow._endShareFreeze();
                        WindowManager.openDocumentOnScreen(card.capturePath, previewWindow._captureScreenRect());
                    }

                    // Shown over the hovered card, and over the card whose share picker is open.
                    PreviewFolderActionBar {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Theme.s(7)
                        visible: (card.isHovered || (previewWindow._sharing && previewWindow._sharingCardIndex === card.index)) && (stage.state === "rollover" || stage.state === "expanded")
                        opacity: visible ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 120
                            }
                        }
                        captureError: card.captureError
                        previewAvailable: !card.previewUnavailable
                        globalCursor: card.globalCursor
                        hasGlobalCursor: card.hasGlobalCursor
                        windowOriginX: card.windowOriginX
                        windowOriginY: card.windowOriginY
                        mapRoot: card.mapRoot

                        onEditRequested: {
                            previewWindow._endShareFreeze();
                            WindowManager.openDocumentOnScreen(card.capturePath, previewWindow._captureScreenRect());
                        }
                        onCopyRequested: {
                            previewWindow._endShareFreeze();
                            ExportManager.renderDocumentToTempAsync(card.capturePath, {
                                action: "copy"
                            });
                        }
                        onSaveRequested: {
                            previewWindow._endShareFreeze();
                            ExportManager.renderDocumentToTempAsync(card.capturePath, {
                                action: "save"
                            });
                        }
                        onShareRequested: pos => {
                            previewWindow._sharingCardIndex = card.index;
                            ExportManager.renderDocumentToTempAsync(card.capturePath, {
                                action: "share",
                                x: pos.x,
                                y: pos.y
                            });
                        }
                        onDeleteRequested: {
                            previewWindow._endShareFreeze();
                            previewWindow._requestDelete(card.capturePath, previewWindow._displayNameFor(card.capturePath));
                        }
                        onRevealRequested: CaptureHistoryModel.revealInFinder(card.captureIndex)
                    }
                }
            }
        }

        // Hosts the capture warp's overlay while a warp plays.
        Loader {
            id: warpLoader
            z: 199
            anchors.fill: parent
            asynchronous: false
        }

        PreviewFolderChrome {
            id: chrome
            z: 200
            width: previewWindow.folderWidth
            height: previewWindow.folderHeight
            x: previewWindow.chromeBaseX + previewWindow._chromeBumpX
            y: previewWindow.chromeBaseY
            mirrored: previewWindow._mirrored
            captureCount: CaptureHistoryModel.count
            // Captures listed before any of their files is written have no size to show yet.
            sizeText: CaptureHistoryModel.count > 0 && CaptureHistoryModel.totalBytes === 0 ? "" : CaptureHistoryModel.totalSizeText
            opacity: stage.state === "incoming" ? 0 : 1
            Behavior on opacity {
                NumberAnimation {
                    duration: 220
                    easing.type: Easing.OutCubic
                }
            }

            onOpenFolderRequested: {
                const props = {};
                props[AnalyticsEvents.keyAction] = AnalyticsEvents.valRevealInFinder;
                previewWindow._record(AnalyticsEvents.viewAction, props);
                CaptureHistoryModel.openSaveDirectory();
                if (stage.state === "expanded" || stage.state === "rollover")
                    stage.transitionTo("condensed");
            }
            onDeleteAllRequested: previewWindow._requestDelete("", "")

            // Takes the press for itself: the cards lie below the folder where it covers them,
            // and a press on the folder must not reach a card's buttons hidden under it.
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: {
                    if (chrome.openFolderHovered || chrome.deleteAllHovered || dismissBtn._hovered)
                        return;
                    if (stage.state === "expanded")
                        stage.collapseFromExpanded();
                    else if (stage.state === "condensed" || stage.state === "rollover")
                        stage.transitionTo("expanded");
                }
            }
        }

        // The close button on the folder's outer top corner. Its hover comes from the global
        // cursor, as the folder's does.
        Rectangle {
            id: dismissBtn
            objectName: "previewFolderDismiss"
            z: 300
            x: previewWindow._mirrored ? chrome.x + chrome.width - Theme.s(7) - width : chrome.x + Theme.s(7)
            y: chrome.y - Theme.s(7)
            width: Theme.s(17)
            height: width
            radius: width / 2

            readonly property bool _hovered: {
                if (!previewWindow._hasGlobalCursor)
                    return false;
                const lx = previewWindow._globalCursor.x - previewWindow.x - x;
                const ly = previewWindow._globalCursor.y - previewWindow.y - y;
                return lx >= 0 && lx <= width && ly >= 0 && ly <= height;
            }
            visible: stage.state !== "incoming" && !previewWindow._confirmingDelete && (stage._uiHovered || stage.state === "expanded")
            opacity: visible ? 1 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: 120
                }
            }
            color: Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, _hovered ? 0.85 : 0.70)
            border.width: 1
            border.color: Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, 0.90)

            Repeater {
                model: [45, -45]
                Rectangle {
                    required property int modelData
                    anchors.centerIn: parent
                    width: Theme.s(9)
                    height: 1
                    color: Theme.colors.foreground
                    rotation: modelData
                }
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onClicked: previewWindow.dismissFolder(AnalyticsEvents.valSourcePreviewFolder)
            }
        }
    }

    BoundedLayer {
        id: dimmedStage
        item: stage
        active: previewWindow._disabled
        opacity: stage.opacity
        bounds: {
            if (warpLoader.item)
                return Qt.rect(0, 0, previewWindow.width, previewWindow.height);
            const fanHeight = previewWindow.fanLift;
            const fanWidth = previewWindow.expandedMaxXOffset;
            const margin = Theme.s(48) + Math.max(fanWidth, fanHeight) * 0.125;
            const span = previewWindow._mirrorSpan(-margin, previewWindow.folderWidth + previewWindow.cardWidth + fanWidth + margin);
            const left = Math.max(0, Math.floor(previewWindow.chromeBaseX + span[0]));
            const top = Math.max(0, Math.floor(previewWindow.chromeBaseY - fanHeight - margin));
            const right = Math.min(previewWindow.width, Math.ceil(previewWindow.chromeBaseX + span[1]));
            const bottom = Math.min(previewWindow.height, Math.ceil(previewWindow.chromeBaseY + previewWindow.folderHeight + margin));
            return Qt.rect(left, top, Math.max(1, right - left), Math.max(1, bottom - top));
        }
    }

    TapHandler {
        id: disabledClickCatcher
        enabled: previewWindow._disabled && !WindowManager.editorActive
        onTapped: WindowManager.showWindow(WindowManager.Editor)
    }
}
