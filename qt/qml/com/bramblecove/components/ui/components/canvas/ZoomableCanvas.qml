import QtQuick
import com.bramblecove.components

// The pan-and-zoom surface of the editor. It keeps no zoom or pan of its own: both live in
// EditorSession.viewport and every change is asked for on the event bus. A canvas point c shows
// at viewport point pan + zoom * c.
Item {
    id: root

    property real contentWidth: 1920
    property real contentHeight: 1080
    property rect dimensions: Qt.rect(0, 0, 0, 0)
    property bool hasDimensions: dimensions.width > 0 && dimensions.height > 0
    property bool showBackground: false
    property string backgroundImageUrl: ""
    property string blurBackgroundImageUrl: ""
    property bool blurBackgroundActive: false
    property bool dimArtboardBackground: false
    property alias backgroundColor: canvasBackground.color
    property real optimalZoom: 1.0
    property bool needsZoomAdjustment: false
    property real toolbarAreaHeight: 0
    property real captureDevicePixelRatio: 1.0
    // Whether the canvas is kept drawn in a texture of the view's size (see canvasCache): on in
    // an editor's window, off where the canvas is grabbed at the document's size.
    property bool cachesDrawing: false
    readonly property real zoom: EditorSession.viewport.zoom
    readonly property point pan: EditorSession.viewport.pan
    property bool animatePan: false
    default property alias content: contentArea.data
    readonly property alias exportableContent: exportableContent
    readonly property alias canvas: canvasItem
    property bool initialCenteringDone: false
    readonly property rect contentBounds: _computeContentBounds()
    readonly property bool canvasOffScreen: _computeOffScreen()

    function _document() {
        return EditorSession.currentDocument;
    }

    // The artboard while the background is on, else the crop; grown upward by the chrome strip.
    function _computeContentBounds() {
        const doc = _document();
        let b = Qt.rect(dimensions.x, dimensions.y, dimensions.width, dimensions.height);
        if (doc && doc.backgroundEnabled === true) {
            const a = doc.artboardRect;
            if (a && a.width > 0 && a.height > 0)
                b = Qt.rect(a.x, a.y, a.width, a.height);
        }
        const h = EditorSession.chromeHeight;
        if (h > 0)
            b = Qt.rect(b.x, b.y - h, b.width, b.height + h);
        return b;
    }

    function _computeOffScreen() {
        if (!hasDimensions || viewport.width <= 0 || viewport.height <= 0)
            return false;
        const z = zoom;
        const left = pan.x + dimensions.x * z;
        const right = pan.x + (dimensions.x + dimensions.width) * z;
        const top = pan.y + dimensions.y * z;
        const bottom = pan.y + (dimensions.y + dimensions.height) * z;
        const visibleW = Math.max(0, Math.min(viewport.width, right) - Math.max(0, left));
        const visibleH = Math.max(0, Math.min(viewport.height, bottom) - Math.max(0, top));
        const area = dimensions.width * z * dimensions.height * z;
        return area > 0 && visibleW * visibleH <= 0;
    }

    function _viewportCentre() {
        return Qt.point(viewport.width / 2, viewport.height / 2);
    }

    function grabFocus() {
        viewport.forceActiveFocus();
    }

    function calculateCenterPan(targetZoom) {
        const usableHeight = height - toolbarAreaHeight;
        const b = contentBounds;
        const cx = b.x + b.width / 2;
        const cy = b.y + b.height / 2;
        return Qt.point(width / 2 - cx * targetZoom, usableHeight / 2 - cy * targetZoom);
    }

    function initializeOptimalView() {
        Logger.debug("ZoomableCanvas", "initializeOptimalView called - hasDimensions: " + hasDimensions + ", viewport: " + viewport.width + "x" + viewport.height + ", DPR: " + captureDevicePixelRatio);
        if (!hasDimensions || viewport.width <= 0 || viewport.height <= 0) {
            Logger.warn("ZoomableCanvas", "Cannot initialize - missing required data");
            return;
        }
        if (initialCenteringDone)
            return;
        initialCenteringDone = true;
        const usableViewportWidth = viewport.width;
        const usableViewportHeight = viewport.height - toolbarAreaHeight;
        const screenPixelZoom = 1.0 / (captureDevicePixelRatio > 0 ? captureDevicePixelRatio : 1.0);
        const bounds = contentBounds;
        const fits = bounds.width * screenPixelZoom <= 0.9 * usableViewportWidth && bounds.height * screenPixelZoom <= 0.9 * usableViewportHeight;
        let targetZoom = screenPixelZoom;
        if (!SettingsManager.autofitPrefer100 && !fits)
            targetZoom = Math.min(0.9 * usableViewportWidth / bounds.width, 0.9 * usableViewportHeight / bounds.height);
        EditorEvents.setZoomRequested(targetZoom, Qt.point(0, 0));
        EditorEvents.setPanRequested(calculateCenterPan(EditorSession.viewport.zoom));
        _openingZoom = EditorSession.viewport.zoom;
        _openingPan = EditorSession.viewport.pan;
        Logger.debug("ZoomableCanvas", "initializeOptimalView: usable=" + usableViewportWidth + "x" + usableViewportHeight + ", content=(" + bounds.x + "," + bounds.y + " " + bounds.width + "x" + bounds.height + "), screenPixelZoom=" + screenPixelZoom + ", targetZoom=" + targetZoom + ", prefer100=" + SettingsManager.autofitPrefer100);
    }

    // The opening view, while the user has not zoomed or panned away from it: a window that
    // reaches its final size (maximised, resized by the window manager) only after the view
    // was opened gets the opening view again for that size.
    property real _openingZoom: -1
    property point _openingPan: Qt.point(0, 0)

    function _refitOpeningView() {
        if (!initialCenteringDone || _openingZoom < 0)
            return;
        const v = EditorSession.viewport;
        if (Math.abs(v.zoom - _openingZoom) > 1e-9 || v.pan.x !== _openingPan.x || v.pan.y !== _openingPan.y) {
            _openingZoom = -1;
            return;
        }
        initialCenteringDone = false;
        initializeOptimalView();
    }

    function _fitToWindow() {
        const b = contentBounds;
        if (!hasDimensions || viewport.width <= 0 || viewport.height <= 0 || b.width <= 0 || b.height <= 0)
            return;
        const t = Math.min(0.9 * viewport.width / b.width, 0.9 * (viewport.height - toolbarAreaHeight) / b.height);
        EditorEvents.setZoomRequested(t, Qt.point(0, 0));
        EditorEvents.setPanRequested(calculateCenterPan(EditorSession.viewport.zoom));
    }

    function fitToView(animate) {
        if (!hasDimensions || width <= 0 || height <= 0)
            return;
        if (animate === true)
            animatePan = true;
        EditorEvents.setPanRequested(calculateCenterPan(zoom));
    }

    // Kept for the editor's interface: nothing calls it yet.
    function resetView() {
        EditorEvents.resetViewRequested();
    }

    // Kept for the editor's interface: nothing calls it yet.
    function zoomIn() {
        EditorEvents.zoomRequested(1.1, _viewportCentre());
    }

    // Kept for the editor's interface: nothing calls it yet.
    function zoomOut() {
        EditorEvents.zoomRequested(0.9, _viewportCentre());
    }

    // Kept for the editor's interface: nothing calls it yet.
    function centerOnSelection() {
        if (!hasDimensions || viewport.width <= 0 || viewport.height <= 0)
            return;
        EditorEvents.centerOnSelectionRequested(dimensions, viewport.width, viewport.height);
        initialCenteringDone = true;
    }

    function _recordEvent(name, properties) {
        AnalyticsService.recordEvent(name, properties);
    }

    Connections {
        target: EditorEvents
        function onViewportInitializationRequested() {
            Logger.debug("ZoomableCanvas", "Received viewport initialization request");
            root.initialCenteringDone = false;
            root.initializeOptimalView();
        }
        function onZoomInRequested() {
            EditorEvents.setZoomRequested(EditorSession.viewport.zoom * 1.1, root._viewportCentre());
        }
        function onZoomOutRequested() {
            EditorEvents.setZoomRequested(EditorSession.viewport.zoom * 0.9, root._viewportCentre());
        }
        function onResetZoomRequested() {
            EditorEvents.setZoomRequested(1.0, root._viewportCentre());
        }
        function onSetZoomToLevelRequested(zoom) {
            EditorEvents.setZoomRequested(zoom, root._viewportCentre());
        }
        function onFitToWindowRequested() {
            root._fitToWindow();
        }
    }

    Connections {
        target: EditorSession
        function onCurrentDocumentChanged() {
            root.initialCenteringDone = false;
            root._openingZoom = -1;
        }
    }

    Rectangle {
        id: canvasBackground
        objectName: "canvasBackground"
        anchors.fill: parent
        color: EditorSession.backgroundColor
    }

    Item {
        id: viewport
        objectName: "viewport"
        anchors.fill: parent
        anchors.margins: 0
        focus: true

        onWidthChanged: {
            EditorEvents.viewportSizeChanged(width, height);
            root._refitOpeningView();
        }
        onHeightChanged: {
            EditorEvents.viewportSizeChanged(width, height);
            root._refitOpeningView();
        }
        Component.onCompleted: EditorEvents.viewportSizeChanged(width, height)

        WheelHandler {
            id: mouseWheelHandler
            target: null
            acceptedDevices: PointerDevice.Mouse
            onWheel: event => {
                if (event.angleDelta.y > 0) {
                    EditorEvents.zoomRequested(1.1, Qt.point(event.x, event.y));
                    event.accepted = true;
                } else if (event.angleDelta.y < 0) {
                    EditorEvents.zoomRequested(0.9, Qt.point(event.x, event.y));
                    event.accepted = true;
                } else {
                    event.accepted = false;
                }
            }
        }

        WheelHandler {
            id: touchpadWheelHandler
            target: null
            acceptedDevices: PointerDevice.TouchPad
            onWheel: event => {
                const dx = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 8;
                const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 8;
                if (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)) {
                    if (dy !== 0)
                        EditorEvents.zoomRequested(Math.pow(1.0025, dy), Qt.point(event.x, event.y));
                } else if (dx !== 0 || dy !== 0) {
                    EditorEvents.panRequested(Qt.point(dx, dy));
                }
                event.accepted = true;
            }
        }

        PinchHandler {
            id: pinchHandler
            property real _initialZoom: 1.0
            property point _anchor: Qt.point(0, 0)
            target: null
            enabled: !EditorSession.isPanning
            onActiveChanged: {
                if (active) {
                    _initialZoom = EditorSession.viewport.zoom;
                    _anchor = centroid.position;
                }
            }
            onActiveScaleChanged: {
                if (active)
                    EditorEvents.setZoomRequested(_initialZoom * activeScale, _anchor);
            }
        }

        Keys.onPressed: event => {
            switch (event.key) {
            case Qt.Key_Shift:
                if (!event.isAutoRepeat)
                    EditorSession.drawing.shiftHeld = true;
                event.accepted = false;
                return;
            case Qt.Key_Alt:
                if (!event.isAutoRepeat)
                    EditorSession.drawing.altHeld = true;
                event.accepted = false;
                return;
            case Qt.Key_Space:
                if (!event.isAutoRepeat)
                    EditorSession.startPan();
                event.accepted = true;
                return;
            case Qt.Key_Escape:
                {
                    const editing = EditorSession.editing;
                    if (editing.editingAnnotationId !== "" && !editing.needsKeyboardFocus)
                        EditorEvents.editFinished(editing.editingAnnotationId, "", "", true);
                    else
                        EditorEvents.clearSelectionRequested();
                    event.accepted = true;
                    return;
                }
            case Qt.Key_Plus:
            case Qt.Key_Equal:
                EditorEvents.zoomRequested(1.1, root._viewportCentre());
                event.accepted = true;
                return;
            case Qt.Key_Minus:
                EditorEvents.zoomRequested(0.9, root._viewportCentre());
                event.accepted = true;
                return;
            case Qt.Key_0:
                if (event.modifiers & Qt.ControlModifier) {
                    EditorEvents.resetViewRequested();
                    event.accepted = true;
                } else {
                    event.accepted = false;
                }
                return;
            case Qt.Key_Left:
            case Qt.Key_Right:
                {
                    const doc = root._document();
                    if (EditorSession.tools.selectedToolType === EditorTypes.ToolType.Timeline && doc && doc.captureModel && doc.captureModel.hasMultipleFrames) {
                        const left = event.key === Qt.Key_Left;
                        doc.commandStack.nudgeFrame(left ? -1 : 1);
                        const props = {};
                        props[AnalyticsEvents.keyAction] = left ? AnalyticsEvents.valNudgeLeft : AnalyticsEvents.valNudgeRight;
                        root._recordEvent(AnalyticsEvents.frameNudged, props);
                        event.accepted = true;
                    } else {
                        event.accepted = false;
                    }
                    return;
                }
            default:
                event.accepted = false;
            }
        }

        Keys.onReleased: event => {
            switch (event.key) {
            case Qt.Key_Shift:
                if (!event.isAutoRepeat)
                    EditorSession.drawing.shiftHeld = false;
                event.accepted = false;
                return;
            case Qt.Key_Alt:
                if (!event.isAutoRepeat)
                    EditorSession.drawing.altHeld = false;
                event.accepted = false;
                return;
            case Qt.Key_Space:
                if (!event.isAutoRepeat)
                    EditorSession.endPan();
                event.accepted = true;
                return;
            default:
                event.accepted = false;
            }
        }

        MouseArea {
            id: canvasInteractionArea
            objectName: "canvasInteractionArea"
            property point lastPos: Qt.point(0, 0)
            property int dynamicCursor: Qt.ArrowCursor
            readonly property bool isPanMode: EditorSession.isPanning || EditorSession.tools.selectedToolType === EditorTypes.ToolType.Pan

            anchors.fill: parent
            z: 0
            enabled: true
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
            focus: false
            preventStealing: EditorSession.isPanning
            cursorShape: isPanMode ? (pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor) : dynamicCursor

            function handlePanStart(mouseX, mouseY) {
                lastPos = Qt.point(mouseX, mouseY);
            }

            function handlePanMove(mouseX, mouseY) {
                EditorEvents.panRequested(Qt.point(mouseX - lastPos.x, mouseY - lastPos.y));
                lastPos = Qt.point(mouseX, mouseY);
            }

            function toCanvas(x, y) {
                return canvasItem.mapFromItem(viewport, x, y);
            }

            onPressed: mouse => {
                viewport.forceActiveFocus();
                if (mouse.button === Qt.MiddleButton)
                    EditorSession.startPan();
                if (EditorSession.isPanning) {
                    handlePanStart(mouse.x, mouse.y);
                    return;
                }
                EditorEvents.canvasPressed(toCanvas(mouse.x, mouse.y), mouse.modifiers, mouse.button);
            }

            onPositionChanged: mouse => {
                brushCursorOverlay.viewportMouseX = mouse.x;
                brushCursorOverlay.viewportMouseY = mouse.y;
                if (EditorSession.isPanning) {
                    if (pressed)
                        handlePanMove(mouse.x, mouse.y);
                    return;
                }
                EditorEvents.canvasPositionChanged(toCanvas(mouse.x, mouse.y), pressed, mouse.modifiers);
            }

            onReleased: mouse => {
                if (mouse.button === Qt.MiddleButton) {
                    EditorSession.endPan();
                    return;
                }
                if (!EditorSession.isPanning)
                    EditorEvents.canvasReleased(toCanvas(mouse.x, mouse.y), mouse.modifiers);
            }

            onClicked: mouse => {
                if (mouse.button !== Qt.MiddleButton && !EditorSession.isPanning)
                    EditorEvents.clicked(toCanvas(mouse.x, mouse.y));
            }

            onDoubleClicked: mouse => {
                if (mouse.button !== Qt.MiddleButton && !EditorSession.isPanning)
                    EditorEvents.canvasDoubleClicked(toCanvas(mouse.x, mouse.y));
            }

            onExited: {
                if (!EditorSession.isPanning)
                    EditorEvents.canvasExited();
            }

            onCanceled: {
                if (!EditorSession.isPanning)
                    EditorEvents.canvasCanceled();
            }

            Connections {
                target: EditorEvents
                function onCursorShapeRequested(cursorShape) {
                    canvasInteractionArea.dynamicCursor = cursorShape;
                }
            }
        }

        BrushCursorOverlay {
            id: brushCursorOverlay
            objectName: "brushCursorOverlay"
            z: 100000
            zoomLevel: root.zoom
            mouseInCanvas: canvasInteractionArea.containsMouse
        }

        // The canvas, drawn into a texture of the view's size while `cachesDrawing` holds and
        // shown from it until something in the canvas changes. A frame in which only what lies
        // over the canvas changes (the save's spinner, a notice, the bars) then draws that texture
        // once, however many annotations the canvas holds: a software rasteriser takes seconds to
        // draw a thousand strokes across the view again. It lies at the view's origin and is as
        // large, so each of its pixels is one of the window's. At a fractional scale factor the
        // texture's pixels would not fall on the window's as the canvas's own edges do: there the
        // canvas is drawn straight into the window.
        Item {
            id: canvasCache
            objectName: "canvasCache"
            anchors.fill: parent
            layer.enabled: root.cachesDrawing && Number.isInteger(Screen.devicePixelRatio)

            Item {
                id: canvasItem
                objectName: "canvas"
                z: 0
                visible: root.initialCenteringDone
                width: root.contentWidth
                height: root.contentHeight
                x: root.pan.x
                y: root.pan.y
                transform: Scale {
                    origin.x: 0
                    origin.y: 0
                    xScale: root.zoom
                    yScale: root.zoom
                }

                Behavior on x {
                    enabled: root.animatePan
                    NumberAnimation {
                        duration: 300
                        easing.type: Easing.OutCubic
                        onRunningChanged: {
                            if (!running)
                                root.animatePan = false;
                        }
                    }
                }
                Behavior on y {
                    enabled: root.animatePan
                    NumberAnimation {
                        duration: 300
                        easing.type: Easing.OutCubic
                    }
                }

                Image {
                    id: blurBackdrop
                    objectName: "blurBackdrop"
                    readonly property real edge: Math.max(canvasItem.width, canvasItem.height)
                    readonly property Document _doc: root._document()
                    x: (canvasItem.width - edge) / 2
                    y: (canvasItem.height - edge) / 2
                    width: edge
                    height: edge
                    source: root.blurBackgroundImageUrl
                    visible: capturedImage.visible && (capturedImage.blurOpacity > 0 || capturedImage.flashOpacity > 0) && root.blurBackgroundImageUrl !== ""
                    opacity: Math.max(capturedImage.blurOpacity, capturedImage.flashOpacity)
                    cache: false
                    smooth: true
                    fillMode: Image.PreserveAspectCrop
                    rotation: _doc ? _doc.frameRotation : 0
                    transform: Scale {
                        origin.x: blurBackdrop.width / 2
                        origin.y: blurBackdrop.height / 2
                        xScale: blurBackdrop._doc && blurBackdrop._doc.frameFlipX ? -1 : 1
                        yScale: blurBackdrop._doc && blurBackdrop._doc.frameFlipY ? -1 : 1
                    }
                }

                Item {
                    id: exportableContent
                    objectName: "exportableContent"
                    readonly property rect bounds: root.contentBounds
                    readonly property var _windowChrome: root._document() ? root._document().windowChrome : undefined
                    readonly property bool _chromeActive: !!_windowChrome && !!_windowChrome.indices && _windowChrome.indices.length > 0
                    readonly property int _chromeStyle: _chromeActive ? _windowChrome.indices[0] : -1
                    readonly property real _chromeDpr: EditorSession.viewport.devicePixelRatio === 0 ? 1.0 : EditorSession.viewport.devicePixelRatio
                    readonly property int _chromeHeight: _chromeActive ? Math.floor((_chromeStyle === 1 ? 32 : 28) * _chromeDpr + 0.5) : 0
                    readonly property int _cornerRadius: root._document() ? root._document().cornerRadius : 0
                    readonly property rect _crop: Qt.rect(root.dimensions.x - bounds.x, root.dimensions.y - bounds.y, root.dimensions.width, root.dimensions.height)

                    x: bounds.x
                    y: bounds.y
                    width: bounds.width
                    height: bounds.height

                    ArtboardBackgroundRenderer {
                        id: artboardBackground
                        objectName: "artboardBackground"
                        z: -1
                        anchors.fill: parent
                        document: EditorSession.currentDocument
                        cropDimensions: root.dimensions
                        exportableBounds: exportableContent.bounds
                        captureImageUrl: root.backgroundImageUrl
                        dimmed: root.dimArtboardBackground
                        blurBackdropShowing: blurBackdrop.visible && !ExportManager.isExporting && !ExportManager.isRenderingAhead
                    }

                    CapturedImage {
                        id: capturedImage
                        objectName: "capturedImage"
                        z: 0
                        x: -exportableContent.bounds.x
                        y: -exportableContent.bounds.y
                        visible: root.hasDimensions && root.showBackground
                        imageUrl: root.backgroundImageUrl
                        blurBackgroundActive: root.blurBackgroundActive
                        dimensions: root.dimensions
                        canvasWidth: canvasItem.width
                        canvasHeight: canvasItem.height
                        cornerRadius: exportableContent._cornerRadius
                        squareTopCorners: exportableContent._chromeActive
                    }

                    WindowChromeRenderer {
                        id: windowChromeStrip
                        objectName: "windowChromeStrip"
                        z: 2
                        x: exportableContent._crop.x
                        y: exportableContent._crop.y - exportableContent._chromeHeight
                        width: exportableContent._crop.width
                        height: exportableContent._chromeHeight
                        visible: exportableContent._chromeActive
                        style: exportableContent._chromeStyle
                    }

                    Rectangle {
                        id: innerHighlight
                        objectName: "innerHighlight"
                        readonly property int _r: exportableContent._cornerRadius
                        z: 1
                        x: exportableContent._crop.x
                        y: exportableContent._crop.y
                        width: exportableContent._crop.width
                        height: exportableContent._crop.height
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.08)
                        bottomLeftRadius: _r
                        bottomRightRadius: _r
                        topLeftRadius: exportableContent._chromeActive ? 0 : _r
                        topRightRadius: exportableContent._chromeActive ? 0 : _r
                        visible: !!root._document() && root._document().backgroundEnabled === true && SettingsManager.showInnerHighlight
                    }

                    Item {
                        id: contentArea
                        objectName: "contentArea"
                        z: 3
                        x: -exportableContent.bounds.x
                        y: -exportableContent.bounds.y
                        width: root.contentWidth
                        height: root.contentHeight
                    }
                }
            }
        }
    }

    TextButton {
        id: recenterButton
        objectName: "recenterButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.spacing.lg
        anchors.bottomMargin: Theme.spacing.lg
        text: qsTr("Recenter")
        visible: root.canvasOffScreen && EditorSession.showSelectionUI
        onClicked: {
            root.fitToView(true);
            const props = {};
            props[AnalyticsEvents.keyAction] = AnalyticsEvents.valRecenter;
            root._recordEvent(AnalyticsEvents.viewAction, props);
        }
    }
}
