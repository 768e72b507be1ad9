import QtQuick
import QtTest
import com.bramblecove.components
import "../../TestHelpers.js" as Helpers

// The session's answers to the event bus and its canvas gestures: tool requests, clicks,
// viewport requests, edit mode, and the creation requests a drag or click sends.
TestCase {
    id: testCase
    name: "EditorSessionInteraction"

    property var document: null
    readonly property var stack: document ? document.commandStack : null
    property var requests: []

    // Records the creation requests the session sends, in order.
    Connections {
        target: EditorEvents
        function onAnnotationStartRequested(type, properties) {
            testCase.requests.push({
                name: "start",
                type: type,
                properties: properties
            });
        }
        function onAnnotationActiveUpdateRequested(properties) {
            testCase.requests.push({
                name: "update",
                properties: properties
            });
        }
        function onAnnotationEndRequested() {
            testCase.requests.push({
                name: "end"
            });
        }
        function onAnnotationAddRequested(type, properties) {
            testCase.requests.push({
                name: "add",
                type: type,
                properties: properties
            });
        }
        function onStrokePointAdded(x, y) {
            testCase.requests.push({
                name: "point",
                x: x,
                y: y
            });
        }
        function onBackgroundClicked() {
            testCase.requests.push({
                name: "background"
            });
        }
        function onSelectionRectangleCompleted(rect) {
            testCase.requests.push({
                name: "marquee",
                rect: rect
            });
        }
    }

    function init() {
        document = testDocuments.create();
        EditorSession.currentDocument = document;
        EditorSession.viewport.devicePixelRatio = 1.0;
        EditorSession.reset();
        AnalyticsService.clear();
        requests = [];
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

    function addRectangle(x, y) {
        stack.addAnnotation("rectangle", {
            position: Qt.point(x, y),
            endPoint: Qt.point(40, 30)
        }, EditorSession.selection.selectedIds);
        return EditorSession.selection.selectedIds[0];
    }

    function names() {
        return requests.map(r => r.name);
    }

    function test_tool_requests() {
        addRectangle(10, 10);
        EditorEvents.toolRequested(EditorTypes.ToolType.Pan);
        compare(EditorSession.selection.selectedIds.length, 1);
        verify(EditorSession.isPanning);
        EditorEvents.toolRequested(EditorTypes.ToolType.Arrow);
        compare(EditorSession.selection.selectedIds, []);
        verify(EditorSession.isCreating);
        const selected = AnalyticsService.events.filter(e => e.name === AnalyticsEvents.toolSelected);
        compare(selected.map(e => e.properties[AnalyticsEvents.keyTool]), ["pan", "arrow"]);
        EditorEvents.toolDeselected();
        compare(EditorSession.tools.selectedToolType, EditorTypes.ToolType.Select);
        compare(AnalyticsService.events.filter(e => e.name === AnalyticsEvents.toolSelected).length, 2);
        EditorEvents.selectModeRequested();
        compare(AnalyticsService.events[AnalyticsService.events.length - 1].properties[AnalyticsEvents.keyTool], "select");
    }

    function test_clicks_select_and_clear() {
        const first = addRectangle(10, 10);
        const second = addRectangle(100, 10);
        EditorEvents.toolRequested(EditorTypes.ToolType.Artboard);
        EditorEvents.annotationClicked(first, false);
        compare(EditorSession.tools.selectedToolType, EditorTypes.ToolType.Select);
        compare(EditorSession.selection.selectedIds, [first]);
        EditorEvents.annotationClicked(second, true);
        compare(EditorSession.selection.selectedIds, [first, second]);
        EditorEvents.annotationClicked(first, true);
        compare(EditorSession.selection.selectedIds, [second]);
        EditorSession.handleClick(Qt.point(500, 500));
        compare(names(), ["background"]);
        compare(EditorSession.selection.selectedIds, []);
    }

    function test_zoom_keeps_the_anchor_fixed_data() {
        return [
            {
                tag: "relative in",
                relative: true,
                value: 1.1,
                anchor: Qt.point(300, 200)
            },
            {
                tag: "relative out",
                relative: true,
                value: 0.9,
                anchor: Qt.point(17, 450)
            },
            {
                tag: "absolute",
                relative: false,
                value: 2.5,
                anchor: Qt.point(640, 10)
            }
        ];
    }

    function test_zoom_keeps_the_anchor_fixed(data) {
        EditorEvents.setPanRequested(Qt.point(40, -20));
        EditorEvents.setZoomRequested(0.8, Qt.point(0, 0));
        const zoom = EditorSession.viewport.zoom;
        const pan = EditorSession.viewport.pan;
        const canvasPoint = Qt.point((data.anchor.x - pan.x) / zoom, (data.anchor.y - pan.y) / zoom);
        if (data.relative)
            EditorEvents.zoomRequested(data.value, data.anchor);
        else
            EditorEvents.setZoomRequested(data.value, data.anchor);
        const after = EditorSession.viewport;
        verify(after.zoom !== zoom);
        fuzzyCompare(after.pan.x + after.zoom * canvasPoint.x, data.anchor.x, 1e-6);
        fuzzyCompare(after.pan.y + after.zoom * canvasPoint.y, data.anchor.y, 1e-6);
    }

    function test_zoom_at_a_limit_does_not_drift() {
        EditorEvents.setZoomRequested(100, Qt.point(0, 0));
        compare(EditorSession.viewport.zoom, EditorSession.viewport.maxZoom);
        EditorEvents.setPanRequested(Qt.point(12, 34));
        EditorEvents.zoomRequested(1.1, Qt.point(500, 500));
        compare(EditorSession.viewport.pan, Qt.point(12, 34));
        EditorEvents.panRequested(Qt.point(-2, 6));
        compare(EditorSession.viewport.pan, Qt.point(10, 40));
        EditorSession.viewport.devicePixelRatio = 2.0;
        EditorEvents.resetViewRequested();
        compare(EditorSession.viewport.zoom, 1.0);
        compare(EditorSession.viewport.pan, Qt.point(0, 0));
        EditorEvents.viewportSizeChanged(800, 600);
        compare(EditorSession.viewport.viewportWidth, 800);
    }

    function test_centre_on_a_rectangle_data() {
        return [
            {
                tag: "rectangle at the origin",
                rect: Qt.rect(0, 0, 400, 300),
                view: Qt.size(1000, 700),
                zoom: 1.0,
                pan: Qt.point(300, 200)
            },
            {
                tag: "rectangle away from the origin",
                rect: Qt.rect(1200, 800, 200, 100),
                view: Qt.size(800, 600),
                zoom: 1.0,
                pan: Qt.point(-900, -550)
            },
            {
                tag: "rectangle larger than the view",
                rect: Qt.rect(-50, 10, 3000, 2000),
                view: Qt.size(640, 480),
                zoom: 1.0,
                pan: Qt.point(-1130, -770)
            },
            {
                tag: "no width moves nothing",
                rect: Qt.rect(10, 10, 0, 300),
                view: Qt.size(1000, 700),
                zoom: 2.0,
                pan: Qt.point(40, -20)
            },
            {
                tag: "negative height moves nothing",
                rect: Qt.rect(10, 10, 100, -5),
                view: Qt.size(1000, 700),
                zoom: 2.0,
                pan: Qt.point(40, -20)
            }
        ];
    }

    function test_centre_on_a_rectangle(data) {
        EditorEvents.setZoomRequested(2.0, Qt.point(0, 0));
        EditorEvents.setPanRequested(Qt.point(40, -20));
        EditorEvents.centerOnSelectionRequested(data.rect, data.view.width, data.view.height);
        compare(EditorSession.viewport.zoom, data.zoom);
        compare(EditorSession.viewport.pan, data.pan);
    }

    function test_marquee() {
        EditorSession.handleDragStarted(Qt.point(50, 60));
        EditorSession.handleDragUpdated(Qt.point(50, 60), Qt.point(10, 100), 56, 0);
        compare(EditorSession.selection.selectionRect, Qt.rect(10, 60, 40, 40));
        EditorSession.handleDragEnded(Qt.point(50, 60), Qt.point(10, 100), 0);
        verify(!EditorSession.selection.isSelecting);
        compare(names(), ["marquee"]);
        compare(requests[0].rect, Qt.rect(10, 60, 40, 40));
    }

    function test_shape_drag_requests() {
        EditorEvents.toolRequested(EditorTypes.ToolType.Rectangle);
        EditorSession.handleDragStarted(Qt.point(100, 100));
        EditorSession.handleDragUpdated(Qt.point(100, 100), Qt.point(103, 102), 3.6, 0);
        compare(names(), []);
        EditorSession.handleDragUpdated(Qt.point(100, 100), Qt.point(110, 100), 10, 0);
        EditorSession.handleDragUpdated(Qt.point(100, 100), Qt.point(150, 130), 58, 0);
        EditorSession.handleDragEnded(Qt.point(100, 100), Qt.point(160, 140), 0);
        compare(names(), ["start", "update", "update", "end"]);
        compare(requests[0].type, "rectangle");
        compare(requests[0].properties.position, Qt.point(100, 100));
        compare(requests[0].properties.endPoint, Qt.point(10, 0));
        compare(requests[2].properties.endPoint, Qt.point(60, 40));
        verify(!EditorSession.drawing.isActive);
    }

    function test_shift_constrains_the_first_end_point_data() {
        return [
            {
                tag: "rectangle to a square",
                tool: EditorTypes.ToolType.Rectangle,
                to: Qt.point(30, -10),
                x: 30,
                y: -30
            },
            {
                tag: "arrow to 0 degrees",
                tool: EditorTypes.ToolType.Arrow,
                to: Qt.point(30, 10),
                x: Math.sqrt(1000),
                y: 0
            }
        ];
    }

    function test_shift_constrains_the_first_end_point(data) {
        EditorEvents.toolRequested(data.tool);
        const start = Qt.point(100, 100);
        const current = Qt.point(start.x + data.to.x, start.y + data.to.y);
        EditorSession.handleDragStarted(start);
        EditorSession.handleDragUpdated(start, current, Math.hypot(data.to.x, data.to.y), Qt.ShiftModifier);
        compare(names(), ["start"]);
        const end = requests[0].properties.endPoint;
        fuzzyCompare(end.x, data.x, 0.01);
        fuzzyCompare(end.y, data.y, 0.01);
        EditorSession.handleDragEnded(start, current, Qt.ShiftModifier);
    }

    function test_short_drag_creates_nothing() {
        EditorEvents.toolRequested(EditorTypes.ToolType.Ellipse);
        EditorSession.handleDragStarted(Qt.point(100, 100));
        EditorSession.handleDragUpdated(Qt.point(100, 100), Qt.point(104, 100), 4, 0);
        EditorSession.handleDragEnded(Qt.point(100, 100), Qt.point(104, 100), 0);
        compare(names(), []);
    }

    function test_freehand_points_are_throttled() {
        EditorEvents.toolRequested(EditorTypes.ToolType.Pen);
        const start = Qt.point(10, 10);
        EditorSession.handleDragStarted(start);
        EditorSession.handleDragUpdated(start, Qt.point(16, 10), 6, 0);
        EditorSession.handleDragUpdated(start, Qt.point(17, 10), 7, 0);
        EditorSession.handleDragUpdated(start, Qt.point(19, 10), 9, 0);
        EditorSession.handleDragEnded(start, Qt.point(19.5, 10), 0);
        compare(names(), ["start", "point", "end"]);
        compare(requests[0].properties.strokeData, [0, 0, 0, 6, 0, 0]);
        compare(requests[0].properties.constrained, false);
        compare(requests[1].x, 9);
    }

    function test_click_placed_tools_data() {
        return [
            {
                tag: "counter",
                tool: EditorTypes.ToolType.Counter,
                type: "counter",
                position: Qt.point(170, 70),
                endPoint: Qt.point(60, 60)
            }
        ];
    }

    function test_click_placed_tools(data) {
        EditorEvents.toolRequested(data.tool);
        EditorSession.handleClick(Qt.point(200, 100));
        compare(names(), ["add"]);
        compare(requests[0].type, data.type);
        compare(requests[0].properties.position, data.position);
        compare(requests[0].properties.endPoint, data.endPoint);
    }

    function test_drag_tools_that_are_not_creation_tools_do_nothing() {
        EditorEvents.toolRequested(EditorTypes.ToolType.Artboard);
        EditorSession.handleDragStarted(Qt.point(0, 0));
        EditorSession.handleDragUpdated(Qt.point(0, 0), Qt.point(50, 50), 70, 0);
        EditorSession.handleDragEnded(Qt.point(0, 0), Qt.point(50, 50), 0);
        compare(names(), []);
    }

    // A creation taken back by the command stack (Escape during the drag) ends the drawing
    // state: the rest of that drag sends nothing, and the next drag creates again.
    function test_cancelled_creation_ends_the_drawing_state() {
        const route = function (type, properties) {
            stack.startAddAnnotation(type, properties, []);
        };
        EditorEvents.annotationStartRequested.connect(route);
        EditorEvents.toolRequested(EditorTypes.ToolType.Rectangle);
        EditorSession.handleDragStarted(Qt.point(10, 10));
        EditorSession.handleDragUpdated(Qt.point(10, 10), Qt.point(40, 40), 42, 0);
        verify(EditorSession.drawing.isActive);
        verify(EditorSession.drawing.activeCreatingAnnotationId !== "");
        stack.cancelAddAnnotation();
        verify(!EditorSession.drawing.isActive);
        compare(EditorSession.drawing.activeCreatingAnnotationId, "");
        requests = [];
        EditorSession.handleDragUpdated(Qt.point(10, 10), Qt.point(60, 60), 70, 0);
        EditorSession.handleDragEnded(Qt.point(10, 10), Qt.point(60, 60), 0);
        compare(names(), []);
        EditorSession.handleDragStarted(Qt.point(100, 100));
        EditorSession.handleDragUpdated(Qt.point(100, 100), Qt.point(130, 130), 42, 0);
        EditorEvents.annotationStartRequested.disconnect(route);
        compare(names(), ["start"]);
        verify(EditorSession.drawing.isActive);
        stack.cancelAddAnnotation();
    }

    // A pointer grab taken away ends the gesture as a release does.
    function test_cancelled_grab_ends_the_gesture() {
        let sessions = 0;
        const counter = function () {
            ++sessions;
        };
        EditorEvents.dragSessionEnded.connect(counter);
        EditorSession.handleDragStarted(Qt.point(5, 5));
        EditorEvents.canvasCanceled();
        verify(!EditorSession.selection.isSelecting);
        EditorEvents.toolRequested(EditorTypes.ToolType.Rectangle);
        EditorSession.handleDragStarted(Qt.point(5, 5));
        EditorSession.handleDragUpdated(Qt.point(5, 5), Qt.point(50, 50), 63, 0);
        EditorSession.startDrag(EditorTypes.DragMode.Annotation, "x", "");
        EditorEvents.canvasCanceled();
        EditorEvents.dragSessionEnded.disconnect(counter);
        compare(names(), ["start", "end"]);
        verify(!EditorSession.drawing.isActive);
        verify(!EditorSession.isDragging());
        compare(sessions, 1);
    }

    function test_edit_requests() {
        const id = addRectangle(10, 10);
        EditorEvents.editRequested(id);
        compare(EditorSession.editing.editingAnnotationId, "");
        stack.addAnnotation("pen", {
            position: Qt.point(0, 0),
            strokeData: [0, 0, 0, 20, 20, 0]
        }, [id]);
        const pen = EditorSession.selection.selectedIds[0];
        EditorSession.selection.clear();
        EditorEvents.editRequested(pen);
        compare(EditorSession.editing.editingAnnotationId, pen);
        compare(EditorSession.editing.originalValue, true);
        compare(EditorSession.selection.selectedIds, [pen]);
        // Any click commits the edit, and the annotation stays selected.
        EditorSession.handleClick(Qt.point(300, 300));
        compare(EditorSession.editing.editingAnnotationId, "");
        EditorEvents.editRequested("missing");
        compare(EditorSession.editing.editingAnnotationId, "");
    }

    function test_export_choices_and_combined_image() {
        EditorEvents.exportScaleChangeRequested(0.25);
        EditorEvents.exportDpiChangeRequested(1.0);
        EditorEvents.exportFormatChangeRequested("JPEG");
        compare(EditorSession.exportScale, 0.25);
        compare(EditorSession.exportDpi, 1.0);
        compare(EditorSession.exportFormat, "JPEG");
        EditorEvents.combinedImageChanged(testCase);
        compare(EditorSession.combinedImageItem, testCase);
        EditorEvents.combinedImageChanged(null);
        EditorEvents.exportScaleChangeRequested(1.0);
        EditorEvents.exportDpiChangeRequested(2.0);
        EditorEvents.exportFormatChangeRequested("PNG");
    }

    function test_showToast_fills_in_missing_arguments() {
        let toasts = [];
        const handler = function (title, message, state, duration, key) {
            toasts.push([title, message, state, duration, key]);
        };
        EditorEvents.toastRequested.connect(handler);
        EditorEvents.showToast("OCR", "Adjust the artboard first.", EditorTypes.ToastState.Warning, 3000);
        EditorEvents.showToast();
        EditorEvents.toastRequested.disconnect(handler);
        compare(toasts[0], ["OCR", "Adjust the artboard first.", EditorTypes.ToastState.Warning, 3000, ""]);
        compare(toasts[1], ["", "", EditorTypes.ToastState.Info, 0, ""]);
    }
}
