import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The artboard tool's overlay on the editor canvas: it shows and edits the crop (the exported
// part of the capture) and the background around it. It never writes the document: every
// change leaves as a signal that the canvas forwards to EditorEvents, where the editor turns
// it into an undoable command; the new rectangles then flow back through the bindings.
//
// The root lies exactly on the crop, so every child is placed relative to the crop's top-left
// corner. All lengths are canvas pixels (pixels of the captured image); sizes that must look
// the same at every zoom are screen sizes divided by the zoom.
//
// Two spaces meet here. Crop space excludes the window-chrome strip above the crop
// (`dimensions`, every crop signal); effective space includes it (`effectiveDimensions`,
// `backgroundDimensions`, every background signal, the aspect ratio).
Item {
    id: root

    // Inputs, bound by the annotation canvas.
    required property rect dimensions
    property rect backgroundDimensions: Qt.rect(0, 0, 0, 0)
    property bool backgroundEnabled: false
    required property real viewportWidth
    required property real viewportHeight
    property var snapGuides: ({
            vertical: [],
            horizontal: []
        })
    property int chromeH: 0

    x: dimensions.x
    y: dimensions.y
    width: dimensions.width
    height: dimensions.height

    // Crop edits: press, each move of a handle (or a typed size), each move of the interior,
    // release. Background edits likewise, in effective space.
    signal boundsStarted(rect originalBounds)
    signal boundsDragged(rect newBounds)
    signal boundsMoved(rect newBounds)
    signal boundsEnded(rect finalBounds)
    signal backgroundBoundsStarted(rect originalBounds)
    signal backgroundBoundsDragged(rect newBounds)
    signal backgroundBoundsEnded(rect finalBounds)
    // Part of the interface the canvas connects to; no gesture of this overlay raises them.
    signal cropRepositionCommitted(rect originalCrop, rect newCrop, rect fixedBackground)
    signal cropRepositionDragEnded

    // Visibility and tool state
    readonly property bool toolActive: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard
    readonly property bool hasValidDimensions: dimensions.width > 0 && dimensions.height > 0
    property bool _cornerRadiusDragging: false
    readonly property bool _hideArtboardUI: _cornerRadiusDragging
    readonly property bool _artboardUIActive: toolActive && !_hideArtboardUI

    visible: hasValidDimensions && EditorSession.showSelectionUI
    opacity: visible ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: 150
            easing.type: Easing.OutQuad
        }
    }

    // Viewport edges in canvas pixels
    readonly property real viewportLeft: -EditorSession.viewport.pan.x / EditorSession.viewport.zoom
    readonly property real viewportRight: (viewportWidth - EditorSession.viewport.pan.x) / EditorSession.viewport.zoom
    readonly property real viewportTop: -EditorSession.viewport.pan.y / EditorSession.viewport.zoom
    readonly property real viewportBottom: (viewportHeight - EditorSession.viewport.pan.y) / EditorSession.viewport.zoom

    // Sizes that keep one size on screen
    property real strokeWidth: Math.max(0.1, 1 / EditorSession.viewport.zoom)
    property real handleSize: Theme.s(8) / EditorSession.viewport.zoom
    property real cropHandleThickness: 8 / EditorSession.viewport.zoom
    property real cropHandleLength: Theme.s(16) / EditorSession.viewport.zoom
    readonly property real cornerArmLength: Math.min(cropHandleLength, root.width / 2, root.height / 2)
    readonly property real edgeLengthHorizontal: Math.min(2 * cropHandleLength, root.width)
    readonly property real edgeLengthVertical: Math.min(2 * cropHandleLength, root.height)
    property color strokeColor: Theme.colors.accent

    // Size limits: the scene graph builds textures at canvas size times dpr, so the GPU's
    // texture limit bounds every side. The binding reads maxTextureSize itself, since the
    // invokable call alone is tracked by nothing.
    readonly property real dpr: EditorSession.viewport.devicePixelRatio > 0 ? EditorSession.viewport.devicePixelRatio : 1.0
    readonly property real maxWidth: GPUInfo.maxTextureSize > 0 ? GPUInfo.logicalMaxTextureSize(dpr) : 0
    readonly property real maxHeight: maxWidth
    readonly property real aspectRatio: EditorSession.aspectRatio

    readonly property rect effectiveDimensions: chromeH > 0 ? Qt.rect(dimensions.x, dimensions.y - chromeH, dimensions.width, dimensions.height + chromeH) : dimensions

    // Corner radii: the document may hold more than fits; the overlay shows the clamp and
    // never writes it back.
    readonly property Document _document: EditorSession.currentDocument
    property int cornerRadius: _document ? _document.cornerRadius : 0
    property int backgroundCornerRadius: _document ? _document.backgroundCornerRadius : 0
    readonly property int maxCornerRadius: Math.max(0, Math.floor(Math.min(dimensions.width, dimensions.height) / 2))
    readonly property int maxBackgroundCornerRadius: Math.max(0, Math.floor(Math.min(backgroundDimensions.width, backgroundDimensions.height) / 2))
    readonly property int effectiveCornerRadius: Math.min(cornerRadius, maxCornerRadius)
    readonly property int effectiveBackgroundCornerRadius: Math.min(backgroundCornerRadius, maxBackgroundCornerRadius)
    readonly property int innerCornerRadius: effectiveCornerRadius
    readonly property int outerCornerRadius: effectiveBackgroundCornerRadius
    readonly property real _linkedRatio: 1.4

    // Gesture state
    property int activeHandle: EditorTypes.ResizeSource.None
    property rect dragOriginalBounds: Qt.rect(0, 0, 0, 0)
    property point dragStartPos: Qt.point(0, 0)
    property bool _maxSizeToastShown: false
    property int _cornerRadiusOriginal: 0
    property point _cornerRadiusDragStart: Qt.point(0, 0)
    property int outerActiveHandle: EditorTypes.ResizeSource.None
    property rect outerDragOriginalBounds: Qt.rect(0, 0, 0, 0)

    readonly property int _move: -1
    readonly property bool isLeftEdgeActive: [EditorTypes.ResizeSource.West, EditorTypes.ResizeSource.NorthWest, EditorTypes.ResizeSource.SouthWest, _move].indexOf(activeHandle) >= 0
    readonly property bool isRightEdgeActive: [EditorTypes.ResizeSource.East, EditorTypes.ResizeSource.NorthEast, EditorTypes.ResizeSource.SouthEast, _move].indexOf(activeHandle) >= 0
    readonly property bool isTopEdgeActive: [EditorTypes.ResizeSource.North, EditorTypes.ResizeSource.NorthWest, EditorTypes.ResizeSource.NorthEast, _move].indexOf(activeHandle) >= 0
    readonly property bool isBottomEdgeActive: [EditorTypes.ResizeSource.South, EditorTypes.ResizeSource.SouthWest, EditorTypes.ResizeSource.SouthEast, _move].indexOf(activeHandle) >= 0

    // Snapping
    property int snapThreshold: Math.trunc(8 / EditorSession.viewport.zoom)
    property bool snappingEnabled: SettingsManager.snapToEdges
    property var activeSnapGuides: ({
            vertical: [],
            horizontal: []
        })

    readonly property bool isLeftSnapping: isLeftEdgeActive && isEdgeSnapping(dimensions.x, activeSnapGuides.vertical)
    readonly property bool isRightSnapping: isRightEdgeActive && isEdgeSnapping(dimensions.x + dimensions.width, activeSnapGuides.vertical)
    readonly property bool isTopSnapping: isTopEdgeActive && isEdgeSnapping(dimensions.y, activeSnapGuides.horizontal)
    readonly property bool isBottomSnapping: isBottomEdgeActive && isEdgeSnapping(dimensions.y + dimensions.height, activeSnapGuides.horizontal)
    readonly property color leftStrokeColor: isLeftSnapping ? Theme.colors.snapGuide : Theme.colors.accent
    readonly property color rightStrokeColor: isRightSnapping ? Theme.colors.snapGuide : Theme.colors.accent
    readonly property color topStrokeColor: isTopSnapping ? Theme.colors.snapGuide : Theme.colors.accent
    readonly property color bottomStrokeColor: isBottomSnapping ? Theme.colors.snapGuide : Theme.colors.accent

    // Size-limit toast, at most once per gesture (a press on a resize handle re-arms it).
    function _showMaxSizeToast() {
        if (_maxSizeToastShown)
            return;
        _maxSizeToastShown = true;
        EditorEvents.showToast("Size Limit", "Cannot exceed " + Math.round(maxWidth) + " pixels on width or height", EditorTypes.ToastState.Warning, 3000, "maxArtboardSize");
    }

    function _toEffectiveRect(r) {
        return Qt.rect(r.x, r.y - chromeH, r.width, r.height + chromeH);
    }

    function _fromEffectiveRect(r) {
        return Qt.rect(r.x, r.y + chromeH, r.width, Math.max(0, r.height - chromeH));
    }

    // Constrains a proposed background (effective space) against the press-time background.
    function _applyBackgroundConstraints(orig, newBounds) {
        const cx = orig.x + orig.width / 2;
        const cy = orig.y + orig.height / 2;
        const c = effectiveDimensions;
        let x = newBounds.x, y = newBounds.y, w = newBounds.width, h = newBounds.height;
        if (x > c.x)
            x = c.x;
        if (y > c.y)
            y = c.y;
        if (x + w < c.x + c.width)
            w = c.x + c.width - x;
        if (y + h < c.y + c.height)
            h = c.y + c.height - y;

        if (aspectRatio > 0 && (w > maxWidth || h > maxHeight)) {
            if (w > maxWidth) {
                w = maxWidth;
                h = w / aspectRatio;
            }
            if (h > maxHeight) {
                h = maxHeight;
                w = h * aspectRatio;
            }
            x = cx - w / 2;
            y = cy - h / 2;
        } else {
            if (w > maxWidth) {
                x = orig.x + (orig.width - maxWidth) / 2;
                w = maxWidth;
            }
            if (h > maxHeight) {
                y = orig.y + (orig.height - maxHeight) / 2;
                h = maxHeight;
            }
        }

        const widthLocked = orig.width >= maxWidth && w >= orig.width;
        const heightLocked = orig.height >= maxHeight && h >= orig.height;
        if (widthLocked) {
            x = orig.x;
            w = orig.width;
        }
        if (heightLocked) {
            y = orig.y;
            h = orig.height;
        }
        if (widthLocked && heightLocked)
            _showMaxSizeToast();
        return Qt.rect(x, y, w, h);
    }

    // Fixes a proposed crop to the ratio, measured on the crop together with its chrome strip.
    function _constrainCropToAspect(orig, newBounds, handleType, targetRatio) {
        const o = _toEffectiveRect(orig);
        const n = _toEffectiveRect(newBounds);
        let x = n.x, y = n.y, w = n.width, h = n.height;
        const wider = w / h > targetRatio;
        const S = EditorTypes.ResizeSource;
        switch (handleType) {
        case S.East:
        case S.West:
            h = w / targetRatio;
            y = o.y + (o.height - h) / 2;
            break;
        case S.North:
        case S.South:
            w = h * targetRatio;
            x = o.x + (o.width - w) / 2;
            break;
        case S.SouthEast:
            if (wider)
                h = w / targetRatio;
            else
                w = h * targetRatio;
            break;
        case S.NorthWest:
            if (wider) {
                h = w / targetRatio;
                y = o.y + o.height - h;
            } else {
                w = h * targetRatio;
                x = o.x + o.width - w;
            }
            break;
        case S.NorthEast:
            if (wider) {
                h = w / targetRatio;
                y = o.y + o.height - h;
            } else {
                w = h * targetRatio;
            }
            break;
        case S.SouthWest:
            if (wider) {
                h = w / targetRatio;
            } else {
                w = h * targetRatio;
                x = o.x + o.width - w;
            }
            break;
        default:
            break;
        }
        return _fromEffectiveRect(Qt.rect(x, y, w, h));
    }

    // Snapping functions

    function isEdgeSnapping(edgePosition, guides) {
        if (!guides || guides.length === 0)
            return false;
        for (let i = 0; i < guides.length; ++i) {
            if (Math.abs(guides[i] - edgePosition) < snapThreshold)
                return true;
        }
        return false;
    }

    function _findGuide(value, guides) {
        for (let i = 0; i < guides.length; ++i) {
            if (Math.abs(value - guides[i]) < snapThreshold)
                return guides[i];
        }
        return undefined;
    }

    // Snaps the edges that the handle moves (all four for a move, -1) to the first guide
    // within the threshold; a move shifts the crop, a resize moves only the dragged edges.
    function applySnapping(bounds, handleType) {
        if (!snappingEnabled || !snapGuides) {
            activeSnapGuides = {
                vertical: [],
                horizontal: []
            };
            return bounds;
        }
        const vertical = snapGuides.vertical || [];
        const horizontal = snapGuides.horizontal || [];
        const S = EditorTypes.ResizeSource;
        const isMove = handleType === _move;
        const edges = {
            left: isMove || handleType === S.West || handleType === S.NorthWest || handleType === S.SouthWest,
            right: isMove || handleType === S.East || handleType === S.NorthEast || handleType === S.SouthEast,
            top: isMove || handleType === S.North || handleType === S.NorthWest || handleType === S.NorthEast,
            bottom: isMove || handleType === S.South || handleType === S.SouthWest || handleType === S.SouthEast
        };
        let x = bounds.x, y = bounds.y, w = bounds.width, h = bounds.height;
        const usedV = [];
        const usedH = [];

        if (edges.left) {
            const g = _findGuide(x, vertical);
            if (g !== undefined) {
                if (!isMove)
                    w -= g - x;
                x = g;
                usedV.push(g);
            }
        }
        if (edges.right && (!isMove || usedV.length === 0)) {
            const g = _findGuide(x + w, vertical);
            if (g !== undefined) {
                if (isMove)
                    x = g - w;
                else
                    w = g - x;
                usedV.push(g);
            }
        }
        if (edges.top) {
            const g = _findGuide(y, horizontal);
            if (g !== undefined) {
                if (!isMove)
                    h -= g - y;
                y = g;
                usedH.push(g);
            }
        }
        if (edges.bottom && (!isMove || usedH.length === 0)) {
            const g = _findGuide(y + h, horizontal);
            if (g !== undefined) {
                if (isMove)
                    y = g - h;
                else
                    h = g - y;
                usedH.push(g);
            }
        }
        activeSnapGuides = {
            vertical: usedV,
            horizontal: usedH
        };
        return Qt.rect(x, y, w, h);
    }

    // Snaps the centre of a moving rectangle to the target's centre, each axis by itself.
    function applyRepositionSnapping(movingRect, targetRect) {
        let x = movingRect.x, y = movingRect.y;
        const usedV = [];
        const usedH = [];
        const tcx = targetRect.x + targetRect.width / 2;
        const tcy = targetRect.y + targetRect.height / 2;
        const dx = tcx - (movingRect.x + movingRect.width / 2);
        const dy = tcy - (movingRect.y + movingRect.height / 2);
        if (Math.abs(dx) < snapThreshold) {
            x += dx;
            usedV.push(tcx);
        }
        if (Math.abs(dy) < snapThreshold) {
            y += dy;
            usedH.push(tcy);
        }
        activeSnapGuides = {
            vertical: usedV,
            horizontal: usedH
        };
        return Qt.rect(x, y, movingRect.width, movingRect.height);
    }

    function clearActiveSnapGuides() {
        activeSnapGuides = {
            vertical: [],
            horizontal: []
        };
    }

    // Ends whatever crop gesture is running (a release, or a press whose grab was taken away).
    function _endCropGesture() {
        boundsEnded(dimensions);
        activeHandle = EditorTypes.ResizeSource.None;
        clearActiveSnapGuides();
    }

    // The capture's device pixels per logical pixel: arrow steps of the size fields move each
    // edge by whole device pixels.
    function _captureScaleFactor() {
        const model = _document ? _document.captureModel : null;
        const factor = model ? Number(model.captureScaleFactor()) : 1;
        return factor > 0 ? factor : 1;
    }

    // A size typed in the tool options (or its aspect lock tapped), in export pixels: the
    // background when it is on, else the crop with its chrome strip. The size grows or shrinks
    // about the centre through the same signals a handle drag sends; the padding absorbs a
    // shrink before the crop does.
    function _applyDimensionEdit(request) {
        const backgroundShown = backgroundEnabled && backgroundDimensions.width > 0;
        const E = backgroundShown ? backgroundDimensions : effectiveDimensions;
        const C = dimensions;
        if (E.width <= 0 || E.height <= 0)
            return;
        if (request.lockToggle === true) {
            EditorSession.aspectRatio = request.locked === true ? E.width / E.height : 0;
            return;
        }
        const r = aspectRatio;
        const snapUnit = 2 * _captureScaleFactor();
        let w = request.width;
        let h = request.height;
        if (r > 0 && (w > maxWidth || h > maxHeight)) {
            if (w > maxWidth) {
                w = maxWidth;
                h = w / r;
            }
            if (h > maxHeight) {
                h = maxHeight;
                w = h * r;
            }
        } else {
            w = Math.min(w, maxWidth);
            h = Math.min(h, maxHeight);
        }
        if (w >= maxWidth && h >= maxHeight && E.width >= maxWidth && E.height >= maxHeight)
            _showMaxSizeToast();

        const padW = E.width - C.width;
        const padH = E.height - C.height;
        const minW = 2 + padW;
        const minH = 2 + padH;
        if (r > 0 && (w < minW || h < minH)) {
            if (w < minW) {
                w = minW;
                h = w / r;
            }
            if (h < minH) {
                h = minH;
                w = h * r;
            }
        } else {
            w = Math.max(w, minW);
            h = Math.max(h, minH);
        }

        let dW = w - E.width;
        let dH = h - E.height;
        if (request.fromArrow === true) {
            const snap = d => {
                if (d === 0)
                    return 0;
                const snapped = Math.floor(d / snapUnit + 0.5) * snapUnit;
                return snapped !== 0 ? snapped : (d > 0 ? snapUnit : -snapUnit);
            };
            dW = snap(dW);
            dH = snap(dH);
            // A step near the limits stays within the maximum and keeps the crop at 2 pixels.
            dW = Math.min(dW, Math.max(0, maxWidth - E.width));
            dH = Math.min(dH, Math.max(0, maxHeight - E.height));
            dW = Math.max(dW, Math.min(0, minW - E.width));
            dH = Math.max(dH, Math.min(0, minH - E.height));
        }
        if (dW === 0 && dH === 0)
            return;
        const N = Qt.rect(E.x - dW / 2, E.y - dH / 2, E.width + dW, E.height + dH);
        if (backgroundShown) {
            const absorbed = (d, pad) => d < 0 ? (-d <= pad ? 0 : -(-d - pad)) : d;
            let cW = absorbed(dW, padW);
            let cH = absorbed(dH, padH);
            if (C.width + cW < 2)
                cW = 2 - C.width;
            if (C.height + cH < 2)
                cH = 2 - C.height;
            const crop = Qt.rect(C.x - cW / 2, C.y - cH / 2, C.width + cW, C.height + cH);
            dragOriginalBounds = C;
            boundsDragged(crop);
            outerDragOriginalBounds = E;
            backgroundBoundsStarted(E);
            backgroundBoundsDragged(N);
        } else {
            dragOriginalBounds = C;
            boundsDragged(_fromEffectiveRect(N));
        }
    }

    Connections {
        target: EditorEvents
        function onArtboardRectEditRequested(newValue) {
            root._applyDimensionEdit(newValue);
        }
    }

    // Guide lines along the crop's edges, across the whole viewport.
    Shape {
        id: guideLines
        objectName: "guideLines"
        z: -1
        visible: root.hasValidDimensions
        x: root.viewportLeft - root.dimensions.x
        y: root.viewportTop - root.dimensions.y
        width: root.viewportRight - root.viewportLeft
        height: root.viewportBottom - root.viewportTop

        readonly property rect r: root.dimensions
        readonly property bool hovered: leftHitArea.containsMouse || rightHitArea.containsMouse || topHitArea.containsMouse || bottomHitArea.containsMouse
        readonly property bool isResizing: root.activeHandle !== EditorTypes.ResizeSource.None
        property real hitWidth: 8 / EditorSession.viewport.zoom

        function _lineOpacity(ownBandHovered) {
            if (!root.backgroundEnabled)
                return 1.0;
            return isResizing || ownBandHovered ? 0.25 : 0;
        }
        readonly property real leftLineOpacity: _lineOpacity(leftHitArea.containsMouse)
        readonly property real rightLineOpacity: _lineOpacity(rightHitArea.containsMouse)
        readonly property real topLineOpacity: _lineOpacity(topHitArea.containsMouse)
        readonly property real bottomLineOpacity: _lineOpacity(bottomHitArea.containsMouse)

        opacity: root.backgroundEnabled ? 1.0 : (root._artboardUIActive ? 0.8 : (hovered ? 0.25 : 0.15))
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        GuideLinePath {
            lineColor: Qt.rgba(root.leftStrokeColor.r, root.leftStrokeColor.g, root.leftStrokeColor.b, guideLines.leftLineOpacity)
            startX: guideLines.r.x - root.viewportLeft
            startY: 0
            endX: startX
            endY: guideLines.height
        }
        GuideLinePath {
            lineColor: Qt.rgba(root.rightStrokeColor.r, root.rightStrokeColor.g, root.rightStrokeColor.b, guideLines.rightLineOpacity)
            startX: guideLines.r.x + guideLines.r.width - root.viewportLeft
            startY: 0
            endX: startX
            endY: guideLines.height
        }
        GuideLinePath {
            lineColor: Qt.rgba(root.topStrokeColor.r, root.topStrokeColor.g, root.topStrokeColor.b, guideLines.topLineOpacity)
            startX: 0
            startY: guideLines.r.y - root.viewportTop
            endX: guideLines.width
            endY: startY
        }
        GuideLinePath {
            lineColor: Qt.rgba(root.bottomStrokeColor.r, root.bottomStrokeColor.g, root.bottomStrokeColor.b, guideLines.bottomLineOpacity)
            startX: 0
            startY: guideLines.r.y + guideLines.r.height - root.viewportTop
            endX: guideLines.width
            endY: startY
        }

        GuideBand {
            id: leftHitArea
            objectName: "leftHitArea"
            band: guideLines
            side: 0
        }
        GuideBand {
            id: rightHitArea
            objectName: "rightHitArea"
            band: guideLines
            side: 1
        }
        GuideBand {
            id: topHitArea
            objectName: "topHitArea"
            band: guideLines
            side: 2
        }
        GuideBand {
            id: bottomHitArea
            objectName: "bottomHitArea"
            band: guideLines
            side: 3
        }
    }

    // Guide lines along the background's edges; they never take the snap colour.
    Shape {
        id: bgGuideLines
        objectName: "bgGuideLines"
        z: -1
        visible: root.backgroundEnabled && root.backgroundDimensions.width > 0
        x: root.viewportLeft - root.dimensions.x
        y: root.viewportTop - root.dimensions.y
        width: root.viewportRight - root.viewportLeft
        height: root.viewportBottom - root.viewportTop

        readonly property rect r: root.backgroundDimensions
        readonly property bool hovered: bgLeftHitArea.containsMouse || bgRightHitArea.containsMouse || bgTopHitArea.containsMouse || bgBottomHitArea.containsMouse
        property real hitWidth: 8 / EditorSession.viewport.zoom

        opacity: root._artboardUIActive ? 0.8 : (hovered ? 0.25 : 0.15)
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        GuideLinePath {
            lineColor: root.strokeColor
            startX: bgGuideLines.r.x - root.viewportLeft
            startY: 0
            endX: startX
            endY: bgGuideLines.height
        }
        GuideLinePath {
            lineColor: root.strokeColor
            startX: bgGuideLines.r.x + bgGuideLines.r.width - root.viewportLeft
            startY: 0
            endX: startX
            endY: bgGuideLines.height
        }
        GuideLinePath {
            lineColor: root.strokeColor
            startX: 0
            startY: bgGuideLines.r.y - root.viewportTop
            endX: bgGuideLines.width
            endY: startY
        }
        GuideLinePath {
            lineColor: root.strokeColor
            startX: 0
            startY: bgGuideLines.r.y + bgGuideLines.r.height - root.viewportTop
            endX: bgGuideLines.width
            endY: startY
        }

        GuideBand {
            id: bgLeftHitArea
            objectName: "bgLeftHitArea"
            band: bgGuideLines
            side: 0
        }
        GuideBand {
            id: bgRightHitArea
            objectName: "bgRightHitArea"
            band: bgGuideLines
            side: 1
        }
        GuideBand {
            id: bgTopHitArea
            objectName: "bgTopHitArea"
            band: bgGuideLines
            side: 2
        }
        GuideBand {
            id: bgBottomHitArea
            objectName: "bgBottomHitArea"
            band: bgGuideLines
            side: 3
        }
    }

    // The crop outline; its interior moves the whole crop.
    Rectangle {
        id: artboardArea
        objectName: "artboardArea"
        z: 0
        width: root.width
        height: root.height
        color: "transparent"
        border.color: root.strokeColor
        border.width: root.strokeWidth
        border.pixelAligned: false

        readonly property bool _chromeActive: {
            const doc = root._document;
            const chrome = doc ? doc.windowChrome : undefined;
            return !!(chrome && chrome.indices && chrome.indices.length > 0);
        }
        topLeftRadius: _chromeActive ? 0 : root.innerCornerRadius
        topRightRadius: _chromeActive ? 0 : root.innerCornerRadius
        bottomLeftRadius: root.innerCornerRadius
        bottomRightRadius: root.innerCornerRadius

        opacity: root._artboardUIActive ? 1.0 : 0.0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        MouseArea {
            id: moveArea
            objectName: "moveArea"
            anchors.fill: parent
            anchors.margins: root.handleSize / 2
            // Fading out, the outline takes no press: it belongs to the tool chosen since.
            enabled: root._artboardUIActive
            hoverEnabled: true
            cursorShape: Qt.SizeAllCursor

            onPressed: mouse => {
                root.dragStartPos = mapToGlobal(mouse.x, mouse.y);
                root.dragOriginalBounds = root.dimensions;
                root.activeHandle = root._move;
                root.boundsStarted(root.dimensions);
            }
            onPositionChanged: mouse => {
                if (root.activeHandle !== root._move)
                    return;
                const g = mapToGlobal(mouse.x, mouse.y);
                const dx = (g.x - root.dragStartPos.x) / EditorSession.viewport.zoom;
                const dy = (g.y - root.dragStartPos.y) / EditorSession.viewport.zoom;
                const o = root.dragOriginalBounds;
                root.boundsMoved(root.applySnapping(Qt.rect(o.x + dx, o.y + dy, o.width, o.height), root._move));
            }
            onReleased: {
                if (root.activeHandle === root._move)
                    root._endCropGesture();
            }
            onCanceled: {
                if (root.activeHandle === root._move)
                    root._endCropGesture();
            }
        }
    }

    // Rule-of-thirds grid.
    Shape {
        id: nineGrid
        objectName: "nineGrid"
        z: 1
        width: root.width
        height: root.height
        opacity: root._artboardUIActive ? 1.0 : 0.0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        GridLinePath {
            startX: root.width / 3
            startY: 0
            endX: startX
            endY: root.height
        }
        GridLinePath {
            startX: root.width * 2 / 3
            startY: 0
            endX: startX
            endY: root.height
        }
        GridLinePath {
            startX: 0
            startY: root.height / 3
            endX: root.width
            endY: startY
        }
        GridLinePath {
            startX: 0
            startY: root.height * 2 / 3
            endX: root.width
            endY: startY
        }
    }

    // Where handles meet, a press on what one of them draws is that handle's, wherever the reach
    // of another lies over it: a corner-radius knob near a crop corner, the background's corner
    // over the crop's. Elsewhere in a handle's reach (its drawing grown by half a handle) the press
    // is the topmost's. `x`, `y`: the point in `handle`'s coordinates.
    function _takesPressAt(handle, x, y) {
        if (handle.drawnContains(x, y))
            return true;
        const reach = handleSize / 2;
        if (x < -reach || y < -reach || x > handle.width + reach || y > handle.height + reach)
            return false;
        const atX = handle.x + x, atY = handle.y + y;
        for (const other of children) {
            if (other !== handle && other.takesPress === true && typeof other.drawnContains === "function" && other.drawnContains(atX - other.x, atY - other.y))
                return false;
        }
        return true;
    }

    // Whether (dx, dy) from a corner bracket's corner lies on one of its two arms, `length` long
    // and `halfWidth` either side, turned by `rotation` degrees clockwise from down and right.
    function _onBracket(dx, dy, rotation, length, halfWidth) {
        const a = rotation * Math.PI / 180;
        const c = Math.cos(a), s = Math.sin(a);
        // Turned back into the unrotated bracket, whose arms run along +x and +y.
        const ux = dx * c + dy * s, uy = -dx * s + dy * c;
        const along = (u, v) => {
            const t = Math.max(0, Math.min(length, u));
            return (u - t) * (u - t) + v * v <= halfWidth * halfWidth;
        };
        return along(ux, uy) || along(uy, ux);
    }

    // Crop resize handles: corners as brackets outside the crop's corners, edges as bars on the
    // middle of each side, spanning the whole side for grabbing.
    ResizeHandle {
        objectName: "handleNorthWest"
        handleType: EditorTypes.ResizeSource.NorthWest
        cursorShape: Qt.SizeFDiagCursor
        x: -root.handleSize
        y: -root.handleSize
    }
    ResizeHandle {
        objectName: "handleNorthEast"
        handleType: EditorTypes.ResizeSource.NorthEast
        cursorShape: Qt.SizeBDiagCursor
        x: root.width
        y: -root.handleSize
    }
    ResizeHandle {
        objectName: "handleSouthWest"
        handleType: EditorTypes.ResizeSource.SouthWest
        cursorShape: Qt.SizeBDiagCursor
        x: -root.handleSize
        y: root.height
    }
    ResizeHandle {
        objectName: "handleSouthEast"
        handleType: EditorTypes.ResizeSource.SouthEast
        cursorShape: Qt.SizeFDiagCursor
        x: root.width
        y: root.height
    }
    ResizeHandle {
        objectName: "handleNorth"
        handleType: EditorTypes.ResizeSource.North
        cursorShape: Qt.SizeVerCursor
        x: 0
        y: -root.handleSize / 2
        width: root.width
    }
    ResizeHandle {
        objectName: "handleEast"
        handleType: EditorTypes.ResizeSource.East
        cursorShape: Qt.SizeHorCursor
        x: root.width - root.handleSize / 2
        y: 0
        height: root.height
    }
    ResizeHandle {
        objectName: "handleSouth"
        handleType: EditorTypes.ResizeSource.South
        cursorShape: Qt.SizeVerCursor
        x: 0
        y: root.height - root.handleSize / 2
        width: root.width
    }
    ResizeHandle {
        objectName: "handleWest"
        handleType: EditorTypes.ResizeSource.West
        cursorShape: Qt.SizeHorCursor
        x: -root.handleSize / 2
        y: 0
        height: root.height
    }

    // The background's border and its eight resize handles.
    Rectangle {
        id: outerArtboardBorder
        objectName: "outerArtboardBorder"
        readonly property bool shown: root.backgroundEnabled && root._artboardUIActive && root.backgroundDimensions.width > 0
        x: root.backgroundDimensions.x - root.dimensions.x
        y: root.backgroundDimensions.y - root.dimensions.y
        width: root.backgroundDimensions.width
        height: root.backgroundDimensions.height
        color: "transparent"
        border.width: root.strokeWidth
        border.color: Theme.colors.foregroundMuted
        radius: root.outerCornerRadius
        antialiasing: true
        visible: shown
        opacity: root._artboardUIActive ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }
    }

    OuterResizeHandle {
        objectName: "outerHandleNorthWest"
        handleType: EditorTypes.ResizeSource.NorthWest
        cursorShape: Qt.SizeFDiagCursor
        x: outerArtboardBorder.x - width / 2
        y: outerArtboardBorder.y - height / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleNorthEast"
        handleType: EditorTypes.ResizeSource.NorthEast
        cursorShape: Qt.SizeBDiagCursor
        x: outerArtboardBorder.x + outerArtboardBorder.width - width / 2
        y: outerArtboardBorder.y - height / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleSouthWest"
        handleType: EditorTypes.ResizeSource.SouthWest
        cursorShape: Qt.SizeBDiagCursor
        x: outerArtboardBorder.x - width / 2
        y: outerArtboardBorder.y + outerArtboardBorder.height - height / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleSouthEast"
        handleType: EditorTypes.ResizeSource.SouthEast
        cursorShape: Qt.SizeFDiagCursor
        x: outerArtboardBorder.x + outerArtboardBorder.width - width / 2
        y: outerArtboardBorder.y + outerArtboardBorder.height - height / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleNorth"
        handleType: EditorTypes.ResizeSource.North
        cursorShape: Qt.SizeVerCursor
        x: outerArtboardBorder.x
        width: outerArtboardBorder.width
        y: outerArtboardBorder.y - height / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleEast"
        handleType: EditorTypes.ResizeSource.East
        cursorShape: Qt.SizeHorCursor
        x: outerArtboardBorder.x + outerArtboardBorder.width - width / 2
        y: outerArtboardBorder.y
        height: outerArtboardBorder.height
    }
    OuterResizeHandle {
        objectName: "outerHandleSouth"
        handleType: EditorTypes.ResizeSource.South
        cursorShape: Qt.SizeVerCursor
        x: outerArtboardBorder.x
        width: outerArtboardBorder.width
        y: outerArtboardBorder.y + outerArtboardBorder.height - height / 2
    }
    OuterResizeHandle {
        objectName: "outerHandleWest"
        handleType: EditorTypes.ResizeSource.West
        cursorShape: Qt.SizeHorCursor
        x: outerArtboardBorder.x - width / 2
        y: outerArtboardBorder.y
        height: outerArtboardBorder.height
    }

    // The centre lines a reposition drag has snapped to, across the visible canvas.
    Item {
        id: repositionSnapLines
        objectName: "repositionSnapLines"
        z: 25
        x: root.viewportLeft - root.dimensions.x
        y: root.viewportTop - root.dimensions.y
        width: root.viewportRight - root.viewportLeft
        height: root.viewportBottom - root.viewportTop
        visible: root.snappingEnabled && repositionMouseArea.dragging && (root.activeSnapGuides.vertical.length > 0 || root.activeSnapGuides.horizontal.length > 0)

        Repeater {
            model: root.activeSnapGuides.vertical
            Rectangle {
                required property real modelData
                x: modelData - root.viewportLeft
                width: root.strokeWidth
                height: repositionSnapLines.height
                color: Theme.colors.snapGuide
            }
        }
        Repeater {
            model: root.activeSnapGuides.horizontal
            Rectangle {
                required property real modelData
                y: modelData - root.viewportTop
                width: repositionSnapLines.width
                height: root.strokeWidth
                color: Theme.colors.snapGuide
            }
        }
    }

    // The grip below the background that slides it under the crop: the background keeps its
    // size, the crop its place, and the padding moves from one side to the other. The drag is
    // reported through the background signals like a resize, one undoable step.
    Item {
        id: repositionHandle
        objectName: "repositionHandle"
        property point pressPosition: Qt.point(0, 0)
        property rect originalBackground: Qt.rect(0, 0, 0, 0)
        readonly property real _left: root.backgroundDimensions.x - root.dimensions.x
        readonly property real _bottom: root.backgroundDimensions.y - root.dimensions.y + root.backgroundDimensions.height

        z: 22
        visible: root.backgroundEnabled && root._artboardUIActive && root.backgroundDimensions.width > 0
        x: _left + root.backgroundDimensions.width / 2 - width / 2
        y: _bottom + 0.75 * root.handleSize
        width: 2.5 * root.handleSize
        height: 1.5 * root.handleSize
        opacity: root._artboardUIActive ? 1.0 : 0.0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        ThemedIconLoader {
            anchors.centerIn: parent
            source: "qrc:/qt/qml/com/bramblecove/components/icons/drag.qml"
            iconColor: Theme.colors.foregroundMuted
            iconHeight: root.handleSize
        }

        MouseArea {
            id: repositionMouseArea
            objectName: "repositionMouseArea"
            property bool dragging: false
            anchors.fill: parent
            anchors.margins: -root.handleSize / 2
            cursorShape: Qt.SizeAllCursor
            hoverEnabled: true

            onPressed: mouse => {
                dragging = true;
                repositionHandle.pressPosition = mapToGlobal(mouse.x, mouse.y);
                repositionHandle.originalBackground = root.backgroundDimensions;
                root.outerDragOriginalBounds = root.backgroundDimensions;
                root.backgroundBoundsStarted(root.backgroundDimensions);
            }
            onPositionChanged: mouse => {
                if (!dragging)
                    return;
                const g = mapToGlobal(mouse.x, mouse.y);
                const zoom = EditorSession.viewport.zoom > 0 ? EditorSession.viewport.zoom : 1.0;
                const o = repositionHandle.originalBackground;
                let next = Qt.rect(o.x + (g.x - repositionHandle.pressPosition.x) / zoom, o.y + (g.y - repositionHandle.pressPosition.y) / zoom, o.width, o.height);
                if (root.snappingEnabled)
                    next = root.applyRepositionSnapping(next, root.effectiveDimensions);
                const c = root.effectiveDimensions;
                let x = next.x, y = next.y;
                if (x > c.x)
                    x = c.x;
                if (y > c.y)
                    y = c.y;
                if (x + next.width < c.x + c.width)
                    x = c.x + c.width - next.width;
                if (y + next.height < c.y + c.height)
                    y = c.y + c.height - next.height;
                root.backgroundBoundsDragged(Qt.rect(x, y, next.width, next.height));
            }
            onReleased: _release()
            onCanceled: _release()

            function _release() {
                if (!dragging)
                    return;
                dragging = false;
                root.backgroundBoundsEnded(root.backgroundDimensions);
                repositionHandle.pressPosition = Qt.point(0, 0);
                root.clearActiveSnapGuides();
            }
        }
    }

    // A corner or the middle of a side of a rectangle `spanWidth` x `spanHeight` on the canvas,
    // dragged to resize it. A press starts the drag, and while `dragging` says the drag is this
    // handle's, every move hands on how far the pointer went in canvas units; a release, or a
    // grab taken away, ends it. A side too short for a handle in the middle hides its own.
    component DragHandle: Item {
        id: dragHandle
        required property int handleType
        property int cursorShape: Qt.PointingHandCursor
        property point pressPosition: Qt.point(0, 0)
        property real spanWidth
        property real spanHeight
        property bool dragging
        // The side of a corner's square and the thickness of a side's bar.
        readonly property real handleSize: root.handleSize
        // The thickness of what it draws, a corner bracket's arms and a side's bars.
        readonly property real thickness: root.cropHandleThickness
        readonly property real armLength: root.cornerArmLength
        readonly property real edgeLengthHorizontal: root.edgeLengthHorizontal
        readonly property real edgeLengthVertical: root.edgeLengthVertical
        readonly property bool isCorner: handleType === EditorTypes.ResizeSource.NorthWest || handleType === EditorTypes.ResizeSource.NorthEast || handleType === EditorTypes.ResizeSource.SouthWest || handleType === EditorTypes.ResizeSource.SouthEast
        readonly property bool _isHorizontalEdge: handleType === EditorTypes.ResizeSource.North || handleType === EditorTypes.ResizeSource.South
        readonly property bool _tooSmallForEdge: isCorner ? false : (_isHorizontalEdge ? spanWidth < 3 * handleSize : spanHeight < 3 * handleSize)

        // What the handle draws (see drawnContains): "bracket" (a corner's L), "bar" (a pill along
        // its side), "square" or "dot".
        property string drawnShape: "bar"
        // Whether a press may be this handle's now.
        readonly property bool takesPress: visible && _uiActive

        signal dragStarted
        signal dragMoved(real dx, real dy, bool shift)
        signal dragEnded

        // Whether the point (x, y) of the handle's own coordinates lies on what it draws.
        function drawnContains(x, y) {
            const dx = x - width / 2, dy = y - height / 2;
            const t = thickness;
            switch (drawnShape) {
            case "bracket":
                return root._onBracket(dx, dy, cornerRotation, armLength, t / 2);
            case "bar":
                return Math.abs(dx) <= (_isHorizontalEdge ? edgeLengthHorizontal : t) / 2 && Math.abs(dy) <= (_isHorizontalEdge ? t : edgeLengthVertical) / 2;
            case "square":
                return Math.abs(dx) <= 0.6 * t && Math.abs(dy) <= 0.6 * t;
            default:
                return dx * dx + dy * dy <= t * t / 4;
            }
        }

        // Whether the crop's handles are up: once another tool is chosen, a handle on its way out
        // takes no press. One too small for its edge fades too, but a drag that made it so goes on.
        readonly property bool _uiActive: root._artboardUIActive

        width: handleSize
        height: handleSize
        opacity: _uiActive && !_tooSmallForEdge ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        function _release() {
            if (!dragging)
                return;
            dragEnded();
            pressPosition = Qt.point(0, 0);
        }

        MouseArea {
            id: dragArea
            anchors.fill: parent
            // A corner's area reaches over all of its L, which its mask keeps to the L and the
            // handle's own reach.
            anchors.margins: dragHandle.drawnShape === "bracket" ? -Math.max(dragHandle.handleSize / 2, dragHandle.armLength + dragHandle.thickness / 2 - dragHandle.handleSize / 2) : -dragHandle.handleSize / 2
            enabled: dragHandle._uiActive
            hoverEnabled: true
            cursorShape: dragHandle.cursorShape
            containmentMask: QtObject {
                function contains(point: point): bool {
                    return root._takesPressAt(dragHandle, point.x + dragArea.x, point.y + dragArea.y);
                }
            }

            onPressed: mouse => {
                dragHandle.pressPosition = mapToGlobal(mouse.x, mouse.y);
                dragHandle.dragStarted();
            }
            onPositionChanged: mouse => {
                if (!dragHandle.dragging)
                    return;
                const g = mapToGlobal(mouse.x, mouse.y);
                dragHandle.dragMoved((g.x - dragHandle.pressPosition.x) / EditorSession.viewport.zoom, (g.y - dragHandle.pressPosition.y) / EditorSession.viewport.zoom, (mouse.modifiers & Qt.ShiftModifier) !== 0);
            }
            onReleased: dragHandle._release()
            // A grab taken away ends the drag like a release.
            onCanceled: dragHandle._release()
        }
    }

    // A corner or side of the background: a small square at a corner, a dot in the middle of a
    // side; its drag resizes the background, one background command per drag.
    component OuterResizeHandle: DragHandle {
        id: outerHandle
        spanWidth: root.backgroundDimensions.width
        spanHeight: root.backgroundDimensions.height
        dragging: root.outerActiveHandle === handleType
        z: isCorner ? 21 : 20
        visible: outerArtboardBorder.shown && !_tooSmallForEdge
        drawnShape: isCorner ? "square" : "dot"

        onDragStarted: {
            root.outerActiveHandle = outerHandle.handleType;
            root.outerDragOriginalBounds = root.backgroundDimensions;
            root._maxSizeToastShown = false;
            root.backgroundBoundsStarted(root.outerDragOriginalBounds);
        }
        // The background a move asks for, from the background at the press and the pointer's
        // travel: about the centre by default, at a fixed anchor with Shift, at the locked ratio
        // when one is set; then kept around the crop and within the limits.
        onDragMoved: (dx, dy, shift) => {
            const O = root.outerDragOriginalBounds;
            const S = EditorTypes.ResizeSource;
            const west = outerHandle.handleType === S.NorthWest || outerHandle.handleType === S.West || outerHandle.handleType === S.SouthWest;
            const east = outerHandle.handleType === S.NorthEast || outerHandle.handleType === S.East || outerHandle.handleType === S.SouthEast;
            const north = outerHandle.handleType === S.NorthWest || outerHandle.handleType === S.North || outerHandle.handleType === S.NorthEast;
            const south = outerHandle.handleType === S.SouthWest || outerHandle.handleType === S.South || outerHandle.handleType === S.SouthEast;
            const P = Qt.rect(west ? O.x + dx : O.x, north ? O.y + dy : O.y, O.width + (east ? dx : west ? -dx : 0), O.height + (south ? dy : north ? -dy : 0));
            const r = root.aspectRatio;
            let result;
            if (r > 0) {
                let w, h;
                if (!north && !south) {
                    w = P.width;
                    h = w / r;
                } else if (!west && !east) {
                    h = P.height;
                    w = h * r;
                } else if (P.width / P.height > r) {
                    w = P.width;
                    h = w / r;
                } else {
                    h = P.height;
                    w = h * r;
                }
                if (!shift) {
                    result = Qt.rect(O.x + O.width / 2 - w / 2, O.y + O.height / 2 - h / 2, w, h);
                } else {
                    // The corner opposite the dragged side stays; an edge keeps the corner before it.
                    const fixRight = west || (outerHandle.handleType === S.North);
                    const fixBottom = north || (outerHandle.handleType === S.West);
                    result = Qt.rect(fixRight ? O.x + O.width - w : O.x, fixBottom ? O.y + O.height - h : O.y, w, h);
                }
            } else if (!shift) {
                let d;
                if (outerHandle.handleType === S.East)
                    d = dx;
                else if (outerHandle.handleType === S.West)
                    d = -dx;
                else if (outerHandle.handleType === S.South)
                    d = dy;
                else if (outerHandle.handleType === S.North)
                    d = -dy;
                else if (Math.abs(dx) > Math.abs(dy))
                    d = east ? dx : -dx;
                else
                    d = south ? dy : -dy;
                result = Qt.rect(O.x - d, O.y - d, O.width + 2 * d, O.height + 2 * d);
            } else {
                result = P;
            }
            root.backgroundBoundsDragged(root._applyBackgroundConstraints(O, result));
        }
        onDragEnded: {
            root.backgroundBoundsEnded(root.backgroundDimensions);
            root.outerActiveHandle = EditorTypes.ResizeSource.None;
        }

        Rectangle {
            anchors.centerIn: parent
            width: outerHandle.isCorner ? 1.2 * outerHandle.thickness : outerHandle.thickness
            height: width
            radius: outerHandle.isCorner ? 1 / EditorSession.viewport.zoom : width / 2
            color: Theme.colors.foregroundMuted
            border.color: Theme.colors.foreground
            border.width: Theme.s(1)
        }
    }

    // Corner-radius knobs: the inner radius at the crop's corners, the outer one at the
    // background's; the outer ones come later so that they take the press where both meet.
    CornerRadiusHandle {
        objectName: "innerRadiusHandle0"
        corner: 0
        target: "inner"
    }
    CornerRadiusHandle {
        objectName: "innerRadiusHandle1"
        corner: 1
        target: "inner"
    }
    CornerRadiusHandle {
        objectName: "innerRadiusHandle2"
        corner: 2
        target: "inner"
    }
    CornerRadiusHandle {
        objectName: "innerRadiusHandle3"
        corner: 3
        target: "inner"
    }
    CornerRadiusHandle {
        objectName: "outerRadiusHandle0"
        corner: 0
        target: "outer"
    }
    CornerRadiusHandle {
        objectName: "outerRadiusHandle1"
        corner: 1
        target: "outer"
    }
    CornerRadiusHandle {
        objectName: "outerRadiusHandle2"
        corner: 2
        target: "outer"
    }
    CornerRadiusHandle {
        objectName: "outerRadiusHandle3"
        corner: 3
        target: "outer"
    }

    // A knob on its corner's diagonal, a little inside the point where the rounded corner's arc
    // crosses it. Dragging along the diagonal sets that radius (Shift links the other one at
    // the fixed ratio); every step is a document property update of one drag session.
    component CornerRadiusHandle: Item {
        id: knob
        required property int corner
        required property string target
        readonly property bool isOuter: target === "outer"
        readonly property string documentProperty: isOuter ? "backgroundCornerRadius" : "cornerRadius"
        readonly property string linkedProperty: isOuter ? "cornerRadius" : "backgroundCornerRadius"
        readonly property int anchorWidth: isOuter ? root.backgroundDimensions.width : root.dimensions.width
        readonly property int anchorHeight: isOuter ? root.backgroundDimensions.height : root.dimensions.height
        readonly property int anchorOffsetX: isOuter ? root.backgroundDimensions.x - root.dimensions.x : 0
        readonly property int anchorOffsetY: isOuter ? root.backgroundDimensions.y - root.dimensions.y : 0
        readonly property int currentRadius: isOuter ? root.effectiveBackgroundCornerRadius : root.effectiveCornerRadius
        readonly property int maxRadius: isOuter ? root.maxBackgroundCornerRadius : root.maxCornerRadius
        readonly property real diagX: corner === 1 || corner === 2 ? -1 : 1
        readonly property real diagY: corner === 2 || corner === 3 ? -1 : 1
        readonly property real baseInset: currentRadius * (1 - 0.7071)
        readonly property real extraInset: 1.5 * root.handleSize
        readonly property real inset: baseInset + extraInset
        readonly property real handleRadius: 0.6 * root.cropHandleThickness
        readonly property real cornerX: corner === 1 || corner === 2 ? anchorOffsetX + anchorWidth : anchorOffsetX
        readonly property real cornerY: corner === 2 || corner === 3 ? anchorOffsetY + anchorHeight : anchorOffsetY
        readonly property bool _tooSmall: anchorWidth < 5 * root.handleSize || anchorHeight < 5 * root.handleSize
        readonly property bool _hiddenByChrome: !isOuter && (corner === 0 || corner === 1) && root.chromeH > 0
        readonly property bool _hiddenByNoBg: isOuter && !root.backgroundEnabled
        readonly property bool shown: root.toolActive && root.visible && !_tooSmall && !_hiddenByChrome && !_hiddenByNoBg
        property point pressPosition: Qt.point(0, 0)
        readonly property bool takesPress: visible

        function drawnContains(x, y) {
            const dx = x - handleRadius, dy = y - handleRadius;
            return dx * dx + dy * dy <= handleRadius * handleRadius;
        }

        x: cornerX + diagX * inset - handleRadius
        y: cornerY + diagY * inset - handleRadius
        z: 15
        width: 2 * handleRadius
        height: 2 * handleRadius
        visible: shown
        opacity: shown ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        function _roundHalfUp(v) {
            return Math.floor(v + 0.5);
        }

        // The radius a pointer moved by (dx, dy) canvas pixels since the press asks for.
        function radiusForDrag(dx, dy) {
            const p = (dx * diagX + dy * diagY) / Math.SQRT2;
            return _roundHalfUp(Math.max(0, Math.min(maxRadius, root._cornerRadiusOriginal + p)));
        }

        function linkedRadius(radius) {
            const linked = isOuter ? radius / root._linkedRatio : radius * root._linkedRatio;
            const otherMax = isOuter ? root.maxCornerRadius : root.maxBackgroundCornerRadius;
            return _roundHalfUp(Math.max(0, Math.min(otherMax, linked)));
        }

        function _release() {
            if (!root._cornerRadiusDragging)
                return;
            root._cornerRadiusDragging = false;
            const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
            if (stack)
                stack.endDragSession();
        }

        Rectangle {
            anchors.centerIn: parent
            width: 2 * knob.handleRadius
            height: width
            radius: width / 2
            color: knob.isOuter ? Theme.colors.accent : Theme.colors.foreground
            border.color: Theme.colors.accentActive
            border.width: 1 / EditorSession.viewport.zoom
        }

        MouseArea {
            id: knobArea
            anchors.fill: parent
            anchors.margins: -root.handleSize / 2
            hoverEnabled: true
            cursorShape: knob.corner === 0 || knob.corner === 2 ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
            containmentMask: QtObject {
                function contains(point: point): bool {
                    return root._takesPressAt(knob, point.x + knobArea.x, point.y + knobArea.y);
                }
            }

            onPressed: mouse => {
                knob.pressPosition = mapToGlobal(mouse.x, mouse.y);
                root._cornerRadiusDragging = true;
                root._cornerRadiusOriginal = knob.currentRadius;
                root._cornerRadiusDragStart = knob.pressPosition;
            }
            onPositionChanged: mouse => {
                if (!root._cornerRadiusDragging)
                    return;
                const g = mapToGlobal(mouse.x, mouse.y);
                const zoom = EditorSession.viewport.zoom > 0 ? EditorSession.viewport.zoom : 1;
                const radius = knob.radiusForDrag((g.x - root._cornerRadiusDragStart.x) / zoom, (g.y - root._cornerRadiusDragStart.y) / zoom);
                EditorEvents.documentPropertyUpdateRequested(knob.documentProperty, radius);
                if (mouse.modifiers & Qt.ShiftModifier)
                    EditorEvents.documentPropertyUpdateRequested(knob.linkedProperty, knob.linkedRadius(radius));
            }
            onReleased: knob._release()
            // A grab taken away ends the drag like a release, so the other controls come back.
            onCanceled: knob._release()
        }
    }

    // The guide lines are drawn faintly along the crop at all times.
    component GuideLinePath: ShapePath {
        property color lineColor
        property real endX
        property real endY
        strokeColor: lineColor
        strokeWidth: root.strokeWidth
        strokeStyle: ShapePath.DashLine
        dashPattern: [1, 1]
        fillColor: "transparent"
        PathLine {
            x: endX
            y: endY
        }
    }

    component GridLinePath: ShapePath {
        property real endX
        property real endY
        strokeColor: Theme.colors.foregroundSubtle
        strokeWidth: root.strokeWidth
        strokeStyle: ShapePath.DashLine
        dashPattern: [4, 4]
        fillColor: "transparent"
        PathLine {
            x: endX
            y: endY
        }
    }

    // A click band along one side (0 left, 1 right, 2 top, 3 bottom) of a guide shape's
    // rectangle, only as long as that side: a click selects the artboard tool.
    component GuideBand: MouseArea {
        required property Item band
        required property int side
        readonly property rect r: band.r
        readonly property real h: band.hitWidth
        readonly property real _left: r.x - root.viewportLeft
        readonly property real _top: r.y - root.viewportTop
        x: side === 0 ? _left - h / 2 : side === 1 ? _left + r.width - h / 2 : _left
        y: side === 2 ? _top - h / 2 : side === 3 ? _top + r.height - h / 2 : _top
        width: side <= 1 ? h : r.width
        height: side <= 1 ? r.height : h
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Artboard)
    }

    component ResizeHandle: DragHandle {
        id: handle
        spanWidth: root.width
        spanHeight: root.height
        dragging: root.activeHandle === handleType
        readonly property real cornerRotation: {
            switch (handleType) {
            case EditorTypes.ResizeSource.NorthEast:
                return 90;
            case EditorTypes.ResizeSource.SouthEast:
                return 180;
            case EditorTypes.ResizeSource.SouthWest:
                return 270;
            default:
                return 0;
            }
        }
        readonly property real edgeRotation: handleType === EditorTypes.ResizeSource.East || handleType === EditorTypes.ResizeSource.West ? 90 : 0

        drawnShape: isCorner ? "bracket" : "bar"
        z: isCorner ? 11 : 10
        visible: opacity > 0

        onDragStarted: {
            root.activeHandle = handle.handleType;
            root.dragOriginalBounds = root.dimensions;
            root._maxSizeToastShown = false;
            root.boundsStarted(root.dimensions);
        }
        // Every move rebuilds the crop from the one at the press (dragOriginalBounds) and the
        // pointer's travel of (dx, dy) canvas pixels: the dragged sides moved, snapped, held to
        // the ratio, the minimum and maximum sizes and the background's limit, raising the
        // size-limit toast where the limits say so.
        onDragMoved: (dx, dy) => {
            const orig = root.dragOriginalBounds;
            const S = EditorTypes.ResizeSource;
            const west = handle.handleType === S.West || handle.handleType === S.NorthWest || handle.handleType === S.SouthWest;
            const north = handle.handleType === S.North || handle.handleType === S.NorthWest || handle.handleType === S.NorthEast;
            const east = handle.handleType === S.East || handle.handleType === S.NorthEast || handle.handleType === S.SouthEast;
            const south = handle.handleType === S.South || handle.handleType === S.SouthWest || handle.handleType === S.SouthEast;
            let r = Qt.rect(orig.x, orig.y, orig.width, orig.height);
            if (west) {
                r.x = orig.x + dx;
                r.width = orig.width - dx;
            } else if (east) {
                r.width = orig.width + dx;
            }
            if (north) {
                r.y = orig.y + dy;
                r.height = orig.height - dy;
            } else if (south) {
                r.height = orig.height + dy;
            }

            r = root.applySnapping(r, handle.handleType);
            const ratio = root.aspectRatio;
            if (ratio > 0)
                r = root._constrainCropToAspect(orig, r, handle.handleType, ratio);

            let x = r.x, y = r.y, w = r.width, h = r.height;
            // Minimum size: 2 canvas pixels per side, the opposite side staying where it was.
            if (w < 2 || h < 2) {
                if (ratio > 0) {
                    if (w < 2) {
                        w = 2;
                        h = 2 / ratio;
                    }
                    if (h < 2) {
                        h = 2;
                        w = 2 * ratio;
                    }
                    if (west)
                        x = orig.x + orig.width - w;
                    if (north)
                        y = orig.y + orig.height - h;
                } else {
                    if (w < 2) {
                        w = 2;
                        if (west)
                            x = orig.x + orig.width - 2;
                    }
                    if (h < 2) {
                        h = 2;
                        if (north)
                            y = orig.y + orig.height - 2;
                    }
                }
            }

            // Maximum artboard size.
            if (w > root.maxWidth || h > root.maxHeight) {
                const bothExceed = w > root.maxWidth && h > root.maxHeight;
                if (ratio > 0) {
                    let nw = w, nh = h;
                    if (nw > root.maxWidth) {
                        nw = root.maxWidth;
                        nh = nw / ratio;
                    }
                    if (nh > root.maxHeight) {
                        nh = root.maxHeight;
                        nw = nh * ratio;
                    }
                    if (west)
                        x = x + w - nw;
                    if (north)
                        y = y + h - nh;
                    w = nw;
                    h = nh;
                } else {
                    if (w > root.maxWidth) {
                        if (west)
                            x = x + w - root.maxWidth;
                        w = root.maxWidth;
                    }
                    if (h > root.maxHeight) {
                        if (north)
                            y = y + h - root.maxHeight;
                        h = root.maxHeight;
                    }
                }
                if (bothExceed)
                    root._showMaxSizeToast();
            }

            // Background limit: the padding stays constant, so a larger crop grows the background.
            if (root.backgroundEnabled && root.backgroundDimensions.width > 0) {
                const bg = root.backgroundDimensions;
                const crop = root.dimensions;
                const padW = bg.width - crop.width;
                const padH = bg.height - crop.height;
                const widthExceeds = w + padW > root.maxWidth || w > bg.width;
                const heightExceeds = h + padH > root.maxHeight || h > bg.height;
                if (widthExceeds || heightExceeds) {
                    if (ratio > 0) {
                        x = crop.x;
                        y = crop.y;
                        w = crop.width;
                        h = crop.height;
                    } else {
                        if (widthExceeds) {
                            x = crop.x;
                            w = crop.width;
                        }
                        if (heightExceeds) {
                            y = crop.y;
                            h = crop.height;
                        }
                    }
                }
                if (widthExceeds && heightExceeds && bg.width + padW >= root.maxWidth - 1 && bg.height + padH >= root.maxHeight - 1)
                    root._showMaxSizeToast();
            }
            root.boundsDragged(Qt.rect(x, y, w, h));
        }
        onDragEnded: root._endCropGesture()

        // Edge bar: a pill on the middle of the side.
        Rectangle {
            visible: !handle.isCorner
            anchors.centerIn: parent
            width: handle._isHorizontalEdge ? handle.edgeLengthHorizontal : handle.thickness
            height: handle._isHorizontalEdge ? handle.thickness : handle.edgeLengthVertical
            radius: handle.thickness / 2
            color: Theme.colors.foreground
            border.color: Theme.colors.accentActive
            border.width: Theme.s(1)
        }

        // Corner bracket: an L whose corner is the handle's centre, turned to hug its corner.
        Shape {
            visible: handle.isCorner
            x: handle.width / 2
            y: handle.height / 2
            width: 1
            height: 1
            transformOrigin: Item.TopLeft
            rotation: handle.cornerRotation
            preferredRendererType: Shape.CurveRenderer
            ShapePath {
                strokeColor: Theme.colors.accentActive
                strokeWidth: handle.thickness
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 0
                startY: handle.armLength
                PathLine {
                    x: 0
                    y: 0
                }
                PathLine {
                    x: handle.armLength
                    y: 0
                }
            }
        }
    }
}
