import QtQuick
import QtQuick.Window
import QtQuick.Dialogs
import com.bramblecove.components

// The preview folder: an always-on-top window over the whole of one screen that shows the most
// recent captures as cards tucked behind a folder in a bottom corner. A new capture warps into
// it; hovering the folder slides the cards out, a click fans them up. Mouse events reach the
// window only over what it shows; elsewhere they pass to the windows below, so every hover
// decision comes from the global cursor.
Window {
    id: previewWindow

    visible: false
    color: "transparent"
    title: "__quillora_preview_folder__"
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
           | (_ignoringMouseEvents ? Qt.WindowTransparentForInput : 0)

    readonly property alias folderState: stage.state

    // ------------------------------------------------------------------ window state
    property point _globalCursor: Qt.point(0, 0)
    property bool _hasGlobalCursor: false
    property bool _ignoringMouseEvents: true
    property bool _warpPlaying: false
    property bool _settleNotifyPending: false
    property bool _topCardRevealed: false
    property bool _disabled: false
    property var _editorWindowRef: null
    property bool _wasVisibleBeforeCapture: false
    property bool _prewarmingShader: false
    property real _chromeBumpX: 0

    readonly property real _disabledOpacity: 0.4
    readonly property int _warpDurationMs: 500
    readonly property int _topCardRevealAtMs: Math.round(_warpDurationMs * 0.85)

    // ------------------------------------------------------------------ screen placement
    property var _captureScreen: null
    property bool _initialGeometryApplied: false
    readonly property real _screenLogicalW: _captureScreen ? _captureScreen.width : width
    readonly property real _screenLogicalH: _captureScreen ? _captureScreen.height : height

    // ------------------------------------------------------------------ actions state
    property bool _sharing: false
    property int _sharingCardIndex: -1
    property bool _confirmingDelete: false
    property bool _deleting: false
    property string _pendingSaveSource: ""
    property bool _pendingDeleteWasAll: false
    property bool _pendingDeleteWasTrash: false

    // ------------------------------------------------------------------ geometry
    function _round(v) { return Math.floor(v + 0.5) }
    readonly property int marginFromEdge: Theme.s(17)
    readonly property int folderWidth: Theme.s(136)
    readonly property int folderHeight: Theme.s(197)
    readonly property int cardHeight: _round(folderHeight * 0.72)
    readonly property int cardWidth: _round(cardHeight * 4 / 3)
    readonly property real folderBodyLeftFrac: 12 / 149
    readonly property real folderBodyRightFrac: 124 / 149
    readonly property real folderBodyBottomFrac: 191 / 216
    readonly property int rolloverTuckPx: Theme.s(8)
    readonly property int expandedYStep: cardHeight + Theme.s(3)
    readonly property int expandedXLinear: 0
    readonly property real expandedXQuadratic: Theme.s(3)
    readonly property real expandedRotationStep: 2.5
    readonly property int expandedCardCount: _computeExpandedCardCount()
    readonly property int expandedMaxXOffset: (expandedCardCount - 1) * expandedXLinear
                                              + (expandedCardCount - 1) * (expandedCardCount - 1) * expandedXQuadratic
    readonly property int fanLift: (expandedCardCount - 1) * expandedYStep + _round(cardHeight / 2)
    readonly property bool _mirrored: SettingsManager.previewFolderCorner === SettingsManager.BottomRight
    readonly property int condensedCardRelX: _round(folderBodyLeftFrac * folderWidth) + Theme.s(17)
    readonly property int rolloverCardRelX: _round(folderBodyRightFrac * folderWidth) - rolloverTuckPx
    readonly property real chromeBaseX: _mirrored ? _screenLogicalW - folderWidth - marginFromEdge : marginFromEdge
    readonly property real chromeBaseY: _screenLogicalH - folderHeight - marginFromEdge
    readonly property real _bodyTop: chromeBaseY
    readonly property real _bodyBottom: chromeBaseY + _round(folderBodyBottomFrac * folderHeight)
    readonly property real _cardBaseY: (_bodyTop + _bodyBottom) / 2 - cardHeight / 2

    function expandedCardRelX(index) {
        return rolloverCardRelX + index * expandedXLinear + index * index * expandedXQuadratic
    }
    function _cardRelX(leftLayoutRelX) {
        return _mirrored ? folderWidth - leftLayoutRelX - cardWidth : leftLayoutRelX
    }
    function _mirrorSpan(left, right) {
        return _mirrored ? [folderWidth - right, folderWidth - left] : [left, right]
    }

    function _computeExpandedCardCount() {
        if (_screenLogicalH <= 0 || expandedYStep <= 0 || cardHeight <= 0)
            return 1
        const limit = Theme.s(10)
        let count = 1
        while (count < 50) {
            const angle = count * expandedRotationStep * Math.PI / 180
            const boxHeight = cardHeight * Math.abs(Math.cos(angle)) + cardWidth * Math.abs(Math.sin(angle))
            const top = _cardBaseY - count * expandedYStep
            const rotatedTop = top + cardHeight / 2 - boxHeight / 2
            if (rotatedTop < limit)
                break
            count += 1
        }
        return count
    }

    // The folder graphic's position in global coordinates.
    function _graphicGlobalOrigin(screen) {
        const sx = screen.virtualX !== undefined ? screen.virtualX : 0
        const sy = screen.virtualY !== undefined ? screen.virtualY : 0
        return Qt.point(_mirrored ? sx + screen.width - folderWidth - marginFromEdge : sx + marginFromEdge,
                        sy + screen.height - folderHeight - marginFromEdge)
    }

    // What the hit areas are without a screen; made once, as the Qt object is gone when these
    // bindings run a last time while the engine is torn down at quit.
    readonly property rect _noHoverRect: Qt.rect(-1, -1, 0, 0)
    readonly property rect _noUiHitRect: Qt.rect(-9999, -9999, 0, 0)

    readonly property rect _hoverRect: {
        const screen = _captureScreenOrPrimary()
        if (!screen)
            return _noHoverRect
        const g = _graphicGlobalOrigin(screen)
        const span = _mirrorSpan(0, Math.max(condensedCardRelX, rolloverCardRelX) + cardWidth)
        return Qt.rect(g.x + span[0], g.y - cardHeight / 2, span[1] - span[0], folderHeight + cardHeight / 2)
    }

    readonly property rect _uiHitRect: {
        const screen = _captureScreenOrPrimary()
        if (!screen || stage.state === "incoming")
            return _noUiHitRect
        const g = _graphicGlobalOrigin(screen)
        let right
        if (stage.state === "expanded")
            right = rolloverCardRelX + cardWidth + expandedMaxXOffset
        else if (stage.state === "rollover")
            right = rolloverCardRelX + cardWidth
        else
            right = condensedCardRelX + cardWidth
        const topMargin = stage.state === "expanded" ? fanLift + cardHeight / 2 : Theme.s(20)
        const span = _mirrorSpan(-Theme.s(9), right + Theme.s(9))
        return Qt.rect(g.x + span[0], g.y - topMargin, span[1] - span[0], folderHeight + topMargin)
    }

    function _inside(p, r) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height }

    readonly property bool _globalHovered: {
        if (_disabled)
            return false
        if (_sharing || _confirmingDelete)
            return true
        if (!_hasGlobalCursor)
            return false
        return _inside(_globalCursor, _hoverRect)
    }

    readonly property bool _cursorInUIHitRect: {
        if (_disabled && typeof windowManager !== "undefined" && windowManager && windowManager.editorActive)
            return false
        if (!_hasGlobalCursor)
            return false
        return _inside(_globalCursor, _uiHitRect)
    }

    readonly property int _zOrder: (_confirmingDelete || _sharing) ? CrossPlatformManager.BelowPopupMenu
                                   : _disabled ? CrossPlatformManager.Normal : CrossPlatformManager.AboveOverlay
    readonly property bool _wantsPressTracking: visible && stage.state === "expanded"

    function _hasPlatform(member) {
        return typeof platformManager !== "undefined" && platformManager && typeof platformManager[member] === "function"
    }

    function _record(name, properties) {
        const segmentation = properties || {}
        segmentation[AnalyticsEvents.keySource] = segmentation[AnalyticsEvents.keySource] || AnalyticsEvents.valSourcePreviewFolder
        if (typeof analytics !== "undefined" && analytics)
            analytics.recordEvent(name, segmentation)
    }

    // ------------------------------------------------------------------ platform treatment
    function _applyPlatformOverrides() {
        if (typeof platformManager === "undefined" || !platformManager)
            return
        if (_hasPlatform("setWindowHidesOnDeactivate"))
            platformManager.setWindowHidesOnDeactivate(previewWindow, false)
        if (_hasPlatform("setWindowHasShadow"))
            platformManager.setWindowHasShadow(previewWindow, false)
        if (_hasPlatform("setWindowAcceptsMouseMoved"))
            platformManager.setWindowAcceptsMouseMoved(previewWindow, true)
        if (_hasPlatform("setWindowJoinsAllSpaces"))
            platformManager.setWindowJoinsAllSpaces(previewWindow, true)
        if (_hasPlatform("setWindowNonActivating"))
            platformManager.setWindowNonActivating(previewWindow, true)
        if (_hasPlatform("setWindowZOrder")) {
            if (_editorWindowRef)
                platformManager.setWindowZOrder(previewWindow, _zOrder, _editorWindowRef)
            else
                platformManager.setWindowZOrder(previewWindow, _zOrder)
        }
    }

    function _applyIgnoreMouseEvents() {
        if (!_hasPlatform("setWindowClickThrough"))
            return
        const decision = !_cursorInUIHitRect
        if (decision === _ignoringMouseEvents)
            return
        platformManager.setWindowClickThrough(previewWindow, decision)
        _ignoringMouseEvents = decision
    }

    on_CursorInUIHitRectChanged: _applyIgnoreMouseEvents()
    on_UiHitRectChanged: _applyIgnoreMouseEvents()
    on_WantsPressTrackingChanged: {
        if (_hasPlatform("setGlobalMousePressTrackingEnabled"))
            platformManager.setGlobalMousePressTrackingEnabled(previewWindow, _wantsPressTracking)
    }
    on_SharingChanged: if (visible) _applyPlatformOverrides()
    on_ConfirmingDeleteChanged: if (visible) _applyPlatformOverrides()
    onActiveChanged: if (visible) _applyPlatformOverrides()
    // A change of click-through changes the flags, which can recreate the native window.
    on_IgnoringMouseEventsChanged: if (visible) Qt.callLater(_applyPlatformOverrides)

    onVisibleChanged: {
        if (_hasPlatform("setGlobalMouseTrackingEnabled"))
            platformManager.setGlobalMouseTrackingEnabled(previewWindow, visible)
        if (!visible) {
            deleteConfirm.dismiss()
            return
        }
        _applyPlatformOverrides()
        if (_hasPlatform("setWindowClickThrough"))
            platformManager.setWindowClickThrough(previewWindow, true)
        _ignoringMouseEvents = true
    }

    Component.onCompleted: {
        _ignoringMouseEvents = true
        Qt.callLater(_prewarmWarpShader)
    }
    Component.onDestruction: {
        deleteConfirm.dismiss()
        if (_hasPlatform("setGlobalMouseTrackingEnabled"))
            platformManager.setGlobalMouseTrackingEnabled(previewWindow, false)
    }

    Connections {
        target: typeof platformManager !== "undefined" ? platformManager : null
        ignoreUnknownSignals: true
        function onGlobalMouseMoved(pos) {
            previewWindow._globalCursor = Qt.point(pos.x, pos.y)
            previewWindow._hasGlobalCursor = true
            cursorFollowDebounce.restart()
        }
        function onGlobalMousePressed(pos) {
            if (stage.state !== "expanded" || previewWindow._confirmingDelete)
                return
            if (!previewWindow._inside(Qt.point(pos.x, pos.y), previewWindow._uiHitRect))
                stage.collapseFromExpanded()
        }
    }

    // ------------------------------------------------------------------ window manager
    Connections {
        target: typeof windowManager !== "undefined" ? windowManager : null
        ignoreUnknownSignals: true

        function onCaptureStarted() {
            deleteConfirm.dismiss()
            previewWindow._wasVisibleBeforeCapture = previewWindow.visible
            stage.transitionTo("condensed")
            previewWindow.visible = false
        }
        function onCaptureEscapePressed() {
            if (previewWindow._wasVisibleBeforeCapture)
                previewWindow.visible = true
            previewWindow._wasVisibleBeforeCapture = false
        }
        function onCaptureCompleted(document, captureScreenGeometry, captureSource) {
            previewWindow._wasVisibleBeforeCapture = false
            previewWindow._endPrewarmNow()
            previewWindow._captureScreen = previewWindow._findScreenForGeometry(captureScreenGeometry)
            previewWindow._topCardRevealed = false
            stage.transitionTo("incoming")
            previewWindow._warpPlaying = true
            previewWindow._fitToCaptureScreen()
            previewWindow.visible = true
            Qt.callLater(() => previewWindow._playWarp(document, captureSource))
        }
        function onEditorOpenedForDocument(editorWindow) {
            deleteConfirm.dismiss()
            previewWindow._editorWindowRef = editorWindow || null
            previewWindow._disabled = true
            stage.transitionTo("condensed")
            if (previewWindow._hasPlatform("setWindowZOrder") && previewWindow._editorWindowRef)
                platformManager.setWindowZOrder(previewWindow, CrossPlatformManager.Normal, previewWindow._editorWindowRef)
            else if (previewWindow._hasPlatform("setWindowZOrder"))
                platformManager.setWindowZOrder(previewWindow, CrossPlatformManager.Normal)
        }
        function onEditorWindowDestroyed() {
            previewWindow._editorWindowRef = null
            previewWindow._disabled = false
            if (previewWindow.visible && previewWindow._hasPlatform("setWindowZOrder"))
                platformManager.setWindowZOrder(previewWindow, CrossPlatformManager.AboveOverlay)
        }
        function onShowPreviewFolderRequested(cursorPos) {
            previewWindow._endPrewarmNow()
            previewWindow._globalCursor = Qt.point(cursorPos.x, cursorPos.y)
            previewWindow._hasGlobalCursor = true
            const screen = previewWindow._findScreenForPoint(cursorPos.x, cursorPos.y)
            if (screen)
                previewWindow._captureScreen = screen
            previewWindow._fitToCaptureScreen()
            stage.transitionTo("condensed")
            previewWindow.visible = true
        }
        function onHidePreviewFolderRequested(source) {
            if (previewWindow._prewarmingShader || previewWindow._deleting || previewWindow._sharing)
                return
            deleteConfirm.dismiss()
            previewWindow.dismissFolder(source !== "" ? source : AnalyticsEvents.valSourceHotkey)
        }
        function onPreviewFolderRestackRequested() {
            if (previewWindow.visible)
                Qt.callLater(previewWindow._applyPlatformOverrides)
        }
        function onAppWindowClicked() {
            if (previewWindow._sharing || previewWindow._disabled || previewWindow._confirmingDelete)
                return
            if (stage.state === "expanded" || stage.state === "rollover")
                stage.transitionTo("condensed")
        }
        function onProcessingOverlayCancelled() {
            if (!previewWindow._deleting || typeof captureHistoryModel === "undefined" || !captureHistoryModel)
                return
            captureHistoryModel.cancelDelete()
            windowManager.setProcessingOverlayMessage(qsTr("Cancelling..."))
        }
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive || previewWindow._sharing || previewWindow._confirmingDelete)
                return
            if (stage.state === "expanded" || stage.state === "rollover")
                stage.transitionTo("condensed")
        }
    }

    Connections {
        target: SettingsManager
        function onSaveDirectoryChanged() {
            if (typeof captureHistoryModel !== "undefined" && captureHistoryModel)
                captureHistoryModel.refresh()
        }
    }

    // ------------------------------------------------------------------ screens
    function _captureScreenOrPrimary() {
        if (_captureScreen)
            return _captureScreen
        // Qt.application is gone while the engine is torn down at quit, when bindings still run.
        const screens = Qt.application ? Qt.application.screens : []
        return screens.length > 0 ? screens[0] : null
    }

    function _findScreenForPoint(px, py) {
        const screens = Qt.application.screens
        for (let i = 0; i < screens.length; ++i) {
            const s = screens[i]
            const sx = s.virtualX !== undefined ? s.virtualX : 0
            const sy = s.virtualY !== undefined ? s.virtualY : 0
            if (px >= sx && px < sx + s.width && py >= sy && py < sy + s.height)
                return s
        }
        return screens.length > 0 ? screens[0] : null
    }

    function _findScreenForGeometry(geom) {
        return _findScreenForPoint(geom.x + geom.width / 2, geom.y + geom.height / 2)
    }

    function _captureScreenRect() {
        const s = _captureScreenOrPrimary()
        if (!s)
            return Qt.rect(0, 0, 0, 0)
        return Qt.rect(s.virtualX !== undefined ? s.virtualX : 0, s.virtualY !== undefined ? s.virtualY : 0, s.width, s.height)
    }

    function _fitToCaptureScreen() {
        const s = _captureScreenOrPrimary()
        if (!s)
            return
        const r = _captureScreenRect()
        previewWindow.setGeometry(r.x, r.y, r.width, r.height)
        _applyPlatformOverrides()
        if (!_initialGeometryApplied)
            _initialGeometryApplied = true
    }

    function _followCursorIfIdle() {
        if (!_hasGlobalCursor || _warpPlaying || _disabled || _confirmingDelete)
            return
        if (stage.state !== "condensed" && stage.state !== "expanded")
            return
        const screen = _findScreenForPoint(_globalCursor.x, _globalCursor.y)
        if (!screen || screen === _captureScreen)
            return
        if (visible) {
            monitorFadeTransition.pendingScreen = screen
            monitorFadeTransition.restart()
        } else {
            _captureScreen = screen
            _fitToCaptureScreen()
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
        NumberAnimation { target: stage; property: "opacity"; to: 0; duration: 70; easing.type: Easing.OutCubic }
        ScriptAction {
            script: {
                if (!monitorFadeTransition.pendingScreen)
                    return
                previewWindow.visible = false
                previewWindow._captureScreen = monitorFadeTransition.pendingScreen
                monitorFadeTransition.pendingScreen = null
                previewWindow._fitToCaptureScreen()
                previewWindow.visible = true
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
            if (!previewWindow.visible || previewWindow._prewarmingShader || typeof platformManager === "undefined" || !platformManager)
                return
            const s = previewWindow._captureScreen
            Logger.debug("PreviewFolder", "hopSettle: win " + Math.round(previewWindow.x) + "," + Math.round(previewWindow.y)
                         + " " + Math.round(previewWindow.width) + "x" + Math.round(previewWindow.height)
                         + " chromeBaseY=" + Math.round(previewWindow.chromeBaseY) + " chromeY=" + Math.round(chrome.y)
                         + " chromeX=" + Math.round(chrome.x)
                         + " captureScreen=" + (s ? Math.round(s.width) + "x" + Math.round(s.height) : "null")
                         + " attachedDpr=" + Math.round(previewWindow.screen ? previewWindow.screen.devicePixelRatio : 1))
            if (s && (Math.round(previewWindow.width) !== Math.round(s.width) || Math.round(previewWindow.height) !== Math.round(s.height))) {
                Logger.debug("PreviewFolder", "hopSettle: logical size mismatch - refitting")
                previewWindow._fitToCaptureScreen()
            }
            if (previewWindow._hasPlatform("fitWindowToItsMonitorNative"))
                platformManager.fitWindowToItsMonitorNative(previewWindow)
            if (previewWindow._hasPlatform("setWindowClickThrough"))
                platformManager.setWindowClickThrough(previewWindow, true)
            previewWindow._ignoringMouseEvents = true
        }
    }

    Connections {
        target: previewWindow._captureScreen
        ignoreUnknownSignals: true
        function onGeometryChanged() { previewWindow._fitToCaptureScreen() }
        function onVirtualGeometryChanged() { previewWindow._fitToCaptureScreen() }
    }

    // ------------------------------------------------------------------ shader prewarm
    function _prewarmWarpShader() {
        if (_prewarmingShader || warpLoader.source.toString() !== "" || visible)
            return
        _prewarmingShader = true
        shaderPrewarmCleanup.origX = x
        shaderPrewarmCleanup.origY = y
        shaderPrewarmCleanup.origW = width
        shaderPrewarmCleanup.origH = height
        previewWindow.setGeometry(-10000, -10000, 4, 4)
        previewWindow.visible = true
        warpLoader.setSource(Qt.resolvedUrl("CaptureWarpOverlay.qml"), {
            sourceImagePath: "", sourceRect: Qt.rect(0, 0, 1, 1), nativeSourceRect: Qt.rect(0, 0, 1, 1),
            targetRect: Qt.rect(0, 0, 2, 2), cardRect: Qt.rect(0, 0, 2, 2), windowOrigin: Qt.point(0, 0),
            anchorCorner: 0
        })
        if (warpLoader.item)
            warpLoader.item.play()
        shaderPrewarmCleanup.restart()
    }

    function _cleanupShaderPrewarm() {
        if (!_prewarmingShader)
            return
        warpLoader.source = ""
        previewWindow.visible = false
        previewWindow.setGeometry(shaderPrewarmCleanup.origX, shaderPrewarmCleanup.origY,
                                  shaderPrewarmCleanup.origW, shaderPrewarmCleanup.origH)
        _prewarmingShader = false
    }

    function _endPrewarmNow() {
        if (!_prewarmingShader)
            return
        shaderPrewarmCleanup.stop()
        _cleanupShaderPrewarm()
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

    // ------------------------------------------------------------------ the warp
    function _playWarp(document, captureSource) {
        if (!document || !document.captureModel)
            return
        let selection = (captureSource && captureSource.width > 0 && captureSource.height > 0)
            ? captureSource : document.captureModel.selectionMask
        if (!selection || !(selection.width > 0) || !(selection.height > 0)) {
            Logger.warn("PreviewFolder", "_playWarp: empty selection: " + JSON.stringify(selection))
            return
        }
        const cardX = chromeBaseX + _cardRelX(rolloverCardRelX)
        const cardY = _cardBaseY
        const sourceAspect = selection.width / selection.height
        const cardAspect = cardWidth / cardHeight
        let w, h
        if (sourceAspect > cardAspect) {
            w = cardWidth
            h = cardWidth / sourceAspect
        } else {
            h = cardHeight
            w = cardHeight * sourceAspect
        }
        const path = document.filePath()
        if (!path) {
            Logger.warn("PreviewFolder", "_playWarp: document has no file path")
            return
        }
        warpLoader.setSource(Qt.resolvedUrl("CaptureWarpOverlay.qml"), {
            sourceImagePath: "image://capturehistory/" + encodeURIComponent(path),
            sourceRect: Qt.rect(selection.x, selection.y, selection.width, selection.height),
            nativeSourceRect: Qt.rect(0, 0, 0, 0),
            targetRect: Qt.rect(cardX + (cardWidth - w) / 2, cardY + (cardHeight - h) / 2, w, h),
            cardRect: Qt.rect(cardX, cardY, cardWidth, cardHeight),
            windowOrigin: Qt.point(0, 0),
            anchorCorner: SettingsManager.previewFolderCorner
        })
        const overlay = warpLoader.item
        if (!overlay)
            return
        _warpPlaying = true
        overlay.finished.connect(_onWarpLanded)
        overlay.play()
        topCardRevealTimer.restart()
        chromeRevealAnim.restart()
    }

    function _onWarpLanded() {
        _warpPlaying = false
        warpLoader.source = ""
        stage.transitionTo("condensed")
        _settleNotifyPending = true
        chromeBumpAnim.restart()
        if (typeof captureHistoryModel !== "undefined" && captureHistoryModel)
            captureHistoryModel.refresh()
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
        PauseAnimation { duration: 260 }
        NumberAnimation {
            target: previewWindow; property: "_chromeBumpX"; from: 0
            to: previewWindow._mirrored ? 4 : -4; duration: 80; easing.type: Easing.OutQuad
        }
        NumberAnimation { target: previewWindow; property: "_chromeBumpX"; to: 0; duration: 240; easing.type: Easing.OutCubic }
        onFinished: {
            if (!previewWindow._settleNotifyPending)
                return
            previewWindow._settleNotifyPending = false
            if (typeof windowManager !== "undefined" && windowManager)
                windowManager.notifyCaptureRevealSettled()
        }
    }

    // ------------------------------------------------------------------ actions
    function dismissFolder(source) {
        const props = {}
        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valDismissFolder
        props[AnalyticsEvents.keySource] = source
        _record(AnalyticsEvents.uiAction, props)
        previewWindow.visible = false
        if (typeof windowManager !== "undefined" && windowManager)
            windowManager.destroyPreviewFolderWindow()
    }

    function _endSharing() {
        _sharing = false
        _sharingCardIndex = -1
    }

    function _endShareFreeze() {
        if (_sharing)
            _endSharing()
    }

    function _displayNameFor(path) {
        if (!path)
            return ""
        const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"))
        const name = path.substring(cut + 1)
        const dot = name.lastIndexOf(".")
        return dot > 0 ? name.substring(0, dot) : name
    }

    function _requestDelete(path, displayName) {
        const behavior = SettingsManager.deleteBehavior
        if (behavior === SettingsManager.AskEveryTime) {
            deleteConfirm.ask(path, displayName)
            return
        }
        deleteConfirm.targetPath = path
        _runDelete(behavior === SettingsManager.MoveToTrashWithoutAsking ? CaptureHistoryModel.MoveToTrash
                                                                         : CaptureHistoryModel.DeletePermanently)
        deleteConfirm.targetPath = ""
    }

    function _runDelete(disposition) {
        if (typeof captureHistoryModel === "undefined" || !captureHistoryModel)
            return
        _pendingDeleteWasAll = deleteConfirm.targetPath === ""
        _pendingDeleteWasTrash = disposition === CaptureHistoryModel.MoveToTrash
        if (_pendingDeleteWasAll)
            captureHistoryModel.deleteAllCaptures(disposition)
        else
            captureHistoryModel.deleteCapture(deleteConfirm.targetPath, disposition)
    }

    function _openCapture(path) {
        _endShareFreeze()
        if (typeof windowManager !== "undefined" && windowManager)
            windowManager.openDocumentOnScreen(path, _captureScreenRect())
    }

    Connections {
        target: typeof captureHistoryModel !== "undefined" ? captureHistoryModel : null
        ignoreUnknownSignals: true
        function onThumbnailExtracted(row, context, tempPath) {
            if (!tempPath)
                return
            if (context.action === "copy") {
                ExportManager.copyImageFile(tempPath)
            } else if (context.action === "save") {
                previewWindow._pendingSaveSource = tempPath
                saveAsDialog.currentFolder = SettingsManager.saveDirectoryUrl
                saveAsDialog.selectedFile = ""
                saveAsDialog.open()
            } else if (context.action === "share") {
                previewWindow._sharing = true
                if (typeof ShareManager !== "undefined" && ShareManager)
                    ShareManager.showSharePanel(tempPath, previewWindow, Qt.point(context.x, context.y))
                else
                    previewWindow._endSharing()
            }
        }
        function onDeleteStarted(count) {
            previewWindow._deleting = true
            if (typeof windowManager !== "undefined" && windowManager)
                windowManager.showProcessingOverlay(previewWindow._captureScreenRect(),
                                                    count === 1 ? qsTr("Deleting capture...") : qsTr("Deleting captures..."),
                                                    true)
        }
        function onDeleteFinished(deleted, failed, cancelled) {
            previewWindow._deleting = false
            if (typeof windowManager !== "undefined" && windowManager)
                windowManager.hideProcessingOverlay()
            const props = {}
            props[AnalyticsEvents.keyAction] = previewWindow._pendingDeleteWasAll ? AnalyticsEvents.valDeleteAllCaptures
                                                                                  : AnalyticsEvents.valDeleteCapture
            props[AnalyticsEvents.keyType] = previewWindow._pendingDeleteWasTrash ? AnalyticsEvents.valMoveToTrash
                                                                                  : AnalyticsEvents.valDeletePermanently
            props[AnalyticsEvents.keyCount] = String(deleted)
            previewWindow._record(AnalyticsEvents.uiAction, props)
        }
    }

    Connections {
        target: typeof ShareManager !== "undefined" ? ShareManager : null
        ignoreUnknownSignals: true
        function onShareCompleted(service) { previewWindow._endSharing() }
        function onShareCancelled() { previewWindow._endSharing() }
        function onShareFailed(error) { previewWindow._endSharing() }
    }

    FileDialog {
        id: saveAsDialog
        title: qsTr("Save Image As")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "jpg"
        nameFilters: ExportManager.supportedFormats().map(f => f + " Files (*." + f.toLowerCase() + ")")
        onAccepted: {
            if (previewWindow._pendingSaveSource !== "" && selectedFile.toString() !== "") {
                const text = selectedFile.toString()
                const dot = text.lastIndexOf(".")
                const props = {}
                props[AnalyticsEvents.keyFormat] = dot >= 0 ? text.substring(dot + 1).toLowerCase() : ""
                previewWindow._record(AnalyticsEvents.imageExported, props)
                ExportManager.saveImageFileAs(previewWindow._pendingSaveSource, selectedFile)
            }
            previewWindow._pendingSaveSource = ""
        }
        onRejected: previewWindow._pendingSaveSource = ""
    }

    // The delete confirmation lives in a window of its own, which takes the keyboard: the
    // folder's window never does.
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
            targetPath = path
            targetName = displayName || ""
            previewWindow._confirmingDelete = true
            const cursor = previewWindow._hasPlatform("cursorPosition") ? platformManager.cursorPosition() : Qt.point(0, 0)
            const screen = previewWindow._findScreenForPoint(cursor.x, cursor.y) || previewWindow._captureScreenOrPrimary()
            if (screen) {
                const sx = screen.virtualX !== undefined ? screen.virtualX : 0
                const sy = screen.virtualY !== undefined ? screen.virtualY : 0
                x = sx + Math.round((screen.width - width) / 2)
                y = sy + Math.round((screen.height - height) / 2)
            }
            _applyPlatformOverrides()
            visible = true
            confirmPopup.open()
            raise()
            requestActivate()
            confirmPopup.forceActiveFocus()
            if (previewWindow._hasPlatform("describeWindowPlacement"))
                Logger.debug("PreviewFolder", "deleteConfirm shown: " + platformManager.describeWindowPlacement(deleteConfirm))
        }

        function _applyPlatformOverrides() {
            if (previewWindow._hasPlatform("setWindowHidesOnDeactivate"))
                platformManager.setWindowHidesOnDeactivate(deleteConfirm, false)
            if (previewWindow._hasPlatform("setWindowHasShadow"))
                platformManager.setWindowHasShadow(deleteConfirm, false)
            if (previewWindow._hasPlatform("setWindowJoinsAllSpaces"))
                platformManager.setWindowJoinsAllSpaces(deleteConfirm, true)
            if (previewWindow._hasPlatform("setWindowZOrder"))
                platformManager.setWindowZOrder(deleteConfirm, CrossPlatformManager.AboveOverlay)
        }

        function dismiss() {
            if (confirmPopup.opened)
                confirmPopup.close()
            visible = false
            targetPath = ""
            targetName = ""
            previewWindow._confirmingDelete = false
        }

        onVisibleChanged: if (visible) _applyPlatformOverrides()

        ConfirmDialog {
            id: confirmPopup
            modal: false
            title: deleteConfirm.targetPath === "" ? qsTr("Delete all captures?") : qsTr("Delete this capture?")
            message: deleteConfirm.targetPath === ""
                     ? qsTr("Are you sure you want to delete every capture in this folder?")
                     : qsTr("Are you sure you want to delete “%1”?").arg(deleteConfirm.targetName)
            detailText: deleteConfirm.targetPath === "" && typeof captureHistoryModel !== "undefined" && captureHistoryModel
                        ? captureHistoryModel.saveDirectory : ""
            saveText: qsTr("Move to Trash")
            confirmText: qsTr("Delete")
            cancelText: qsTr("Cancel")
            destructive: true
            showDontAskAgain: true

            onSaved: {
                if (dontAskAgain)
                    SettingsManager.deleteBehavior = SettingsManager.MoveToTrashWithoutAsking
                previewWindow._runDelete(CaptureHistoryModel.MoveToTrash)
                close()
            }
            onConfirmed: {
                if (dontAskAgain)
                    SettingsManager.deleteBehavior = SettingsManager.DeletePermanentlyWithoutAsking
                previewWindow._runDelete(CaptureHistoryModel.DeletePermanently)
            }
            onCancelled: deleteConfirm.dismiss()
        }
    }

    // ------------------------------------------------------------------ the stage
    RecentCapturesProxyModel {
        id: visibleCaptures
        sourceModel: typeof captureHistoryModel !== "undefined" ? captureHistoryModel : null
        maxRows: previewWindow.expandedCardCount
    }

    readonly property int _topHoveredCardIndex: {
        if (_disabled || !_hasGlobalCursor)
            return -1
        const px = _globalCursor.x - x
        const py = _globalCursor.y - y
        const n = Math.min(cardStack.count, expandedCardCount)
        for (let i = 0; i < n; ++i) {
            const card = cardStack.itemAt(i)
            if (!card)
                continue
            void card.x; void card.y; void card.rotation
            if (GeometryUtils.pointInside(stage, card, px, py))
                return i
        }
        return -1
    }

    Item {
        id: stage
        objectName: "previewFolderStage"
        anchors.fill: parent
        state: "condensed"
        property string _lastState: "condensed"
        readonly property bool _fanMotion: state === "expanded" || (state === "condensed" && _lastState === "expanded")
        readonly property bool _uiHovered: previewWindow._globalHovered
        readonly property bool _animate: previewWindow._initialGeometryApplied && !monitorFadeTransition.running
                                         && !previewWindow._deleting
        opacity: previewWindow._disabled ? previewWindow._disabledOpacity : 1.0
        Behavior on opacity {
            enabled: !monitorFadeTransition.running
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
        enabled: !previewWindow._disabled && !previewWindow._deleting

        function transitionTo(newState) {
            if (newState === state)
                return
            _lastState = state
            state = newState
        }

        function collapseFromExpanded() {
            if (state !== "expanded")
                return
            transitionTo(previewWindow._globalHovered ? "rollover" : "condensed")
        }

        on_UiHoveredChanged: {
            if (_uiHovered && state === "condensed")
                transitionTo("rollover")
            else if (!_uiHovered && state === "rollover")
                transitionTo("condensed")
        }

        onStateChanged: {
            if (state !== "condensed" || previewWindow._disabled || _lastState === "expanded" || !previewWindow._hasGlobalCursor)
                return
            if (!previewWindow._inside(previewWindow._globalCursor, previewWindow._hoverRect))
                return
            Qt.callLater(() => { if (stage.state === "condensed") stage.transitionTo("rollover") })
        }

        MouseArea {
            id: backdrop
            z: 0
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            propagateComposedEvents: true
            onClicked: mouse => {
                previewWindow._endShareFreeze()
                if (stage.state === "expanded")
                    stage.collapseFromExpanded()
                else
                    mouse.accepted = false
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

                PreviewFolderCard {
                    id: card
                    required property int index
                    required property string path
                    required property int frameCount
                    required property string loadError

                    readonly property real _condensedX: previewWindow.chromeBaseX + previewWindow._cardRelX(previewWindow.condensedCardRelX)
                    readonly property real _rolloverX: previewWindow.chromeBaseX + previewWindow._cardRelX(previewWindow.rolloverCardRelX)
                    readonly property real _expandedX: previewWindow.chromeBaseX + previewWindow._cardRelX(previewWindow.expandedCardRelX(index))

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

                    x: stage.state === "expanded" ? _expandedX : stage.state === "condensed" ? _condensedX : _rolloverX
                    y: stage.state === "expanded" ? previewWindow._cardBaseY - index * previewWindow.expandedYStep
                                                  : previewWindow._cardBaseY
                    rotation: stage.state === "expanded"
                              ? (previewWindow._mirrored ? -1 : 1) * index * previewWindow.expandedRotationStep
                              : (index === 0 ? 0 : Math.sin(index * 543.21 + 7.13) * 11)
                    opacity: stage.state === "incoming" ? (index === 0 && previewWindow._topCardRevealed ? 1 : 0) : 1

                    Behavior on x {
                        enabled: stage._animate
                        NumberAnimation {
                            duration: 260
                            easing.type: (stage.state === "condensed" && stage._lastState !== "expanded") ? Easing.InBack
                                         : stage._fanMotion ? Easing.OutBack : Easing.OutCubic
                            easing.overshoot: (stage.state === "condensed" && stage._lastState !== "expanded") ? 1.7 : 1.0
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
                    Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }

                    onClicked: {
                        previewWindow._endShareFreeze()
                        if (stage.state !== "expanded")
                            stage.transitionTo("expanded")
                    }
                    onDoubleClicked: {
                        if (stage.state !== "expanded" || card.previewUnavailable)
                            return
                        const props = {}
                        props[AnalyticsEvents.keyAction] = AnalyticsEvents.valEdit
                        previewWindow._record(AnalyticsEvents.uiAction, props)
                        previewWindow._openCapture(card.capturePath)
                    }

                    PreviewFolderActionBar {
                        id: actionBar
                        readonly property bool shown: (card.isHovered || (previewWindow._sharing
                                                                          && previewWindow._sharingCardIndex === card.index))
                                                      && (stage.state === "rollover" || stage.state === "expanded")
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Theme.s(7)
                        visible: shown
                        opacity: shown ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 120 } }
                        captureError: card.captureError
                        previewAvailable: !card.previewUnavailable
                        globalCursor: previewWindow._globalCursor
                        hasGlobalCursor: previewWindow._hasGlobalCursor
                        windowOriginX: previewWindow.x
                        windowOriginY: previewWindow.y
                        mapRoot: stage

                        onEditRequested: previewWindow._openCapture(card.capturePath)
                        onCopyRequested: {
                            previewWindow._endShareFreeze()
                            captureHistoryModel.extractThumbnailToTempAsync(card.captureIndex, { action: "copy" })
                        }
                        onSaveRequested: {
                            previewWindow._endShareFreeze()
                            captureHistoryModel.extractThumbnailToTempAsync(card.captureIndex, { action: "save" })
                        }
                        onShareRequested: pos => {
                            previewWindow._sharingCardIndex = card.index
                            captureHistoryModel.extractThumbnailToTempAsync(card.captureIndex,
                                                                            { action: "share", x: pos.x, y: pos.y })
                        }
                        onDeleteRequested: {
                            previewWindow._endShareFreeze()
                            previewWindow._requestDelete(card.capturePath, previewWindow._displayNameFor(card.capturePath))
                        }
                        onRevealRequested: captureHistoryModel.revealInFinder(card.captureIndex)
                    }
                }
            }
        }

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
            captureCount: typeof captureHistoryModel !== "undefined" && captureHistoryModel ? captureHistoryModel.count : 0
            sizeText: typeof captureHistoryModel !== "undefined" && captureHistoryModel ? captureHistoryModel.totalSizeText : ""
            opacity: stage.state === "incoming" ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

            onOpenFolderRequested: {
                const props = {}
                props[AnalyticsEvents.keyAction] = AnalyticsEvents.valRevealInFinder
                previewWindow._record(AnalyticsEvents.viewAction, props)
                if (typeof captureHistoryModel !== "undefined" && captureHistoryModel)
                    captureHistoryModel.openSaveDirectory()
                if (stage.state === "expanded" || stage.state === "rollover")
                    stage.transitionTo("condensed")
            }
            onDeleteAllRequested: previewWindow._requestDelete("", "")

            TapHandler {
                onTapped: {
                    if (chrome.openFolderHovered || chrome.deleteAllHovered || dismissBtn._hovered)
                        return
                    if (stage.state === "expanded")
                        stage.collapseFromExpanded()
                    else if (stage.state === "condensed" || stage.state === "rollover")
                        stage.transitionTo("expanded")
                }
            }
        }

        Rectangle {
            id: dismissBtn
            objectName: "previewFolderDismiss"
            z: 300
            width: Theme.s(17)
            height: width
            radius: width / 2
            x: previewWindow._mirrored ? chrome.x + chrome.width - Theme.s(7) - width : chrome.x + Theme.s(7)
            y: chrome.y - Theme.s(7)
            readonly property bool _hovered: {
                if (!previewWindow._hasGlobalCursor)
                    return false
                const lx = previewWindow._globalCursor.x - previewWindow.x - x
                const ly = previewWindow._globalCursor.y - previewWindow.y - y
                return lx >= 0 && lx <= width && ly >= 0 && ly <= height
            }
            readonly property bool shown: stage.state !== "incoming" && !previewWindow._confirmingDelete
                                          && (stage._uiHovered || stage.state === "expanded")
            visible: shown
            opacity: shown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
            color: Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b,
                           _hovered ? 0.85 : 0.70)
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
                return Qt.rect(0, 0, previewWindow.width, previewWindow.height)
            const fanHeight = previewWindow.fanLift
            const fanWidth = previewWindow.expandedMaxXOffset
            const margin = Theme.s(48) + Math.max(fanWidth, fanHeight) * 0.125
            const span = previewWindow._mirrorSpan(-margin, previewWindow.folderWidth + previewWindow.cardWidth + fanWidth + margin)
            const left = Math.max(0, Math.floor(previewWindow.chromeBaseX + span[0]))
            const top = Math.max(0, Math.floor(previewWindow.chromeBaseY - fanHeight - margin))
            const right = Math.min(previewWindow.width, Math.ceil(previewWindow.chromeBaseX + span[1]))
            const bottom = Math.min(previewWindow.height, Math.ceil(previewWindow.chromeBaseY + previewWindow.folderHeight + margin))
            return Qt.rect(left, top, Math.max(1, right - left), Math.max(1, bottom - top))
        }
    }

    TapHandler {
        id: disabledClickCatcher
        enabled: previewWindow._disabled && typeof windowManager !== "undefined" && windowManager
                 && !windowManager.editorActive
        onTapped: windowManager.showWindow(WindowManager.Editor)
    }
}
