import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as TestHelpers

// The crop handles and the crop's interior driven with real pointer events over the real
// document: each drag lands as one undo step, snapped to the guides, at any zoom.
TestCase {
    id: testCase
    name: "ArtboardGestures"
    width: 640
    height: 480
    visible: true
    when: windowShown

    readonly property rect fullCrop: Qt.rect(0, 0, 400, 300)

    Component {
        id: hostComponent
        ArtboardHost {
            document: testDocument
            guides: ({
                    vertical: [0, 400, 250],
                    horizontal: [0, 300, 120]
                })
        }
    }

    SignalSpy {
        id: toolSpy
        target: EditorEvents
        signalName: "toolRequested"
    }

    function init() {
        EditorSession.viewport.zoom = 1.0;
        EditorSession.viewport.pan = Qt.point(100, 80);
        EditorSession.viewport.devicePixelRatio = 1.0;
        EditorSession.aspectRatio = 0;
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        SettingsManager.snapToEdges = true;
        testDocument.captureModel.updateCurrentSelection(0, 0, 400, 300);
        testDocument.commandStack.clear();
        toolSpy.clear();
    }

    function makeHost() {
        const host = createTemporaryObject(hostComponent, testCase);
        waitForRendering(host);
        // The handles fade in with the tool.
        tryCompare(TestHelpers.findNamed(host.artboard, "handleEast"), "opacity", 1);
        return host;
    }

    function crop() {
        const m = testDocument.captureModel.nativeSelectionMask;
        return [m.x, m.y, m.width, m.height];
    }

    // Drag from (x, y) by (dx, dy) in host pixels, in three steps, so that several updates of
    // the same drag have to merge.
    function drag(host, x, y, dx, dy) {
        mousePress(host, x, y, Qt.LeftButton);
        for (let i = 1; i <= 3; ++i)
            mouseMove(host, x + dx * i / 3, y + dy * i / 3, -1, Qt.LeftButton);
        mouseRelease(host, x + dx, y + dy, Qt.LeftButton);
    }

    // Pointer positions are in host pixels: the canvas origin lies at the pan, and a handle's
    // centre is half a handle (4 canvas pixels at interface scale 1) off the crop's corner.
    function test_dragIsOneSnappedUndoStep_data() {
        return [
            {
                tag: "East snaps to a detected edge",
                zoom: 1,
                pan: [100, 80],
                from: [500, 230],
                by: [-147, 0],
                expected: [0, 0, 250, 300]
            },
            {
                tag: "SouthEast snaps both edges",
                zoom: 1,
                pan: [100, 80],
                from: [504, 384],
                by: [-153, -177],
                expected: [0, 0, 250, 120]
            },
            {
                tag: "NorthWest snaps only the top",
                zoom: 1,
                pan: [100, 80],
                from: [96, 76],
                by: [53, 117],
                expected: [53, 120, 347, 180]
            },
            {
                tag: "West without a guide near",
                zoom: 1,
                pan: [100, 80],
                from: [100, 230],
                by: [30, 0],
                expected: [30, 0, 370, 300]
            },
            {
                tag: "South",
                zoom: 1,
                pan: [100, 80],
                from: [300, 380],
                by: [0, -60],
                expected: [0, 0, 400, 240]
            },
            {
                tag: "interior move snaps left and keeps the size",
                zoom: 1,
                pan: [100, 80],
                from: [300, 230],
                by: [3, 52],
                expected: [0, 52, 400, 300]
            },
            {
                tag: "East at zoom 0.5 snaps within 16 canvas pixels",
                zoom: 0.5,
                pan: [100, 80],
                from: [300, 155],
                by: [-73, 0],
                expected: [0, 0, 250, 300]
            }
        ];
    }
    function test_dragIsOneSnappedUndoStep(data) {
        EditorSession.viewport.zoom = data.zoom;
        EditorSession.viewport.pan = Qt.point(data.pan[0], data.pan[1]);
        const host = makeHost();
        drag(host, data.from[0], data.from[1], data.by[0], data.by[1]);
        compare(crop(), data.expected);
        compare(testDocument.undoText, "Resize Artboard");
        compare(host.artboard.activeHandle, EditorTypes.ResizeSource.None);
        compare(host.artboard.activeSnapGuides.vertical, [], "the guides are released with the pointer");
        testDocument.commandStack.undo();
        compare(crop(), [0, 0, 400, 300], "one undo restores the crop at the press");
        verify(!testDocument.canUndo, "the whole drag was one step");
    }

    function test_snapColoursTheEdgeWhileDragging() {
        const host = makeHost();
        const artboard = host.artboard;
        mousePress(host, 500, 230, Qt.LeftButton);
        mouseMove(host, 353, 230, -1, Qt.LeftButton);
        compare(crop(), [0, 0, 250, 300]);
        verify(artboard.isRightSnapping);
        verify(!artboard.isLeftSnapping, "the left edge takes no part in an East drag");
        verify(Qt.colorEqual(artboard.rightStrokeColor, Theme.colors.snapGuide));
        verify(Qt.colorEqual(artboard.leftStrokeColor, Theme.colors.accent));
        mouseRelease(host, 353, 230, Qt.LeftButton);
        verify(!artboard.isRightSnapping);
        verify(Qt.colorEqual(artboard.rightStrokeColor, Theme.colors.accent));
    }

    function test_pressWithoutMoveChangesNothing() {
        const host = makeHost();
        const started = createTemporaryObject(spyComponent, testCase, {
            target: host.artboard,
            signalName: "boundsStarted"
        });
        const dragged = createTemporaryObject(spyComponent, testCase, {
            target: host.artboard,
            signalName: "boundsDragged"
        });
        const ended = createTemporaryObject(spyComponent, testCase, {
            target: host.artboard,
            signalName: "boundsEnded"
        });
        mousePress(host, 500, 230, Qt.LeftButton);
        mouseRelease(host, 500, 230, Qt.LeftButton);
        compare(started.count, 1);
        compare(dragged.count, 0);
        compare(ended.count, 1);
        compare(ended.signalArguments[0][0], fullCrop);
        verify(!testDocument.canUndo);
    }

    function test_hoverOverAnIdleHandleChangesNothing() {
        const host = makeHost();
        mouseMove(host, 500, 230);
        mouseMove(host, 450, 230);
        compare(crop(), [0, 0, 400, 300]);
        verify(!testDocument.canUndo);
    }

    function test_snappingOffFollowsThePointer() {
        SettingsManager.snapToEdges = false;
        const host = makeHost();
        drag(host, 500, 230, -147, 0);
        compare(crop(), [0, 0, 253, 300]);
    }

    function test_guideBandSelectsTheTool() {
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
        const host = createTemporaryObject(hostComponent, testCase);
        waitForRendering(host);
        const west = TestHelpers.findNamed(host.artboard, "handleWest");
        tryCompare(west, "visible", false);
        mouseClick(host, 100, 230);
        compare(toolSpy.count, 1);
        compare(toolSpy.signalArguments[0][0], EditorTypes.ToolType.Artboard);
        // Beyond the crop's corner, on a line's extension, a click does nothing.
        mouseClick(host, 100, 30);
        compare(toolSpy.count, 1);
    }

    // Where a handle's reach lies over what another handle draws (a background a little larger
    // than the crop brings its corner-radius knob onto the crop corner's bracket), a press on the
    // bracket crops and one on the knob sets the radius: a press on what a handle draws is that
    // handle's. Points are in canvas pixels from the crop's corner.
    function test_pressOnWhatAHandleDrawsIsThatHandles_data() {
        return [
            {
                tag: "on the bracket's arm, within the knob's reach",
                at: [-2, 3],
                crops: true
            },
            {
                tag: "on the knob, over the bracket's corner",
                at: [-4, -4],
                crops: false
            }
        ];
    }
    function test_pressOnWhatAHandleDrawsIsThatHandles(data) {
        const host = makeHost();
        const artboard = host.artboard;
        artboard.backgroundDimensions = Qt.rect(-16, -16, 432, 332);
        artboard.backgroundEnabled = true;
        const knob = TestHelpers.findNamed(artboard, "outerRadiusHandle0");
        tryCompare(knob, "opacity", 1);
        // The knob's centre lies on the bracket's corner, half a handle off the crop's corner.
        fuzzyCompare(knob.x + knob.width / 2, -artboard.handleSize / 2, 1e-6);
        fuzzyCompare(knob.y + knob.height / 2, -artboard.handleSize / 2, 1e-6);
        const radius = createTemporaryObject(spyComponent, testCase, {
            target: EditorEvents,
            signalName: "documentPropertyUpdateRequested"
        });
        drag(host, 100 + data.at[0], 80 + data.at[1], 30, 20);
        if (data.crops) {
            compare(crop(), [30, 20, 370, 280]);
            compare(radius.count, 0);
        } else {
            compare(crop(), [0, 0, 400, 300]);
            verify(radius.count > 0);
            compare(radius.signalArguments[0][0], "backgroundCornerRadius");
        }
    }

    function test_screenshotOfTheCropHandles() {
        testDocument.captureModel.updateCurrentSelection(40, 30, 320, 240);
        const host = makeHost();
        tryCompare(TestHelpers.findNamed(host.artboard, "artboardArea"), "opacity", 1);
        tryCompare(TestHelpers.findNamed(host.artboard, "nineGrid"), "opacity", 1);
        tryCompare(TestHelpers.findNamed(host.artboard, "guideLines"), "opacity", 0.8);
        tryCompare(TestHelpers.findNamed(host.artboard, "handleNorthWest"), "opacity", 1);
        waitForRendering(host);
        const image = grabImage(host);
        image.save(screenshotDir + "/artboard-crop-handles.png");
        // The NorthWest bracket hugs the crop's corner from outside, in the active accent.
        const bracket = image.pixel(100 + 40 - 4, 80 + 30 + 2);
        verify(Qt.colorEqual(bracket, Theme.colors.accentActive), "bracket pixel " + bracket);
        // The crop outline runs along the crop in the accent colour, one pixel wide.
        const outline = image.pixel(100 + 40 + 60, 80 + 30);
        verify(Qt.colorEqual(outline, Theme.colors.accent), "outline pixel " + outline);
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
