import QtQuick
import QtQuick.Window
import com.bramblecove.components

// The capture overlay: one transparent window over the whole screen under the cursor on which
// the user drags out a region or picks a window. Loaded once and reused for every capture; the
// capture routine hands it the document and the mode and shows it. Every action is tied to the
// capture-lifecycle generation it was started for.
Window {
    id: captureWindow

    visible: false
    color: "transparent"
    // Override-redirect on X11 (no window manager decoration, above everything, on every desktop).
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint | (Qt.platform.os === "linux" ? Qt.BypassWindowManagerHint : 0)
    title: "__quillora_capture__"

    property Document document: null
    property int captureMode: EditorTypes.CaptureMode.Region
    property bool nativeCaptureInputActive: false
    readonly property CaptureModel captureModel: document ? document.captureModel : null

    property double sessionGeneration: 0
    property double countdownGeneration: 0

    // What the mode is, from the capture modes' table.
    readonly property captureModeEntry modeTraits: CaptureModes.traits(captureMode)
    readonly property bool isRegionMode: modeTraits.target === CaptureModes.Target.Region
    readonly property bool isWindowMode: modeTraits.target === CaptureModes.Target.Window
    // A screen in the overlay: the countdown of a delayed screen capture over the whole screen.
    readonly property bool isScreenMode: modeTraits.target === CaptureModes.Target.Screen && modeTraits.start === CaptureModes.Start.Overlay
    readonly property bool canFreeze: modeTraits.canFreeze

    readonly property size captureScreenSize: {
        if (!captureModel || mouseAreaComponent.currentScreenIndex < 0)
            return Qt.size(width, height);
        var geometry = captureModel.getScreenGeometryForIndex(mouseAreaComponent.currentScreenIndex);
        return Qt.size(geometry.width, geometry.height);
    }
    readonly property bool freezeEngaged: captureModel !== null && (captureModel.frozen || captureModel.freezePending || captureModel.spaceRefreshPending)
    readonly property real _dockClearance: {
        var generation = PlatformWindows.screenGeometryGeneration;
        var windowX = captureWindow.x;
        if (generation === undefined || windowX === undefined)
            return 0;
        var avail = PlatformWindows.screenAvailableGeometry(captureWindow);
        if (avail.width <= 0 || avail.height <= 0)
            return 0;
        return Math.max(0, (captureWindow.y + captureWindow.height) - (avail.y + avail.height));
    }

    property var hoveredWindow: null
    property var visibleRegionRects: []
    property rect pendingDelayedRect: Qt.rect(0, 0, 0, 0)
    property var pendingDelayedWindow: null
    property bool delayedCapturePending: false
    property rect pendingScrollRect: Qt.rect(0, 0, 0, 0)
    property bool scrollCapturePending: false
    property bool freezeHintActive: false
    property point previewCursorPoint: Qt.point(0, 0)

    // For tests and the entry point: the selection area and the key handler.
    readonly property alias selectionArea: mouseAreaComponent
    readonly property alias keyHandler: freezeKeyHandler

    signal scrollRegionSelected(int globalX, int globalY, int width, int height, int screenIndex)

    // The capture lifecycle's phases.
    readonly property QtObject phase: QtObject {
        readonly property int choosing: 1
        readonly property int dragging: 2
        readonly property int countdown: 3
        readonly property int scrolling: 4
        readonly property int committing: 5
    }

    function acceptsSession(generation) {
        return captureWindow.visible && document !== null && CaptureLifecycle.active && Number(CaptureLifecycle.generation) === generation;
    }

    function transition(generation, toPhase) {
        return CaptureLifecycle.transition(generation, toPhase);
    }

    function hideAfterCapture() {
        completion.hideAfterCapture();
    }

    function updateCaptureStage() {
        var stage = scrollCapturePending ? AnalyticsEvents.valStageScrolling : delayedCapturePending ? AnalyticsEvents.valStageCountdown : AnalyticsEvents.valStageSelection;
        CaptureInitializer.setCaptureStage(stage);
    }

    function applyScreenGeometry() {
        if (!captureModel || mouseAreaComponent.currentScreenIndex < 0)
            return;
        WindowGeometry.coverScreen(captureWindow, mouseAreaComponent.currentScreenIndex);
    }

    function restoreFocusAfterPlacement(generation) {
        if (!acceptsSession(generation) || !captureModel || mouseAreaComponent.currentScreenIndex < 0)
            return;
        if (Qt.platform.os === "windows") {
            captureWindow.requestActivate();
            freezeKeyHandler.forceActiveFocus();
        }
    }

    function updateWindowGeometry() {
        applyScreenGeometry();
        Qt.callLater(restoreFocusAfterPlacement, sessionGeneration);
    }

    function _usesGlass() {
        return SettingsManager.reticleStyle === SettingsManager.Glass;
    }

    // Moves the overlay to another screen: unfreezes first (the model refuses to switch while
    // frozen) and freezes again on the new screen.
    function _moveToScreen(index) {
        mouseAreaComponent.currentScreenIndex = index;
        var refreeze = freezeEngaged;
        if (refreeze)
            captureModel.unfreeze();
        if (isRegionMode)
            captureModel.switchCaptureToScreen(index);
        updateWindowGeometry();
        if (refreeze && isRegionMode)
            captureModel.freeze();
    }

    function nativeCaptureScreenChanged(index) {
        if (!captureModel || mouseAreaComponent.selecting || delayedCapturePending || scrollCapturePending)
            return false;
        if (index === mouseAreaComponent.currentScreenIndex)
            return true;
        if (freezeEngaged && !captureModel.framesReady)
            return false;
        _moveToScreen(index);
        return true;
    }

    function cancelDelayedCapture() {
        if (!delayedCapturePending)
            return;
        WindowManager.requestCaptureCancel();
    }

    // Escape reaches the overlay only where no window registry consumes it first.
    function showFreezeHint() {
        freezeHintActive = true;
        freezeHintTimer.restart();
    }

    // Whether the screen shows through the overlay where it draws nothing (a compositing manager
    // blends it); without one the overlay draws the live screen itself, from the frames it takes.
    property bool _seenThrough: true

    function _onShown() {
        _seenThrough = PlatformDesktop.compositingManagerRunning();
        sessionGeneration = Number(CaptureLifecycle.generation);
        captureModel.setCaptureOverlayWindow(captureWindow);
        mouseAreaComponent.resetSelection();
        delayedCapturePending = false;
        pendingDelayedRect = Qt.rect(0, 0, 0, 0);
        pendingDelayedWindow = null;
        mouseAreaComponent.currentScreenIndex = captureModel.getScreenIndexAtCursor();
        updateWindowGeometry();
        // Where the pointer is from the first frame, before it moves.
        var pointer = PlatformWindows.cursorPosition();
        var screenRect = captureModel.getScreenGeometryForIndex(mouseAreaComponent.currentScreenIndex);
        mouseAreaComponent.currentPoint = Qt.point(pointer.x - screenRect.x, pointer.y - screenRect.y);
        previewCursorPoint = mouseAreaComponent.currentPoint;
        // An override-redirect window gets no focus from the window manager: take it, so that
        // the keys reach the overlay until the input session grabs the keyboard. A window made
        // never to take the focus waits for that grab instead.
        if (Qt.platform.os === "linux" && !(captureWindow.flags & Qt.WindowDoesNotAcceptFocus))
            captureWindow.requestActivate();
        freezeKeyHandler.forceActiveFocus();
        if (canFreeze)
            showFreezeHint();
        // A selection cursor also starts the native input session for this window.
        if (isScreenMode)
            CaptureUtility.restoreDefaultCursor();
        else if (isRegionMode)
            CaptureUtility.setCrosshairCursor(Screen.devicePixelRatio, captureWindow);
        else if (isWindowMode)
            CaptureUtility.setCameraCursor(Screen.devicePixelRatio, captureWindow);
        if (isScreenMode) {
            delayedCapturePending = true;
        } else if (isRegionMode) {
            var usesGlass = _usesGlass();
            var needsRollingBuffer = modeTraits.rollingBuffer;
            var generation = sessionGeneration;
            var model = captureModel;
            Qt.callLater(function () {
                if (captureWindow.acceptsSession(generation) && captureWindow.captureModel === model)
                    model.startAsyncCapture(usesGlass, needsRollingBuffer);
            });
        } else if (isWindowMode) {
            hoveredWindow = null;
        }
    }

    function _onHidden() {
        CaptureUtility.restoreDefaultCursor();
        if (captureModel && isRegionMode && captureModel.isCapturing)
            captureModel.stopAsyncCapture();
        if (freezeEngaged)
            captureModel.unfreeze();
        hoveredWindow = null;
        delayedCapturePending = false;
        pendingDelayedWindow = null;
        scrollCapturePending = false;
        pendingScrollRect = Qt.rect(0, 0, 0, 0);
        PlatformWindows.setWindowClickThrough(captureWindow, false);
        WindowGeometry.unshape(captureWindow);
        freezeHintTimer.stop();
        freezeHintActive = false;
    }

    onVisibleChanged: {
        Logger.debug("Capture", "Window visibility changed: " + visible + " mode: " + captureMode);
        if (visible && captureModel)
            _onShown();
        else
            _onHidden();
    }

    onHoveredWindowChanged: {
        if (isWindowMode && hoveredWindow && hoveredWindow.windowId !== undefined)
            visibleRegionRects = PlatformCapture.getVisibleWindowRegion(hoveredWindow.windowId);
        else
            visibleRegionRects = [];
        if (isWindowMode)
            windowHighlightCanvas.requestPaint();
    }

    onDelayedCapturePendingChanged: {
        PlatformWindows.setWindowClickThrough(captureWindow, delayedCapturePending);
        if (delayedCapturePending) {
            countdownGeneration = sessionGeneration;
            transition(sessionGeneration, phase.countdown);
            CaptureUtility.restoreDefaultCursor();
            _showTheLiveScreen();
        }
        updateCaptureStage();
    }

    // The countdown shows the screen as it is and ends on it: the still chosen on goes, and where
    // no compositing manager runs the overlay keeps only what it draws, the pending region's
    // outline (nothing for a screen or a window).
    function _showTheLiveScreen() {
        if (captureModel && captureModel.frozen)
            captureModel.unfreeze();
        const r = pendingDelayedRect;
        WindowGeometry.shapeToFrame(captureWindow, isRegionMode ? Qt.rect(Math.floor(r.x), Math.floor(r.y), Math.ceil(r.width), Math.ceil(r.height)) : Qt.rect(0, 0, 0, 0), 1);
    }

    onScrollCapturePendingChanged: {
        PlatformWindows.setWindowClickThrough(captureWindow, scrollCapturePending);
        if (scrollCapturePending) {
            transition(sessionGeneration, phase.scrolling);
            CaptureUtility.restoreDefaultCursor();
        }
        updateCaptureStage();
    }

    // The countdown reached zero: commit what the user chose before it started.
    function finishCountdown() {
        if (!delayedCapturePending || !acceptsSession(countdownGeneration) || !transition(countdownGeneration, phase.committing))
            return;
        var rect = pendingDelayedRect;
        var win = pendingDelayedWindow;
        delayedCapturePending = false;
        var model = captureModel;
        if (!model) {
            captureWindow.hide();
            return;
        }
        if (isRegionMode)
            model.setSelection(Math.trunc(rect.x + captureWindow.x), Math.trunc(rect.y + captureWindow.y), Math.trunc(rect.width), Math.trunc(rect.height));
        else if (isScreenMode)
            model.captureFullScreen();
        else if (isWindowMode && win)
            model.captureWindowById(win.windowId, win.x, win.y, win.width, win.height);
        hideAfterCapture();
    }

    CaptureCountdownWindow {
        id: pipWindow
        objectName: "countdownWindow"
        visible: captureWindow.delayedCapturePending
        color: "transparent"
        flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint | (Qt.platform.os === "linux" ? Qt.BypassWindowManagerHint : 0)
        title: captureWindow.title
        panelSize: Qt.size(Theme.s(200), Theme.s(240))
        topMargin: Theme.s(48)
        screenGeometry: captureWindow.captureModel && mouseAreaComponent.currentScreenIndex >= 0 ? captureWindow.captureModel.getScreenGeometryForIndex(mouseAreaComponent.currentScreenIndex) : Qt.rect(0, 0, 0, 0)

        onVisibleChanged: {
            if (!visible)
                return;
            PlatformWindows.excludeWindowFromCapture(pipWindow);
            PlatformWindows.setWindowZOrder(pipWindow, PlatformWindows.AboveOverlay);
            PlatformWindows.setWindowHidesOnDeactivate(pipWindow, false);
            PlatformWindows.setWindowJoinsAllSpaces(pipWindow, true);
            PlatformWindows.setWindowNonActivating(pipWindow, true);
            pipWindow.raise();
            // The overlay's own show handlers may raise it after this one ran.
            Qt.callLater(function () {
                if (pipWindow.visible)
                    PlatformWindows.setWindowZOrder(pipWindow, PlatformWindows.AboveOverlay);
            });
        }
        Component.onCompleted: PlatformWindows.recreateNativeWindowAfterHide(pipWindow)

        MouseArea {
            id: pipHover
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: captureWindow.cancelDelayedCapture()
        }

        WindowShape {
            window: pipWindow
            items: countdownFace.drawnItems
        }

        CountdownOverlay {
            id: countdownFace
            objectName: "countdown"
            anchors.fill: parent
            durationSeconds: SettingsManager.captureDelaySeconds
            running: captureWindow.delayedCapturePending && CaptureLifecycle.active
            hovered: pipHover.containsMouse
            onFinished: captureWindow.finishCountdown()
        }
    }

    CaptureCompletion {
        id: completion
        targetWindow: captureWindow
        lifecycle: CaptureLifecycle
    }

    CaptureKeyboardFocusRecovery {
        id: keyboardFocusRecovery
        objectName: "keyboardFocusRecovery"
        targetWindow: captureWindow
        focusItem: freezeKeyHandler
        acceptsSession: captureWindow.acceptsSession
        restoreNativeFocus: window => CaptureUtility.restoreKeyboardFocus(window)
        onAttempted: (generation, restored) => Logger.debug("Capture", "Keyboard focus after Space change: " + restored + " generation: " + generation)
    }

    // A change of the active desktop while choosing: a new generation on the same screen.
    Connections {
        target: CaptureLifecycle
        function onRefreshRequested(generation) {
            if (!captureWindow.visible || !captureWindow.document)
                return;
            captureWindow.sessionGeneration = Number(generation);
            mouseAreaComponent.cancelSelection();
            captureWindow.hoveredWindow = null;
            var model = captureWindow.captureModel;
            if (!model)
                return;
            mouseAreaComponent.currentScreenIndex = model.getScreenIndexAtCursor();
            captureWindow.updateWindowGeometry();
            if (captureWindow.isRegionMode) {
                model.refreshForActiveSpace(captureWindow._usesGlass(), captureWindow.modeTraits.rollingBuffer);
            } else if (captureWindow.isWindowMode) {
                var point = PlatformWindows.cursorPosition();
                var win = PlatformCapture.getWindowAtPoint(point.x, point.y);
                captureWindow.hoveredWindow = (win && win.windowId !== undefined) ? win : null;
            }
            keyboardFocusRecovery.afterSpaceChange(Number(generation));
        }
    }

    // Until the first frames arrive the selection area is disabled and sees no exit; this
    // follows the cursor to another screen meanwhile.
    Timer {
        interval: 16
        repeat: true
        running: captureWindow.visible && captureWindow.isRegionMode && captureWindow.captureModel !== null && !captureWindow.captureModel.framesReady && !captureWindow.freezeEngaged && !captureWindow.scrollCapturePending && !captureWindow.delayedCapturePending
        onTriggered: {
            var model = captureWindow.captureModel;
            if (!model)
                return;
            var idx = model.getScreenIndexAtCursor();
            if (idx < 0 || idx === mouseAreaComponent.currentScreenIndex)
                return;
            mouseAreaComponent.currentScreenIndex = idx;
            model.switchCaptureToScreen(idx);
            captureWindow.updateWindowGeometry();
        }
    }

    // The delayed screen follows the cursor during its countdown.
    Timer {
        interval: 16
        repeat: true
        running: captureWindow.delayedCapturePending && captureWindow.isScreenMode
        onTriggered: {
            var model = captureWindow.captureModel;
            if (!model)
                return;
            var idx = model.getScreenIndexAtCursor();
            if (idx < 0 || idx === mouseAreaComponent.currentScreenIndex)
                return;
            mouseAreaComponent.currentScreenIndex = idx;
            captureWindow.updateWindowGeometry();
        }
    }

    Timer {
        id: freezeHintTimer
        interval: 2500
        onTriggered: captureWindow.freezeHintActive = false
    }

    // A freeze toggle (the moment Space is pressed, and when the grab lands) shows the hint again
    // with the state it is going to.
    Connections {
        target: captureWindow.captureModel
        function onFrozenChanged() {
            captureWindow._freezeStateChanged();
        }
        function onFreezePendingChanged() {
            captureWindow._freezeStateChanged();
        }
    }

    function _freezeStateChanged() {
        if (captureWindow.visible && canFreeze)
            showFreezeHint();
    }

    // The frozen still of the screen (also what the overlay shows where windows cannot be
    // transparent).
    Image {
        id: frozenBackdrop
        x: 0
        y: 0
        width: captureWindow.captureScreenSize.width
        height: captureWindow.captureScreenSize.height
        visible: captureWindow.captureModel !== null && captureWindow.captureModel.frozen
        source: visible ? captureWindow.captureModel.frozenFrameUrl : ""
        cache: false
        smooth: false
    }

    // The live screen where it does not show through the overlay: the frames the overlay takes
    // while it is not frozen.
    Binding {
        target: captureWindow.captureModel
        property: "liveFramesWanted"
        when: !!captureWindow.captureModel
        value: !!captureWindow.captureModel && captureWindow.visible && !captureWindow._seenThrough && captureWindow.canFreeze && !captureWindow.delayedCapturePending && !captureWindow.scrollCapturePending && !captureWindow.captureModel.frozen
    }

    Image {
        id: liveBackdrop
        objectName: "liveBackdrop"
        x: 0
        y: 0
        width: captureWindow.captureScreenSize.width
        height: captureWindow.captureScreenSize.height
        visible: !frozenBackdrop.visible && captureWindow.captureModel !== null && captureWindow.captureModel.liveFramesWanted && captureWindow.captureModel.liveFrameVersion > 0
        source: visible ? "image://capture/live_frame?" + captureWindow.captureModel.liveFrameVersion : ""
        cache: false
        smooth: false
    }

    // Feeds the Glass reticle: the frozen still, or the latest live preview image.
    Image {
        id: captureFrameSource
        anchors.fill: parent
        visible: false
        cache: false
        source: {
            var model = captureWindow.captureModel;
            if (!model)
                return "";
            if (model.frozen)
                return model.frozenFrameUrl;
            return model.livePreviewVersion > 0 ? "image://capture/live_preview?" + model.livePreviewVersion : "";
        }
    }

    // The reticle of the chosen style around the selection being dragged.
    readonly property int _reticleStyle: SettingsManager.reticleStyle

    ReticleGlowEffect {
        objectName: "reticleIntelligence"
        anchors.fill: parent
        z: 1
        visible: captureWindow.isRegionMode && captureWindow._reticleStyle === SettingsManager.Intelligence
        active: mouseAreaComponent.selecting
        selectionBounds: mouseAreaComponent.currentSelection
    }

    RainbowReticle {
        objectName: "reticleRainbow"
        anchors.fill: parent
        z: 1
        visible: captureWindow.isRegionMode && captureWindow._reticleStyle === SettingsManager.Rainbow && mouseAreaComponent.selecting
        selectionBounds: mouseAreaComponent.currentSelection
    }

    SimpleReticle {
        objectName: "reticleSimple"
        anchors.fill: parent
        z: 1
        visible: captureWindow.isRegionMode && captureWindow._reticleStyle === SettingsManager.Simple && mouseAreaComponent.selecting
        selectionBounds: mouseAreaComponent.currentSelection
    }

    GlassReticle {
        objectName: "reticleGlass"
        anchors.fill: parent
        z: 1
        visible: captureWindow.isRegionMode && captureWindow._reticleStyle === SettingsManager.Glass && mouseAreaComponent.selecting
        selectionBounds: mouseAreaComponent.currentSelection
        sourceItem: captureFrameSource
    }

    // The window under the pointer, over its uncovered parts only: adjoining parts show no seam.
    // It has a size only while it shows: a canvas paints itself again whenever it is resized,
    // hidden or not, and at the overlay's size that is a full-screen image cleared on every
    // show of a region capture.
    Canvas {
        id: windowHighlightCanvas
        objectName: "windowHighlightCanvas"
        width: visible ? parent.width : 0
        height: visible ? parent.height : 0
        z: 2
        visible: captureWindow.isWindowMode && !captureWindow.delayedCapturePending
        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            var win = captureWindow.hoveredWindow;
            if (!win || win.windowId === undefined)
                return;
            var rects = captureWindow.visibleRegionRects;
            if (!rects || rects.length === 0)
                rects = [
                    {
                        x: win.x,
                        y: win.y,
                        width: win.width,
                        height: win.height
                    }
                ];
            ctx.fillStyle = ColorUtil.alpha(Theme.colors.accent, 0.3);
            for (var i = 0; i < rects.length; ++i) {
                var r = rects[i];
                ctx.fillRect(r.x - captureWindow.x, r.y - captureWindow.y, r.width, r.height);
            }
        }
        Connections {
            target: Theme
            function onCurrentThemeChanged() {
                if (windowHighlightCanvas.visible)
                    windowHighlightCanvas.requestPaint();
            }
        }
    }

    // The hovered window's application and title, just below the window.
    Rectangle {
        id: windowLabel
        objectName: "windowLabel"
        z: 3
        visible: windowHighlightCanvas.visible && captureWindow.hoveredWindow !== null && captureWindow.hoveredWindow.windowId !== undefined
        readonly property var win: captureWindow.hoveredWindow
        x: win ? (win.x - captureWindow.x) + (win.width - width) / 2 : 0
        y: win ? (win.y - captureWindow.y) + win.height + 4 : 0
        width: windowLabelText.implicitWidth + 16
        height: windowLabelText.implicitHeight + 8
        radius: 4
        color: ColorUtil.alpha(Theme.colors.background, 0.87)
        Text {
            id: windowLabelText
            anchors.centerIn: parent
            color: Theme.colors.foreground
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
            readonly property var win: captureWindow.hoveredWindow
            readonly property string appName: win && win.appName ? win.appName : ""
            readonly property string title: win && win.title ? win.title : ""
            text: appName !== "" && title !== "" ? appName + " — " + title : (appName !== "" ? appName : title)
        }
    }

    // The miniature of the screen with the pointer or the selection, parked in the first slot
    // clear of them: upper middle, upper right, upper left, lower right, lower left.
    CapturePreview {
        id: capturePreview
        objectName: "capturePreview"
        z: 2
        screenSize: captureWindow.captureScreenSize
        cursorPoint: captureWindow.previewCursorPoint
        selection: mouseAreaComponent.currentSelection
        selecting: mouseAreaComponent.selecting
        previewSource: {
            var model = captureWindow.captureModel;
            if (!model)
                return "";
            if (model.frozen)
                return model.frozenFrameUrl;
            return model.liveThumbnailVersion > 0 ? "image://capture/live_thumb?" + model.liveThumbnailVersion : "";
        }

        readonly property bool _shouldShow: captureWindow.visible && captureWindow.isRegionMode && !captureWindow.delayedCapturePending && !captureWindow.scrollCapturePending
        readonly property real _margin: Theme.s(24)
        readonly property real _topY: Theme.s(48)
        readonly property real _bottomY: captureWindow.height - height - _margin - captureWindow._dockClearance
        readonly property rect _avoid: mouseAreaComponent.selecting ? mouseAreaComponent.currentSelection : Qt.rect(captureWindow.previewCursorPoint.x - _margin, captureWindow.previewCursorPoint.y - _margin, 2 * _margin, 2 * _margin)
        // From the window's size and the display's own only, never its current place, which
        // would make it oscillate at a slot's edge.
        readonly property point _slot: {
            var w = width;
            var h = height;
            var slots = [Qt.point((captureWindow.width - w) / 2, _topY), Qt.point(captureWindow.width - w - _margin, _topY), Qt.point(_margin, _topY), Qt.point(captureWindow.width - w - _margin, _bottomY), Qt.point(_margin, _bottomY)];
            if (w <= 0 || h <= 0)
                return slots[0];
            var a = _avoid;
            for (var i = 0; i < slots.length; ++i) {
                var p = slots[i];
                var clear = a.x + a.width <= p.x || a.x >= p.x + w || a.y + a.height <= p.y || a.y >= p.y + h;
                if (clear)
                    return p;
            }
            return slots[0];
        }
        property bool _placed: false

        x: _slot.x
        y: _shouldShow ? _slot.y : -Theme.s(96)
        opacity: _shouldShow ? 1 : 0
        visible: opacity > 0
        Behavior on y {
            NumberAnimation {
                duration: 260
                easing.type: Easing.OutCubic
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 180
            }
        }
        Behavior on x {
            enabled: capturePreview._placed
            NumberAnimation {
                duration: 160
                easing.type: Easing.OutCubic
            }
        }
        Component.onCompleted: Qt.callLater(function () {
            capturePreview._placed = true;
        })
    }

    // While aiming the preview's pointer is sampled: one full-window repaint per sample rather
    // than per mouse event.
    Timer {
        id: previewCursorSampler
        interval: Math.round(1000 / capturePreview.aimSampleHz)
        repeat: true
        running: captureWindow.visible && captureWindow.isRegionMode && !mouseAreaComponent.selecting && !captureWindow.delayedCapturePending
        onTriggered: captureWindow.previewCursorPoint = mouseAreaComponent.currentPoint
    }

    // The mode's hint and the freeze state, at the bottom centre above the panel or dock.
    HintPill {
        id: freezeHint
        objectName: "freezeHint"
        z: 4
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: captureWindow._dockClearance + Theme.s(40)
        readonly property bool shouldShow: captureWindow.canFreeze && !captureWindow.delayedCapturePending && captureWindow.captureModel !== null && (captureWindow.freezeEngaged || captureWindow.freezeHintActive || !mouseAreaComponent.selecting) && (captureWindow.modeTraits.recognisesText || captureWindow.freezeHintActive)
        opacity: shouldShow ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 200
            }
        }
        text: captureWindow.modeTraits.recognisesText ? (captureWindow.freezeEngaged ? qsTr("OCR (drag to select text) / toggle live view with Space") : qsTr("OCR (drag to select text) / toggle freeze with Space")) : (captureWindow.freezeEngaged ? qsTr("[Screen frozen] Press Space to toggle live view") : qsTr("[Live View] Press Space to toggle frozen screen"))
    }

    // The region a pending delayed capture will take.
    Rectangle {
        objectName: "delayedRegionOutline"
        visible: captureWindow.isRegionMode && captureWindow.modeTraits.delayed && captureWindow.delayedCapturePending
        x: captureWindow.pendingDelayedRect.x
        y: captureWindow.pendingDelayedRect.y
        width: captureWindow.pendingDelayedRect.width
        height: captureWindow.pendingDelayedRect.height
        z: 1
        color: "transparent"
        border.width: 1
        border.color: ColorUtil.alpha(Theme.colors.foreground, 0.7)
    }

    // The region of a running scrolling capture: a black, white, black band of 1, 2 and 1 px
    // that reads on any content below the click-through window, unscaled so it stays sharp.
    Item {
        objectName: "scrollRegionOutline"
        anchors.fill: parent
        visible: captureWindow.modeTraits.scrolls && captureWindow.scrollCapturePending
        readonly property rect r: captureWindow.pendingScrollRect
        Rectangle {
            z: 1
            x: parent.r.x - 1
            y: parent.r.y - 1
            width: parent.r.width + 2
            height: parent.r.height + 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.85)
        }
        Rectangle {
            z: 2
            x: parent.r.x
            y: parent.r.y
            width: parent.r.width
            height: parent.r.height
            color: "transparent"
            border.width: 2
            border.color: "white"
        }
        Rectangle {
            z: 3
            x: parent.r.x + 2
            y: parent.r.y + 2
            width: Math.max(0, parent.r.width - 4)
            height: Math.max(0, parent.r.height - 4)
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.85)
        }
    }

    Item {
        id: freezeKeyHandler
        anchors.fill: parent
        focus: true

        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Space)
                return;
            event.accepted = true;
            if (event.isAutoRepeat || event.modifiers !== Qt.NoModifier)
                return;
            var model = captureWindow.captureModel;
            if (!model || !captureWindow.canFreeze)
                return;
            if (captureWindow.freezeEngaged)
                model.unfreeze();
            else
                model.freeze();
        }
        Keys.onReleased: event => {
            if (event.key === Qt.Key_Space)
                event.accepted = true;
        }
    }

    MouseArea {
        id: mouseAreaComponent
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        enabled: captureWindow.acceptsSession(captureWindow.sessionGeneration) && !captureWindow.delayedCapturePending && !captureWindow.scrollCapturePending && (captureWindow.isWindowMode || (captureWindow.captureModel !== null && captureWindow.captureModel.framesReady))

        property point startPoint: Qt.point(0, 0)
        property point currentPoint: Qt.point(0, 0)
        property bool selecting: false
        property double pressGeneration: 0
        property rect currentSelection: Qt.rect(0, 0, 0, 0)
        property int currentScreenIndex: -1

        function getNormalizedRect() {
            var left = Math.min(startPoint.x, currentPoint.x);
            var top = Math.min(startPoint.y, currentPoint.y);
            return Qt.rect(left, top, Math.max(startPoint.x, currentPoint.x) - left, Math.max(startPoint.y, currentPoint.y) - top);
        }

        function updateSelectionRect(rect) {
            currentSelection = rect === undefined ? getNormalizedRect() : rect;
        }

        function cancelSelection() {
            captureWindow.transition(captureWindow.sessionGeneration, captureWindow.phase.choosing);
            selecting = false;
            currentSelection = Qt.rect(0, 0, 0, 0);
        }

        function resetSelection() {
            startPoint = Qt.point(0, 0);
            currentPoint = Qt.point(0, 0);
            selecting = false;
            currentSelection = Qt.rect(0, 0, 0, 0);
        }

        onPositionChanged: mouse => {
            if (captureWindow.isWindowMode) {
                var win = PlatformCapture.getWindowAtPoint(Math.round(mouse.x + captureWindow.x), Math.round(mouse.y + captureWindow.y));
                captureWindow.hoveredWindow = (win && win.windowId !== undefined) ? win : null;
                return;
            }
            if (selecting)
                currentPoint = Qt.point(Math.max(0, Math.min(mouse.x, captureWindow.width)), Math.max(0, Math.min(mouse.y, captureWindow.height)));
            else
                currentPoint = Qt.point(mouse.x, mouse.y);
            if (selecting) {
                captureWindow.previewCursorPoint = currentPoint;
                updateSelectionRect(getNormalizedRect());
            }
        }

        onPressed: mouse => {
            if (!captureWindow.acceptsSession(captureWindow.sessionGeneration))
                return;
            pressGeneration = captureWindow.sessionGeneration;
            if (captureWindow.isWindowMode) {
                var w = captureWindow.hoveredWindow;
                var model = captureWindow.captureModel;
                if (!w || !model)
                    return;
                if (captureWindow.modeTraits.delayed) {
                    captureWindow.pendingDelayedWindow = w;
                    captureWindow.delayedCapturePending = true;
                    return;
                }
                if (!captureWindow.transition(pressGeneration, captureWindow.phase.committing))
                    return;
                model.captureWindowById(w.windowId, w.x, w.y, w.width, w.height);
                captureWindow.hideAfterCapture();
                return;
            }
            if (!captureWindow.transition(pressGeneration, captureWindow.phase.dragging))
                return;
            startPoint = Qt.point(mouse.x, mouse.y);
            currentPoint = startPoint;
            selecting = true;
            updateSelectionRect();
        }

        onReleased: mouse => {
            if (captureWindow.isWindowMode || !captureWindow.acceptsSession(pressGeneration))
                return;
            if (!selecting)
                return;
            selecting = false;
            var finalRect = getNormalizedRect();
            if (!(finalRect.width > 10 && finalRect.height > 10)) {
                cancelSelection();
                return;
            }
            var model = captureWindow.captureModel;
            if (captureWindow.isRegionMode && captureWindow.modeTraits.delayed) {
                captureWindow.pendingDelayedRect = finalRect;
                captureWindow.delayedCapturePending = true;
            } else if (captureWindow.modeTraits.scrolls) {
                if (model)
                    model.discardCaptureBuffer();
                captureWindow.pendingScrollRect = finalRect;
                captureWindow.scrollCapturePending = true;
                captureWindow.scrollRegionSelected(finalRect.x + captureWindow.x, finalRect.y + captureWindow.y, finalRect.width, finalRect.height, currentScreenIndex);
            } else {
                if (!captureWindow.transition(pressGeneration, captureWindow.phase.committing))
                    return;
                if (model)
                    model.setSelection(Math.trunc(finalRect.x + captureWindow.x), Math.trunc(finalRect.y + captureWindow.y), Math.trunc(finalRect.width), Math.trunc(finalRect.height));
                captureWindow.hideAfterCapture();
            }
        }

        onExited: {
            var model = captureWindow.captureModel;
            if (captureWindow.nativeCaptureInputActive || selecting || captureWindow.scrollCapturePending || captureWindow.delayedCapturePending || !model)
                return;
            var newIdx = model.getScreenIndexAtCursor();
            if (newIdx >= 0 && newIdx !== currentScreenIndex)
                captureWindow._moveToScreen(newIdx);
        }
    }
}
