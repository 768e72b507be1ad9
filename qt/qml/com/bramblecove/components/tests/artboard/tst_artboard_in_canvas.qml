import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as TestHelpers

// The artboard as the real editor canvas hosts it: it lies on the crop, its handles on the
// crop's edges whatever size the host gives it, and its crop drags reach the event bus with
// the rectangle at the press; the background renderer sits in the exportable content.
TestCase {
    id: testCase
    name: "ArtboardInCanvas"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: harnessComponent
        Loader {
            width: 1000
            height: 700
            source: "../canvas/CanvasHarness.qml"
        }
    }

    SignalSpy {
        id: startedSpy
        target: EditorEvents
        signalName: "artboardDragStarted"
    }
    SignalSpy {
        id: updateSpy
        target: EditorEvents
        signalName: "artboardBoundsUpdateRequested"
    }
    SignalSpy {
        id: committedSpy
        target: EditorEvents
        signalName: "artboardBoundsCommitted"
    }

    function init() {
        testDocument.captureModel.updateCurrentSelection(0, 0, 400, 300);
        testDocument.commandStack.clear();
        startedSpy.clear();
        updateSpy.clear();
        committedSpy.clear();
    }

    function cleanup() {
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
    }

    function openCanvas() {
        const loader = createTemporaryObject(harnessComponent, testCase);
        tryCompare(loader, "status", Loader.Ready);
        const harness = loader.item;
        harness.document = testDocument;
        harness.initializeView();
        tryCompare(harness.zoomableCanvas, "initialCenteringDone", true);
        EditorSession.viewport.zoom = 1.0;
        EditorSession.viewport.pan = Qt.point(200, 150);
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const artboard = TestHelpers.findNamed(harness, "artboard");
        const east = TestHelpers.findNamed(artboard, "handleEast");
        tryCompare(east, "opacity", 1);
        waitForRendering(harness);
        return {
            harness: harness,
            artboard: artboard,
            east: east
        };
    }

    function test_handlesLieOnTheCrop() {
        const c = openCanvas();
        const crop = testDocument.captureModel.nativeSelectionMask;
        compare(c.artboard.dimensions, crop);
        const centre = c.east.mapToItem(testCase, c.east.width / 2, c.east.height / 2);
        fuzzyCompare(centre.x, 200 + crop.x + crop.width, 0.5);
        fuzzyCompare(centre.y, 150 + crop.y + crop.height / 2, 0.5);
        const south = TestHelpers.findNamed(c.artboard, "handleSouthEast");
        const corner = south.mapToItem(testCase, south.width / 2, south.height / 2);
        fuzzyCompare(corner.x, 200 + crop.width + c.artboard.handleSize / 2, 0.5);
        fuzzyCompare(corner.y, 150 + crop.height + c.artboard.handleSize / 2, 0.5);
    }

    function test_cropDragReachesTheEventBus() {
        const c = openCanvas();
        const x = 200 + 400;
        const y = 150 + 150;
        mousePress(testCase, x, y, Qt.LeftButton);
        mouseMove(testCase, x - 50, y, -1, Qt.LeftButton);
        mouseMove(testCase, x - 100, y, -1, Qt.LeftButton);
        mouseRelease(testCase, x - 100, y, Qt.LeftButton);
        compare(startedSpy.count, 1);
        compare(startedSpy.signalArguments[0][0], Qt.rect(0, 0, 400, 300));
        compare(updateSpy.count, 2);
        compare(updateSpy.signalArguments[1][0], Qt.rect(0, 0, 400, 300), "every update carries the press rectangle");
        compare(updateSpy.signalArguments[1][1], Qt.rect(0, 0, 300, 300));
        compare(committedSpy.count, 1);
    }

    function test_backgroundRendererSitsInTheExportableContent() {
        const c = openCanvas();
        const renderer = TestHelpers.findNamed(c.harness, "artboardBackground");
        verify(renderer !== null);
        compare(renderer.document, testDocument);
        compare(renderer.cropDimensions, Qt.rect(0, 0, 400, 300));
    }
}
