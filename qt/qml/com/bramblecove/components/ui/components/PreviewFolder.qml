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
// folder, its cards and its button, and a capture lands without the flight. The window places itself and answers the window
// manager; its rooms are in previewfolder/: the layout, the hit-testing, the warp, the actions
// and the delete confirmation.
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
    property bool _disabled: false
    property var _editorWindowRef: null
    property bool _wasVisibleBeforeCapture: false
    property bool _prewarmingShader: false
    property bool _shapedToContent: false

    readonly property real _disabledOpacity: 0.4

    // The capture warp's state (its run lives in the warp room below).
    readonly property alias _warpPlaying: warp.playing
    readonly property alias _settleNotifyPending: warp.settleNotifyPending
    readonly property alias _topCardRevealed: warp.topCardRevealed
    readonly property alias _chromeBumpX: warp.chromeBumpX
    readonly property alias _warpDurationMs: warp.durationMs
    readonly property alias _topCardRevealAtMs: warp.topCardRevealAtMs

    readonly property alias _sharing: folderActions.sharing
    readonly property alias _deleting: folderActions.deleting
    readonly property alias _confirmingDelete: deleteConfirm.asking
    readonly property alias _sharingCardIndex: folderActions.sharingCardIndex
    readonly property alias _pendingSaveSource: folderActions._pendingSaveSource
    readonly property alias _pendingDeleteWasAll: folderActions._pendingDeleteWasAll
    readonly property alias _pendingDeleteWasTrash: folderActions._pendingDeleteWasTrash

    // The user's closing of the folder: its close button, or a hide request.
    function dismissFolder(source) {
        folderActions.dismissFolder(source);
    }
    // Every delete request, one capture or all of them when `path` is empty.
    function _requestDelete(path, displayName) {
        folderActions.requestDelete(path, displayName);
    }
    function _runDelete(disposition) {
        folderActions.runDelete(disposition);
    }
    function _displayNameFor(path) {
        return folderActions.displayNameFor(path);
    }
    function _endSharing() {
        folderActions.endSharing();
    }

    // ------------------------------------------------------------------ screen placement
    property var _captureScreen: null
    property bool _initialGeometryApplied: false
    readonly property real _screenLogicalW: _captureScreen ? _captureScreen.width : width
    readonly property real _screenLogicalH: _captureScreen ? _captureScreen.height : height

    PreviewFolderScreens {
        id: folderScreens
        captureScreen: previewWindow._captureScreen
    }

    function _captureScreenOrPrimary() {
        return folderScreens.captureScreenOrPrimary();
    }
    function _findScreenForPoint(px, py) {
        return folderScreens.screenForPoint(px, py);
    }
    function _findScreenForGeometry(geom) {
        return folderScreens.screenForGeometry(geom);
    }
    function _captureScreenRect() {
        return folderScreens.captureScreenRect();
    }

    // ------------------------------------------------------------------ layout and hover
    readonly property alias expandedCardCount: folderLayout.expandedCardCount
    readonly property alias chromeBaseX: folderLayout.chromeBaseX
    readonly property alias chromeBaseY: folderLayout.chromeBaseY
    readonly property alias _mirrored: folderLayout.mirrored
    readonly property alias _hoverRect: hitTest.hoverRect
    readonly property alias _uiHitRect: hitTest.uiHitRect
    readonly property alias _globalHovered: hitTest.hovered
    readonly property alias _topHoveredCardIndex: hitTest.topHoveredCardIndex

    PreviewFolderLayout {
        id: folderLayout
        screenWidth: previewWindow._screenLogicalW
        screenHeight: previewWindow._screenLogicalH
        mirrored: SettingsManager.previewFolderCorner === SettingsManager.BottomRight
    }

    // A position and a span written for the left corner, for the corner the folder is in.
    function _cardRelX(leftLayoutRelX) {
        return folderLayout.cardRelX(leftLayoutRelX);
    }
    function _mirrorSpan(left, right) {
        return folderLayout.mirrorSpan(left, right);
    }

    PreviewFolderHitTest {
        id: hitTest
        layout: folderLayout
        screen: previewWindow._captureScreenOrPrimary()
        folderState: stage.state
        cursor: previewWindow._globalCursor
        hasCursor: previewWindow._hasGlobalCursor
        disabled: previewWindow._disabled
        held: previewWindow._sharing || previewWindow._confirmingDelete
        cards: cardStack
        mapRoot: stage
        windowOrigin: Qt.point(previewWindow.x, previewWindow.y)
    }

    readonly property int _zOrder: (_confirmingDelete || _sharing) ? PlatformWindows.BelowPopupMenu : _disabled ? PlatformWindows.Normal : PlatformWindows.AboveOverlay
    readonly property bool _wantsPressTracking: visible && stage.state === "expanded"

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
        const shown = drawn.concat([warp.overlayShown ? warp : null]);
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
        if (_prewarmingShader || warp.overlayShown || visible)
            return;
        _prewarmingShader = true;
        shaderPrewarmCleanup.origX = x;
        shaderPrewarmCleanup.origY = y;
        shaderPrewarmCleanup.origW = width;
        shaderPrewarmCleanup.origH = height;
        previewWindow.setGeometry(-10000, -10000, 4, 4);
        previewWindow.visible = true;
        warp.playPlaceholder();
        shaderPrewarmCleanup.restart();
    }

    // As its time is up, or at once before the window is used for real.
    function _cleanupShaderPrewarm() {
        if (!_prewarmingShader)
            return;
        shaderPrewarmCleanup.stop();
        warp.clear();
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
            if (!hitTest.inside(Qt.point(pos.x, pos.y), hitTest.uiHitRect))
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

    // The capture's flight into the folder (the warp room below plays it).
    function _playWarp(document, captureSource) {
        warp.play(document, captureSource);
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
            warp.expect();
            stage.transitionTo("incoming");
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
            folderActions.cancelDelete();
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
            Logger.debug("PreviewFolder", "hopSettle: win " + Math.round(previewWindow.x) + "," + Math.round(previewWindow.y) + " " + Math.round(previewWindow.width) + "x" + Math.round(previewWindow.height) + " chromeBaseY=" + Math.round(folderLayout.chromeBaseY) + " chromeY=" + Math.round(chrome.y) + " chromeX=" + Math.round(chrome.x) + " captureScreen=" + (s ? Math.round(s.width) + "x" + Math.round(s.height) : "null") + " attachedDpr=" + Math.round(previewWindow.screen ? previewWindow.screen.devicePixelRatio : 1));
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

    // ------------------------------------------------------------------ actions
    PreviewFolderActions {
        id: folderActions
        folderWindow: previewWindow
        screens: folderScreens
        confirmation: deleteConfirm
    }

    PreviewFolderDeleteConfirm {
        id: deleteConfirm
        screens: folderScreens
        onDeleteChosen: disposition => previewWindow._runDelete(disposition)
    }

    // ------------------------------------------------------------------ the stage
    RecentCapturesProxyModel {
        id: visibleCaptures
        sourceModel: CaptureHistoryModel
        maxRows: folderLayout.expandedCardCount
    }

    Item {
        id: stage
        objectName: "previewFolderStage"
        anchors.fill: parent
        state: "condensed"
        property string _lastState: "condensed"
        readonly property bool _fanMotion: state === "expanded" || (state === "condensed" && _lastState === "expanded")
        readonly property bool _uiHovered: hitTest.hovered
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
            transitionTo(hitTest.hovered ? "rollover" : "condensed");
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
            if (!hitTest.inside(previewWindow._globalCursor, hitTest.hoverRect))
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
                folderActions.endShareFreeze();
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

                PreviewFolderCardSlot {
                    id: card
                    layout: folderLayout
                    actions: folderActions
                    folderState: stage.state
                    lastFolderState: stage._lastState
                    animate: stage._animate
                    fanMotion: stage._fanMotion
                    revealed: previewWindow._topCardRevealed
                    globalCursor: previewWindow._globalCursor
                    hasGlobalCursor: previewWindow._hasGlobalCursor
                    windowOriginX: previewWindow.x
                    windowOriginY: previewWindow.y
                    mapRoot: stage
                    hoveredIndex: hitTest.topHoveredCardIndex

                    onClicked: {
                        folderActions.endShareFreeze();
                        if (stage.state !== "expanded")
                            stage.transitionTo("expanded");
                    }
                    onDoubleClicked: {
                        if (stage.state !== "expanded" || card.previewUnavailable)
                            return;
                        folderActions.editFromFan(card.capturePath);
                    }
                }
            }
        }

        PreviewFolderWarp {
            id: warp
            z: 199
            anchors.fill: parent
            folderWindow: previewWindow
            layout: folderLayout
            chrome: chrome
            flies: !previewWindow._shapedToContent
            onLanded: {
                stage.transitionTo("condensed");
                CaptureHistoryModel.refresh();
            }
            onRevealSettled: {
                WindowManager.notifyCaptureRevealSettled();
            }
        }

        PreviewFolderChrome {
            id: chrome
            z: 200
            width: folderLayout.folderWidth
            height: folderLayout.folderHeight
            x: folderLayout.chromeBaseX + previewWindow._chromeBumpX
            y: folderLayout.chromeBaseY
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
                folderActions.openSaveDirectory();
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
            if (warp.overlayShown)
                return Qt.rect(0, 0, previewWindow.width, previewWindow.height);
            const fanHeight = folderLayout.fanLift;
            const fanWidth = folderLayout.expandedMaxXOffset;
            const margin = Theme.s(48) + Math.max(fanWidth, fanHeight) * 0.125;
            const span = previewWindow._mirrorSpan(-margin, folderLayout.folderWidth + folderLayout.cardWidth + fanWidth + margin);
            const left = Math.max(0, Math.floor(folderLayout.chromeBaseX + span[0]));
            const top = Math.max(0, Math.floor(folderLayout.chromeBaseY - fanHeight - margin));
            const right = Math.min(previewWindow.width, Math.ceil(folderLayout.chromeBaseX + span[1]));
            const bottom = Math.min(previewWindow.height, Math.ceil(folderLayout.chromeBaseY + folderLayout.folderHeight + margin));
            return Qt.rect(left, top, Math.max(1, right - left), Math.max(1, bottom - top));
        }
    }

    TapHandler {
        id: disabledClickCatcher
        enabled: previewWindow._disabled && !WindowManager.editorActive
        onTapped: WindowManager.showWindow(WindowManager.Editor)
    }
}
