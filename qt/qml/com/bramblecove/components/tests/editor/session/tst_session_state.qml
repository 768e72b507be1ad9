import QtQuick
import QtTest
import com.bramblecove.components
import "../../TestHelpers.js" as Helpers

// The session's state on a real document: the undoable selection round trip, the derived
// values, the held pan, the drag bookkeeping and the reset.
TestCase {
    id: testCase
    name: "EditorSessionState"

    property var document: null
    readonly property var stack: document ? document.commandStack : null

    SignalSpy {
        id: selectionSpy
        target: EditorSession.selection
        signalName: "selectionChanged"
    }
    SignalSpy {
        id: pushes
        target: testCase.stack
        signalName: "undoIndexChanged"
    }

    function init() {
        document = testDocuments.create();
        EditorSession.currentDocument = document;
        EditorSession.viewport.devicePixelRatio = 1.0;
        EditorSession.reset();
        AnalyticsService.clear();
        selectionSpy.clear();
    }

    function cleanup() {
        // Back to the pointer, so that the next test's new document is not opened under a
        // tool without options; a selection whose document goes away names annotations that
        // no longer answer.
        EditorEvents.selectModeRequested();
        if (EditorSession.selection.selectedIds.length > 0)
            ignoreWarning(Helpers.rowsClearedWithoutSharedOptions);
        EditorSession.currentDocument = null;
        testDocuments.release(document);
        document = null;
    }

    // Adds a rectangle through the stack and returns its id (the stack selects what it adds).
    function addRectangle(x, y) {
        stack.addAnnotation("rectangle", {
            position: Qt.point(x, y),
            endPoint: Qt.point(40, 30)
        }, EditorSession.selection.selectedIds);
        return EditorSession.selection.selectedIds[0];
    }

    function eventsNamed(name) {
        return AnalyticsService.events.filter(e => e.name === name);
    }

    function test_updateSelection_forms_data() {
        return [
            {
                tag: "list with a joined item",
                ids: ["a,b", "c"],
                expected: ["a", "b", "c"],
                count: "3"
            },
            {
                tag: "empty string",
                ids: "",
                expected: [],
                count: ""
            },
            {
                tag: "joined string",
                ids: "a,b",
                expected: ["a", "b"],
                count: "2"
            },
            {
                tag: "plain list",
                ids: ["x"],
                expected: ["x"],
                count: "1"
            }
        ];
    }

    function test_updateSelection_forms(data) {
        // Ids that no annotation answers.
        if (data.expected.length > 0)
            ignoreWarning(Helpers.rowsClearedWithoutSharedOptions);
        EditorSession.selection.updateSelection(data.ids);
        compare(EditorSession.selection.selectedIds, data.expected);
        compare(selectionSpy.count, 1);
        const events = eventsNamed(AnalyticsEvents.selectionChanged);
        compare(events.length, data.count === "" ? 0 : 1);
        if (data.count !== "")
            compare(events[0].properties[AnalyticsEvents.keyCount], data.count);
    }

    function test_selection_is_an_undoable_round_trip() {
        const first = addRectangle(10, 10);
        const second = addRectangle(100, 10);
        compare(EditorSession.selection.selectedIds, [second]);
        EditorSession.selection.select(first, true);
        compare(EditorSession.selection.selectedIds, [second, first]);
        EditorSession.selection.deselect(second);
        compare(EditorSession.selection.selectedIds, [first]);
        stack.undo();
        compare(EditorSession.selection.selectedIds, [second, first]);
        stack.redo();
        compare(EditorSession.selection.selectedIds, [first]);
        EditorSession.selection.toggle(first, false);
        compare(EditorSession.selection.selectedIds, []);
        EditorSession.selection.selectAll();
        compare(EditorSession.selection.selectedIds.length, 2);
        EditorSession.selection.clear();
        compare(EditorSession.selection.selectedIds, []);
    }

    function test_selection_pushes_only_real_requests() {
        const id = addRectangle(10, 10);
        pushes.clear();
        // Selecting the only selected annotation again still pushes a change from [id] to [id].
        EditorSession.selection.select(id, false);
        compare(pushes.count, 1);
        // Adding an id that is already selected pushes nothing, but leaves the Artboard tool.
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        EditorSession.selection.select(id, true);
        compare(EditorSession.tools.selectedToolType, EditorTypes.ToolType.Select);
        EditorSession.selection.deselect("missing");
        EditorSession.selection.selectAllOfType("ellipse");
        compare(pushes.count, 1);
        EditorSession.selection.clear();
        EditorSession.selection.clear();
        compare(pushes.count, 2);
        EditorSession.selection.selectAllOfType("rectangle");
        compare(EditorSession.selection.selectedIds, [id]);
    }

    function test_removed_annotation_is_no_longer_selected() {
        const id = addRectangle(10, 10);
        EditorSession.editing.startEditing(id, true);
        stack.removeAnnotations([id]);
        verify(!EditorSession.selection.isSelected(id));
        compare(EditorSession.editing.editingAnnotationId, "");
        // Without a document the list alone answers.
        EditorSession.currentDocument = null;
        ignoreWarning(Helpers.rowsClearedWithoutSharedOptions);
        EditorSession.selection.updateSelection(["ghost"]);
        verify(EditorSession.selection.isSelected("ghost"));
    }

    function test_zoom_limits_follow_the_capture_ratio_data() {
        return [
            {
                tag: "ratio 1",
                dpr: 1.0,
                min: 0.1,
                max: 4.0
            },
            {
                tag: "ratio 2",
                dpr: 2.0,
                min: 0.05,
                max: 2.0
            }
        ];
    }

    function test_zoom_limits_follow_the_capture_ratio(data) {
        EditorSession.viewport.devicePixelRatio = data.dpr;
        fuzzyCompare(EditorSession.viewport.minZoom, data.min, 1e-9);
        fuzzyCompare(EditorSession.viewport.maxZoom, data.max, 1e-9);
    }

    function test_chrome_height_data() {
        return [
            {
                tag: "style 1 at ratio 2",
                indices: [1],
                dpr: 2.0,
                height: 64
            },
            {
                tag: "style 0 at ratio 2",
                indices: [0],
                dpr: 2.0,
                height: 56
            },
            {
                tag: "style 0 at ratio 1.5",
                indices: [0],
                dpr: 1.5,
                height: 42
            },
            {
                tag: "no chrome",
                indices: [],
                dpr: 2.0,
                height: 0
            }
        ];
    }

    function test_chrome_height(data) {
        const chrome = document.windowChrome;
        chrome.indices = data.indices;
        document.windowChrome = chrome;
        EditorSession.viewport.devicePixelRatio = data.dpr;
        compare(EditorSession.chromeHeight, data.height);
    }

    function test_held_pan_restores_the_tool() {
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Arrow;
        EditorSession.startPan();
        verify(EditorSession.isPanning);
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Rectangle;
        EditorSession.startPan();
        EditorSession.endPan();
        compare(EditorSession.tools.selectedToolType, EditorTypes.ToolType.Arrow);
        EditorSession.startPan();
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Pan;
        EditorSession.endPan();
        compare(EditorSession.tools.selectedToolType, EditorTypes.ToolType.Pan);
        verify(EditorSession.isPanning);
    }

    function test_drag_bookkeeping() {
        EditorSession.startDrag(undefined, undefined, undefined);
        compare(EditorSession.dragMode, EditorTypes.DragMode.None);
        compare(EditorSession.dragTarget, "");
        compare(EditorSession.dragControlPoint, "");
        verify(!EditorSession.isDragging());

        let seen = null;
        const handler = function (mode, target) {
            seen = {
                mode: mode,
                target: target,
                sessionMode: EditorSession.dragMode,
                sessionTarget: EditorSession.dragTarget
            };
        };
        EditorEvents.dragSessionEnded.connect(handler);
        EditorSession.startDrag(EditorTypes.DragMode.BoundingBoxHandle, "shape", "br");
        EditorSession.dragOriginalBounds = Qt.rect(1, 2, 3, 4);
        verify(EditorSession.isDragging());
        EditorSession.endDrag();
        EditorEvents.dragSessionEnded.disconnect(handler);
        compare(seen.mode, EditorTypes.DragMode.BoundingBoxHandle);
        compare(seen.target, "shape");
        compare(seen.sessionMode, EditorTypes.DragMode.BoundingBoxHandle);
        compare(seen.sessionTarget, "shape");
        compare(EditorSession.dragMode, EditorTypes.DragMode.None);
        compare(EditorSession.dragOriginalBounds, Qt.rect(0, 0, 0, 0));
    }

    function test_reset_pushes_nothing_and_keeps_the_export_choices() {
        addRectangle(10, 10);
        const undoText = document.undoText;
        EditorSession.exportScale = 0.5;
        EditorSession.aspectRatio = 1.5;
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Ellipse;
        EditorSession.tools.updateGlobalLastUsed("color", "#ff0000");
        EditorSession.viewport.zoom = 2;
        selectionSpy.clear();
        EditorSession.reset();
        compare(document.undoText, undoText);
        compare(selectionSpy.count, 1);
        compare(EditorSession.selection.selectedIds, []);
        compare(EditorSession.tools.selectedToolType, EditorTypes.ToolType.Select);
        compare(EditorSession.tools.lastUsedProperties, ({}));
        compare(EditorSession.viewport.zoom, 1.0);
        compare(EditorSession.exportScale, 0.5);
        compare(EditorSession.aspectRatio, 1.5);
        EditorSession.exportScale = 1.0;
        EditorSession.aspectRatio = 0;
    }

    function test_last_used_notifies_every_time() {
        let changes = 0;
        const handler = function () {
            ++changes;
        };
        EditorSession.tools.lastUsedPropertiesChanged.connect(handler);
        EditorSession.tools.updateGlobalLastUsed("strokeWidth", 4);
        EditorSession.tools.updateGlobalLastUsed("strokeWidth", 4);
        EditorSession.tools.lastUsedPropertiesChanged.disconnect(handler);
        compare(changes, 2);
        compare(EditorSession.tools.lastUsedProperties.strokeWidth, 4);
    }

    function test_tooltips_and_analytics_values_data() {
        return [
            {
                tag: "pen",
                tool: EditorTypes.ToolType.Pen,
                name: "Pen",
                tooltip: "Pen (P)",
                value: "pen"
            },
            {
                tag: "pan",
                tool: EditorTypes.ToolType.Pan,
                name: "Pan",
                tooltip: "Pan",
                value: "pan"
            },
            {
                tag: "sticky note",
                tool: EditorTypes.ToolType.StickyNote,
                name: "Note",
                tooltip: "Note (N)",
                value: "sticky_note"
            },
            {
                tag: "artboard",
                tool: EditorTypes.ToolType.Artboard,
                name: "Artboard",
                tooltip: "Artboard (B)",
                value: ""
            }
        ];
    }

    function test_tooltips_and_analytics_values(data) {
        compare(EditorSession.toolTooltip(data.tool, data.name), data.tooltip);
        compare(EditorSession.toolTypeToAnalyticsValue(data.tool), data.value);
    }

    function test_editing_state_follows_the_selection() {
        const id = addRectangle(10, 10);
        EditorSession.editing.startEditing(id, "before");
        verify(!EditorSession.editing.needsKeyboardFocus);
        compare(eventsNamed(AnalyticsEvents.annotationEdited)[0].properties[AnalyticsEvents.keyType], "rectangle");
        EditorSession.selection.clear();
        compare(EditorSession.editing.editingAnnotationId, "");
        compare(EditorSession.editing.originalValue, null);
    }

    function test_derived_values_without_a_document() {
        EditorSession.currentDocument = null;
        compare(EditorSession.chromeHeight, 0);
        verify(Qt.colorEqual(EditorSession.backgroundColor, "#1a1a1a"));
        verify(EditorSession.showSelectionUI);
        EditorSession.selection.select("a", false);
        compare(EditorSession.selection.selectedIds, []);
        EditorSession.selection.selectAll();
        EditorSession.endDrag();
    }
}
