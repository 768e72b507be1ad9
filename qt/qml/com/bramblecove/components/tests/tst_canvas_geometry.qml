import QtQuick
import QtTest
import com.bramblecove.components

// The canvas's pure geometry: the Shift constraints of drawing, the size clamp, the bounding
// box's resize and rotation arithmetic with its cursors, and the selection overlay's path.
TestCase {
    id: testCase
    name: "CanvasGeometry"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: boxComponent
        BoundingBoxOverlay {
            isVisible: true
        }
    }

    Component {
        id: overlayComponent
        SelectionOverlay {
            width: 300
            height: 300
        }
    }

    Component {
        id: canvasComponent
        AnnotationCanvas {}
    }

    // However far a layer was brought forward or sent back, redactions stay beneath the spotlight
    // dimming (z 400 and 500) and every other annotation between it and the artboard tool (z 1500),
    // in layer order.
    function test_paintBands_data() {
        return [
            {
                tag: "sent far back",
                layer: -100000
            },
            {
                tag: "first",
                layer: 0
            },
            {
                tag: "tenth",
                layer: 10
            },
            {
                tag: "past 500",
                layer: 600
            },
            {
                tag: "brought far forward",
                layer: 100000
            }
        ];
    }
    function test_paintBands(data) {
        const canvas = createTemporaryObject(canvasComponent, testCase);
        const redaction = canvas.paintZ("redact", data.layer);
        const arrow = canvas.paintZ("arrow", data.layer);
        verify(redaction > 0 && redaction < 400, redaction);
        verify(arrow > 500 && arrow < 1500, arrow);
        verify(canvas.paintZ("arrow", data.layer + 1) > arrow);
        verify(canvas.paintZ("redact", data.layer + 1) > redaction);
    }

    function fuzzyPoint(actual, x, y) {
        fuzzyCompare(actual.x, x, 1e-4);
        fuzzyCompare(actual.y, y, 1e-4);
    }

    function test_constrainToSquare_data() {
        return [
            {
                tag: "down and left",
                point: Qt.point(30, -10),
                x: 30,
                y: -30
            },
            {
                tag: "zero",
                point: Qt.point(0, 0),
                x: 0,
                y: 0
            },
            {
                tag: "up and right",
                point: Qt.point(-3, 7),
                x: -7,
                y: 7
            }
        ];
    }
    function test_constrainToSquare(data) {
        fuzzyPoint(GeometryUtils.constrainToSquare(data.point), data.x, data.y);
    }

    function test_constrainToAngle_data() {
        return [
            {
                tag: "near horizontal",
                point: Qt.point(10, 4),
                x: 10.7703,
                y: 0
            },
            {
                tag: "near diagonal",
                point: Qt.point(10, 9),
                x: 9.5131,
                y: 9.5131
            },
            {
                tag: "too short to turn",
                point: Qt.point(0.0005, 0.0005),
                x: 0.0005,
                y: 0.0005
            },
            {
                tag: "straight left is 180 degrees",
                point: Qt.point(-5, 0),
                x: -5,
                y: 0
            },
            {
                tag: "22.5 degrees goes up to 45",
                point: Qt.point(Math.cos(Math.PI / 8) * 10, Math.sin(Math.PI / 8) * 10),
                x: 7.0711,
                y: 7.0711
            }
        ];
    }
    function test_constrainToAngle(data) {
        fuzzyPoint(GeometryUtils.constrainToAngle(data.point), data.x, data.y);
    }

    function test_clampToSafeSize() {
        const max = SizeConstraints.maxAnnotationWidth;
        const inside = Qt.rect(10, 20, 100, 300);
        compare(SizeConstraints.clampToSafeSize(inside), inside);
        const clamped = SizeConstraints.clampToSafeSize(Qt.rect(10, 20, -(max + 1000), 300));
        compare(clamped, Qt.rect(10, 20, -max, 300));
        const dims = SizeConstraints.clampDimensions(-20, 8000);
        compare(dims.width, 1);
        compare(dims.height, SizeConstraints.maxAnnotationHeight);
    }

    // Each row presses a handle of a box at `bounds`, moves the pointer by `delta` and reads the
    // proposed bounds and the handle they were reported for.
    function test_resize_data() {
        const R = EditorTypes.ResizeSource;
        const max = SizeConstraints.maxAnnotationWidth;
        return [
            {
                tag: "east past the west edge",
                handle: R.East,
                bounds: Qt.rect(0, 0, 100, 50),
                delta: Qt.point(-150, 0),
                shift: false,
                expected: Qt.rect(0, 0, -50, 50),
                reported: R.West
            },
            {
                tag: "north-west past both edges",
                handle: R.NorthWest,
                bounds: Qt.rect(0, 0, 100, 50),
                delta: Qt.point(150, 80),
                shift: false,
                expected: Qt.rect(150, 80, -50, -30),
                reported: R.SouthEast
            },
            {
                tag: "shift makes a square, width leading",
                handle: R.SouthEast,
                bounds: Qt.rect(0, 0, 200, 100),
                delta: Qt.point(10, 0),
                shift: true,
                expected: Qt.rect(0, 0, 210, 210),
                reported: R.SouthEast
            },
            {
                tag: "shift on a tie lets the height lead",
                handle: R.SouthEast,
                bounds: Qt.rect(0, 0, 200, 100),
                delta: Qt.point(10, 10),
                shift: true,
                expected: Qt.rect(0, 0, 110, 110),
                reported: R.SouthEast
            },
            {
                tag: "north with a ratio of 2 stays centred",
                handle: R.North,
                bounds: Qt.rect(0, 0, 100, 50),
                delta: Qt.point(0, -10),
                shift: true,
                ratio: 2,
                expected: Qt.rect(-10, -10, 120, 60),
                reported: R.North
            },
            {
                tag: "constrained resize held to the size limit",
                handle: R.North,
                bounds: Qt.rect(0, 0, 100, 100),
                delta: Qt.point(0, -(2 * max)),
                shift: true,
                expected: Qt.rect(50 - max / 2, 100 - max, max, max),
                reported: R.North
            },
            {
                tag: "constrained by default, shift frees",
                handle: R.East,
                bounds: Qt.rect(0, 0, 100, 50),
                delta: Qt.point(20, 0),
                shift: true,
                byDefault: true,
                expected: Qt.rect(0, 0, 120, 50),
                reported: R.East
            },
            {
                tag: "always constrained ignores shift",
                handle: R.East,
                bounds: Qt.rect(0, 0, 100, 100),
                delta: Qt.point(20, 0),
                shift: true,
                always: true,
                expected: Qt.rect(0, -10, 120, 120),
                reported: R.East
            }
        ];
    }
    function test_resize(data) {
        const box = createTemporaryObject(boxComponent, testCase, {
            bounds: data.bounds,
            customAspectRatio: data.ratio || 0,
            constrainedByDefault: !!data.byDefault,
            alwaysConstrained: !!data.always
        });
        const dragged = createTemporaryObject(signalSpyComponent, testCase, {
            target: box,
            signalName: "handleDragged"
        });
        box._pressResize(data.handle, Qt.point(0, 0));
        // Moves of another handle do nothing.
        box._moveResize(data.handle === EditorTypes.ResizeSource.East ? EditorTypes.ResizeSource.West : EditorTypes.ResizeSource.East, data.delta, data.shift);
        compare(dragged.count, 0);
        box._moveResize(data.handle, data.delta, data.shift);
        compare(dragged.count, 1);
        compare(dragged.signalArguments[0][0], data.reported);
        const b = dragged.signalArguments[0][2];
        fuzzyCompare(b.x, data.expected.x, 1e-6);
        fuzzyCompare(b.y, data.expected.y, 1e-6);
        fuzzyCompare(b.width, data.expected.width, 1e-6);
        fuzzyCompare(b.height, data.expected.height, 1e-6);
        box._releaseResize(data.handle);
        compare(box.activeHandle, EditorTypes.ResizeSource.None);
        compare(box.isConstrainedResize, false);
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    function test_rotationWrapsAround() {
        const box = createTemporaryObject(boxComponent, testCase, {
            bounds: Qt.rect(0, 0, 100, 100)
        });
        const turned = createTemporaryObject(signalSpyComponent, testCase, {
            target: box,
            signalName: "rotateDragged"
        });
        const c = Qt.point(box.x + box.width / 2, box.y + box.height / 2);
        const at = deg => Qt.point(c.x + 50 * Math.cos(deg * Math.PI / 180), c.y + 50 * Math.sin(deg * Math.PI / 180));
        box._pressRotate(at(170));
        box._moveRotate(at(-170), false);
        box._moveRotate(at(-170), true);
        fuzzyCompare(turned.signalArguments[0][0], 20, 1e-6);
        compare(turned.signalArguments[0][2], 0);
        compare(turned.signalArguments[1][2], 45);
    }

    function test_resizeCursor_data() {
        const R = EditorTypes.ResizeSource;
        return [
            {
                tag: "east at 30 degrees",
                rotation: 30,
                handle: R.East,
                cursor: Qt.SizeFDiagCursor
            },
            {
                tag: "north at 30 degrees",
                rotation: 30,
                handle: R.North,
                cursor: Qt.SizeBDiagCursor
            },
            {
                tag: "east at -90 degrees",
                rotation: -90,
                handle: R.East,
                cursor: Qt.SizeVerCursor
            },
            {
                tag: "the rotation handle",
                rotation: 0,
                handle: R.Floating,
                cursor: Qt.ArrowCursor
            }
        ];
    }
    function test_resizeCursor(data) {
        const box = createTemporaryObject(boxComponent, testCase, {
            cursorRotation: data.rotation
        });
        compare(box.resizeCursorFor(data.handle), data.cursor);
    }

    function test_handleVisibility() {
        const box = createTemporaryObject(boxComponent, testCase, {
            visibleHandles: 12
        });
        verify(box.isHandleVisible(box.handleWest) && box.isHandleVisible(box.handleEast));
        verify(!box.isHandleVisible(box.handleNorth));
        box.visibleHandles = 0;
        verify(box.isHandleVisible(box.handleNorth));
        box.showResizeHandles = false;
        verify(!box.isHandleVisible(box.handleNorth));
    }

    // A horizontal stroke of no height still gets a box one handle thick, centred on it.
    function test_zeroHeightBox() {
        const box = createTemporaryObject(boxComponent, testCase, {
            bounds: Qt.rect(10, 20, 100, 0)
        });
        verify(box.visible);
        fuzzyCompare(box.height, box.handleSize, 1e-9);
        fuzzyCompare(box.y, 20 - box.handleSize / 2, 1e-9);
        box.bounds = Qt.rect(0, 0, 0, 0);
        verify(!box.visible);
        compare(box.handleSize, 0);
    }

    function test_selectionPath_data() {
        const A = EditorTypes.ControlPointType.Anchor;
        const C = EditorTypes.ControlPointType.Curve;
        const p = (x, y, type) => ({
                    id: "p" + x + "_" + y,
                    position: Qt.point(x, y),
                    type: type,
                    visible: true
                });
        return [
            {
                tag: "two anchors make a line",
                points: [p(0, 0, A), p(100, 0, A)],
                kind: "line",
                controls: []
            },
            {
                tag: "a bend point makes a curve through it",
                points: [p(0, 0, A), p(100, 0, A), p(50, 20, C)],
                kind: "quad",
                controls: [[50, 40]]
            },
            {
                tag: "three anchors make a spline",
                points: [p(0, 0, A), p(100, 0, A), p(100, 100, A)],
                kind: "cubic",
                controls: [[16.6667, 0, 83.3333, -16.6667], [116.6667, 16.6667, 100, 83.3333]]
            }
        ];
    }
    function test_selectionPath(data) {
        const overlay = createTemporaryObject(overlayComponent, testCase, {
            controlPoints: data.points
        });
        compare(overlay._pathElementKind, data.kind);
        const shape = overlay.children[0];
        const elements = shape.data[0].pathElements;
        compare(elements.length, data.kind === "cubic" ? 2 : 1);
        for (let i = 0; i < data.controls.length; ++i) {
            const c = data.controls[i];
            if (data.kind === "quad") {
                fuzzyCompare(elements[i].controlX, c[0], 1e-3);
                fuzzyCompare(elements[i].controlY, c[1], 1e-3);
            } else {
                fuzzyCompare(elements[i].control1X, c[0], 1e-3);
                fuzzyCompare(elements[i].control1Y, c[1], 1e-3);
                fuzzyCompare(elements[i].control2X, c[2], 1e-3);
                fuzzyCompare(elements[i].control2Y, c[3], 1e-3);
            }
        }
        // Moving a point rewrites the elements in place.
        const before = elements[0];
        const moved = data.points.slice();
        moved[1] = {
            id: moved[1].id,
            position: Qt.point(120, 0),
            type: moved[1].type,
            visible: true
        };
        overlay.controlPoints = moved;
        verify(shape.data[0].pathElements[0] === before);
    }
}
