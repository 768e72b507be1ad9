import QtQuick
import com.bramblecove.components
import "../../renderers/AnnotationShadow.js" as AnnotationShadow

// Draws a document's annotations over the captured image, one delegate per composition row, and
// hosts what the editor stacks over them: selection overlays, bounding boxes, the spotlight layers,
// the artboard tool and the multi-selection box. It turns the viewport's canvas events into hover,
// selection, moves, control-point drags, resizes and rotations, and hands background drags and
// clicks to the editor session through its four signals. Everything is in canvas coordinates.
Item {
    id: annotationCanvas

    property CompositionModel compositionModel: null
    property Document document: null
    property int currentFrame: 0
    property real zoomLevel: 1.0
    property string imageUrl: ""
    property real minimumDistance: 5
    property bool dragEnabled: true
    property rect dimensions: Qt.rect(0, 0, 0, 0)
    property real viewportWidth: 0
    property real viewportHeight: 0
    property var snapGuides: ({
            vertical: [],
            horizontal: []
        })
    readonly property int _chromeH: EditorSession.chromeHeight
    readonly property rect backgroundDimensions: {
        const doc = EditorSession.currentDocument;
        if (doc && doc.backgroundEnabled === true) {
            const a = doc.artboardRect;
            if (a && a.width > 0)
                return Qt.rect(a.x, a.y - _chromeH, a.width, a.height + _chromeH);
        }
        return Qt.rect(0, 0, 0, 0);
    }
    readonly property rect exportableDimensions: backgroundDimensions.width > 0 ? backgroundDimensions : dimensions
    // Annotations are drawn within the artboard and as far again around it as it is large, and
    // within what the view shows and as far again around it (viewRegion); those further out
    // cost nothing until they come near, and one the user is working with is drawn wherever it is.
    readonly property rect shownRegion: {
        const d = exportableDimensions;
        if (d.width <= 0 || d.height <= 0)
            return Qt.rect(0, 0, 0, 0);
        const reach = Math.max(d.width, d.height);
        return Qt.rect(d.x - reach, d.y - reach, d.width + 2 * reach, d.height + 2 * reach);
    }
    // The view in canvas units grown by its own size on every side. It is made again only once
    // the view has moved or zoomed past its edge, or out to more than that margin, so that a
    // pan or a zoom re-tests no row until it brings new parts of the canvas into view.
    property rect viewRegion: Qt.rect(0, 0, 0, 0)
    // The view grown by an eighth of its size on every side, made again once the view leaves it
    // or zooms in to less than half of it.
    property rect nearViewRegion: Qt.rect(0, 0, 0, 0)
    // What must be drawn now: the artboard (which an export shows) and what the view shows and a
    // little around it. A renderer that makes only what is drawn (a stroke crossing far past all
    // of them) makes these parts.
    readonly property var nearRegions: [exportableDimensions, nearViewRegion]
    // Both, and what must be drawn now, as each row takes them.
    readonly property var drawnRegions: [shownRegion, viewRegion, nearRegions]
    // `viewport` is the editor session's viewport.
    function _updateViewRegion(viewport) {
        if (viewportWidth <= 0 || viewportHeight <= 0) {
            viewRegion = Qt.rect(0, 0, 0, 0);
            nearViewRegion = Qt.rect(0, 0, 0, 0);
            return;
        }
        const z = _zoom();
        const pan = viewport.pan;
        const view = Qt.rect(-pan.x / z, -pan.y / z, viewportWidth / z, viewportHeight / z);
        // Kept while the view lies inside `r` and `r` is at most `most` times its size.
        const keeps = (r, most) => r.width > 0 && view.x >= r.x && view.y >= r.y && view.x + view.width <= r.x + r.width && view.y + view.height <= r.y + r.height && r.width <= most * view.width && r.height <= most * view.height;
        if (!keeps(viewRegion, 4))
            viewRegion = Qt.rect(view.x - view.width, view.y - view.height, 3 * view.width, 3 * view.height);
        if (!keeps(nearViewRegion, 2))
            nearViewRegion = Qt.rect(view.x - view.width / 8, view.y - view.height / 8, 1.25 * view.width, 1.25 * view.height);
    }
    // The renderer of each annotation type, by its type string.
    readonly property var annotationComponents: ({
            [EditorTypes.arrowType]: arrowComponent,
            [EditorTypes.lineType]: lineComponent,
            [EditorTypes.rectangleType]: rectangleComponent,
            [EditorTypes.ellipseType]: ellipseComponent,
            [EditorTypes.textType]: textComponent,
            [EditorTypes.spotlightType]: spotlightComponent,
            [EditorTypes.redactType]: redactComponent,
            [EditorTypes.mediaType]: mediaComponent,
            [EditorTypes.counterType]: counterComponent,
            [EditorTypes.penType]: penComponent,
            [EditorTypes.highlightType]: highlighterComponent,
            [EditorTypes.stickyNoteType]: stickyNoteComponent
        })
    readonly property alias annotationRepeater: annotationRepeater
    readonly property alias overlayRepeater: overlayRepeater
    readonly property alias boundingBoxOverlay: boundingBoxOverlay

    // Interaction state.
    readonly property var _selection: EditorSession.selection
    property point dragStart: Qt.point(0, 0)
    property bool isDragging: false
    property string hoveredAnnotation: ""
    property string pendingClickOrDragAnnotationId: ""
    // The last pointer event of the current press, with which a cancelled grab ends its drag.
    property point _lastPoint: Qt.point(0, 0)
    property int _lastModifiers: 0

    signal dragStarted(point position)
    signal dragUpdated(point startPoint, point currentPoint, real distance, int modifiers)
    signal dragEnded(point startPoint, point endPoint, int modifiers)
    signal clicked(point position)

    // Composition model roles, as the model numbers them.
    readonly property int _annotationRole: 257
    readonly property int _annotationIdRole: 258
    readonly property int _visibleOnFrameRole: 259
    readonly property int _layerRole: 261

    // Paint order. Redactions lie beneath the spotlight dimming (z 400 and 500) and every other
    // annotation above it and beneath the artboard tool (z 1500). A layer is squeezed monotonically
    // into its band, so that no layer, however far it was brought forward or sent back, crosses
    // into another band; equal z values stack in row order.
    function _layerFraction(layer) {
        return 0.5 + 0.5 * layer / (1 + Math.abs(layer));
    }
    function paintZ(type, layer) {
        return type === EditorTypes.redactType ? 1 + 398 * _layerFraction(layer) : 1001 + 498 * _layerFraction(layer);
    }

    function _zoom() {
        const z = EditorSession.viewport.zoom;
        return z === 0 ? 1.0 : z;
    }

    function _commandStack() {
        return document && document.commandStack ? document.commandStack : null;
    }

    function _annotationObject(annotationId) {
        return compositionModel ? compositionModel.getAnnotationObject(annotationId) : null;
    }

    function _distance(a, b) {
        const dx = a.x - b.x;
        const dy = a.y - b.y;
        return Math.sqrt(dx * dx + dy * dy);
    }

    // The rows drawn on the current frame, topmost first, as they are painted: by z band and
    // layer, later rows above earlier ones. A row too far outside the artboard and the view is
    // not drawn, so it can be neither hovered nor grabbed.
    function _paintOrder() {
        const entries = [];
        if (!compositionModel)
            return entries;
        const n = compositionModel.rowCount();
        for (let row = 0; row < n; ++row) {
            const idx = compositionModel.index(row, 0);
            if (compositionModel.data(idx, _visibleOnFrameRole) !== true)
                continue;
            const wrapper = annotationRepeater.itemAt(row);
            if (wrapper && !wrapper.shown)
                continue;
            const annotation = compositionModel.data(idx, _annotationRole);
            const layer = compositionModel.data(idx, _layerRole);
            entries.push({
                row: row,
                id: compositionModel.data(idx, _annotationIdRole),
                z: paintZ(annotation ? annotation.type : "", layer || 0)
            });
        }
        entries.sort((a, b) => (b.z - a.z) || (b.row - a.row));
        return entries;
    }

    function findControlPointAt(point) {
        if (EditorSession.selection.selectedIds.length > 1)
            return null;
        const tolerance = 8 / _zoom();
        for (let i = annotationRepeater.count - 1; i >= 0; --i) {
            const d = annotationRepeater.itemAt(i);
            if (!d || !d.visible || !d.showSelection || !d.annotation)
                continue;
            const visibility = d.annotation.spec().controlPointVisibility;
            if (visibility === EditorTypes.ControlPointVisibility.Hidden)
                continue;
            if (visibility === EditorTypes.ControlPointVisibility.OnEdit && EditorSession.editing.editingAnnotationId !== d.annotationId)
                continue;
            const points = d.annotation.getControlPoints();
            let best = null;
            let bestDistance = 0;
            for (let k = 0; k < points.length; ++k) {
                const cp = points[k];
                if (!cp.visible)
                    continue;
                const c = d.mapToItem(annotationCanvas, cp.position.x, cp.position.y);
                if (Math.abs(point.x - c.x) > tolerance || Math.abs(point.y - c.y) > tolerance)
                    continue;
                const dist = (point.x - c.x) * (point.x - c.x) + (point.y - c.y) * (point.y - c.y);
                const curve = EditorTypes.ControlPointType.Curve;
                if (!best || (cp.type === curve && best.type !== curve) || (cp.type === best.type && dist < bestDistance)) {
                    best = cp;
                    bestDistance = dist;
                }
            }
            if (best) {
                return {
                    annotationId: d.annotationId,
                    controlPointId: best.id,
                    position: Qt.point(best.position.x, best.position.y),
                    resetAction: best.resetAction
                };
            }
        }
        return null;
    }

    function findAnnotationAt(point) {
        if (!compositionModel)
            return null;
        const order = _paintOrder();
        const zoom = _zoom();
        for (let i = 0; i < order.length; ++i) {
            const id = order[i].id;
            const annotation = _annotationObject(id);
            if (!annotation)
                continue;
            const local = compositionModel.toLocalCoordinates(id, point);
            let multiplier = Math.max(1.0, Math.pow(1 / zoom, 1.3));
            if (EditorSession.selection.isSelected(id) && annotation.spec().controlPointVisibility === EditorTypes.ControlPointVisibility.OnSelect && annotation.getControlPoints().length > 0)
                multiplier = Math.max(1.0, 1 / zoom);
            if (annotation.containsPoint(local, multiplier))
                return id;
        }
        return null;
    }

    function rectanglesIntersect(rect1, rect2) {
        return !(rect1.x > rect2.x + rect2.width || rect1.x + rect1.width < rect2.x || rect1.y > rect2.y + rect2.height || rect1.y + rect1.height < rect2.y);
    }

    function calculateAggregateBounds() {
        const selected = EditorSession.selection.selectedIds;
        if (!selected || selected.length === 0)
            return Qt.rect(0, 0, 0, 0);
        let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
        let matched = false;
        for (let i = 0; i < annotationRepeater.count; ++i) {
            const d = annotationRepeater.itemAt(i);
            if (!d || !d.annotation || selected.indexOf(d.annotationId) < 0)
                continue;
            const b = d.annotationBounds;
            const corners = [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height], [b.x + b.width, b.y + b.height]];
            for (let k = 0; k < 4; ++k) {
                const c = d.mapToItem(annotationCanvas, corners[k][0], corners[k][1]);
                minX = Math.min(minX, c.x);
                minY = Math.min(minY, c.y);
                maxX = Math.max(maxX, c.x);
                maxY = Math.max(maxY, c.y);
            }
            matched = true;
        }
        return matched ? Qt.rect(minX, minY, maxX - minX, maxY - minY) : Qt.rect(0, 0, 0, 0);
    }

    function _refreshAggregateBounds() {
        boundingBoxOverlay.bounds = calculateAggregateBounds();
    }

    function _completeMarquee(selectionRect) {
        if (!compositionModel)
            return;
        const order = _paintOrder();
        const kept = [];
        for (let i = 0; i < order.length; ++i) {
            const id = order[i].id;
            const annotation = _annotationObject(id);
            if (!annotation)
                continue;
            const global = compositionModel.getGlobalBounds(id);
            if (global.width === 0 && global.height === 0)
                continue;
            if (!rectanglesIntersect(global, selectionRect))
                continue;
            const r = selectionRect;
            const corners = [Qt.point(r.x, r.y), Qt.point(r.x + r.width, r.y), Qt.point(r.x, r.y + r.height), Qt.point(r.x + r.width, r.y + r.height)];
            let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
            for (let k = 0; k < 4; ++k) {
                const l = compositionModel.toLocalCoordinates(id, corners[k]);
                minX = Math.min(minX, l.x);
                minY = Math.min(minY, l.y);
                maxX = Math.max(maxX, l.x);
                maxY = Math.max(maxY, l.y);
            }
            if (annotation.intersectsRect(Qt.rect(minX, minY, maxX - minX, maxY - minY)))
                kept.push(id);
        }
        const stack = _commandStack();
        if (kept.length > 0 && stack)
            stack.changeSelection(EditorSession.selection.selectedIds, kept);
        else
            EditorSession.selection.clear();
    }

    function _delegateFor(annotationId) {
        for (let i = 0; i < annotationRepeater.count; ++i) {
            const d = annotationRepeater.itemAt(i);
            if (d && d.annotationId === annotationId)
                return d;
        }
        return null;
    }

    function _cursorForTool(toolType) {
        const T = EditorTypes.ToolType;
        switch (toolType) {
        case T.Text:
            return Qt.IBeamCursor;
        case T.Pen:
        case T.Highlight:
            return Qt.BlankCursor;
        case T.Arrow:
        case T.Line:
        case T.Rectangle:
        case T.Ellipse:
        case T.Spotlight:
        case T.Redact:
        case T.Counter:
        case T.StickyNote:
        case T.Media:
            return Qt.CrossCursor;
        default:
            return Qt.ArrowCursor;
        }
    }

    function _hover(point) {
        const found = findAnnotationAt(point);
        const id = found ? found : "";
        if (id !== hoveredAnnotation) {
            hoveredAnnotation = id;
            EditorSession.selection.hoveredId = id;
        }
        let cursor;
        if (findControlPointAt(point))
            cursor = Qt.PointingHandCursor;
        else if (id !== "")
            cursor = Qt.SizeAllCursor;
        else
            cursor = _cursorForTool(EditorSession.tools.selectedToolType);
        EditorEvents.cursorShapeRequested(cursor);
        _probeTextLine(point);
    }

    // With the highlighter, finds the recognised text line near the pointer that a stroke
    // started here would snap to; the first move over a frame starts its recognition.
    function _probeTextLine(point) {
        const drawing = EditorSession.drawing;
        const cache = TextDetectionCache;
        if (EditorSession.tools.selectedToolType !== EditorTypes.ToolType.Highlight || drawing.altHeld || drawing.shiftHeld || !cache) {
            drawing.snapToLine = false;
            return;
        }
        const frame = currentFrame;
        if (!cache.hasResults(frame)) {
            if (cache.available && !cache.detecting && document && document.captureModel)
                cache.detectForFrame(frame, document.captureModel);
            drawing.snapToLine = false;
            return;
        }
        const threshold = Math.max(40, drawing.snapLineRect.height > 0 ? drawing.snapLineRect.height : 40);
        const nearest = cache.findNearestLine(frame, point.x, point.y, threshold);
        const insideCrop = point.x >= dimensions.x && point.x <= dimensions.x + dimensions.width && point.y >= dimensions.y && point.y <= dimensions.y + dimensions.height;
        if (nearest.width > 0 && insideCrop) {
            drawing.snapToLine = true;
            drawing.snapLineRect = Qt.rect(nearest.x, nearest.y, nearest.width, nearest.height);
        } else {
            drawing.snapToLine = false;
        }
    }

    function _endAnnotationDrag() {
        EditorEvents.annotationDragCompleted(EditorSession.dragTarget);
        EditorSession.endDrag();
    }

    function _handlePress(point, modifiers, button) {
        if (EditorSession.isPanning || EditorSession.eyedropperActive)
            return;
        _lastPoint = point;
        _lastModifiers = modifiers;
        if (button === Qt.RightButton) {
            const id = findAnnotationAt(point);
            if (id) {
                const annotation = _annotationObject(id);
                annotationContextMenu.show(id, annotation ? annotation.type : "");
            }
            return;
        }
        const cp = findControlPointAt(point);
        if (cp) {
            EditorSession.startDrag(EditorTypes.DragMode.ControlPoint, cp.annotationId, cp.controlPointId);
            EditorSession.dragOriginalPosition = cp.position;
            return;
        }
        const id = findAnnotationAt(point);
        if (id) {
            const selectedIds = annotationCanvas._selection.selectedIds;
            const selected = selectedIds.indexOf(id) >= 0;
            const multiSelect = (modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) !== 0;
            const several = selectedIds.length > 1;
            if (multiSelect) {
                EditorEvents.annotationClicked(id, true);
                return;
            }
            if (selected && several)
                pendingClickOrDragAnnotationId = id;
            else if (!selected)
                EditorEvents.annotationClicked(id, false);
            EditorSession.startDrag(EditorTypes.DragMode.Annotation, id, "");
            EditorSession.dragOriginalPosition = point;
            EditorEvents.annotationDragStarted(id, point);
            return;
        }
        if (dragEnabled) {
            dragStart = point;
            isDragging = true;
            dragStarted(point);
        } else {
            clicked(point);
        }
    }

    function _handleMove(point, pressed, modifiers) {
        if (EditorSession.isPanning)
            return;
        _lastPoint = point;
        _lastModifiers = modifiers;
        const mode = EditorSession.dragMode;
        if (mode === EditorTypes.DragMode.None)
            _hover(point);
        if (mode === EditorTypes.DragMode.ControlPoint) {
            EditorEvents.cursorShapeRequested(Qt.ClosedHandCursor);
            const d = _delegateFor(EditorSession.dragTarget);
            if (d) {
                const local = d.mapFromItem(annotationCanvas, point.x, point.y);
                EditorEvents.annotationControlPointUpdateRequested(EditorSession.dragTarget, EditorSession.dragControlPoint, local);
            }
        } else if (mode === EditorTypes.DragMode.Annotation) {
            const origin = EditorSession.dragOriginalPosition;
            const total = Qt.point(point.x - origin.x, point.y - origin.y);
            const done = EditorSession.dragAccumulatedDelta;
            const step = Qt.point(total.x - done.x, total.y - done.y);
            if (step.x !== 0 || step.y !== 0) {
                pendingClickOrDragAnnotationId = "";
                const selected = EditorSession.selection.selectedIds;
                const ids = selected.length > 1 ? selected.slice() : [EditorSession.dragTarget];
                EditorEvents.annotationMoveRequested(ids, step);
                EditorSession.dragAccumulatedDelta = total;
            }
        } else if (isDragging && dragEnabled) {
            dragUpdated(dragStart, point, _distance(dragStart, point), modifiers);
        }
    }

    function _handleRelease(point, modifiers) {
        if (EditorSession.isPanning)
            return;
        const mode = EditorSession.dragMode;
        if (mode === EditorTypes.DragMode.ControlPoint) {
            EditorSession.endDrag();
        } else if (mode === EditorTypes.DragMode.Annotation) {
            _endAnnotationDrag();
        } else if (isDragging && dragEnabled) {
            if (_distance(dragStart, point) < minimumDistance && !EditorSession.drawing.isActive)
                clicked(point);
            else
                dragEnded(dragStart, point, modifiers);
            isDragging = false;
        }
    }

    // The pointer grab was taken away: the drag ends as a release at the last position would end
    // it, so that no command-stack merge, creation macro or marquee stays open. It never counts
    // as a click.
    function _handleCancel() {
        const mode = EditorSession.dragMode;
        if (mode === EditorTypes.DragMode.ControlPoint) {
            EditorSession.endDrag();
        } else if (mode === EditorTypes.DragMode.Annotation) {
            pendingClickOrDragAnnotationId = "";
            _endAnnotationDrag();
        } else if (isDragging) {
            if (dragEnabled)
                dragEnded(dragStart, _lastPoint, _lastModifiers);
            isDragging = false;
        }
    }

    Connections {
        target: EditorEvents

        function onCanvasPressed(canvasPoint, modifiers, button) {
            annotationCanvas._handlePress(canvasPoint, modifiers, button);
        }
        function onCanvasPositionChanged(canvasPoint, pressed, modifiers) {
            annotationCanvas._handleMove(canvasPoint, pressed, modifiers);
        }
        function onCanvasReleased(canvasPoint, modifiers) {
            annotationCanvas._handleRelease(canvasPoint, modifiers);
        }
        function onClicked(position) {
            if (EditorSession.isPanning || EditorSession.eyedropperActive)
                return;
            const pending = annotationCanvas.pendingClickOrDragAnnotationId;
            if (pending !== "") {
                annotationCanvas.pendingClickOrDragAnnotationId = "";
                EditorEvents.annotationClicked(pending, false);
            }
        }
        function onCanvasDoubleClicked(canvasPoint) {
            if (EditorSession.isPanning)
                return;
            const cp = annotationCanvas.findControlPointAt(canvasPoint);
            if (cp && cp.resetAction && cp.resetAction.property) {
                const props = {};
                props[cp.resetAction.property] = cp.resetAction.value;
                EditorEvents.annotationUpdateRequested(cp.annotationId, props);
                return;
            }
            const id = annotationCanvas.findAnnotationAt(canvasPoint);
            const annotation = id ? annotationCanvas._annotationObject(id) : null;
            if (annotation && annotation.spec().editable)
                EditorEvents.editRequested(id);
        }
        function onCanvasExited() {
            annotationCanvas.hoveredAnnotation = "";
            EditorSession.selection.hoveredId = "";
            EditorEvents.cursorShapeRequested(Qt.ArrowCursor);
        }
        function onCanvasCanceled() {
            annotationCanvas._handleCancel();
        }
        function onAnnotationControlPointUpdateRequested(annotationId, controlPointId, position) {
            const stack = annotationCanvas._commandStack();
            if (stack)
                stack.updateAnnotationControlPoint(annotationId, controlPointId, position);
        }
        function onAnnotationBoundsUpdateRequested(annotationId, bounds, source) {
            const stack = annotationCanvas._commandStack();
            if (stack)
                stack.updateAnnotationBounds(annotationId, bounds, source);
        }
        function onAnnotationRotateRequested(annotationIds, angleDegrees, snapIncrement) {
            const stack = annotationCanvas._commandStack();
            if (!stack)
                return;
            for (let i = 0; i < annotationIds.length; ++i)
                stack.rotateAnnotation(annotationIds[i], angleDegrees, snapIncrement);
        }
        function onSelectionRectangleCompleted(selectionRect) {
            annotationCanvas._completeMarquee(selectionRect);
        }
        function onDismissPopupsRequested() {
            annotationContextMenu.close();
        }
    }

    Connections {
        target: annotationCanvas._commandStack()
        ignoreUnknownSignals: true
        function onAnnotationGeometryChanged(annotationId) {
            if (EditorSession.selection.selectedIds.indexOf(annotationId) >= 0)
                annotationCanvas._refreshAggregateBounds();
        }
        function onAnnotationRemoved(annotationId) {
            if (EditorSession.selection.selectedIds.indexOf(annotationId) >= 0)
                annotationCanvas._refreshAggregateBounds();
        }
        function onAnnotationAdded(annotationId) {
            if (EditorSession.selection.selectedIds.indexOf(annotationId) >= 0)
                annotationCanvas._refreshAggregateBounds();
        }
    }

    Connections {
        target: EditorSession.selection
        function onSelectedIdsChanged() {
            annotationCanvas._refreshAggregateBounds();
        }
    }

    Connections {
        target: annotationCanvas.compositionModel
        ignoreUnknownSignals: true
        function onAnnotationAdded(annotationId) {
            Logger.debug("AnnotationCanvas", "Annotation added: " + annotationId);
        }
        function onAnnotationRemoved(annotationId) {
            Logger.debug("AnnotationCanvas", "Annotation removed: " + annotationId);
        }
    }

    Component.onCompleted: {
        _updateViewRegion(EditorSession.viewport);
        EditorSession.settledZoom = _zoom();
    }
    onViewportWidthChanged: _updateViewRegion(EditorSession.viewport)
    onViewportHeightChanged: _updateViewRegion(EditorSession.viewport)
    onCompositionModelChanged: Logger.debug("AnnotationCanvas", "Composition model changed")
    onCurrentFrameChanged: Logger.debug("AnnotationCanvas", "Current frame: " + currentFrame)

    // What a document with many annotations would otherwise make all at once is made over the
    // frames after the window's first, so that it shows at once and stays responsive while the
    // rest comes: the rows themselves (in their order) and their renderers (those nearest the
    // middle of the window first) in slices of a few milliseconds between events (see
    // _makeSlice), and the drop shadows as many a frame as take a few milliseconds to make, of
    // which only a few may blur (each blur draws through passes of its own): identical shapes
    // share one shadow (see _acquireSharedShadow), which blurs once.
    // Nothing more is made before the window's first frame. An annotation that is selected,
    // hovered, edited or being drawn gets its renderer at once. A grab of the canvas calls
    // finishDeferredDrawing() first, so that what is exported or saved as a thumbnail always has
    // every annotation and every shadow, even from a window that is never shown. The shadows'
    // textures together stay within shadowMemoryBudget (each renderer estimates its own, see
    // ShadowMemory): every shadow is drawn, at its full resolution while they all fit, else at its
    // share of the budget. A shadow drawn already whose share changes is drawn again at it with
    // the frames, as the shadows still to come are.
    // Shadows blurred a frame, and the time a frame may spend making shadows: at least
    // shadowMillisecondsPerFrame, and a slice's time while frames are slow (see _sliceMilliseconds),
    // so that a long document's shadows come in fewer of those frames. While frames are slow the
    // blurs a frame, and their time (up to sliceMillisecondsMax), grow with the time the last frame
    // took (a blur for every 12 ms of it), up to
    // shadowsPerSlowFrame, those past shadowsPerFrame while the frame's blurs hold no more than
    // shadowBlurBytesPerFrame (sixteen of the smallest): each frame draws every annotation and
    // shadow made so far, so a fixed number a frame would make each shadow cost frames that each
    // cost more, in proportion to their number. A blur drawn at a share of its texels counts as
    // that share of a blur, a quarter at least (see _noteShadowBlur).
    readonly property int shadowsPerFrame: 8
    readonly property int shadowsPerSlowFrame: 16
    readonly property real shadowBlurBytesPerFrame: 16 * 8 * 3 * 256 * 256
    readonly property int shadowMillisecondsPerFrame: 12
    readonly property int _blursPerFrame: Math.min(shadowsPerSlowFrame, Math.max(shadowsPerFrame, Math.round(_frameInterval / rendererMillisecondsPerFrame)))
    property real _frameInterval: 0
    property real _blurBytesThisFrame: 0
    property bool sharesShadows: true
    property real _blursThisFrame: 0
    property real shadowMemoryBudget: 128 * 1024 * 1024
    readonly property ShadowMemory shadowMemory: ShadowMemory {
        limit: annotationCanvas.shadowMemoryBudget
        expected: annotationCanvas._expectedShadows
    }
    // Rows waiting for their renderer whose annotation casts a shadow: their shadows ask before
    // long, and the shares are set with them counted (see ShadowMemory.expected), so that the
    // shadows drawn while the rest come are not drawn again at each step of the shares.
    property int _expectedShadows: 0
    // Shadow blurs begun since the canvas began to draw what it held back (those drawn again
    // included), and the shadows drawn again as their share changed: logged as it is all drawn.
    property int _shadowBlurs: 0
    property int _shadowRedraws: 0
    readonly property real _shadowMemory: shadowMemory.granted
    // Whether renderers or shadows are still being made over the next frames.
    readonly property bool drawingDeferred: _deferring || pendingRenderers > 0
    // Renderers still to come: those held back and those of the rows not made yet.
    readonly property int pendingRenderers: _heldRendererCount + shownRows.pendingRows
    readonly property int renderersPerFrame: 8
    readonly property int rendererMillisecondsPerFrame: 12
    // A slice takes up to three quarters of the time the last frame took to come (at least
    // rendererMillisecondsPerFrame, at most sliceMillisecondsMax), one slice a frame: a frame of
    // the software renderer with many annotations takes far longer than a slice, every frame
    // drawing all that is made so far, so longer slices while frames are slow make as much with
    // fewer frames. No slice is made while windowComplete is false (the window around the canvas
    // is still bringing in its own parts a frame at a time), so that those frames come no later.
    readonly property int sliceMillisecondsMax: 48
    property bool windowComplete: true
    property real _sliceMilliseconds: rendererMillisecondsPerFrame
    property real _lastFrameAt: 0
    // Frames swapped since a slice or a frame last made something. A frame that swaps may have
    // taken the scene before the last slice ran, so the drawing counts as done only after the
    // second frame that swaps with nothing made since.
    property int _framesSinceMade: 0
    // Shadows still to come, and those to be drawn again at a changed share.
    property int pendingShadows: 0
    property int _heldRendererCount: 0
    // Rows made a frame, halved or doubled as the last batch took more or less than its time.
    property int _rowsPerFrame: 32
    property var _heldShadows: []
    // The shares (ShadowShare) of shadows drawn already whose share changed, in the order they
    // changed.
    property var _rescaledShadows: []
    // Rows waiting for their renderer, each with its distance from the middle of the window.
    property var _heldRenderers: []
    property bool _heldRenderersSorted: true
    property int _shadowsThisFrame: 0
    property int _renderersThisFrame: 0
    property real _frameStartedAt: 0
    property bool _heldAny: false
    property bool _deferring: false
    // The number (FrameWatch.framesBegun) of the frame whose end the next slice waits for; 0: none.
    property int _waitedFrame: 0
    // How long a frame must take for the next slice to wait for its end (see _deferredFrame): the
    // rows a slice makes while such a frame is still drawn hold their geometry beside that
    // frame's, which for a thousand rows is tens of megabytes held twice.
    readonly property int frameWaitMilliseconds: 100

    function _startDeferredFrames() {
        if (_deferring)
            return;
        _shadowBlurs = 0;
        _shadowRedraws = 0;
        _shadowsThisFrame = 0;
        _blursThisFrame = 0;
        _blurBytesThisFrame = 0;
        _renderersThisFrame = 0;
        _frameStartedAt = Date.now();
        _lastFrameAt = 0;
        _frameInterval = 0;
        _sliceMilliseconds = rendererMillisecondsPerFrame;
        _waitedFrame = 0;
        _deferring = true;
        if (Window.window)
            Window.window.update();
    }

    function _showMoreRows() {
        if (shownRows.complete)
            return;
        const started = Date.now();
        shownRows.showMore(_rowsPerFrame);
        const spent = Date.now() - started;
        if (spent > _sliceMilliseconds)
            _rowsPerFrame = Math.max(4, Math.floor(_rowsPerFrame / 2));
        else if (spent < _sliceMilliseconds / 2)
            _rowsPerFrame = Math.min(512, _rowsPerFrame * 2);
    }

    // Rows and renderers are made in one slice a frame, as the frame before is swapped (see
    // _deferredFrame), and drop shadows, each a few passes of drawing, with the frames. Slices made
    // between the events while the render thread still draws would each ask for a frame that can
    // start only once that one is done, the interface waiting meanwhile, and a frame of the
    // software renderer with many annotations can take seconds. A window that draws no frames (not
    // shown, or minimised) gets its slices one after another.
    function _makeSlice() {
        _frameStartedAt = Date.now();
        _renderersThisFrame = 0;
        _framesSinceMade = 0;
        _showMoreRows();
        _admitRenderers(false);
        const w = Window.window;
        if (pendingRenderers > 0 && !(w && w.visible && w.visibility !== Window.Minimized))
            Qt.callLater(annotationCanvas._makeSlice);
        if (w)
            w.update();
    }

    // `afterWait`: called at the end of the frame that was being drawn when the one before was
    // swapped.
    function _deferredFrame(afterWait) {
        // A frame that began since the one swapped (something else asked for it) holds the scene:
        // while frames take frameWaitMilliseconds or more, what this frame would make waits for
        // that one's end rather than block the interface until then; a shorter one is waited out
        // by the next frame's hand-over, which costs less than a frame without anything made. And
        // once only: the frames swapped while it waits wait with it, rather than each for the
        // frame begun after it, which frames drawn one after another (an animation, or a drop
        // shadow's own frames) would put off for as long as they come.
        if (!afterWait && _waitedFrame > 0)
            return;
        if (!afterWait && frameWatch.drawing() && frameWatch.lastFrameMilliseconds() >= frameWaitMilliseconds) {
            _waitedFrame = frameWatch.framesBegun();
            return;
        }
        _waitedFrame = 0;
        const now = Date.now();
        const interval = _lastFrameAt > 0 ? now - _lastFrameAt : 0;
        _frameInterval = interval;
        _sliceMilliseconds = !windowComplete ? rendererMillisecondsPerFrame : Math.max(rendererMillisecondsPerFrame, Math.min(sliceMillisecondsMax, 0.75 * interval));
        _lastFrameAt = now;
        _frameStartedAt = now;
        _renderersThisFrame = 0;
        _blursThisFrame = 0;
        _blurBytesThisFrame = 0;
        _shadowsThisFrame = 0;
        const released = _releaseShadows(false);
        // The slice comes in this same pass, so that its changes and the shadows' go to the
        // render thread in one frame; none comes while the window around the canvas still brings
        // in its own parts, a frame each, so that those frames draw no more than they must.
        if (pendingRenderers > 0 && windowComplete)
            _makeSlice();
        if (released > 0 || _renderersThisFrame > 0)
            _framesSinceMade = 0;
        else
            ++_framesSinceMade;
        if (_framesSinceMade < 2 || pendingRenderers > 0) {
            if (Window.window)
                Window.window.update();
            return;
        }
        _deferring = false;
        if (_heldAny) {
            _heldAny = false;
            Logger.info("AnnotationCanvas", "Every renderer and drop shadow held back is drawn: " + _shadowBlurs + " shadows made, " + _shadowRedraws + " drawn again at a changed share");
        }
    }

    function _withinRendererBudget() {
        return _renderersThisFrame < renderersPerFrame || Date.now() - _frameStartedAt < _sliceMilliseconds;
    }

    // Called by a row as it comes into view without a renderer.
    function _requestRenderer(row) {
        _startDeferredFrames();
        if (_heldRenderers.length === 0 && _withinRendererBudget()) {
            ++_renderersThisFrame;
            row.rendererAdmitted = true;
            return;
        }
        if (row.rendererQueued)
            return;
        row.rendererQueued = true;
        _heldAny = true;
        const shadow = AnnotationShadow.casts(row.annotation, EditorTypes);
        _heldRenderers.push({
            row: row,
            distance: _distanceToMiddle(row),
            shadow: shadow
        });
        if (shadow)
            ++_expectedShadows;
        _heldRenderersSorted = false;
        _heldRendererCount = _heldRenderers.length;
    }

    function _forgetRenderer(row) {
        const at = _heldRenderers.findIndex(entry => entry.row === row);
        if (at >= 0) {
            if (_heldRenderers[at].shadow)
                --_expectedShadows;
            _heldRenderers.splice(at, 1);
            _heldRendererCount = _heldRenderers.length;
        }
    }

    // How far a row's middle lies from the window's, squared: taken as the row is queued.
    function _distanceToMiddle(row) {
        const w = Window.window;
        const middle = w ? mapFromItem(null, w.width / 2, w.height / 2) : Qt.point(width / 2, height / 2);
        const b = row.annotationBounds;
        const c = row.mapToItem(annotationCanvas, b.x + b.width / 2, b.y + b.height / 2);
        return (c.x - middle.x) * (c.x - middle.x) + (c.y - middle.y) * (c.y - middle.y);
    }

    // Nearest the middle of the window last, as the queue is taken from its end.
    function _sortHeldRenderers() {
        _heldRenderers.sort((a, b) => b.distance - a.distance);
        _heldRenderersSorted = true;
    }

    function _admitRenderers(all) {
        if (_heldRenderers.length === 0)
            return;
        if (!all && !_heldRenderersSorted)
            _sortHeldRenderers();
        while (_heldRenderers.length > 0 && (all || _withinRendererBudget())) {
            const entry = _heldRenderers.pop();
            const row = entry.row;
            // Its shadow, if it comes now, asks as the renderer is made.
            if (entry.shadow)
                --_expectedShadows;
            row.rendererQueued = false;
            if (row.shown && !row.rendererAdmitted) {
                ++_renderersThisFrame;
                row.rendererAdmitted = true;
            }
        }
        _heldRendererCount = _heldRenderers.length;
    }

    // `renderer`: the one whose shadow would come next.
    function _withinShadowBudget(renderer) {
        const bytes = !renderer ? 0 : renderer._shadowBlurBytes !== undefined ? renderer._shadowBlurBytes : renderer._blurBytes !== undefined ? renderer._blurBytes : 0;
        const blurs = _blursThisFrame < shadowsPerFrame || (_blursThisFrame < _blursPerFrame && _blurBytesThisFrame + bytes <= shadowBlurBytesPerFrame);
        return blurs && (_shadowsThisFrame === 0 || Date.now() - _frameStartedAt < Math.max(shadowMillisecondsPerFrame, _sliceMilliseconds, Math.min(sliceMillisecondsMax, _frameInterval / 2)));
    }

    // Called as a shadow of its own starts to blur, with what its blur holds and what each side
    // of it is drawn at (`texelScale`, 1 when not given): a blur past the shadows' memory counts
    // as that share of one (a quarter of the texels, a quarter of a blur), as its passes draw
    // that share of the texels, but never less than a quarter (each blur still captures its
    // content and makes its items), so that a document's many shadows at small shares come in
    // fewer frames, at most four times as many a frame.
    function _noteShadowBlur(bytes, texelScale) {
        const scale = texelScale !== undefined ? Math.min(1, texelScale) : 1;
        ++_shadowBlurs;
        _blursThisFrame += Math.max(0.25, scale * scale);
        _blurBytesThisFrame += bytes !== undefined ? bytes : 0;
    }

    // The ShadowEffect that draws the shadow of `key` for every view showing it, made for the
    // first and gone with the last. It blurs the content of one of them (they all draw the same).
    function _acquireSharedShadow(key, view) {
        if (!sharedShadows.contains(key)) {
            const frame = view.frame;
            const holder = sharedShadowComponent.createObject(sharedShadowLayer, {
                width: frame.width,
                height: frame.height,
                rotationAngle: frame.rotationAngle,
                inkRect: frame._inkRect,
                source: view.content,
                host: annotationCanvas,
                wantedBytes: frame._ownShadowBytes,
                blurBytes: frame._blurBytes
            });
            sharedShadows.insert(key, holder);
            _noteShadowBlur(frame._blurBytes);
        }
        sharedShadows.addView(key, view);
        return sharedShadows.holder(key);
    }

    function _releaseSharedShadow(key, view) {
        const holder = sharedShadows.holder(key);
        if (!holder)
            return;
        if (sharedShadows.removeView(key, view) === 0) {
            holder.source = null;
            holder.destroy();
        } else if (holder.source === view.content) {
            holder.source = sharedShadows.firstView(key).content;
        }
    }

    function _admitShadow(renderer) {
        _startDeferredFrames();
        renderer.shadowHost = annotationCanvas;
        if (_heldShadows.length === 0 && _withinShadowBudget(renderer)) {
            ++_shadowsThisFrame;
        } else {
            renderer.shadowReleased = false;
            _heldAny = true;
            _heldShadows.push(renderer);
            _countPendingShadows();
        }
    }

    function _countPendingShadows() {
        pendingShadows = _heldShadows.length + _rescaledShadows.length;
    }

    // Called by the share of a shadow drawn already as its share changes (see ShadowShare): the
    // shadow is drawn again at it with the frames, a few a frame.
    function _rescaleShadow(share) {
        _rescaledShadows.push(share);
        _countPendingShadows();
        _startDeferredFrames();
    }

    // Called by a renderer that goes while its shadow is held back.
    function _forgetShadow(renderer) {
        const at = _heldShadows.indexOf(renderer);
        if (at >= 0) {
            _heldShadows.splice(at, 1);
            _countPendingShadows();
        }
    }

    // Held shadows in the order they came, then those drawn again at a changed share, while the
    // frame's time and blurs allow (all of them when `all`).
    function _releaseShadows(all) {
        let released = 0;
        let at = 0;
        for (; at < _heldShadows.length && (all || _withinShadowBudget(_heldShadows[at])); ++at) {
            const renderer = _heldShadows[at];
            if (!renderer)
                continue;
            renderer.shadowReleased = true;
            ++released;
            if (!all)
                ++_shadowsThisFrame;
        }
        if (at > 0)
            _heldShadows = _heldShadows.slice(at);
        let rescaled = 0;
        if (_heldShadows.length === 0 || all) {
            for (; rescaled < _rescaledShadows.length && (all || _withinShadowBudget(_rescaledShadows[rescaled])); ++rescaled) {
                const share = _rescaledShadows[rescaled];
                if (!share || !share.waiting)
                    continue;
                share.take();
                ++_shadowRedraws;
                if (!all) {
                    _noteShadowBlur(share._blurBytes, share.texelScale);
                    ++_shadowsThisFrame;
                }
                ++released;
            }
        }
        if (rescaled > 0)
            _rescaledShadows = _rescaledShadows.slice(rescaled);
        _countPendingShadows();
        return released;
    }

    function finishDeferredDrawing() {
        shownRows.showAll();
        _admitRenderers(true);
        _releaseShadows(true);
        _settleZoom();
    }

    // The shared shadows by key, each with the ShadowEffect that draws it, the views that show it
    // and what its textures were counted as.
    SharedShadows {
        id: sharedShadows
    }

    // The shared shadows' ShadowEffects: never shown themselves (their views show their textures).
    Item {
        id: sharedShadowLayer
        objectName: "sharedShadows"
        opacity: 0
    }

    Component {
        id: sharedShadowComponent
        ShadowEffect {
            id: sharedHolder
            holding: true
            // The canvas whose shadow memory its textures come from, what they ask of it, and
            // what its blur holds while it draws.
            property var host: null
            property real wantedBytes: 0
            property real blurBytes: 0
            texelScale: holderShare.texelScale
            ShadowShare {
                id: holderShare
                readonly property real _blurBytes: sharedHolder.blurBytes * texelScale * texelScale
                memory: sharedHolder.host ? sharedHolder.host.shadowMemory : null
                wanted: sharedHolder.wantedBytes
                drawn: true
                onChangeWaiting: sharedHolder.host._rescaleShadow(holderShare)
            }
        }
    }

    // The composition's rows as the canvas has made them so far: a long document's come a batch
    // a frame after the first (see _deferredFrame).
    GradualRowsModel {
        id: shownRows
        sourceModel: annotationCanvas.compositionModel
        firstRows: 32
        onShownRowsChanged: {
            if (complete)
                return;
            annotationCanvas._heldAny = true;
            annotationCanvas._startDeferredFrames();
        }
    }

    Connections {
        target: annotationCanvas._deferring ? annotationCanvas.Window.window : null
        function onFrameSwapped() {
            annotationCanvas._deferredFrame(false);
        }
    }

    FrameWatch {
        id: frameWatch
        window: annotationCanvas.Window.window
        onFrameEnded: frame => {
            if (annotationCanvas._waitedFrame > 0 && annotationCanvas._deferring && frame >= annotationCanvas._waitedFrame)
                annotationCanvas._deferredFrame(true);
        }
    }

    // The zoom the renderers draw sharp at (images decode for it) follows the view once a pan or
    // zoom gesture pauses, and at once for a grab or a change of the view's size.
    property int panSettleMs: 250

    function _settleZoom() {
        panSettle.stop();
        EditorSession.settledZoom = _zoom();
    }

    Connections {
        target: EditorSession.viewport
        function onPanChanged() {
            panSettle.restart();
            annotationCanvas._updateViewRegion(EditorSession.viewport);
        }
        function onZoomChanged() {
            panSettle.restart();
            annotationCanvas._updateViewRegion(EditorSession.viewport);
        }
        function onViewportWidthChanged() {
            annotationCanvas._settleZoom();
        }
        function onViewportHeightChanged() {
            annotationCanvas._settleZoom();
        }
    }

    Timer {
        id: panSettle
        interval: annotationCanvas.panSettleMs
        onTriggered: annotationCanvas._settleZoom()
    }

    // One renderer component per annotation type (see annotationComponents).
    Component {
        id: arrowComponent
        ArrowRenderer {}
    }
    Component {
        id: lineComponent
        LineRenderer {}
    }
    Component {
        id: rectangleComponent
        RectangleRenderer {}
    }
    Component {
        id: ellipseComponent
        EllipseRenderer {}
    }
    Component {
        id: textComponent
        TextRenderer {}
    }
    Component {
        id: spotlightComponent
        SpotlightRenderer {}
    }
    Component {
        id: redactComponent
        RedactRenderer {}
    }
    Component {
        id: mediaComponent
        MediaRenderer {}
    }
    Component {
        id: counterComponent
        CounterRenderer {}
    }
    Component {
        id: penComponent
        PenRenderer {}
    }
    Component {
        id: highlighterComponent
        HighlighterRenderer {}
    }
    Component {
        id: stickyNoteComponent
        StickyNoteRenderer {}
    }

    // The annotations with the spotlight layers between them, in paint order, beneath the artboard
    // tool and the overlays.
    Item {
        id: annotationLayer
        objectName: "annotationLayer"
        anchors.fill: parent
        z: 1

        Repeater {
            id: annotationRepeater
            model: shownRows

            onCountChanged: Logger.debug("AnnotationCanvas", "Annotation count: " + count)
            onModelChanged: Logger.debug("AnnotationCanvas", "Annotation repeater model changed")

            delegate: AnnotationTransformWrapper {
                id: annotationWrapper
                required property int index
                compositionModel: annotationCanvas.compositionModel
                regions: annotationCanvas.drawnRegions
                held: annotationWrapper._rendererUrgent
                z: annotationCanvas.paintZ(annotation ? annotation.type : "", annotationLayer)
                opacity: annotationOpacity
                readonly property real margin: baseRenderer.item ? baseRenderer.item.visualMargin : 80
                readonly property bool _hasRenderer: annotationLoader.item !== null
                // The renderer is made once the canvas admits it (see _requestRenderer) and goes
                // while the row is out of view.
                property bool rendererAdmitted: false
                property bool rendererQueued: false
                readonly property bool _rendererUrgent: showSelection || isHovered || EditorSession.editing.editingAnnotationId === annotationId || EditorSession.drawing.activeCreatingAnnotationId === annotationId
                function _updateRendererAdmission() {
                    if (!shown)
                        rendererAdmitted = false;
                    else if (_rendererUrgent)
                        rendererAdmitted = true;
                    else if (!rendererAdmitted)
                        annotationCanvas._requestRenderer(annotationWrapper);
                }
                onShownChanged: _updateRendererAdmission()
                on_RendererUrgentChanged: _updateRendererAdmission()
                Component.onCompleted: _updateRendererAdmission()
                Component.onDestruction: if (rendererQueued)
                    annotationCanvas._forgetRenderer(annotationWrapper)
                onVisibleOnFrameChanged: Logger.debug("AnnotationCanvas", "Annotation " + annotationId + " visible on frame: " + visibleOnFrame)

                // A software rasteriser sorts a frame's triangles into scenes of tens of megabytes
                // faster than its threads draw them, so that many rows of long strokes would queue
                // hundreds of megabytes of them before the frame ends: after every 128th row it
                // draws what came before (see RasterFlush).
                RasterFlush {
                    visible: (annotationWrapper.index + 1) % 128 === 0
                    z: 1
                }

                Loader {
                    id: baseRenderer
                    active: annotationWrapper.shown && annotationWrapper.rendererAdmitted
                    x: annotationWrapper.annotationBounds.x - annotationWrapper.margin
                    y: annotationWrapper.annotationBounds.y - annotationWrapper.margin
                    width: annotationWrapper.annotationBounds.width + 2 * annotationWrapper.margin
                    height: annotationWrapper.annotationBounds.height + 2 * annotationWrapper.margin
                    sourceComponent: annotationWrapper.annotation ? ModuleComponents.component("BaseAnnotationRenderer") : null
                    onLoaded: {
                        item.annotationId = Qt.binding(() => annotationWrapper.annotationId);
                        item.annotation = Qt.binding(() => annotationWrapper.annotation);
                        item.rotationAngle = Qt.binding(() => annotationWrapper.rotationAngle);
                        // Before the renderer is handed over, so that the frame knows its shadow's
                        // host (and whether it may share its shadow) as its shadow is made.
                        if (item.shadowActive)
                            annotationCanvas._admitShadow(item);
                        // The renderer may have come first.
                        if (annotationLoader.item) {
                            item.loaderItem = annotationLoader;
                            item.contentItem = annotationLoader.item;
                        }
                    }
                }

                Loader {
                    id: annotationLoader
                    active: annotationWrapper.shown && annotationWrapper.rendererAdmitted
                    parent: baseRenderer.item ? baseRenderer.item.rendererWrapper : annotationWrapper
                    x: baseRenderer.item ? -annotationWrapper.annotationBounds.x + annotationWrapper.margin : 0
                    y: baseRenderer.item ? -annotationWrapper.annotationBounds.y + annotationWrapper.margin : 0
                    sourceComponent: {
                        const annotation = annotationWrapper.annotation;
                        if (!annotation)
                            return null;
                        const components = annotationCanvas.annotationComponents;
                        if (!(annotation.type in components)) {
                            Logger.warn("AnnotationCanvas", "Unknown annotation type: " + annotation.type);
                            return null;
                        }
                        return components[annotation.type];
                    }
                    onLoaded: {
                        const r = item;
                        if (!annotationWrapper.annotation)
                            return;
                        // Before the annotation: a stroke then makes only what can be drawn.
                        if ("wrapperRef" in r)
                            r.wrapperRef = annotationWrapper;
                        r.annotation = annotationWrapper.annotation;
                        if ("annotationId" in r)
                            r.annotationId = annotationWrapper.annotationId;
                        if ("canvasRef" in r)
                            r.canvasRef = annotationCanvas;
                        if ("dimensions" in r)
                            r.dimensions = Qt.binding(() => annotationCanvas.dimensions);
                        if ("exportableBounds" in r)
                            r.exportableBounds = Qt.binding(() => annotationCanvas.exportableDimensions);
                        if ("backgroundColor" in r)
                            r.backgroundColor = Qt.binding(() => EditorSession.currentDocument ? EditorSession.currentDocument.backgroundColor : "#1a1a1a");
                        if ("flipX" in r)
                            r.flipX = Qt.binding(() => annotationWrapper.flipX);
                        if ("flipY" in r)
                            r.flipY = Qt.binding(() => annotationWrapper.flipY);
                        if (baseRenderer.item) {
                            baseRenderer.item.loaderItem = annotationLoader;
                            baseRenderer.item.contentItem = r;
                        }
                    }
                }
            }
        }

        SpotlightOutlines {
            id: spotlightOutlines
            z: 400
            anchors.fill: parent
            exportableBounds: annotationCanvas.exportableDimensions
        }

        SpotlightOverlay {
            id: spotlightOverlay
            z: 500
            x: annotationCanvas.dimensions.x
            y: annotationCanvas.dimensions.y
            width: annotationCanvas.dimensions.width
            height: annotationCanvas.dimensions.height
            document: annotationCanvas.document
            dimensions: annotationCanvas.dimensions
        }
    }

    // The rows' handles and outlines, above every renderer and beneath the multi-selection box.
    Item {
        id: overlayLayer
        objectName: "selectionOverlays"
        z: 5000
        anchors.fill: parent
        opacity: EditorSession.chromeOpacity

        // One overlay row per composition row, placed and turned as its annotation is. Its handles
        // and outlines (rowOverlayComponent) are made the first time the row is selected, hovered,
        // edited or being drawn and kept while the row is on the current frame: the rows nobody
        // touched make none.
        Repeater {
            id: overlayRepeater
            model: shownRows

            delegate: AnnotationTransformWrapper {
                id: overlayWrapper
                compositionModel: annotationCanvas.compositionModel
                readonly property real visualMargin: 80
                readonly property bool _overlayWanted: showSelection || isHovered || boundingBoxVisible || EditorSession.editing.editingAnnotationId === annotationId || EditorSession.drawing.activeCreatingAnnotationId === annotationId
                property var _overlay: null
                property bool _overlayLatched: false
                readonly property Item boundingBox: _overlay ? _overlay.boundingBox : null
                on_OverlayWantedChanged: _syncOverlay()
                onShownChanged: _syncOverlay()
                Component.onCompleted: _syncOverlay()
                function _syncOverlay() {
                    if (_overlayWanted)
                        _overlayLatched = true;
                    const keep = shown && _overlayLatched;
                    if (keep && !_overlay) {
                        _overlay = rowOverlayComponent.createObject(overlayWrapper, {
                            row: overlayWrapper
                        });
                    } else if (!keep && _overlay) {
                        const gone = _overlay;
                        _overlay = null;
                        gone.visible = false;
                        gone.destroy();
                    }
                }
            }
        }

        Component {
            id: rowOverlayComponent
            Item {
                id: rowOverlay
                // The overlay row these handles and outlines belong to, which places and turns
                // them with its annotation, and which makes and owns them.
                required property AnnotationTransformWrapper row
                readonly property alias boundingBox: singleBoundingBoxOverlay
                readonly property real margin: 80

                SelectionOverlay {
                    id: selectionOverlay
                    z: 0
                    x: rowOverlay.row.annotationBounds.x - rowOverlay.margin
                    y: rowOverlay.row.annotationBounds.y - rowOverlay.margin
                    width: rowOverlay.row.annotationBounds.width + 2 * rowOverlay.margin
                    height: rowOverlay.row.annotationBounds.height + 2 * rowOverlay.margin
                    bounds: rowOverlay.row.annotationBounds
                    visualMargin: rowOverlay.margin
                    showControlPointPath: !(rowOverlay.row.spec && rowOverlay.row.spec.continuousDrawing)
                    controlPoints: visible && rowOverlay.row.annotation ? rowOverlay.row.annotation.controlPoints : []
                    visible: {
                        if (!EditorSession.showSelectionUI)
                            return false;
                        const V = EditorTypes.ControlPointVisibility;
                        const visibility = rowOverlay.row.spec ? rowOverlay.row.spec.controlPointVisibility : V.Hidden;
                        const count = EditorSession.selection.selectedIds.length;
                        if (visibility === V.OnSelect)
                            return (rowOverlay.row.showSelection && count === 1) || (rowOverlay.row.isHovered && count <= 1);
                        if (visibility === V.OnEdit)
                            return EditorSession.editing.editingAnnotationId === rowOverlay.row.annotationId;
                        return false;
                    }
                }

                BoundingBoxOverlay {
                    id: singleBoundingBoxOverlay
                    z: 1
                    bounds: rowOverlay.row.annotationBounds
                    isVisible: rowOverlay.row.boundingBoxVisible
                    cursorRotation: rowOverlay.row.rotationAngle
                    showRotationControls: !(rowOverlay.row.annotation && rowOverlay.row.annotation.type === EditorTypes.redactType)
                    showResizeHandles: !(rowOverlay.row.spec && rowOverlay.row.spec.continuousDrawing)
                    visibleHandles: rowOverlay.row.annotation && rowOverlay.row.annotation.type === EditorTypes.textType ? 12 : 255
                    customAspectRatio: {
                        const a = rowOverlay.row.annotation;
                        if (!a)
                            return 0;
                        if (a.type === EditorTypes.mediaType) {
                            const ratio = typeof a.originalAspectRatio === "function" ? a.originalAspectRatio() : 0;
                            return ratio ? ratio : 0;
                        }
                        if (a.type === EditorTypes.counterType)
                            return 1.0;
                        if (a.type === EditorTypes.stickyNoteType) {
                            void rowOverlay.row.annotationBounds;
                            const w = Math.abs(a.endPoint.x - a.startPoint.x);
                            const h = Math.abs(a.endPoint.y - a.startPoint.y);
                            return w > 0 && h > 0 ? w / h : 3.5 / 4.0;
                        }
                        return 0;
                    }
                    constrainedByDefault: {
                        const a = rowOverlay.row.annotation;
                        if (!a)
                            return false;
                        return a.type === EditorTypes.mediaType || a.type === EditorTypes.counterType || a.type === EditorTypes.stickyNoteType || (!!rowOverlay.row.spec && rowOverlay.row.spec.alwaysConstrained);
                    }
                    alwaysConstrained: !!rowOverlay.row.spec && rowOverlay.row.spec.alwaysConstrained

                    function _boxRect(b) {
                        return Qt.rect(b.width < 0.001 ? b.x - handleSize / 2 : b.x, b.height < 0.001 ? b.y - handleSize / 2 : b.y, Math.max(b.width, handleSize), Math.max(b.height, handleSize));
                    }

                    onHandlePressed: (handleType, position, originalBounds) => {
                        EditorSession.startDrag(EditorTypes.DragMode.BoundingBoxHandle, rowOverlay.row.annotationId, String(handleType));
                        EditorSession.dragOriginalPosition = position;
                        EditorSession.dragOriginalBounds = originalBounds;
                        if (rowOverlay.row.annotation)
                            rowOverlay.row.annotation.resizing = true;
                    }
                    onHandleDragged: (handleType, delta, newBounds) => {
                        let v = Qt.rect(newBounds.x, newBounds.y, newBounds.width, newBounds.height);
                        if (v.width < 0)
                            v = Qt.rect(v.x + v.width, v.y, -v.width, v.height);
                        if (v.height < 0)
                            v = Qt.rect(v.x, v.y + v.height, v.width, -v.height);
                        const clampedVisual = SizeConstraints.clampToSafeSize(v);
                        const box = _boxRect(clampedVisual);
                        x = box.x;
                        y = box.y;
                        width = box.width;
                        height = box.height;
                        bounds = clampedVisual;
                        EditorEvents.annotationBoundsUpdateRequested(rowOverlay.row.annotationId, SizeConstraints.clampToSafeSize(newBounds), handleType);
                        if (!rowOverlay.row.compositionModel)
                            return;
                        const taken = rowOverlay.row.compositionModel.getLocalBounds(rowOverlay.row.annotationId);
                        if (taken.x !== clampedVisual.x || taken.y !== clampedVisual.y || taken.width !== clampedVisual.width || taken.height !== clampedVisual.height) {
                            const synced = _boxRect(taken);
                            x = synced.x;
                            y = synced.y;
                            width = synced.width;
                            height = synced.height;
                            bounds = taken;
                        }
                    }
                    onHandleReleased: handleType => {
                        if (rowOverlay.row.annotation)
                            rowOverlay.row.annotation.resizing = false;
                        const box = singleBoundingBoxOverlay;
                        box.bounds = Qt.binding(() => rowOverlay.row.annotationBounds);
                        box.x = Qt.binding(() => box.bounds.width < 0.001 ? box.bounds.x - box.handleSize / 2 : box.bounds.x);
                        box.y = Qt.binding(() => box.bounds.height < 0.001 ? box.bounds.y - box.handleSize / 2 : box.bounds.y);
                        box.width = Qt.binding(() => Math.max(box.bounds.width, box.handleSize));
                        box.height = Qt.binding(() => Math.max(box.bounds.height, box.handleSize));
                        EditorSession.endDrag();
                    }
                    onRotatePressed: (centerPoint, startAngle) => {
                        EditorSession.startDrag(EditorTypes.DragMode.Rotate, rowOverlay.row.annotationId, "");
                    }
                    onRotateDragged: (angleDegrees, centerPoint, snapIncrement) => {
                        EditorEvents.annotationRotateRequested([rowOverlay.row.annotationId], angleDegrees, snapIncrement);
                    }
                    onRotateReleased: EditorSession.endDrag()
                }
            }
        }
    }

    // The artboard tool, faded out with the rest of the editor's chrome while an image is made
    // ahead (the tool fades itself with the selection interface).
    Item {
        z: 1500
        anchors.fill: parent
        opacity: EditorSession.chromeOpacity

        // It places itself on the crop.
        Artboard {
            id: artboard
            objectName: "artboard"
            dimensions: annotationCanvas.dimensions
            backgroundDimensions: annotationCanvas.backgroundDimensions
            backgroundEnabled: !!EditorSession.currentDocument && EditorSession.currentDocument.backgroundEnabled === true
            viewportWidth: annotationCanvas.viewportWidth
            viewportHeight: annotationCanvas.viewportHeight
            snapGuides: annotationCanvas.snapGuides
            chromeH: annotationCanvas._chromeH

            // A chrome-grown outer rectangle back to the stored one.
            function _stripChrome(r) {
                const h = annotationCanvas._chromeH;
                return Qt.rect(r.x, r.y + h, r.width, Math.max(0, r.height - h));
            }

            Connections {
                target: artboard
                function onBoundsStarted(originalBounds) {
                    EditorEvents.artboardDragStarted(originalBounds);
                }
                function onBoundsDragged(newBounds) {
                    EditorEvents.artboardBoundsUpdateRequested(artboard.dragOriginalBounds, newBounds);
                }
                function onBoundsMoved(newBounds) {
                    EditorEvents.artboardBoundsUpdateRequested(artboard.dragOriginalBounds, newBounds);
                }
                function onBoundsEnded(finalBounds) {
                    EditorEvents.artboardBoundsCommitted(artboard.dragOriginalBounds, finalBounds);
                }
                function onBackgroundBoundsDragged(newBounds) {
                    EditorEvents.backgroundBoundsUpdateRequested(artboard._stripChrome(artboard.outerDragOriginalBounds), artboard._stripChrome(newBounds));
                }
                function onBackgroundBoundsEnded(finalBounds) {
                    EditorEvents.backgroundBoundsCommitted(artboard._stripChrome(artboard.outerDragOriginalBounds), artboard._stripChrome(finalBounds));
                }
                function onCropRepositionCommitted(originalCrop, newCrop, fixedBackground) {
                    EditorEvents.cropRepositionCommitted(originalCrop, newCrop, fixedBackground);
                }
                function onCropRepositionDragEnded() {
                    EditorEvents.cropRepositionDragEnded();
                }
            }
        }
    }

    BoundingBoxOverlay {
        id: boundingBoxOverlay
        objectName: "multiSelectionBox"
        z: 5000
        bounds: annotationCanvas.calculateAggregateBounds()
        isVisible: EditorSession.showSelectionUI && EditorSession.selection.selectedIds.length > 1
        opacity: EditorSession.chromeOpacity
        showRotationControls: false
        showResizeHandles: false
    }

    AnnotationContextMenu {
        id: annotationContextMenu
    }
}
