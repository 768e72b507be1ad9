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
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint
           | (Qt.platform.os === "linux" ? Qt.BypassWindowManagerHint : 0)
    title: "__quillora_capture__"

    property Document document: null
    property int captureMode: EditorTypes.CaptureMode.Region
    property bool nativeCaptureInputActive: false
    readonly property CaptureModel captureModel: document ? document.captureModel : null

    property double sessionGeneration: 0
    property double countdownGeneration: 0

    readonly property bool isRegionMode: captureMode === EditorTypes.CaptureMode.Region || captureMode === EditorTypes.CaptureMode.OcrRegion || captureMode === EditorTypes.CaptureMode.DelayedRegion || captureMode === EditorTypes.CaptureMode.ScrollingRegion
    readonly property bool isWindowMode: captureMode === EditorTypes.CaptureMode.Window || captureMode === EditorTypes.CaptureMode.DelayedWindow
    readonly property bool canFreeze: captureMode === EditorTypes.CaptureMode.Region || captureMode === EditorTypes.CaptureMode.OcrRegion

    readonly property size captureScreenSize: {
        if (!captureModel || mouseAreaComponent.currentScreenIndex < 0)
            return Qt.size(width, height)
        var geometry = captureModel.getScreenGeometryForIndex(mouseAreaComponent.currentScreenIndex)
        return Qt.size(geometry.width, geometry.height)
    }
    readonly property bool freezeEngaged: captureModel !== null
                                          && (captureModel.frozen || captureModel.freezePending
                                              || captureModel.spaceRefreshPending)
    readonly property real _dockClearance: {
        var generation = CrossPlatformManager.screenGeometryGeneration
        var windowX = captureWindow.x
        if (generation === undefined || windowX === undefined)
            return 0
        var avail = CrossPlatformManager.screenAvailableGeometry(captureWindow)
        if (avail.width <= 0 || avail.height <= 0)
            return 0
        return Math.max(0, (captureWindow.y + captureWindow.height) - (avail.y + avail.height))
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
        return captureWindow.visible && document !== null
               && CaptureLifecycle.active && Number(CaptureLifecycle.generation) === generation
    }

    function transition(generation, toPhase) {
        return CaptureLifecycle.transition(generation, toPhase)
    }

    function hideAfterCapture() {
        completion.hideAfterCapture()
    }

    function updateCaptureStage() {
        var stage = scrollCapturePending ? AnalyticsEvents.valStageScrolling
                  : delayedCapturePending ? AnalyticsEvents.valStageCountdown
                  : AnalyticsEvents.valStageSelection
        CaptureInitializer.setCaptureStage(stage)
    }

    function applyScreenGeometry() {
        if (!captureModel || mouseAreaComponent.currentScreenIndex < 0)
            return
        WindowGeometry.coverScreen(captureWindow, mouseAreaComponent.currentScreenIndex)
    }

    function restoreFocusAfterPlacement(generation) {
        if (!acceptsSession(generation) || !captureModel || mouseAreaComponent.currentScreenIndex < 0)
            return
        if (Qt.platform.os === "windows") {
            captureWindow.requestActivate()
            freezeKeyHandler.forceActiveFocus()
        }
    }

    function updateWindowGeometry() {
        applyScreenGeometry()
        Qt.callLater(restoreFocusAfterPlacement, sessionGeneration)
    }

    function _usesGlass() {
        return SettingsManager.reticleStyle === SettingsManager.Glass
    }

    // Moves the overlay to another screen: unfreezes first (the model refuses to switch while
    // frozen) and freezes again on the new screen.
    function _moveToScreen(index) {
        mouseAreaComponent.currentScreenIndex = index
        var refreeze = freezeEngaged
        if (refreeze)
            captureModel.unfreeze()
        if (isRegionMode)
            captureModel.switchCaptureToScreen(index)
        updateWindowGeometry()
        if (refreeze && isRegionMode)
            captureModel.freeze()
    }

    function nativeCaptureScreenChanged(index) {
        if (!captureModel || mouseAreaComponent.selecting || delayedCapturePending || scrollCapturePending)
            return false
        if (index === mouseAreaComponent.currentScreenIndex)
            return true
        if (freezeEngaged && !captureModel.framesReady)
            return false
        _moveToScreen(index)
        return true
    }

    function cancelDelayedCapture() {
        if (!delayedCapturePending)
            return
        WindowManager.requestCaptureCancel()
    }

    // Escape reaches the overlay only where no window registry consumes it first.
    function _cancelCapture() {
        WindowManager.requestCaptureCancel()
    }

    function showFreezeHint() {
        freezeHintActive = true
        freezeHintTimer.restart()
    }

    function _onShown() {
        sessionGeneration = Number(CaptureLifecycle.generation)
        captureModel.setCaptureOverlayWindow(captureWindow)
        mouseAreaComponent.resetSelection()
        delayedCapturePending = false
        pendingDelayedRect = Qt.rect(0, 0, 0, 0)
        pendingDelayedWindow = null
        mouseAreaComponent.currentScreenIndex = captureModel.getScreenIndexAtCursor()
        updateWindowGeometry()
        // An override-redirect window gets no focus from the window manager: take it, so that
        // the keys reach the overlay until the input session grabs the keyboard.
        if (Qt.platform.os === "linux")
            captureWindow.requestActivate()
        freezeKeyHandler.forceActiveFocus()
        if (canFreeze)
            showFreezeHint()
        if (captureMode === EditorTypes.CaptureMode.DelayedScreen) {
            delayedCapturePending = true
        } else if (isRegionMode) {
            var usesGlass = _usesGlass()
            var needsRollingBuffer = captureMode !== EditorTypes.CaptureMode.ScrollingRegion
            var generation = sessionGeneration
            var model = captureModel
            Qt.callLater(function() {
                if (captureWindow.acceptsSession(generation) && captureWindow.captureModel === model)
                    model.startAsyncCapture(usesGlass, needsRollingBuffer)
            })
        } else if (isWindowMode) {
            hoveredWindow = null
        }
    }

    function _onHidden() {
        if (captureModel && isRegionMode && captureModel.isCapturing)
            captureModel.stopAsyncCapture()
        if (freezeEngaged)
            captureModel.unfreeze()
        hoveredWindow = null
        delayedCapturePending = false
        pendingDelayedWindow = null
        scrollCapturePending = false
        pendingScrollRect = Qt.rect(0, 0, 0, 0)
        CrossPlatformManager.setWindowClickThrough(captureWindow, false)
        freezeHintTimer.stop()
        freezeHintActive = false
    }

    onVisibleChanged: {
        Logger.debug("Capture", "Window visibility changed: " + visible + " mode: " + captureMode)
        if (visible && captureModel)
            _onShown()
        else
            _onHidden()
    }

    onHoveredWindowChanged: {
        if (isWindowMode && hoveredWindow && hoveredWindow.windowId !== undefined)
            visibleRegionRects = CrossPlatformManager.getVisibleWindowRegion(hoveredWindow.windowId)
        else
            visibleRegionRects = []
        if (isWindowMode)
            windowHighlight.requestPaint()
    }

    onDelayedCapturePendingChanged: {
        CrossPlatformManager.setWindowClickThrough(captureWindow, delayedCapturePending)
        if (delayedCapturePending) {
            countdownGeneration = sessionGeneration
            transition(sessionGeneration, phase.countdown)
        }
        updateCaptureStage()
    }

    onScrollCapturePendingChanged: {
        CrossPlatformManager.setWindowClickThrough(captureWindow, scrollCapturePending)
        if (scrollCapturePending) {
            transition(sessionGeneration, phase.scrolling)
        }
        updateCaptureStage()
    }

    CaptureCompletion {
        id: completion
        targetWindow: captureWindow
        lifecycle: CaptureLifecycle
    }

    CaptureKeyboardFocusRecovery {
        id: keyboardFocusRecovery
        targetWindow: captureWindow
        focusItem: freezeKeyHandler
        acceptsSession: captureWindow.acceptsSession
        onAttempted: (generation, restored) => Logger.debug("Capture", "Keyboard focus after Space change: "
                                                            + restored + " generation: " + generation)
    }

    // A change of the active desktop while choosing: a new generation on the same screen.
    Connections {
        target: CaptureLifecycle
        function onRefreshRequested(generation) {
            if (!captureWindow.visible || !captureWindow.document)
                return
            captureWindow.sessionGeneration = Number(generation)
            mouseAreaComponent.cancelSelection()
            captureWindow.hoveredWindow = null
            var model = captureWindow.captureModel
            if (!model)
                return
            mouseAreaComponent.currentScreenIndex = model.getScreenIndexAtCursor()
            captureWindow.updateWindowGeometry()
            if (captureWindow.isRegionMode) {
                model.refreshForActiveSpace(captureWindow._usesGlass(), captureWindow.captureMode !== EditorTypes.CaptureMode.ScrollingRegion)
            } else if (captureWindow.isWindowMode) {
                var point = CrossPlatformManager.cursorPosition()
                var win = CrossPlatformManager.getWindowAtPoint(point.x, point.y)
                captureWindow.hoveredWindow = (win && win.windowId !== undefined) ? win : null
            }
            if (Qt.platform.os === "osx")
                keyboardFocusRecovery.afterSpaceChange(Number(generation))
        }
    }

    // Until the first frames arrive the selection area is disabled and sees no exit; this
    // follows the cursor to another screen meanwhile.
    Timer {
        interval: 16
        repeat: true
        running: captureWindow.visible && captureWindow.isRegionMode && captureWindow.captureModel !== null
                 && !captureWindow.captureModel.framesReady && !captureWindow.freezeEngaged
                 && !captureWindow.scrollCapturePending && !captureWindow.delayedCapturePending
        onTriggered: {
            var model = captureWindow.captureModel
            if (!model)
                return
            var idx = model.getScreenIndexAtCursor()
            if (idx < 0 || idx === mouseAreaComponent.currentScreenIndex)
                return
            mouseAreaComponent.currentScreenIndex = idx
            model.switchCaptureToScreen(idx)
            captureWindow.updateWindowGeometry()
        }
    }

    // The delayed screen follows the cursor during its countdown.
    Timer {
        interval: 16
        repeat: true
        running: captureWindow.delayedCapturePending && captureWindow.captureMode === EditorTypes.CaptureMode.DelayedScreen
        onTriggered: {
            var model = captureWindow.captureModel
            if (!model)
                return
            var idx = model.getScreenIndexAtCursor()
            if (idx < 0 || idx === mouseAreaComponent.currentScreenIndex)
                return
            mouseAreaComponent.currentScreenIndex = idx
            captureWindow.updateWindowGeometry()
        }
    }

    Timer {
        id: freezeHintTimer
        interval: 3000
        onTriggered: captureWindow.freezeHintActive = false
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

    // Dimming around the selection (region modes) or around the picked window (window modes).
    Item {
        id: shade
        anchors.fill: parent
        readonly property rect hole: mouseAreaComponent.selecting ? mouseAreaComponent.currentSelection
                                     : captureWindow.delayedCapturePending && captureWindow.captureMode === EditorTypes.CaptureMode.DelayedRegion
                                       ? captureWindow.pendingDelayedRect
                                     : captureWindow.scrollCapturePending ? captureWindow.pendingScrollRect
                                     : Qt.rect(0, 0, 0, 0)
        readonly property color dim: Qt.rgba(0, 0, 0, 0.35)
        visible: captureWindow.isRegionMode
        Rectangle { x: 0; y: 0; width: parent.width; height: shade.hole.y; color: shade.dim }
        Rectangle {
            x: 0; y: shade.hole.y + shade.hole.height
            width: parent.width; height: parent.height - y; color: shade.dim
        }
        Rectangle { x: 0; y: shade.hole.y; width: shade.hole.x; height: shade.hole.height; color: shade.dim }
        Rectangle {
            x: shade.hole.x + shade.hole.width; y: shade.hole.y
            width: parent.width - x; height: shade.hole.height; color: shade.dim
        }
        Rectangle {
            x: shade.hole.x - 1
            y: shade.hole.y - 1
            width: shade.hole.width + 2
            height: shade.hole.height + 2
            visible: shade.hole.width > 0 && shade.hole.height > 0
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.9)
        }
        Rectangle {
            visible: mouseAreaComponent.selecting && shade.hole.width > 0
            x: Math.min(shade.hole.x + shade.hole.width + 6, parent.width - width - 4)
            y: Math.min(shade.hole.y + shade.hole.height + 6, parent.height - height - 4 - captureWindow._dockClearance)
            width: sizeLabel.implicitWidth + 12
            height: sizeLabel.implicitHeight + 6
            radius: 4
            color: Qt.rgba(0, 0, 0, 0.75)
            Text {
                id: sizeLabel
                anchors.centerIn: parent
                color: "white"
                textFormat: Text.PlainText
                font.pixelSize: 12
                text: Math.round(shade.hole.width) + " × " + Math.round(shade.hole.height)
            }
        }
    }

    // The window under the pointer: its uncovered parts outlined, the rest dimmed.
    Canvas {
        id: windowHighlight
        anchors.fill: parent
        visible: captureWindow.isWindowMode && !captureWindow.delayedCapturePending
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = Qt.rgba(0, 0, 0, 0.35)
            ctx.fillRect(0, 0, width, height)
            var win = captureWindow.hoveredWindow
            if (!win || win.windowId === undefined)
                return
            var rects = captureWindow.visibleRegionRects
            if (!rects || rects.length === 0)
                rects = [{ x: win.x, y: win.y, width: win.width, height: win.height }]
            ctx.fillStyle = Qt.rgba(0.3, 0.6, 1.0, 0.25)
            ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.95)
            ctx.lineWidth = 2
            for (var i = 0; i < rects.length; ++i) {
                var r = rects[i]
                var x = r.x - captureWindow.x
                var y = r.y - captureWindow.y
                ctx.clearRect(x, y, r.width, r.height)
                ctx.fillRect(x, y, r.width, r.height)
                ctx.strokeRect(x + 1, y + 1, r.width - 2, r.height - 2)
            }
        }
    }

    // The hovered window's title, as plain text.
    Rectangle {
        visible: windowHighlight.visible && captureWindow.hoveredWindow !== null
                 && captureWindow.hoveredWindow.windowId !== undefined
        readonly property var win: captureWindow.hoveredWindow
        x: win ? Math.max(4, Math.min(win.x - captureWindow.x + (win.width - width) / 2, captureWindow.width - width - 4)) : 0
        y: win ? Math.max(4, Math.min(win.y - captureWindow.y + (win.height - height) / 2, captureWindow.height - height - 4)) : 0
        width: windowLabel.implicitWidth + 16
        height: windowLabel.implicitHeight + 8
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.75)
        Text {
            id: windowLabel
            anchors.centerIn: parent
            color: "white"
            textFormat: Text.PlainText
            font.pixelSize: 13
            readonly property var win: captureWindow.hoveredWindow
            text: win ? (win.appName && win.title && win.appName !== win.title ? win.appName + " — " + win.title
                                                                               : (win.title || win.appName || ""))
                        + "  " + win.width + " × " + win.height
                      : ""
        }
    }

    Item {
        id: freezeKeyHandler
        anchors.fill: parent
        focus: true

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                captureWindow._cancelCapture()
                return
            }
            if (event.key !== Qt.Key_Space)
                return
            event.accepted = true
            if (event.isAutoRepeat || event.modifiers !== Qt.NoModifier)
                return
            var model = captureWindow.captureModel
            if (!model || !captureWindow.canFreeze)
                return
            if (captureWindow.freezeEngaged)
                model.unfreeze()
            else
                model.freeze()
        }
        Keys.onReleased: (event) => {
            if (event.key === Qt.Key_Space)
                event.accepted = true
        }
    }

    MouseArea {
        id: mouseAreaComponent
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        enabled: captureWindow.acceptsSession(captureWindow.sessionGeneration)
                 && !captureWindow.delayedCapturePending && !captureWindow.scrollCapturePending
                 && (captureWindow.isWindowMode
                     || (captureWindow.captureModel !== null && captureWindow.captureModel.framesReady))

        property point startPoint: Qt.point(0, 0)
        property point currentPoint: Qt.point(0, 0)
        property bool selecting: false
        property double pressGeneration: 0
        property rect currentSelection: Qt.rect(0, 0, 0, 0)
        property int currentScreenIndex: -1

        function getNormalizedRect() {
            var left = Math.min(startPoint.x, currentPoint.x)
            var top = Math.min(startPoint.y, currentPoint.y)
            return Qt.rect(left, top, Math.max(startPoint.x, currentPoint.x) - left,
                           Math.max(startPoint.y, currentPoint.y) - top)
        }

        function updateSelectionRect(rect) {
            currentSelection = rect === undefined ? getNormalizedRect() : rect
        }

        function cancelSelection() {
            captureWindow.transition(captureWindow.sessionGeneration, captureWindow.phase.choosing)
            selecting = false
            currentSelection = Qt.rect(0, 0, 0, 0)
        }

        function resetSelection() {
            startPoint = Qt.point(0, 0)
            currentPoint = Qt.point(0, 0)
            selecting = false
            currentSelection = Qt.rect(0, 0, 0, 0)
        }

        onPositionChanged: (mouse) => {
            if (captureWindow.isWindowMode) {
                var win = CrossPlatformManager.getWindowAtPoint(Math.round(mouse.x + captureWindow.x),
                                                                   Math.round(mouse.y + captureWindow.y))
                captureWindow.hoveredWindow = (win && win.windowId !== undefined) ? win : null
                return
            }
            if (selecting)
                currentPoint = Qt.point(Math.max(0, Math.min(mouse.x, captureWindow.width)),
                                        Math.max(0, Math.min(mouse.y, captureWindow.height)))
            else
                currentPoint = Qt.point(mouse.x, mouse.y)
            captureWindow.previewCursorPoint = currentPoint
            if (selecting)
                updateSelectionRect(getNormalizedRect())
        }

        onPressed: (mouse) => {
            if (!captureWindow.acceptsSession(captureWindow.sessionGeneration))
                return
            pressGeneration = captureWindow.sessionGeneration
            if (captureWindow.isWindowMode) {
                var w = captureWindow.hoveredWindow
                var model = captureWindow.captureModel
                if (!w || !model)
                    return
                if (captureWindow.captureMode === EditorTypes.CaptureMode.DelayedWindow) {
                    captureWindow.pendingDelayedWindow = w
                    captureWindow.delayedCapturePending = true
                    return
                }
                if (!captureWindow.transition(pressGeneration, captureWindow.phase.committing))
                    return
                model.captureWindowById(w.windowId, w.x, w.y, w.width, w.height)
                captureWindow.hideAfterCapture()
                return
            }
            if (!captureWindow.transition(pressGeneration, captureWindow.phase.dragging))
                return
            startPoint = Qt.point(mouse.x, mouse.y)
            currentPoint = startPoint
            selecting = true
            updateSelectionRect()
        }

        onReleased: (mouse) => {
            if (captureWindow.isWindowMode || !captureWindow.acceptsSession(pressGeneration))
                return
            if (!selecting)
                return
            selecting = false
            var finalRect = getNormalizedRect()
            if (!(finalRect.width > 10 && finalRect.height > 10)) {
                cancelSelection()
                return
            }
            var model = captureWindow.captureModel
            if (captureWindow.captureMode === EditorTypes.CaptureMode.DelayedRegion) {
                captureWindow.pendingDelayedRect = finalRect
                captureWindow.delayedCapturePending = true
            } else if (captureWindow.captureMode === EditorTypes.CaptureMode.ScrollingRegion) {
                if (model)
                    model.discardCaptureBuffer()
                captureWindow.pendingScrollRect = finalRect
                captureWindow.scrollCapturePending = true
                captureWindow.scrollRegionSelected(finalRect.x + captureWindow.x, finalRect.y + captureWindow.y,
                                                   finalRect.width, finalRect.height, currentScreenIndex)
            } else {
                if (!captureWindow.transition(pressGeneration, captureWindow.phase.committing))
                    return
                if (model)
                    model.setSelection(Math.trunc(finalRect.x + captureWindow.x), Math.trunc(finalRect.y + captureWindow.y),
                                       Math.trunc(finalRect.width), Math.trunc(finalRect.height))
                captureWindow.hideAfterCapture()
            }
        }

        onExited: {
            var model = captureWindow.captureModel
            if (captureWindow.nativeCaptureInputActive || selecting || captureWindow.scrollCapturePending
                    || captureWindow.delayedCapturePending || !model)
                return
            var newIdx = model.getScreenIndexAtCursor()
            if (newIdx >= 0 && newIdx !== currentScreenIndex)
                captureWindow._moveToScreen(newIdx)
        }
    }
}
