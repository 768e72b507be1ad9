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
    readonly property bool isPanning: tools.selectedToolType === EditorTypes.ToolType.Pan || isTemporarilyPanning
    readonly property bool isSelecting: tools.selectedToolType === EditorTypes.ToolType.Select
    readonly property bool isCreating: isCreationTool(tools.selectedToolType)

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

    property QtObject selection: QtObject {
        id: selectionGroup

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
            session.leaveArtboardOrTimeline();
            let newList;
            if (multiSelect) {
                if (selectedIds.indexOf(annotationId) >= 0)
                    return;
                newList = selectedIds.concat([annotationId]);
            } else {
                newList = [annotationId];
            }
            session.requestSelection(newList);
        }

        function toggle(annotationId, multiSelect) {
            if (isSelected(annotationId))
                deselect(annotationId);
            else
                select(annotationId, multiSelect);
        }

        function deselect(annotationId) {
            if (selectedIds.indexOf(annotationId) < 0)
                return;
            session.requestSelection(selectedIds.filter(id => id !== annotationId));
        }

        function clear() {
            if (selectedIds.length === 0)
                return;
            session.requestSelection([]);
        }

        function selectAllOfType(type) {
            const all = session.currentFrameAnnotationIds();
            if (all === null)
                return;
            const model = session.currentDocument.compositionModel;
            const ids = all.filter(id => {
                const annotation = model.getAnnotationObject(id);
                return annotation && annotation.type === type;
            });
            if (ids.length > 0)
                session.requestSelection(ids);
        }

        function selectAll() {
            const all = session.currentFrameAnnotationIds();
            if (all === null)
                return;
            session.leaveArtboardOrTimeline();
            if (all.length > 0)
                session.requestSelection(all);
        }

        function isSelected(annotationId) {
            if (selectedIds.indexOf(annotationId) < 0)
                return false;
            const doc = session.currentDocument;
            if (doc && doc.compositionModel)
                return doc.compositionModel.hasAnnotation(annotationId);
            return true;
        }
    }

    property QtObject drawing: QtObject {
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

    property QtObject tools: QtObject {
        property int selectedToolType: EditorTypes.ToolType.Select
        readonly property bool hasSelectedTool: selectedToolType !== EditorTypes.ToolType.Select
        property var lastUsedProperties: ({})

        function updateGlobalLastUsed(propertyName, value) {
            const next = Object.assign({}, lastUsedProperties);
            next[propertyName] = value;
            lastUsedProperties = next;
        }
    }

    property QtObject editing: QtObject {
        property string editingAnnotationId: ""
        property var originalValue: null
        property bool needsKeyboardFocus: false

        function startEditing(annotationId, currentValue, keyboardFocus) {
            editingAnnotationId = annotationId;
            originalValue = currentValue;
            needsKeyboardFocus = keyboardFocus === true;
            const annotation = session.annotationObject(annotationId);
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
        previousToolBeforePan = tools.selectedToolType;
        isTemporarilyPanning = true;
    }

    function endPan() {
        if (!isTemporarilyPanning)
            return;
        isTemporarilyPanning = false;
        if (tools.selectedToolType !== EditorTypes.ToolType.Pan)
            tools.selectedToolType = previousToolBeforePan;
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
        selection.selectedIds = [];
        selection.selectionChanged();
        selection.isSelecting = false;
        tools.selectedToolType = EditorTypes.ToolType.Select;
        drawing.completeDrawing();
        creationCancelled = false;
        tools.lastUsedProperties = ({});
    }

    // Helpers shared by the groups and the interaction handlers

    function annotationObject(annotationId) {
        if (!currentDocument || !currentDocument.compositionModel || !annotationId)
            return null;
        return currentDocument.compositionModel.getAnnotationObject(annotationId);
    }

    // The ids of the capture's current frame, or null without a document, a composition model
    // or a capture model.
    function currentFrameAnnotationIds() {
        const doc = currentDocument;
        if (!doc || !doc.compositionModel || !doc.captureModel)
            return null;
        const ids = doc.compositionModel.getAnnotationIdsForFrame(doc.captureModel.currentFrameIndex);
        const list = [];
        for (let i = 0; i < ids.length; ++i)
            list.push(ids[i]);
        return list;
    }

    function requestSelection(newIds) {
        if (currentDocument && currentDocument.commandStack)
            currentDocument.commandStack.changeSelection(selection.selectedIds, newIds);
    }

    function leaveArtboardOrTimeline() {
        if (tools.selectedToolType === EditorTypes.ToolType.Artboard || tools.selectedToolType === EditorTypes.ToolType.Timeline)
            tools.selectedToolType = EditorTypes.ToolType.Select;
    }

    // The tool manager lives in its own singleton.
    function toolManager() {
        return AnnotationToolManager;
    }

    function bindToolManager() {
        const manager = toolManager();
        if (!manager)
            return;
        manager.currentDocument = currentDocument;
        manager.currentSelection = selection;
    }

    function updateSizeConstraints() {
        const doc = currentDocument;
        SizeConstraints.canvasWidth = doc && doc.canvasWidth ? doc.canvasWidth : 0;
        SizeConstraints.canvasHeight = doc && doc.canvasHeight ? doc.canvasHeight : 0;
    }

    // Set when the command stack cancels the creation of the current drag (Escape during a
    // creation drag): the rest of that drag creates nothing, the next drag starts afresh.
    property bool creationCancelled: false

    onCurrentDocumentChanged: {
        bindToolManager();
        updateSizeConstraints();
    }

    Component.onCompleted: bindToolManager()

    // Canvas gestures on the empty background (canvas coordinates; modifiers are Qt flags).

    readonly property real creationDistance: 5
    readonly property real strokePointSpacing: 2

    function creationToolActive() {
        const manager = toolManager();
        const hasTool = manager ? manager.hasSelectedTool : tools.hasSelectedTool;
        return isCreating && hasTool;
    }

    function defaultProperties() {
        const manager = toolManager();
        const defaults = manager ? manager.getDefaultProperties() : null;
        return defaults ? Object.assign({}, defaults) : ({});
    }

    function toolMetadata() {
        const typeString = EditorTypes.toolTypeToString(tools.selectedToolType);
        const metadata = AnnotationFactory.getProperties(typeString);
        return {
            typeString: typeString,
            metadata: metadata ? metadata : ({})
        };
    }

    function configurableEntry(metadata, name) {
        const properties = metadata.configurableProperties;
        return properties && properties[name] ? properties[name] : null;
    }

    // The Shift constraint of a shape: 45-degree steps for tools shaped by their control
    // points (lines, arrows), a square for tools shaped by a bounding box.
    function constrainShapeEnd(metadata, end, modifiers) {
        if (!(modifiers & Qt.ShiftModifier))
            return end;
        if (metadata.controlPointVisibility === EditorTypes.ControlPointVisibility.OnSelect && !metadata.showBoundingBox)
            return GeometryUtils.constrainToAngle(end);
        return GeometryUtils.constrainToSquare(end);
    }

    function clampShapeEnd(end) {
        const clamped = SizeConstraints.clampToSafeSize(Qt.rect(Math.min(0, end.x), Math.min(0, end.y), Math.abs(end.x), Math.abs(end.y)));
        return Qt.point(end.x < 0 ? -Math.abs(clamped.width) : Math.abs(clamped.width), end.y < 0 ? -Math.abs(clamped.height) : Math.abs(clamped.height));
    }

    function distanceBetween(a, b) {
        return Math.sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    }

    function handleDragStarted(point) {
        creationCancelled = false;
        if (isSelecting) {
            selection.selectionStart = point;
            selection.selectionEnd = point;
            selection.isSelecting = true;
        } else if (creationToolActive()) {
            drawing.startPoint = point;
            drawing.currentPoint = point;
        }
    }

    function handleDragUpdated(startPoint, currentPoint, distance, modifiers) {
        if (isSelecting && selection.isSelecting) {
            selection.selectionEnd = currentPoint;
            return;
        }
        if (!creationToolActive())
            return;
        drawing.currentPoint = currentPoint;
        if (creationCancelled)
            return;
        const tool = toolMetadata();
        const metadata = tool.metadata;
        const shift = (modifiers & Qt.ShiftModifier) !== 0;
        if (metadata.continuousDrawing) {
            if (!drawing.isActive) {
                if (distance >= creationDistance)
                    startStroke(tool, startPoint, currentPoint, modifiers);
                return;
            }
            if (distanceBetween(currentPoint, drawing.lastPointPos) < strokePointSpacing)
                return;
            const offset = Qt.point(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y);
            if (shift) {
                const snapped = GeometryUtils.constrainToAngle(offset);
                if (!drawing.snapActiveForStroke) {
                    const annotation = annotationObject(drawing.activeCreatingAnnotationId);
                    if (annotation && !annotation.constrained)
                        annotation.constrained = true;
                }
                EditorEvents.constrainedStrokeUpdated(0, 0, snapped.x, snapped.y);
            } else if (drawing.snapActiveForStroke) {
                EditorEvents.constrainedStrokeUpdated(0, 0, offset.x, 0);
            } else {
                EditorEvents.strokePointAdded(offset.x, offset.y);
            }
            drawing.lastPointPos = currentPoint;
            return;
        }
        if (!drawing.isActive) {
            if (distance < creationDistance)
                return;
            const end = constrainShapeEnd(metadata, Qt.point(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y), modifiers);
            const properties = defaultProperties();
            properties.position = startPoint;
            properties.startPoint = Qt.point(0, 0);
            properties.endPoint = end;
            // Active before the request, so that a creation the command stack refuses ends
            // the drawing as a cancelled one does.
            drawing.isActive = true;
            EditorEvents.annotationStartRequested(tool.typeString, properties);
            return;
        }
        EditorEvents.annotationActiveUpdateRequested({
            endPoint: shapeEnd(metadata, startPoint, currentPoint, modifiers)
        });
    }

    function shapeEnd(metadata, startPoint, point, modifiers) {
        return clampShapeEnd(constrainShapeEnd(metadata, Qt.point(point.x - startPoint.x, point.y - startPoint.y), modifiers));
    }

    function startStroke(tool, startPoint, currentPoint, modifiers) {
        const shift = (modifiers & Qt.ShiftModifier) !== 0;
        const alt = (modifiers & Qt.AltModifier) !== 0;
        const highlighter = tools.selectedToolType === EditorTypes.ToolType.Highlight;
        drawing.snapActiveForStroke = highlighter && drawing.snapToLine && !shift && !alt;
        const defaults = defaultProperties();
        const constrained = drawing.snapActiveForStroke || shift;
        if (constrained) {
            drawing.savedConstrainedDefaults = {
                thinning: defaults.thinning,
                strokeWidth: defaults.strokeWidth
            };
        } else if (drawing.savedConstrainedDefaults) {
            defaults.thinning = drawing.savedConstrainedDefaults.thinning;
            defaults.strokeWidth = drawing.savedConstrainedDefaults.strokeWidth;
            drawing.savedConstrainedDefaults = null;
        }
        let origin = startPoint;
        let offset = Qt.point(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y);
        if (shift) {
            offset = GeometryUtils.constrainToAngle(offset);
        } else if (drawing.snapActiveForStroke) {
            const line = drawing.snapLineRect;
            origin = Qt.point(startPoint.x, line.y + line.height / 2);
            offset = Qt.point(currentPoint.x - startPoint.x, 0);
            const widthEntry = configurableEntry(tool.metadata, "strokeWidth");
            const maxWidth = widthEntry && widthEntry.max !== undefined ? widthEntry.max : 120;
            defaults.strokeWidth = Math.round(Math.min(maxWidth, line.height));
        }
        drawing.lastPointPos = currentPoint;
        defaults.position = origin;
        defaults.strokeData = [0, 0, 0, offset.x, offset.y, 0];
        defaults.constrained = constrained;
        if (constrained)
            defaults.thinning = 0;
        drawing.isActive = true;
        EditorEvents.annotationStartRequested(tool.typeString, defaults);
    }

    function handleDragEnded(startPoint, endPoint, modifiers) {
        if (isSelecting && selection.isSelecting) {
            const start = selection.selectionStart;
            const end = selection.selectionEnd;
            const rect = Qt.rect(Math.min(start.x, end.x), Math.min(start.y, end.y), Math.abs(end.x - start.x), Math.abs(end.y - start.y));
            selection.isSelecting = false;
            EditorEvents.selectionRectangleCompleted(rect);
            return;
        }
        creationCancelled = false;
        if (!isCreating || !drawing.isActive)
            return;
        const tool = toolMetadata();
        const shift = (modifiers & Qt.ShiftModifier) !== 0;
        if (tool.metadata.continuousDrawing) {
            const offset = Qt.point(endPoint.x - startPoint.x, endPoint.y - startPoint.y);
            if (shift) {
                const snapped = GeometryUtils.constrainToAngle(offset);
                EditorEvents.constrainedStrokeUpdated(0, 0, snapped.x, snapped.y);
            } else if (drawing.snapActiveForStroke) {
                EditorEvents.constrainedStrokeUpdated(0, 0, offset.x, 0);
            } else if (distanceBetween(endPoint, drawing.lastPointPos) >= 1) {
                EditorEvents.strokePointAdded(offset.x, offset.y);
            }
            drawing.lastPointPos = Qt.point(0, 0);
        } else {
            EditorEvents.annotationActiveUpdateRequested({
                endPoint: shapeEnd(tool.metadata, startPoint, endPoint, modifiers)
            });
        }
        EditorEvents.annotationEndRequested();
        drawing.isActive = false;
    }

    function handleClick(point) {
        if (editing.editingAnnotationId !== "")
            EditorEvents.editFinished(editing.editingAnnotationId, "", "", false);
        if (creationToolActive()) {
            const tool = toolMetadata();
            const metadata = tool.metadata;
            if (metadata.requiredPoints === 1) {
                if (metadata.editable && selection.selectedIds.length > 0) {
                    selection.clear();
                    return;
                }
                const defaults = defaultProperties();
                const sizeEntry = configurableEntry(metadata, "endPoint");
                let size = sizeEntry && sizeEntry["default"] !== undefined ? sizeEntry["default"] : Qt.point(100, 50);
                let position = point;
                if (tools.selectedToolType === EditorTypes.ToolType.Text) {
                    const fontSize = defaults.fontSize ? defaults.fontSize : 24.0;
                    position = Qt.point(point.x, point.y - fontSize / 2);
                } else if (tools.selectedToolType === EditorTypes.ToolType.Counter) {
                    const s = defaults.size ? defaults.size : 60;
                    size = Qt.point(s, s);
                    position = Qt.point(point.x - s / 2, point.y - s / 2);
                }
                defaults.position = position;
                defaults.startPoint = Qt.point(0, 0);
                defaults.endPoint = size;
                EditorEvents.annotationAddRequested(tool.typeString, defaults);
                return;
            }
        }
        EditorEvents.backgroundClicked();
    }

    // A pointer grab taken away from the canvas ends the gesture as a release would, so that
    // no creation stays open on the command stack and no drag session stays open for merging.
    function cancelGesture() {
        if (selection.isSelecting)
            selection.isSelecting = false;
        if (drawing.isActive) {
            EditorEvents.annotationEndRequested();
            drawing.isActive = false;
        }
        if (isDragging())
            endDrag();
    }

    function editableValue(annotation) {
        const toolType = EditorTypes.stringToToolType(annotation.type);
        if (toolType === EditorTypes.ToolType.Text || toolType === EditorTypes.ToolType.StickyNote)
            return {
                editable: true,
                value: annotation.text ? annotation.text : ""
            };
        if (toolType === EditorTypes.ToolType.Pen || toolType === EditorTypes.ToolType.Highlight)
            return {
                editable: true,
                value: true
            };
        return {
            editable: false,
            value: undefined
        };
    }

    property Connections _busHandlers: Connections {
        target: EditorEvents

        function onSelectModeRequested() {
            if (session.editing.editingAnnotationId !== "")
                session.editing.completeEditing();
            session.tools.selectedToolType = EditorTypes.ToolType.Select;
            AnalyticsService.recordEvent(AnalyticsEvents.toolSelected, {
                [AnalyticsEvents.keyTool]: AnalyticsEvents.valSelect
            });
        }

        function onToolRequested(toolType) {
            if (session.editing.editingAnnotationId !== "")
                session.editing.completeEditing();
            if (session.isCreationTool(toolType) || toolType === EditorTypes.ToolType.Artboard)
                session.selection.clear();
            session.tools.selectedToolType = toolType;
            AnalyticsService.recordEvent(AnalyticsEvents.toolSelected, {
                [AnalyticsEvents.keyTool]: session.toolTypeToAnalyticsValue(toolType)
            });
        }

        function onToolDeselected() {
            session.tools.selectedToolType = EditorTypes.ToolType.Select;
        }

        function onAnnotationClicked(annotationId, multiSelect) {
            session.leaveArtboardOrTimeline();
            if (multiSelect)
                session.selection.toggle(annotationId, true);
            else
                session.selection.select(annotationId, false);
        }

        function onBackgroundClicked() {
            if (session.editing.editingAnnotationId !== "")
                EditorEvents.editFinished(session.editing.editingAnnotationId, "", "", false);
            session.leaveArtboardOrTimeline();
            EditorEvents.clearSelectionRequested();
        }

        function onClearSelectionRequested() {
            session.selection.clear();
        }

        function onSelectAllByTypeRequested(annotationType) {
            session.selection.selectAllOfType(annotationType);
        }

        function onZoomRequested(factor, anchor) {
            session.zoomAbout(session.viewport.zoom * factor, anchor);
        }

        function onSetZoomRequested(zoom, anchor) {
            session.zoomAbout(zoom, anchor);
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
            const annotation = session.annotationObject(annotationId);
            if (!annotation)
                return;
            const editable = session.editableValue(annotation);
            if (!editable.editable) {
                Logger.debug("EditorSession", "Annotation " + annotationId + " not found or of an unsupported type");
                return;
            }
            session.selection.clear();
            session.selection.select(annotationId, false);
            const spec = annotation.spec ? annotation.spec() : null;
            const keyboardFocus = spec ? spec.needsKeyboardFocus === true : false;
            Logger.debug("EditorSession", "Editing " + annotationId + " (" + annotation.type + "), keyboard focus " + keyboardFocus);
            session.editing.startEditing(annotationId, editable.value, keyboardFocus);
        }

        function onEditFinished(annotationId, annotationType, value, canceled) {
            let deleted = false;
            const annotation = session.annotationObject(annotationId);
            if (annotation && annotationType !== "" && annotation.type === annotationType && EditorTypes.stringToToolType(annotationType) === EditorTypes.ToolType.Text && String(value === undefined || value === null ? "" : value).trim() === "") {
                deleted = true;
                EditorEvents.annotationRemoveRequested(annotationId);
            }
            if (canceled) {
                session.editing.cancelEditing();
                return;
            }
            session.editing.completeEditing();
            if (deleted)
                return;
            if (!session.selection.isSelected(annotationId))
                session.selection.select(annotationId, false);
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

    // Sets the zoom (clamped to the limits) keeping the canvas point under the anchor in place;
    // a change of 0.001 or less is ignored, so a zoom at a limit does not drift.
    function zoomAbout(requested, anchor) {
        const old = viewport.zoom;
        const next = Math.max(viewport.minZoom, Math.min(viewport.maxZoom, requested));
        if (Math.abs(next - old) <= 0.001)
            return;
        const ratio = next / old;
        const pan = viewport.pan;
        viewport.pan = Qt.point(anchor.x - ratio * (anchor.x - pan.x), anchor.y - ratio * (anchor.y - pan.y));
        viewport.zoom = next;
    }

    property list<QtObject> _reactions: [
        Connections {
            target: session.currentDocument
            ignoreUnknownSignals: true
            function onCanvasSizeChanged() {
                session.updateSizeConstraints();
            }
        },
        Connections {
            target: session.currentDocument ? session.currentDocument.compositionModel : null
            function onAnnotationRemoved(annotationId) {
                if (session.selection.isSelected(annotationId))
                    session.selection.deselect(annotationId);
                if (session.editing.editingAnnotationId === annotationId)
                    session.editing.cancelEditing();
            }
        },
        Connections {
            target: session.currentDocument ? session.currentDocument.commandStack : null
            function onSelectionChangeRequested(ids) {
                session.selection.updateSelection(ids);
            }
            function onAddAnnotationStarted(annotationId) {
                session.drawing.activeCreatingAnnotationId = annotationId;
            }
            function onAddAnnotationEnded(annotationId) {
                session.drawing.activeCreatingAnnotationId = "";
            }
            function onAddAnnotationCancelled(annotationId) {
                // A cancelled creation ends the drawing state too; otherwise the gesture
                // functions would keep sending updates for a creation that no longer exists
                // and the next drag would create nothing.
                const wasActive = session.drawing.isActive;
                session.drawing.completeDrawing();
                if (wasActive)
                    session.creationCancelled = true;
            }
        },
        Connections {
            target: session.toolManager()
            ignoreUnknownSignals: true
            function onGlobalLastUsedUpdateRequested(propertyName, value) {
                session.tools.updateGlobalLastUsed(propertyName, value);
            }
        },
        Connections {
            target: session.selection
            function onSelectionChanged() {
                const manager = session.toolManager();
                if (manager)
                    manager.currentSelection = session.selection;
                const editingId = session.editing.editingAnnotationId;
                if (editingId !== "" && session.selection.selectedIds.indexOf(editingId) < 0)
                    session.editing.completeEditing();
            }
        }
    ]
}
