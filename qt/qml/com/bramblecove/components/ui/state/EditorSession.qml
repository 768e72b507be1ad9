pragma Singleton
import QtQuick
import com.bramblecove.components

// The editor's shared, short-lived interaction state: the chosen tool, the selection, the
// gesture in progress, the viewport, the export choices and a few values derived from the
// current document. Nothing here is saved with the document. One instance serves every editor
// window; the window binds its document into currentDocument.
//
// The tool is one value, tools.selectedToolType; the modes are derived from it. The selection
// is undoable: in answer to a user action the session asks the command stack for a selection
// change and applies the ids the stack announces (on do, undo and redo alike). Only reset()
// writes the list directly, so that switching documents pushes nothing onto the new stack.
QtObject {
    id: session

    property Document currentDocument: null

    readonly property color backgroundColor: {
        const doc = currentDocument;
        if (doc && doc.backgroundColor !== undefined && doc.backgroundColor.valid)
            return doc.backgroundColor;
        return "#1a1a1a";
    }

    property Item combinedImageItem: null
    // The zoom the annotations last drew themselves at: the viewport's zoom, held while a pan or
    // zoom gesture draws them from one texture (AnnotationCanvas), so that what is sized by it
    // (an imported image's decode) follows once the gesture pauses.
    property real settledZoom: 1.0
    property real exportScale: 1.0
    property real exportDpi: 2.0
    property string exportFormat: "PNG"
    property bool toolOptionPopupOpen: false
    readonly property bool isExporting: ExportManager.isExporting
    property bool eyedropperActive: false

    // What a picture of the document (an export, the picture made ahead of one, the thumbnail a
    // save stores) leaves out: the editor's chrome over the content (hover and selection
    // outlines, handles, the artboard tool and its guide lines). For an export or a thumbnail the
    // chrome is hidden; while the picture is made ahead it is only drawn transparent, so that a
    // pointer on it keeps its hover, press and drag and nothing on the screen says that a picture
    // is being made.
    readonly property bool showSelectionUI: !isExporting && !(currentDocument && currentDocument.isCapturingThumbnail)
    readonly property real chromeOpacity: ExportManager.isRenderingAhead ? 0 : 1

    // Height of the decorative title bar drawn above the crop, in capture pixels.
    readonly property int chromeHeight: {
        const doc = currentDocument;
        const chrome = doc ? doc.windowChrome : undefined;
        const indices = chrome && chrome.indices ? chrome.indices : [];
        if (indices.length === 0)
            return 0;
        const base = indices[0] === 1 ? 32 : 28;
        const dpr = viewport.devicePixelRatio === 0 ? 1.0 : viewport.devicePixelRatio;
        return Math.round(base * dpr);
    }

    property real aspectRatio: 0
    property rect aspectReferenceBounds: Qt.rect(0, 0, 0, 0)

    // The single-key shortcut of each tool; Pan and Media have none.
    readonly property var toolShortcuts: ({
            [EditorTypes.ToolType.Select]: "V",
            [EditorTypes.ToolType.Arrow]: "A",
            [EditorTypes.ToolType.Line]: "L",
            [EditorTypes.ToolType.Pen]: "P",
            [EditorTypes.ToolType.Highlight]: "H",
            [EditorTypes.ToolType.Text]: "T",
            [EditorTypes.ToolType.Rectangle]: "R",
            [EditorTypes.ToolType.Ellipse]: "O",
            [EditorTypes.ToolType.Counter]: "C",
            [EditorTypes.ToolType.Spotlight]: "S",
            [EditorTypes.ToolType.Redact]: "X",
            [EditorTypes.ToolType.Artboard]: "B",
            [EditorTypes.ToolType.StickyNote]: "N",
            [EditorTypes.ToolType.Timeline]: "F"
        })

    property bool isTemporarilyPanning: false
    property int previousToolBeforePan: EditorTypes.ToolType.Select
    readonly property bool isPanning: toolsGroup.selectedToolType === EditorTypes.ToolType.Pan || isTemporarilyPanning
    readonly property bool isSelecting: toolsGroup.selectedToolType === EditorTypes.ToolType.Select
    readonly property bool isCreating: isCreationTool(toolsGroup.selectedToolType)

    property int dragMode: EditorTypes.DragMode.None
    property string dragTarget: ""
    property string dragControlPoint: ""
    property point dragOriginalPosition: Qt.point(0, 0)
    property rect dragOriginalBounds: Qt.rect(0, 0, 0, 0)
    property point dragAccumulatedDelta: Qt.point(0, 0)

    // The viewport group's own type, so that its members are known where it is read.
    component Viewport: QtObject {
        property real zoom: 1.0
        property point pan: Qt.point(0, 0)
        property real devicePixelRatio: 1.0
        property real viewportWidth: 0
        property real viewportHeight: 0
        readonly property real minDisplayPercent: 0.1
        readonly property real maxDisplayPercent: 4.0
        readonly property real minZoom: minDisplayPercent / (devicePixelRatio > 0 ? devicePixelRatio : 1.0)
        readonly property real maxZoom: maxDisplayPercent / (devicePixelRatio > 0 ? devicePixelRatio : 1.0)
    }

    property Viewport viewport: Viewport {}

    // The selection group's own type, so that its members are known where it is read.
    component Selection: QtObject {
        signal selectionChanged

        property var selectedIds: []
        property string hoveredId: ""
        property point selectionStart: Qt.point(0, 0)
        property point selectionEnd: Qt.point(0, 0)
        property bool isSelecting: false
        readonly property rect selectionRect: isSelecting ? Qt.rect(Math.min(selectionStart.x, selectionEnd.x), Math.min(selectionStart.y, selectionEnd.y), Math.abs(selectionEnd.x - selectionStart.x), Math.abs(selectionEnd.y - selectionStart.y)) : Qt.rect(0, 0, 0, 0)

        // Applies ids announced by the command stack: a list (whose items may be comma-joined
        // strings), one comma-joined string, or anything else as it is.
        function updateSelection(ids) {
            let result;
            if (ids !== null && ids !== undefined && typeof ids !== "string" && ids.length !== undefined) {
                result = [];
                for (let i = 0; i < ids.length; ++i) {
                    const item = ids[i];
                    if (typeof item === "string" && item.indexOf(",") >= 0)
                        Array.prototype.push.apply(result, item.split(","));
                    else
                        result.push(item);
                }
            } else if (typeof ids === "string") {
                result = ids === "" ? [] : ids.split(",");
            } else {
                result = ids;
            }
            selectedIds = result;
            selectionChanged();
            if (result && result.length > 0)
                AnalyticsService.recordEvent(AnalyticsEvents.selectionChanged, {
                    [AnalyticsEvents.keyCount]: String(result.length)
                });
        }

        function select(annotationId, multiSelect) {
            if (EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard || EditorSession.tools.selectedToolType === EditorTypes.ToolType.Timeline)
                EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
            let newList;
            if (multiSelect) {
                if (selectedIds.indexOf(annotationId) >= 0)
                    return;
                newList = selectedIds.concat([annotationId]);
            } else {
                newList = [annotationId];
            }
            const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
            if (stack)
                stack.changeSelection(selectedIds, newList);
        }

        function toggle(annotationId, multiSelect) {
            if (isSelected(annotationId))
                deselect(annotationId);
            else
                select(annotationId, multiSelect);
        }

        function deselect(annotationId) {
            const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
            if (selectedIds.indexOf(annotationId) < 0 || !stack)
                return;
            stack.changeSelection(selectedIds, selectedIds.filter(id => id !== annotationId));
        }

        function clear() {
            const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
            if (selectedIds.length === 0 || !stack)
                return;
            stack.changeSelection(selectedIds, []);
        }

        function selectAllOfType(type) {
            const doc = EditorSession.currentDocument;
            if (!doc || !doc.compositionModel || !doc.captureModel)
                return;
            const ids = [];
            const all = doc.compositionModel.getAnnotationIdsForFrame(doc.captureModel.currentFrameIndex);
            for (let i = 0; i < all.length; ++i) {
                const annotation = doc.compositionModel.getAnnotationObject(all[i]) as Annotation;
                if (annotation && annotation.type === type)
                    ids.push(all[i]);
            }
            if (ids.length > 0 && doc.commandStack)
                doc.commandStack.changeSelection(selectedIds, ids);
        }

        function selectAll() {
            const doc = EditorSession.currentDocument;
            if (!doc || !doc.compositionModel || !doc.captureModel)
                return;
            if (EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard || EditorSession.tools.selectedToolType === EditorTypes.ToolType.Timeline)
                EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
            const all = doc.compositionModel.getAnnotationIdsForFrame(doc.captureModel.currentFrameIndex);
            const ids = [];
            for (let i = 0; i < all.length; ++i)
                ids.push(all[i]);
            if (ids.length > 0 && doc.commandStack)
                doc.commandStack.changeSelection(selectedIds, ids);
        }

        function isSelected(annotationId) {
            if (selectedIds.indexOf(annotationId) < 0)
                return false;
            const doc = EditorSession.currentDocument;
            if (doc && doc.compositionModel)
                return doc.compositionModel.hasAnnotation(annotationId);
            return true;
        }
    }

    property Selection selection: Selection {
        id: selectionGroup
    }

    // The drawing group's own type, so that its members are known where it is read.
    component Drawing: QtObject {
        property bool isActive: false
        property point startPoint: Qt.point(0, 0)
        property point currentPoint: Qt.point(0, 0)
        property string activeCreatingAnnotationId: ""
        property point lastPointPos: Qt.point(0, 0)
        property bool snapToLine: false
        property rect snapLineRect: Qt.rect(0, 0, 0, 0)
        property bool snapActiveForStroke: false
        property bool altHeld: false
        property bool shiftHeld: false
        property var savedConstrainedDefaults: null

        function completeDrawing() {
            isActive = false;
            activeCreatingAnnotationId = "";
            lastPointPos = Qt.point(0, 0);
            snapActiveForStroke = false;
        }
    }

    property Drawing drawing: Drawing {
        id: drawingGroup
    }

    // The tools group's own type, so that its members are known where it is read.
    component Tools: QtObject {
        property int selectedToolType: EditorTypes.ToolType.Select
        readonly property bool hasSelectedTool: selectedToolType !== EditorTypes.ToolType.Select
        property var lastUsedProperties: ({})

        function updateGlobalLastUsed(propertyName, value) {
            const next = Object.assign({}, lastUsedProperties);
            next[propertyName] = value;
            lastUsedProperties = next;
        }
    }

    property Tools tools: Tools {
        id: toolsGroup
    }

    // The editing group's own type, so that its members are known where it is read.
    component Editing: QtObject {
        property string editingAnnotationId: ""
        property var originalValue: null
        property bool needsKeyboardFocus: false

        function startEditing(annotationId, currentValue, keyboardFocus) {
            editingAnnotationId = annotationId;
            originalValue = currentValue;
            needsKeyboardFocus = keyboardFocus === true;
            const doc = EditorSession.currentDocument;
            const annotation = doc && doc.compositionModel && annotationId ? doc.compositionModel.getAnnotationObject(annotationId) as Annotation : null;
            if (annotation)
                AnalyticsService.recordEvent(AnalyticsEvents.annotationEdited, {
                    [AnalyticsEvents.keyType]: annotation.type
                });
        }

        function completeEditing() {
            editingAnnotationId = "";
            originalValue = null;
            needsKeyboardFocus = false;
        }

        function cancelEditing() {
            completeEditing();
        }

        function isEditing(annotationId) {
            return editingAnnotationId === annotationId;
        }
    }

    property Editing editing: Editing {
        id: editingGroup
    }

    // Functions of the session

    function toolTooltip(toolType, name) {
        const key = toolShortcuts[toolType];
        return key ? name + " (" + key + ")" : name;
    }

    // A creation tool is reported by its annotation type string.
    function toolTypeToAnalyticsValue(toolType) {
        switch (toolType) {
        case EditorTypes.ToolType.Select:
            return AnalyticsEvents.valSelect;
        case EditorTypes.ToolType.Pan:
            return AnalyticsEvents.valPan;
        default:
            return EditorTypes.toolTypeToString(toolType);
        }
    }

    function isCreationTool(toolType) {
        return EditorTypes.toolTypeToString(toolType) !== "";
    }

    function startPan() {
        if (isTemporarilyPanning)
            return;
        previousToolBeforePan = toolsGroup.selectedToolType;
        isTemporarilyPanning = true;
    }

    function endPan() {
        if (!isTemporarilyPanning)
            return;
        isTemporarilyPanning = false;
        if (toolsGroup.selectedToolType !== EditorTypes.ToolType.Pan)
            toolsGroup.selectedToolType = previousToolBeforePan;
    }

    function startDrag(mode, targetId, controlPointId) {
        dragMode = mode ? mode : EditorTypes.DragMode.None;
        dragTarget = targetId ? targetId : "";
        dragControlPoint = controlPointId ? controlPointId : "";
        dragAccumulatedDelta = Qt.point(0, 0);
    }

    // Announces the finished drag while its state still holds, clears it, then closes the
    // command stack's drag session so that the next drag's commands do not merge with this one's.
    function endDrag() {
        EditorEvents.dragSessionEnded(dragMode, dragTarget);
        dragMode = EditorTypes.DragMode.None;
        dragTarget = "";
        dragControlPoint = "";
        dragOriginalPosition = Qt.point(0, 0);
        dragOriginalBounds = Qt.rect(0, 0, 0, 0);
        dragAccumulatedDelta = Qt.point(0, 0);
        if (currentDocument && currentDocument.commandStack)
            currentDocument.commandStack.endDragSession();
    }

    function isDragging() {
        return dragMode !== EditorTypes.DragMode.None;
    }

    function reset() {
        viewport.zoom = 1.0;
        viewport.pan = Qt.point(0, 0);
        selectionGroup.selectedIds = [];
        selectionGroup.selectionChanged();
        selectionGroup.isSelecting = false;
        toolsGroup.selectedToolType = EditorTypes.ToolType.Select;
        drawingGroup.completeDrawing();
        creationCancelled = false;
        toolsGroup.lastUsedProperties = ({});
    }

    // Set when the command stack cancels the creation of the current drag (Escape during a
    // creation drag): the rest of that drag creates nothing, the next drag starts afresh.
    property bool creationCancelled: false

    onCurrentDocumentChanged: {
        const doc = currentDocument;
        AnnotationToolManager.currentDocument = doc;
        AnnotationToolManager.currentSelection = selectionGroup;
        SizeConstraints.canvasWidth = doc && doc.canvasWidth ? doc.canvasWidth : 0;
        SizeConstraints.canvasHeight = doc && doc.canvasHeight ? doc.canvasHeight : 0;
    }

    Component.onCompleted: {
        AnnotationToolManager.currentDocument = currentDocument;
        AnnotationToolManager.currentSelection = selectionGroup;
    }

    // Canvas gestures on the empty background (canvas coordinates; modifiers are Qt flags).

    function handleDragStarted(point) {
        creationCancelled = false;
        if (isSelecting) {
            selectionGroup.selectionStart = point;
            selectionGroup.selectionEnd = point;
            selectionGroup.isSelecting = true;
        } else if (isCreating && AnnotationToolManager.hasSelectedTool) {
            drawingGroup.startPoint = point;
            drawingGroup.currentPoint = point;
        }
    }

    function handleDragUpdated(startPoint, currentPoint, distance, modifiers) {
        if (isSelecting && selectionGroup.isSelecting) {
            selectionGroup.selectionEnd = currentPoint;
            return;
        }
        if (!isCreating || !AnnotationToolManager.hasSelectedTool)
            return;
        drawingGroup.currentPoint = currentPoint;
        if (creationCancelled)
            return;
        const typeString = EditorTypes.toolTypeToString(toolsGroup.selectedToolType);
        const metadata = AnnotationFactory.getProperties(typeString);
        const shift = (modifiers & Qt.ShiftModifier) !== 0;
        let offset = Qt.point(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y);
        if (metadata.continuousDrawing) {
            if (drawingGroup.isActive) {
                const last = drawingGroup.lastPointPos;
                if (Math.hypot(currentPoint.x - last.x, currentPoint.y - last.y) < 2)
                    return;
                if (shift) {
                    const snapped = GeometryUtils.constrainToAngle(offset);
                    const doc = currentDocument;
                    const annotation = !drawingGroup.snapActiveForStroke && doc && doc.compositionModel ? doc.compositionModel.getAnnotationObject(drawingGroup.activeCreatingAnnotationId) : null;
                    if (annotation && !annotation.constrained)
                        annotation.constrained = true;
                    EditorEvents.constrainedStrokeUpdated(0, 0, snapped.x, snapped.y);
                } else if (drawingGroup.snapActiveForStroke) {
                    EditorEvents.constrainedStrokeUpdated(0, 0, offset.x, 0);
                } else {
                    EditorEvents.strokePointAdded(offset.x, offset.y);
                }
                drawingGroup.lastPointPos = currentPoint;
                return;
            }
            if (distance < 5)
                return;
            const alt = (modifiers & Qt.AltModifier) !== 0;
            const highlighter = toolsGroup.selectedToolType === EditorTypes.ToolType.Highlight;
            drawingGroup.snapActiveForStroke = highlighter && drawingGroup.snapToLine && !shift && !alt;
            const defaults = AnnotationToolManager.getDefaultProperties();
            const constrained = drawingGroup.snapActiveForStroke || shift;
            if (constrained) {
                drawingGroup.savedConstrainedDefaults = {
                    thinning: defaults.thinning,
                    strokeWidth: defaults.strokeWidth
                };
            } else if (drawingGroup.savedConstrainedDefaults) {
                defaults.thinning = drawingGroup.savedConstrainedDefaults.thinning;
                defaults.strokeWidth = drawingGroup.savedConstrainedDefaults.strokeWidth;
                drawingGroup.savedConstrainedDefaults = null;
            }
            let origin = startPoint;
            if (shift) {
                offset = GeometryUtils.constrainToAngle(offset);
            } else if (drawingGroup.snapActiveForStroke) {
                const line = drawingGroup.snapLineRect;
                origin = Qt.point(startPoint.x, line.y + line.height / 2);
                offset = Qt.point(currentPoint.x - startPoint.x, 0);
                const widthEntry = metadata.configurableProperties ? metadata.configurableProperties.strokeWidth : undefined;
                const maxWidth = widthEntry && widthEntry.max !== undefined ? widthEntry.max : 120;
                defaults.strokeWidth = Math.round(Math.min(maxWidth, line.height));
            }
            drawingGroup.lastPointPos = currentPoint;
            defaults.position = origin;
            defaults.strokeData = [0, 0, 0, offset.x, offset.y, 0];
            defaults.constrained = constrained;
            if (constrained)
                defaults.thinning = 0;
            // Active before the request, so that a creation the command stack refuses ends
            // the drawing as a cancelled one does.
            drawingGroup.isActive = true;
            EditorEvents.annotationStartRequested(typeString, defaults);
            return;
        }
        // The Shift constraint of a shape: 45-degree steps for tools shaped by their control
        // points (lines, arrows), a square for tools shaped by a bounding box.
        if (shift)
            offset = metadata.controlPointVisibility === EditorTypes.ControlPointVisibility.OnSelect && !metadata.showBoundingBox ? GeometryUtils.constrainToAngle(offset) : GeometryUtils.constrainToSquare(offset);
        if (!drawingGroup.isActive) {
            if (distance < 5)
                return;
            const properties = AnnotationToolManager.getDefaultProperties();
            properties.position = startPoint;
            properties.startPoint = Qt.point(0, 0);
            properties.endPoint = offset;
            drawingGroup.isActive = true;
            EditorEvents.annotationStartRequested(typeString, properties);
            return;
        }
        const clamped = SizeConstraints.clampToSafeSize(Qt.rect(Math.min(0, offset.x), Math.min(0, offset.y), Math.abs(offset.x), Math.abs(offset.y)));
        EditorEvents.annotationActiveUpdateRequested({
            endPoint: Qt.point(offset.x < 0 ? -Math.abs(clamped.width) : Math.abs(clamped.width), offset.y < 0 ? -Math.abs(clamped.height) : Math.abs(clamped.height))
        });
    }

    function handleDragEnded(startPoint, endPoint, modifiers) {
        if (isSelecting && selectionGroup.isSelecting) {
            const start = selectionGroup.selectionStart;
            const end = selectionGroup.selectionEnd;
            const rect = Qt.rect(Math.min(start.x, end.x), Math.min(start.y, end.y), Math.abs(end.x - start.x), Math.abs(end.y - start.y));
            selectionGroup.isSelecting = false;
            EditorEvents.selectionRectangleCompleted(rect);
            return;
        }
        creationCancelled = false;
        if (!isCreating || !drawingGroup.isActive)
            return;
        const metadata = AnnotationFactory.getProperties(EditorTypes.toolTypeToString(toolsGroup.selectedToolType));
        if (metadata.continuousDrawing) {
            const offset = Qt.point(endPoint.x - startPoint.x, endPoint.y - startPoint.y);
            const last = drawingGroup.lastPointPos;
            if (modifiers & Qt.ShiftModifier) {
                const snapped = GeometryUtils.constrainToAngle(offset);
                EditorEvents.constrainedStrokeUpdated(0, 0, snapped.x, snapped.y);
            } else if (drawingGroup.snapActiveForStroke) {
                EditorEvents.constrainedStrokeUpdated(0, 0, offset.x, 0);
            } else if (Math.hypot(endPoint.x - last.x, endPoint.y - last.y) >= 1) {
                EditorEvents.strokePointAdded(offset.x, offset.y);
            }
            drawingGroup.lastPointPos = Qt.point(0, 0);
        } else {
            // The shape's last end point: the same constraint and safe-size clamp as an update.
            handleDragUpdated(startPoint, endPoint, 0, modifiers);
        }
        EditorEvents.annotationEndRequested();
        drawingGroup.isActive = false;
    }

    function handleClick(point) {
        if (editingGroup.editingAnnotationId !== "")
            EditorEvents.editFinished(editingGroup.editingAnnotationId, "", "", false);
        const typeString = EditorTypes.toolTypeToString(toolsGroup.selectedToolType);
        const metadata = isCreating && AnnotationToolManager.hasSelectedTool ? AnnotationFactory.getProperties(typeString) : ({});
        if (metadata.requiredPoints === 1) {
            if (metadata.editable && selectionGroup.selectedIds.length > 0) {
                selectionGroup.clear();
                return;
            }
            const defaults = AnnotationToolManager.getDefaultProperties();
            const sizeEntry = metadata.configurableProperties ? metadata.configurableProperties.endPoint : undefined;
            let size = sizeEntry && sizeEntry["default"] !== undefined ? sizeEntry["default"] : Qt.point(100, 50);
            let position = point;
            if (toolsGroup.selectedToolType === EditorTypes.ToolType.Text) {
                const fontSize = defaults.fontSize ? defaults.fontSize : 24.0;
                position = Qt.point(point.x, point.y - fontSize / 2);
            } else if (toolsGroup.selectedToolType === EditorTypes.ToolType.Counter) {
                const s = defaults.size ? defaults.size : 60;
                size = Qt.point(s, s);
                position = Qt.point(point.x - s / 2, point.y - s / 2);
            }
            defaults.position = position;
            defaults.startPoint = Qt.point(0, 0);
            defaults.endPoint = size;
            EditorEvents.annotationAddRequested(typeString, defaults);
            return;
        }
        EditorEvents.backgroundClicked();
    }

    // A pointer grab taken away from the canvas ends the gesture as a release would, so that
    // no creation stays open on the command stack and no drag session stays open for merging.
    function cancelGesture() {
        if (selectionGroup.isSelecting)
            selectionGroup.isSelecting = false;
        if (drawingGroup.isActive) {
            EditorEvents.annotationEndRequested();
            drawingGroup.isActive = false;
        }
        if (isDragging())
            endDrag();
    }

    property Connections _busHandlers: Connections {
        id: busHandlers

        target: EditorEvents

        function onSelectModeRequested() {
            if (editingGroup.editingAnnotationId !== "")
                editingGroup.completeEditing();
            toolsGroup.selectedToolType = EditorTypes.ToolType.Select;
            AnalyticsService.recordEvent(AnalyticsEvents.toolSelected, {
                [AnalyticsEvents.keyTool]: AnalyticsEvents.valSelect
            });
        }

        function onToolRequested(toolType) {
            if (editingGroup.editingAnnotationId !== "")
                editingGroup.completeEditing();
            if (session.isCreationTool(toolType) || toolType === EditorTypes.ToolType.Artboard)
                selectionGroup.clear();
            toolsGroup.selectedToolType = toolType;
            AnalyticsService.recordEvent(AnalyticsEvents.toolSelected, {
                [AnalyticsEvents.keyTool]: session.toolTypeToAnalyticsValue(toolType)
            });
        }

        function onToolDeselected() {
            toolsGroup.selectedToolType = EditorTypes.ToolType.Select;
        }

        function onAnnotationClicked(annotationId, multiSelect) {
            if (toolsGroup.selectedToolType === EditorTypes.ToolType.Artboard || toolsGroup.selectedToolType === EditorTypes.ToolType.Timeline)
                toolsGroup.selectedToolType = EditorTypes.ToolType.Select;
            if (multiSelect)
                selectionGroup.toggle(annotationId, true);
            else
                selectionGroup.select(annotationId, false);
        }

        function onBackgroundClicked() {
            if (editingGroup.editingAnnotationId !== "")
                EditorEvents.editFinished(editingGroup.editingAnnotationId, "", "", false);
            if (toolsGroup.selectedToolType === EditorTypes.ToolType.Artboard || toolsGroup.selectedToolType === EditorTypes.ToolType.Timeline)
                toolsGroup.selectedToolType = EditorTypes.ToolType.Select;
            EditorEvents.clearSelectionRequested();
        }

        function onClearSelectionRequested() {
            selectionGroup.clear();
        }

        function onSelectAllByTypeRequested(annotationType) {
            selectionGroup.selectAllOfType(annotationType);
        }

        // A relative zoom is the absolute zoom to the scaled value.
        function onZoomRequested(factor, anchor) {
            busHandlers.onSetZoomRequested(session.viewport.zoom * factor, anchor);
        }

        // The zoom, clamped to the limits, keeping the canvas point under the anchor in place;
        // a change of 0.001 or less is ignored, so a zoom at a limit does not drift.
        function onSetZoomRequested(zoom, anchor) {
            const viewport = session.viewport;
            const old = viewport.zoom;
            const next = Math.max(viewport.minZoom, Math.min(viewport.maxZoom, zoom));
            if (Math.abs(next - old) <= 0.001)
                return;
            const ratio = next / old;
            const pan = viewport.pan;
            viewport.pan = Qt.point(anchor.x - ratio * (anchor.x - pan.x), anchor.y - ratio * (anchor.y - pan.y));
            viewport.zoom = next;
        }

        function onPanRequested(delta) {
            const pan = session.viewport.pan;
            session.viewport.pan = Qt.point(pan.x + delta.x, pan.y + delta.y);
        }

        function onSetPanRequested(position) {
            session.viewport.pan = position;
        }

        function onResetViewRequested() {
            session.viewport.zoom = 1.0;
            session.viewport.pan = Qt.point(0, 0);
        }

        // The rectangle's centre in the middle of the view at zoom 1.0; a rectangle without area
        // moves nothing.
        function onCenterOnSelectionRequested(selectionRect, viewWidth, viewHeight) {
            if (selectionRect.width <= 0 || selectionRect.height <= 0)
                return;
            session.viewport.zoom = 1.0;
            session.viewport.pan = Qt.point(viewWidth / 2 - (selectionRect.x + selectionRect.width / 2), viewHeight / 2 - (selectionRect.y + selectionRect.height / 2));
        }

        function onViewportSizeChanged(width, height) {
            session.viewport.viewportWidth = width;
            session.viewport.viewportHeight = height;
        }

        function onCanvasCanceled() {
            session.cancelGesture();
        }

        function onEditRequested(annotationId) {
            Logger.debug("EditorSession", "Edit requested for " + annotationId);
            const doc = session.currentDocument;
            const annotation = doc && doc.compositionModel ? doc.compositionModel.getAnnotationObject(annotationId) as Annotation : null;
            if (!annotation)
                return;
            // The value kept while editing: the text of a text or sticky note, true for the node
            // editing of a freehand stroke; any other type has no edit mode.
            let value;
            const toolType = EditorTypes.stringToToolType(annotation.type);
            if (toolType === EditorTypes.ToolType.Text || toolType === EditorTypes.ToolType.StickyNote) {
                // A member of the text and sticky-note types alone, which the interface's type
                // information does not name.
                value = annotation.text ? annotation.text : ""; // qmllint disable missing-property
            } else if (toolType === EditorTypes.ToolType.Pen || toolType === EditorTypes.ToolType.Highlight) {
                value = true;
            } else {
                Logger.debug("EditorSession", "Annotation " + annotationId + " not found or of an unsupported type");
                return;
            }
            selectionGroup.clear();
            selectionGroup.select(annotationId, false);
            const spec = annotation.spec ? annotation.spec() : null;
            const keyboardFocus = spec ? spec.needsKeyboardFocus === true : false;
            Logger.debug("EditorSession", "Editing " + annotationId + " (" + annotation.type + "), keyboard focus " + keyboardFocus);
            editingGroup.startEditing(annotationId, value, keyboardFocus);
        }

        function onEditFinished(annotationId, annotationType, value, canceled) {
            let deleted = false;
            const doc = session.currentDocument;
            const annotation = doc && doc.compositionModel && annotationId ? doc.compositionModel.getAnnotationObject(annotationId) as Annotation : null;
            if (annotation && annotationType !== "" && annotation.type === annotationType && EditorTypes.stringToToolType(annotationType) === EditorTypes.ToolType.Text && String(value === undefined || value === null ? "" : value).trim() === "") {
                deleted = true;
                EditorEvents.annotationRemoveRequested(annotationId);
            }
            if (canceled) {
                editingGroup.cancelEditing();
                return;
            }
            editingGroup.completeEditing();
            if (deleted)
                return;
            if (!selectionGroup.isSelected(annotationId))
                selectionGroup.select(annotationId, false);
        }

        function onCombinedImageChanged(combinedImage) {
            session.combinedImageItem = combinedImage;
        }

        function onExportScaleChangeRequested(newScale) {
            session.exportScale = newScale;
        }

        function onExportDpiChangeRequested(newDpi) {
            session.exportDpi = newDpi;
        }

        function onExportFormatChangeRequested(newFormat) {
            session.exportFormat = newFormat;
        }
    }

    property list<QtObject> _reactions: [
        Connections {
            target: session.currentDocument
            ignoreUnknownSignals: true
            function onCanvasSizeChanged() {
                const doc = session.currentDocument;
                SizeConstraints.canvasWidth = doc && doc.canvasWidth ? doc.canvasWidth : 0;
                SizeConstraints.canvasHeight = doc && doc.canvasHeight ? doc.canvasHeight : 0;
            }
        },
        Connections {
            target: session.currentDocument ? session.currentDocument.compositionModel : null
            function onAnnotationRemoved(annotationId) {
                if (selectionGroup.isSelected(annotationId))
                    selectionGroup.deselect(annotationId);
                if (editingGroup.editingAnnotationId === annotationId)
                    editingGroup.cancelEditing();
            }
        },
        Connections {
            target: session.currentDocument ? session.currentDocument.commandStack : null
            function onSelectionChangeRequested(ids) {
                selectionGroup.updateSelection(ids);
            }
            function onAddAnnotationStarted(annotationId) {
                drawingGroup.activeCreatingAnnotationId = annotationId;
            }
            function onAddAnnotationEnded(annotationId) {
                drawingGroup.activeCreatingAnnotationId = "";
            }
            function onAddAnnotationCancelled(annotationId) {
                // A cancelled creation ends the drawing state too; otherwise the gesture
                // functions would keep sending updates for a creation that no longer exists
                // and the next drag would create nothing.
                const wasActive = drawingGroup.isActive;
                drawingGroup.completeDrawing();
                if (wasActive)
                    session.creationCancelled = true;
            }
        },
        Connections {
            target: AnnotationToolManager
            function onGlobalLastUsedUpdateRequested(propertyName, value) {
                toolsGroup.updateGlobalLastUsed(propertyName, value);
            }
        },
        Connections {
            target: selectionGroup
            function onSelectionChanged() {
                AnnotationToolManager.currentSelection = selectionGroup;
                const editingId = editingGroup.editingAnnotationId;
                if (editingId !== "" && selectionGroup.selectedIds.indexOf(editingId) < 0)
                    editingGroup.completeEditing();
            }
        }
    ]
}
