import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as TestHelpers

// The artboard's rules as tables: the conversions around the chrome strip, the radius and
// size limits, the aspect and background constraints, snapping, and the proposals of the crop
// resize handles with their minimum, maximum and background limits and the size-limit toast.
TestCase {
    id: testCase
    name: "ArtboardRules"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: artboardComponent
        Artboard {
            dimensions: Qt.rect(100, 200, 400, 300)
            viewportWidth: 800
            viewportHeight: 600
        }
    }

    SignalSpy {
        id: toastSpy
        target: EditorEvents
        signalName: "toastRequested"
    }

    function init() {
        EditorSession.viewport.zoom = 1.0;
        EditorSession.viewport.pan = Qt.point(0, 0);
        EditorSession.viewport.devicePixelRatio = 1.0;
        EditorSession.aspectRatio = 0;
        SettingsManager.snapToEdges = true;
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
        toastSpy.clear();
    }

    function make(props) {
        return createTemporaryObject(artboardComponent, testCase, props || {});
    }

    function compareRect(actual, expected, message) {
        const tag = (message || "") + " got " + JSON.stringify([actual.x, actual.y, actual.width, actual.height]);
        fuzzyCompare(actual.x, expected[0], 1e-6, tag);
        fuzzyCompare(actual.y, expected[1], 1e-6, tag);
        fuzzyCompare(actual.width, expected[2], 1e-6, tag);
        fuzzyCompare(actual.height, expected[3], 1e-6, tag);
    }

    // The rectangle that the move of a handle by (dx, dy) canvas pixels reports through the
    // root's `signalName`: the handle's own move, as its drag would make it.
    function moveHandle(a, name, signalName, dx, dy, shift) {
        let reported = null;
        const take = r => reported = r;
        a[signalName].connect(take);
        TestHelpers.findNamed(a, name).dragMoved(dx, dy, shift);
        a[signalName].disconnect(take);
        verify(reported !== null, name + " reported nothing");
        return reported;
    }
    function sideName(handleType) {
        const S = EditorTypes.ResizeSource;
        return {
            [S.NorthWest]: "NorthWest",
            [S.North]: "North",
            [S.NorthEast]: "NorthEast",
            [S.East]: "East",
            [S.SouthEast]: "SouthEast",
            [S.South]: "South",
            [S.SouthWest]: "SouthWest",
            [S.West]: "West"
        }[handleType];
    }
    // The crop that a crop resize handle's move asks for.
    function cropResize(a, handleType, dx, dy) {
        return moveHandle(a, "handle" + sideName(handleType), "boundsDragged", dx, dy, false);
    }
    // The background that a background handle's move asks for.
    function backgroundResize(a, handleType, dx, dy, shift) {
        return moveHandle(a, "outerHandle" + sideName(handleType), "backgroundBoundsDragged", dx, dy, shift);
    }

    function test_chromeStrip_data() {
        return [
            {
                tag: "chrome off",
                chromeH: 0,
                effective: [100, 200, 400, 300],
                fromEffective: [0, 0, 50, 40]
            },
            {
                tag: "macOS strip at dpr 2",
                chromeH: 56,
                effective: [100, 144, 400, 356],
                fromEffective: [0, 56, 50, 0]
            },
            {
                tag: "thin strip",
                chromeH: 20,
                effective: [100, 180, 400, 320],
                fromEffective: [0, 20, 50, 20]
            }
        ];
    }
    function test_chromeStrip(data) {
        const a = make({
            chromeH: data.chromeH
        });
        compareRect(a.effectiveDimensions, data.effective);
        compareRect(a._fromEffectiveRect(Qt.rect(0, 0, 50, 40)), data.fromEffective);
        compareRect(a._fromEffectiveRect(a._toEffectiveRect(Qt.rect(3, 4, 5, 6))), [3, 4, 5, 6], "round trip");
    }

    function test_cornerRadiusClamp_data() {
        return [
            {
                tag: "larger than half the shorter side",
                crop: [0, 0, 300, 200],
                radius: 500,
                max: 100,
                inner: 100
            },
            {
                tag: "small crop rounds down",
                crop: [0, 0, 3, 5],
                radius: 500,
                max: 1,
                inner: 1
            },
            {
                tag: "fits",
                crop: [0, 0, 300, 200],
                radius: 24,
                max: 100,
                inner: 24
            }
        ];
    }
    function test_cornerRadiusClamp(data) {
        const a = make({
            dimensions: Qt.rect(data.crop[0], data.crop[1], data.crop[2], data.crop[3])
        });
        a.cornerRadius = data.radius;
        compare(a.maxCornerRadius, data.max);
        compare(a.innerCornerRadius, data.inner);
        compare(a.cornerRadius, data.radius, "the stored radius is not written back");
    }

    function test_sizeLimitFollowsTextureLimitAndDpr_data() {
        return [
            {
                tag: "dpr 1",
                dpr: 1
            },
            {
                tag: "dpr 2",
                dpr: 2
            },
            {
                tag: "dpr 3",
                dpr: 3
            },
            {
                tag: "dpr 0 counts as 1",
                dpr: 0
            }
        ];
    }
    function test_sizeLimitFollowsTextureLimitAndDpr(data) {
        EditorSession.viewport.devicePixelRatio = data.dpr;
        const a = make();
        const expected = Math.trunc(GPUInfo.maxTextureSize / (data.dpr > 0 ? data.dpr : 1));
        compare(a.maxWidth, expected);
        compare(a.maxHeight, expected);
    }

    function test_aspectConstraint_data() {
        return [
            {
                tag: "East, ratio 2",
                handle: EditorTypes.ResizeSource.East,
                ratio: 2,
                chromeH: 0,
                orig: [0, 0, 400, 300],
                proposal: [0, 0, 500, 300],
                expected: [0, 25, 500, 250]
            },
            {
                tag: "NorthWest wider",
                handle: EditorTypes.ResizeSource.NorthWest,
                ratio: 1,
                chromeH: 0,
                orig: [100, 100, 200, 200],
                proposal: [50, 80, 250, 220],
                expected: [50, 50, 250, 250]
            },
            {
                tag: "SouthEast exactly square",
                handle: EditorTypes.ResizeSource.SouthEast,
                ratio: 1,
                chromeH: 0,
                orig: [0, 0, 100, 100],
                proposal: [0, 0, 150, 150],
                expected: [0, 0, 150, 150]
            },
            {
                tag: "South with a chrome strip",
                handle: EditorTypes.ResizeSource.South,
                ratio: 1,
                chromeH: 20,
                orig: [0, 20, 100, 80],
                proposal: [0, 20, 100, 180],
                expected: [-50, 20, 200, 180]
            },
            {
                tag: "SouthWest taller keeps the top-right corner",
                handle: EditorTypes.ResizeSource.SouthWest,
                ratio: 1,
                chromeH: 0,
                orig: [100, 100, 100, 100],
                proposal: [80, 100, 120, 200],
                expected: [0, 100, 200, 200]
            },
            {
                tag: "NorthEast wider keeps the bottom-left corner",
                handle: EditorTypes.ResizeSource.NorthEast,
                ratio: 1,
                chromeH: 0,
                orig: [0, 100, 100, 100],
                proposal: [0, 90, 200, 110],
                expected: [0, 0, 200, 200]
            },
            {
                tag: "a move is not constrained",
                handle: -1,
                ratio: 1,
                chromeH: 0,
                orig: [0, 0, 100, 100],
                proposal: [5, 5, 300, 100],
                expected: [5, 5, 300, 100]
            }
        ];
    }
    function test_aspectConstraint(data) {
        const a = make({
            chromeH: data.chromeH
        });
        const r = a._constrainCropToAspect(Qt.rect(data.orig[0], data.orig[1], data.orig[2], data.orig[3]), Qt.rect(data.proposal[0], data.proposal[1], data.proposal[2], data.proposal[3]), data.handle, data.ratio);
        compareRect(r, data.expected);
    }

    // Proposals are given relative to the limit M (maxWidth) so that the table holds for any GPU.
    function test_backgroundConstraints_data() {
        return [
            {
                tag: "wider than the limit centres on the press",
                ratio: 0,
                orig: [0, 0, 1000, 800],
                proposal: function (M) {
                    return [-M, 0, M + 1100, 800];
                },
                expected: function (M) {
                    return [(1000 - M) / 2, 0, M, 800];
                },
                toast: false
            },
            {
                tag: "left edge inside the crop moves out to it",
                ratio: 0,
                orig: [0, 100, 600, 500],
                proposal: function (M) {
                    return [150, 100, 300, 500];
                },
                expected: function (M) {
                    return [100, 100, 400, 500];
                },
                toast: false
            },
            {
                tag: "a ratio caps both sides about the centre",
                ratio: 2,
                orig: [0, 0, 1000, 500],
                proposal: function (M) {
                    return [0, 0, M + 1000, 500];
                },
                expected: function (M) {
                    return [500 - M / 2, 250 - M / 4, M, M / 2];
                },
                toast: false
            },
            {
                tag: "at the limit it may not grow",
                ratio: 0,
                orig: function (M) {
                    return [0, 0, M, 800];
                },
                proposal: function (M) {
                    return [-50, 0, M + 100, 800];
                },
                expected: function (M) {
                    return [0, 0, M, 800];
                },
                toast: false
            },
            {
                tag: "at the limit it may shrink",
                ratio: 0,
                orig: function (M) {
                    return [0, 0, M, 800];
                },
                proposal: function (M) {
                    return [0, 0, M - 192, 800];
                },
                expected: function (M) {
                    return [0, 0, M - 192, 800];
                },
                toast: false
            },
            {
                tag: "both axes at the limit raise the toast",
                ratio: 0,
                orig: function (M) {
                    return [0, 0, M, M];
                },
                proposal: function (M) {
                    return [0, 0, M, M];
                },
                expected: function (M) {
                    return [0, 0, M, M];
                },
                toast: true
            }
        ];
    }
    function test_backgroundConstraints(data) {
        const a = make({
            dimensions: Qt.rect(100, 100, 400, 400)
        });
        EditorSession.aspectRatio = data.ratio;
        const M = a.maxWidth;
        const o = typeof data.orig === "function" ? data.orig(M) : data.orig;
        const p = data.proposal(M);
        const r = a._applyBackgroundConstraints(Qt.rect(o[0], o[1], o[2], o[3]), Qt.rect(p[0], p[1], p[2], p[3]));
        compareRect(r, data.expected(M));
        compare(toastSpy.count, data.toast ? 1 : 0);
        // The toast is raised once per gesture.
        a._applyBackgroundConstraints(Qt.rect(o[0], o[1], o[2], o[3]), Qt.rect(p[0], p[1], p[2], p[3]));
        compare(toastSpy.count, data.toast ? 1 : 0);
        if (data.toast) {
            compare(toastSpy.signalArguments[0][0], "Size Limit");
            compare(toastSpy.signalArguments[0][1], "Cannot exceed " + Math.round(M) + " pixels on width or height");
            compare(toastSpy.signalArguments[0][2], EditorTypes.ToastState.Warning);
            compare(toastSpy.signalArguments[0][3], 3000);
            compare(toastSpy.signalArguments[0][4], "maxArtboardSize");
        }
    }

    function test_snapping_data() {
        const S = EditorTypes.ResizeSource;
        return [
            {
                tag: "East snaps the right edge",
                zoom: 1,
                v: [0, 1920, 640],
                h: [],
                handle: S.East,
                bounds: [100, 0, 1815, 50],
                expected: [100, 0, 1820, 50],
                activeV: [1920],
                activeH: []
            },
            {
                tag: "the first guide in the list wins",
                zoom: 1,
                v: [100, 104],
                h: [],
                handle: S.West,
                bounds: [103, 0, 50, 50],
                expected: [100, 0, 53, 50],
                activeV: [100],
                activeH: []
            },
            {
                tag: "exactly the threshold away does not snap",
                zoom: 1,
                v: [108],
                h: [],
                handle: S.West,
                bounds: [100, 0, 50, 50],
                expected: [100, 0, 50, 50],
                activeV: [],
                activeH: []
            },
            {
                tag: "zoom 3 narrows the threshold to 2",
                zoom: 3,
                v: [102.5],
                h: [],
                handle: S.West,
                bounds: [100, 0, 50, 50],
                expected: [100, 0, 50, 50],
                activeV: [],
                activeH: []
            },
            {
                tag: "zoom 0.5 widens it to 16",
                zoom: 0.5,
                v: [115],
                h: [],
                handle: S.West,
                bounds: [100, 0, 50, 50],
                expected: [115, 0, 35, 50],
                activeV: [115],
                activeH: []
            },
            {
                tag: "move: left wins and the size stays",
                zoom: 1,
                v: [95, 153],
                h: [],
                handle: -1,
                bounds: [100, 0, 50, 50],
                expected: [95, 0, 50, 50],
                activeV: [95],
                activeH: []
            },
            {
                tag: "move: only the right edge near a guide",
                zoom: 1,
                v: [153],
                h: [],
                handle: -1,
                bounds: [100, 0, 50, 50],
                expected: [103, 0, 50, 50],
                activeV: [153],
                activeH: []
            },
            {
                tag: "move: both axes",
                zoom: 1,
                v: [98],
                h: [306],
                handle: -1,
                bounds: [100, 200, 50, 100],
                expected: [98, 206, 50, 100],
                activeV: [98],
                activeH: [306]
            },
            {
                tag: "NorthWest keeps the right and bottom edges",
                zoom: 1,
                v: [104],
                h: [0],
                handle: S.NorthWest,
                bounds: [100, 3, 50, 50],
                expected: [104, 0, 46, 53],
                activeV: [104],
                activeH: [0]
            },
            {
                tag: "NorthEast never snaps left or bottom",
                zoom: 1,
                v: [100],
                h: [50],
                handle: S.NorthEast,
                bounds: [100, 0, 50, 50],
                expected: [100, 0, 50, 50],
                activeV: [],
                activeH: []
            },
            {
                tag: "no handle snaps nothing",
                zoom: 1,
                v: [100],
                h: [0],
                handle: S.None,
                bounds: [101, 1, 50, 50],
                expected: [101, 1, 50, 50],
                activeV: [],
                activeH: []
            },
            {
                tag: "floating snaps nothing",
                zoom: 1,
                v: [100],
                h: [0],
                handle: S.Floating,
                bounds: [101, 1, 50, 50],
                expected: [101, 1, 50, 50],
                activeV: [],
                activeH: []
            },
            {
                tag: "switched off",
                zoom: 1,
                v: [100],
                h: [0],
                handle: -1,
                off: true,
                bounds: [101, 1, 50, 50],
                expected: [101, 1, 50, 50],
                activeV: [],
                activeH: []
            }
        ];
    }
    function test_snapping(data) {
        EditorSession.viewport.zoom = data.zoom;
        if (data.off)
            SettingsManager.snapToEdges = false;
        const a = make({
            snapGuides: {
                vertical: data.v,
                horizontal: data.h
            }
        });
        a.activeSnapGuides = {
            vertical: [1],
            horizontal: [2]
        };
        const b = data.bounds;
        const r = a.applySnapping(Qt.rect(b[0], b[1], b[2], b[3]), data.handle);
        compareRect(r, data.expected);
        compare(a.activeSnapGuides.vertical, data.activeV);
        compare(a.activeSnapGuides.horizontal, data.activeH);
    }

    function test_snapThreshold_data() {
        return [
            {
                tag: "1",
                zoom: 1,
                t: 8
            },
            {
                tag: "0.5",
                zoom: 0.5,
                t: 16
            },
            {
                tag: "3",
                zoom: 3,
                t: 2
            },
            {
                tag: "0.3",
                zoom: 0.3,
                t: 26
            }
        ];
    }
    function test_snapThreshold(data) {
        EditorSession.viewport.zoom = data.zoom;
        compare(make().snapThreshold, data.t);
    }

    function test_repositionSnapping_data() {
        return [
            {
                tag: "centre 5 right of the crop's",
                moving: [5, 0, 600, 500],
                expected: [0, 0, 600, 500],
                v: [300],
                h: [250]
            },
            {
                tag: "8 away does not snap",
                moving: [8, 0, 600, 500],
                expected: [8, 0, 600, 500],
                v: [],
                h: [250]
            }
        ];
    }
    function test_repositionSnapping(data) {
        const a = make();
        const m = data.moving;
        const r = a.applyRepositionSnapping(Qt.rect(m[0], m[1], m[2], m[3]), Qt.rect(100, 100, 400, 300));
        compareRect(r, data.expected);
        compare(a.activeSnapGuides.vertical, data.v);
        compare(a.activeSnapGuides.horizontal, data.h);
        a.clearActiveSnapGuides();
        compare(a.activeSnapGuides.vertical, []);
        compare(a.activeSnapGuides.horizontal, []);
    }

    // Proposals of the resize handles for a pointer movement since the press. Sizes relative to
    // the limit M are functions of it.
    function test_resizeProposal_data() {
        const S = EditorTypes.ResizeSource;
        return [
            {
                tag: "West past the right side keeps the right side",
                handle: S.West,
                ratio: 0,
                crop: [100, 100, 200, 150],
                d: [350, 0],
                expected: () => [298, 100, 2, 150],
                toasts: 0
            },
            {
                tag: "North past the bottom keeps the bottom",
                handle: S.North,
                ratio: 0,
                crop: [100, 100, 200, 150],
                d: [0, 400],
                expected: () => [100, 248, 200, 2],
                toasts: 0
            },
            {
                tag: "ratio 1 smaller than 2 on both axes anchors at the opposite corner",
                handle: S.NorthWest,
                ratio: 1,
                crop: [100, 100, 200, 200],
                d: [300, 300],
                expected: () => [298, 298, 2, 2],
                toasts: 0
            },
            {
                tag: "SouthEast past the width limit only clamps the width",
                handle: S.SouthEast,
                ratio: 0,
                crop: [0, 0, 400, 300],
                d: M => [M, 50],
                expected: M => [0, 0, M, 350],
                toasts: 0
            },
            {
                tag: "SouthEast past both limits clamps both and warns",
                handle: S.SouthEast,
                ratio: 0,
                crop: [0, 0, 400, 300],
                d: M => [M, M],
                expected: M => [0, 0, M, M],
                toasts: 1
            },
            {
                tag: "ratio 2 past the width limit",
                handle: S.East,
                ratio: 2,
                crop: [0, 0, 400, 200],
                d: M => [M, 0],
                expected: M => [0, -M / 4, M, M / 2],
                toasts: 0
            },
            {
                tag: "NorthWest with a ratio past the limit keeps right and bottom",
                handle: S.NorthWest,
                ratio: 1,
                crop: [0, 0, 400, 400],
                d: M => [-M, -M],
                expected: M => [400 - M, 400 - M, M, M],
                toasts: 1
            },
            {
                tag: "snapped before the ratio",
                handle: S.SouthEast,
                ratio: 1,
                guides: [395],
                crop: [0, 0, 300, 300],
                d: [92, 60],
                expected: () => [0, 0, 395, 395],
                toasts: 0
            }
        ];
    }
    function test_resizeProposal(data) {
        const c = data.crop;
        const a = make({
            dimensions: Qt.rect(c[0], c[1], c[2], c[3]),
            snapGuides: {
                vertical: data.guides || [],
                horizontal: []
            }
        });
        EditorSession.aspectRatio = data.ratio;
        const M = a.maxWidth;
        a.dragOriginalBounds = a.dimensions;
        const d = typeof data.d === "function" ? data.d(M) : data.d;
        compareRect(cropResize(a, data.handle, d[0], d[1]), data.expected(M));
        // Leaving and re-entering the limit within one drag warns no more than once.
        cropResize(a, data.handle, d[0], d[1]);
        compare(toastSpy.count, data.toasts);
    }

    // The background travels with the crop at a constant padding, so the crop may grow only by
    // what the padding leaves under the limit, and never past the background itself.
    function test_backgroundLimit_data() {
        const S = EditorTypes.ResizeSource;
        return [
            {
                tag: "no horizontal padding: East cannot widen",
                handle: S.East,
                ratio: 0,
                pad: 0,
                d: [30, 0],
                expected: [100, 100, 400, 300]
            },
            {
                tag: "a move within the padding widens",
                handle: S.East,
                ratio: 0,
                pad: 50,
                d: [30, 0],
                expected: [100, 100, 430, 300]
            },
            {
                tag: "a move past the padding keeps the width, the height still follows",
                handle: S.SouthEast,
                ratio: 0,
                pad: 50,
                d: [80, 20],
                expected: [100, 100, 400, 320]
            },
            {
                tag: "with a ratio the whole crop stays",
                handle: S.SouthEast,
                ratio: 4 / 3,
                pad: 50,
                d: [80, 60],
                expected: [100, 100, 400, 300]
            }
        ];
    }
    function test_backgroundLimit(data) {
        const a = make({
            dimensions: Qt.rect(100, 100, 400, 300),
            backgroundEnabled: true,
            backgroundDimensions: Qt.rect(100 - data.pad, 40, 400 + data.pad, 400)
        });
        EditorSession.aspectRatio = data.ratio;
        a.dragOriginalBounds = a.dimensions;
        compareRect(cropResize(a, data.handle, data.d[0], data.d[1]), data.expected);
        compare(toastSpy.count, 0);
    }

    function test_edgeFlagsFollowTheActiveHandle_data() {
        const S = EditorTypes.ResizeSource;
        return [
            {
                tag: "move",
                handle: -1,
                flags: [true, true, true, true]
            },
            {
                tag: "idle",
                handle: S.None,
                flags: [false, false, false, false]
            },
            {
                tag: "NorthEast",
                handle: S.NorthEast,
                flags: [false, true, true, false]
            },
            {
                tag: "SouthWest",
                handle: S.SouthWest,
                flags: [true, false, false, true]
            },
            {
                tag: "floating",
                handle: S.Floating,
                flags: [false, false, false, false]
            }
        ];
    }
    function test_edgeFlagsFollowTheActiveHandle(data) {
        const a = make();
        a.activeHandle = data.handle;
        compare([a.isLeftEdgeActive, a.isRightEdgeActive, a.isTopEdgeActive, a.isBottomEdgeActive], data.flags);
    }

    function test_hiddenWithoutArea() {
        const a = make({
            dimensions: Qt.rect(0, 0, 0, 100)
        });
        verify(!a.visible);
        a.dimensions = Qt.rect(0, 0, 10, 100);
        verify(a.visible);
    }

    function test_sizesKeepTheirScreenSize_data() {
        return [
            {
                tag: "zoom 1",
                zoom: 1
            },
            {
                tag: "zoom 2",
                zoom: 2
            },
            {
                tag: "zoom 0.25",
                zoom: 0.25
            }
        ];
    }
    function test_sizesKeepTheirScreenSize(data) {
        EditorSession.viewport.zoom = data.zoom;
        const a = make();
        fuzzyCompare(a.handleSize * data.zoom, Theme.s(8), 1e-9);
        fuzzyCompare(a.strokeWidth * data.zoom, 1, 1e-9);
        fuzzyCompare(a.cropHandleThickness * data.zoom, 8, 1e-9);
        const guideLines = TestHelpers.findNamed(a, "guideLines");
        fuzzyCompare(guideLines.hitWidth * data.zoom, 8, 1e-9);
    }

    // Crop guide lines: with the background off the four rise and fall together; with it on
    // they show only while the crop is dragged (or their own band is hovered).
    function test_guideLineOpacity_data() {
        const S = EditorTypes.ResizeSource;
        return [
            {
                tag: "background off, idle",
                background: false,
                tool: false,
                handle: S.None,
                shape: 0.15,
                line: 1
            },
            {
                tag: "background off, tool in use",
                background: false,
                tool: true,
                handle: S.None,
                shape: 0.8,
                line: 1
            },
            {
                tag: "background on, idle",
                background: true,
                tool: true,
                handle: S.None,
                shape: 1,
                line: 0
            },
            {
                tag: "background on, crop dragged",
                background: true,
                tool: true,
                handle: S.East,
                shape: 1,
                line: 0.25
            },
            {
                tag: "background on, crop moved",
                background: true,
                tool: true,
                handle: -1,
                shape: 1,
                line: 0.25
            },
            {
                tag: "background on without a width",
                background: true,
                emptyBackground: true,
                tool: false,
                handle: S.None,
                shape: 1,
                line: 0
            }
        ];
    }
    function test_guideLineOpacity(data) {
        if (data.tool)
            EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const a = make({
            backgroundEnabled: data.background,
            backgroundDimensions: data.background && !data.emptyBackground ? Qt.rect(50, 150, 500, 400) : Qt.rect(0, 0, 0, 0)
        });
        a.activeHandle = data.handle;
        const lines = TestHelpers.findNamed(a, "guideLines");
        tryCompare(lines, "opacity", data.shape);
        compare(lines.leftLineOpacity, data.line);
        compare(lines.bottomLineOpacity, data.line);
        compare(TestHelpers.findNamed(a, "bgGuideLines").visible, data.background && !data.emptyBackground);
    }

    // Edge handles give way where their hit areas would cover the corners.
    function test_edgeHandlesHideOnANarrowCrop() {
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const h = Theme.s(8);
        const a = make({
            dimensions: Qt.rect(0, 0, 20 * h, 2 * h)
        });
        for (const name of ["handleEast", "handleWest"])
            tryCompare(TestHelpers.findNamed(a, name), "opacity", 0);
        for (const name of ["handleNorth", "handleSouth", "handleNorthWest", "handleSouthEast"])
            tryCompare(TestHelpers.findNamed(a, name), "opacity", 1);
        // Another tool fades everything out.
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
        tryCompare(TestHelpers.findNamed(a, "handleNorth"), "visible", false);
        tryCompare(TestHelpers.findNamed(a, "nineGrid"), "visible", false);
    }

    // The outline's top corners are square under a window-chrome strip.
    function test_outlineCornersFollowTheChrome_data() {
        return [
            {
                tag: "no chrome",
                indices: [],
                top: 24
            },
            {
                tag: "chrome",
                indices: [0],
                top: 0
            }
        ];
    }
    function test_outlineCornersFollowTheChrome(data) {
        const stack = testDocument.commandStack;
        stack.updateDocumentProperty("cornerRadius", 24);
        stack.updateDocumentProperty("windowChrome", {
            indices: data.indices
        });
        EditorSession.currentDocument = testDocument;
        const a = make();
        const area = TestHelpers.findNamed(a, "artboardArea");
        compare(area.topLeftRadius, data.top);
        compare(area.topRightRadius, data.top);
        compare(area.bottomLeftRadius, 24);
        compare(area.bottomRightRadius, 24);
        EditorSession.currentDocument = null;
        stack.undo();
        stack.undo();
        stack.clear();
    }

    // A size typed in the tool options: the export rect grows or shrinks about its centre, the
    // padding absorbs a shrink first, arrow steps move by whole snap units, and a re-commit of
    // the shown size sends nothing. Rects are [x, y, width, height]; null means not sent.
    function test_dimensionEdit_data() {
        const bg = [0, 0, 1000, 600];
        return [
            {
                tag: "wider background keeps the padding",
                start: [100, 100, 800, 400],
                background: bg,
                request: {
                    width: 1200,
                    height: 600
                },
                crop: [0, 100, 1000, 400],
                outer: [-100, 0, 1200, 600]
            },
            {
                tag: "padding absorbs a shrink",
                start: [100, 100, 800, 400],
                background: bg,
                request: {
                    width: 900,
                    height: 600
                },
                crop: [100, 100, 800, 400],
                outer: [50, 0, 900, 600]
            },
            {
                tag: "shrink past the padding reaches the crop",
                start: [100, 100, 800, 400],
                background: bg,
                request: {
                    width: 700,
                    height: 600
                },
                crop: [150, 100, 700, 400],
                outer: [150, 0, 700, 600]
            },
            {
                tag: "minimum is two pixels plus the padding",
                start: [100, 100, 800, 400],
                background: bg,
                request: {
                    width: 1,
                    height: 600
                },
                crop: [399, 100, 202, 400],
                outer: [399, 0, 202, 600]
            },
            {
                tag: "re-commit of the shown size",
                start: [100, 100, 800, 400],
                background: bg,
                request: {
                    width: 1000,
                    height: 600
                },
                crop: null,
                outer: null
            },
            {
                tag: "chrome strip counts in the height",
                start: [100, 100, 800, 400],
                chromeH: 56,
                request: {
                    width: 800,
                    height: 556
                },
                crop: [100, 50, 800, 500],
                outer: null
            },
            {
                tag: "arrow step moves by a snap unit",
                start: [100, 100, 1000, 400],
                request: {
                    width: 1001,
                    height: 400,
                    fromArrow: true
                },
                crop: [99, 100, 1002, 400],
                outer: null
            },
            {
                tag: "arrow step down",
                start: [100, 100, 1000, 400],
                request: {
                    width: 999,
                    height: 400,
                    fromArrow: true
                },
                crop: [101, 100, 998, 400],
                outer: null
            },
            {
                tag: "typed odd size is exact",
                start: [100, 100, 1000, 400],
                request: {
                    width: 1001,
                    height: 400
                },
                crop: [99.5, 100, 1001, 400],
                outer: null
            }
        ];
    }
    function test_dimensionEdit(data) {
        const props = {
            dimensions: Qt.rect(data.start[0], data.start[1], data.start[2], data.start[3])
        };
        if (data.background) {
            props.backgroundEnabled = true;
            props.backgroundDimensions = Qt.rect(data.background[0], data.background[1], data.background[2], data.background[3]);
        }
        if (data.chromeH)
            props.chromeH = data.chromeH;
        const a = make(props);
        const crops = [];
        const outers = [];
        a.boundsDragged.connect(r => crops.push(r));
        a.backgroundBoundsDragged.connect(r => outers.push(r));
        EditorEvents.artboardRectEditRequested(data.request);
        if (data.crop === null)
            compare(crops.length, 0);
        else
            compareRect(crops[0], data.crop, "crop");
        if (data.outer === null)
            compare(outers.length, 0);
        else
            compareRect(outers[0], data.outer, "background");
    }

    function test_dimensionEditBeyondTheMaximumKeepsTheRatio() {
        const a = make({
            dimensions: Qt.rect(0, 0, 1000, 500)
        });
        EditorSession.aspectRatio = 2;
        const crops = [];
        a.boundsDragged.connect(r => crops.push(r));
        EditorEvents.artboardRectEditRequested({
            width: a.maxWidth * 2,
            height: a.maxWidth,
            locked: true
        });
        compare(crops.length, 1);
        fuzzyCompare(crops[0].width, a.maxWidth, 1e-6);
        fuzzyCompare(crops[0].height, a.maxWidth / 2, 1e-6);
    }

    // An arrow step rounds to a snap unit, yet never takes the artboard past the graphics limit
    // nor the crop under its two pixels.
    function test_arrowStepStaysWithinTheLimits_data() {
        return [
            {
                tag: "up from one below the maximum",
                nearMaximum: true,
                step: 1
            },
            {
                tag: "down from one above the minimum",
                nearMaximum: false,
                step: -1
            }
        ];
    }
    function test_arrowStepStaysWithinTheLimits(data) {
        const a = make({
            dimensions: Qt.rect(0, 0, 100, 400)
        });
        const limit = data.nearMaximum ? a.maxWidth : 2;
        a.dimensions = Qt.rect(0, 0, limit - data.step, 400);
        const crops = [];
        a.boundsDragged.connect(r => crops.push(r));
        EditorEvents.artboardRectEditRequested({
            width: limit,
            height: 400,
            fromArrow: true
        });
        compare(crops.length, 1);
        fuzzyCompare(crops[0].width, limit, 1e-6);
    }

    function test_lockToggleSetsTheRatioAndChangesNothing() {
        const a = make({
            dimensions: Qt.rect(0, 0, 1600, 900)
        });
        const crops = [];
        a.boundsDragged.connect(r => crops.push(r));
        EditorEvents.artboardRectEditRequested({
            width: 5,
            height: 5,
            locked: true,
            lockToggle: true
        });
        fuzzyCompare(EditorSession.aspectRatio, 1600 / 900, 1e-9);
        EditorEvents.artboardRectEditRequested({
            width: 1600,
            height: 900,
            locked: false,
            lockToggle: true
        });
        compare(EditorSession.aspectRatio, 0);
        compare(crops.length, 0);
    }

    // Corner-radius knobs: the drag along the inward diagonal sets the radius, clamped to half
    // the shorter side; Shift links the other radius at 1.4.
    function test_cornerRadiusDrag_data() {
        return [
            {
                tag: "inward along the diagonal",
                knob: "innerRadiusHandle0",
                radius: 20,
                dx: 10,
                dy: 10,
                expected: 34
            },
            {
                tag: "across the diagonal counts nothing",
                knob: "innerRadiusHandle0",
                radius: 20,
                dx: 10,
                dy: -10,
                expected: 20
            },
            {
                tag: "past the corner stops at 0",
                knob: "innerRadiusHandle2",
                radius: 20,
                dx: 300,
                dy: 300,
                expected: 0
            },
            {
                tag: "far inwards stops at half the shorter side",
                knob: "innerRadiusHandle2",
                radius: 20,
                dx: -900,
                dy: -900,
                expected: 150
            },
            {
                tag: "outer knob",
                knob: "outerRadiusHandle1",
                radius: 10,
                dx: -7.0710678,
                dy: 7.0710678,
                expected: 20,
                background: true
            }
        ];
    }
    function test_cornerRadiusDrag(data) {
        const props = {
            dimensions: Qt.rect(100, 200, 400, 300)
        };
        if (data.background) {
            props.backgroundEnabled = true;
            props.backgroundDimensions = Qt.rect(50, 150, 500, 400);
        }
        const a = make(props);
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const knob = TestHelpers.findNamed(a, data.knob);
        verify(knob.visible);
        a._cornerRadiusOriginal = data.radius;
        compare(knob.radiusForDrag(data.dx, data.dy), data.expected);
    }

    function test_cornerRadiusLink_data() {
        return [
            {
                tag: "inner links the outer",
                knob: "innerRadiusHandle0",
                radius: 25,
                linked: 35
            },
            {
                tag: "outer links the inner",
                knob: "outerRadiusHandle0",
                radius: 25,
                linked: 18
            }
        ];
    }
    function test_cornerRadiusLink(data) {
        const a = make({
            dimensions: Qt.rect(100, 200, 400, 300),
            backgroundEnabled: true,
            backgroundDimensions: Qt.rect(50, 150, 500, 400)
        });
        compare(TestHelpers.findNamed(a, data.knob).linkedRadius(data.radius), data.linked);
    }

    function test_cornerRadiusKnobsShown_data() {
        return [
            {
                tag: "crop only",
                chromeH: 0,
                background: false,
                crop: 400,
                shown: [1, 1, 1, 1, 0, 0, 0, 0]
            },
            {
                tag: "chrome owns the top corners",
                chromeH: 28,
                background: true,
                crop: 400,
                shown: [0, 0, 1, 1, 1, 1, 1, 1]
            },
            {
                tag: "tiny crop hides the inner knobs",
                chromeH: 0,
                background: true,
                crop: 30,
                shown: [0, 0, 0, 0, 1, 1, 1, 1]
            }
        ];
    }
    function test_cornerRadiusKnobsShown(data) {
        const a = make({
            dimensions: Qt.rect(100, 200, data.crop, data.crop),
            chromeH: data.chromeH,
            backgroundEnabled: data.background,
            backgroundDimensions: Qt.rect(0, 0, 800, 600)
        });
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const names = [0, 1, 2, 3].map(i => "innerRadiusHandle" + i).concat([0, 1, 2, 3].map(i => "outerRadiusHandle" + i));
        compare(names.map(n => TestHelpers.findNamed(a, n).visible ? 1 : 0), data.shown);
        const knob = TestHelpers.findNamed(a, "innerRadiusHandle3");
        // At radius 0 the knob's centre is 1.5 handle sizes in from its corner.
        if (knob.visible) {
            fuzzyCompare(knob.x + knob.width / 2, 1.5 * a.handleSize, 1e-6);
            fuzzyCompare(knob.y + knob.height / 2, data.crop - 1.5 * a.handleSize, 1e-6);
        }
    }

    // A real drag of a knob: updates on every move, one drag session ended on release, and
    // the rest of the artboard's controls hidden meanwhile.
    function test_cornerRadiusKnobDrag() {
        const a = make({
            dimensions: Qt.rect(100, 200, 400, 300)
        });
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const knob = TestHelpers.findNamed(a, "innerRadiusHandle0");
        const updates = [];
        const record = (name, value) => updates.push([name, value]);
        EditorEvents.documentPropertyUpdateRequested.connect(record);
        mousePress(knob, knob.width / 2, knob.height / 2);
        verify(a._cornerRadiusDragging);
        compare(a._artboardUIActive, false);
        mouseMove(knob, knob.width / 2 + 10, knob.height / 2 + 10);
        mouseRelease(knob, knob.width / 2 + 10, knob.height / 2 + 10);
        EditorEvents.documentPropertyUpdateRequested.disconnect(record);
        verify(!a._cornerRadiusDragging);
        verify(updates.length >= 1);
        compare(updates[updates.length - 1], ["cornerRadius", 14]);
    }

    // Background handles: about the centre by default, at a fixed anchor with Shift, at the
    // locked ratio when one is set. Rects are [x, y, width, height] in effective space.
    function test_backgroundResize_data() {
        const S = EditorTypes.ResizeSource;
        const bg = [0, 0, 1000, 600];
        return [
            {
                tag: "east grows every side",
                handle: S.East,
                dx: 50,
                dy: 0,
                ratio: 0,
                shift: false,
                bg: bg,
                result: [-50, -50, 1100, 700]
            },
            {
                tag: "north-east wider move",
                handle: S.NorthEast,
                dx: 30,
                dy: -10,
                ratio: 0,
                shift: false,
                bg: bg,
                result: [-30, -30, 1060, 660]
            },
            {
                tag: "north-east tie takes dy",
                handle: S.NorthEast,
                dx: 10,
                dy: -10,
                ratio: 0,
                shift: false,
                bg: bg,
                result: [-10, -10, 1020, 620]
            },
            {
                tag: "inward stops at the crop",
                handle: S.NorthEast,
                dx: -400,
                dy: 5,
                ratio: 0,
                shift: false,
                bg: bg,
                result: [100, 100, 800, 400]
            },
            {
                tag: "shift keeps the left edge",
                handle: S.East,
                dx: 50,
                dy: 0,
                ratio: 0,
                shift: true,
                bg: bg,
                result: [0, 0, 1050, 600]
            },
            {
                tag: "ratio about the centre",
                handle: S.East,
                dx: 100,
                dy: 0,
                ratio: 2,
                shift: false,
                bg: [0, 0, 1000, 500],
                result: [-50, -25, 1100, 550]
            },
            {
                tag: "ratio with shift keeps the top-left",
                handle: S.East,
                dx: 100,
                dy: 0,
                ratio: 2,
                shift: true,
                bg: [0, 0, 1000, 500],
                result: [0, 0, 1100, 550]
            },
            {
                tag: "ratio from a corner",
                handle: S.SouthEast,
                dx: 100,
                dy: 0,
                ratio: 2,
                shift: false,
                bg: [0, 0, 1000, 500],
                result: [-50, -25, 1100, 550]
            }
        ];
    }
    function test_backgroundResize(data) {
        const a = make({
            dimensions: Qt.rect(100, 100, 800, 400),
            backgroundEnabled: true,
            backgroundDimensions: Qt.rect(data.bg[0], data.bg[1], data.bg[2], data.bg[3])
        });
        EditorSession.aspectRatio = data.ratio;
        a.outerDragOriginalBounds = a.backgroundDimensions;
        compareRect(backgroundResize(a, data.handle, data.dx, data.dy, data.shift), data.result);
    }

    function test_backgroundHandlesDragAndHide() {
        const a = make({
            dimensions: Qt.rect(100, 100, 300, 200),
            backgroundEnabled: true,
            backgroundDimensions: Qt.rect(50, 50, 400, 300)
        });
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const east = TestHelpers.findNamed(a, "outerHandleEast");
        tryCompare(east, "opacity", 1);
        const started = [];
        const dragged = [];
        const ended = [];
        a.backgroundBoundsStarted.connect(r => started.push(r));
        a.backgroundBoundsDragged.connect(r => dragged.push(r));
        a.backgroundBoundsEnded.connect(r => ended.push(r));
        mousePress(east, east.width / 2, east.height / 2);
        mouseMove(east, east.width / 2 + 20, east.height / 2);
        mouseRelease(east, east.width / 2 + 20, east.height / 2);
        compare(started.length, 1);
        verify(dragged.length >= 1);
        compareRect(dragged[dragged.length - 1], [30, 30, 440, 340]);
        compare(ended.length, 1);
        compare(a.outerActiveHandle, EditorTypes.ResizeSource.None);

        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
        verify(!TestHelpers.findNamed(a, "outerArtboardBorder").visible);
        verify(!east.visible);
    }

    // The grip below the background slides it under the crop by the pointer's movement in
    // canvas pixels, snaps the two centres together within the threshold (with one line per
    // snapped axis while dragging) and keeps the crop covered.
    function test_repositionGrip_data() {
        return [
            {
                tag: "zoom 1",
                zoom: 1,
                snap: false,
                move: [30, -12],
                expected: [70, 38, 400, 300],
                lines: 0
            },
            {
                tag: "zoom 2",
                zoom: 2,
                snap: false,
                move: [30, -12],
                expected: [55, 44, 400, 300],
                lines: 0
            },
            {
                tag: "centres snap",
                zoom: 1,
                snap: true,
                move: [7, 2],
                expected: [50, 50, 400, 300],
                lines: 2
            },
            {
                tag: "no snapping when off",
                zoom: 1,
                snap: false,
                move: [7, 2],
                expected: [47, 52, 400, 300],
                lines: 0
            },
            {
                tag: "the crop stays covered",
                zoom: 1,
                snap: false,
                move: [140, -90],
                expected: [100, 0, 400, 300],
                lines: 0
            }
        ];
    }
    function test_repositionGrip(data) {
        EditorSession.viewport.zoom = data.zoom;
        SettingsManager.snapToEdges = data.snap;
        const a = make({
            dimensions: Qt.rect(100, 100, 300, 200),
            backgroundEnabled: true,
            backgroundDimensions: Qt.rect(40, 50, 400, 300)
        });
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const grip = TestHelpers.findNamed(a, "repositionHandle");
        tryCompare(grip, "opacity", 1);
        verify(grip.visible);
        // Centred below the background's bottom edge.
        fuzzyCompare(grip.x + grip.width / 2, 40 - 100 + 200, 1e-6);
        fuzzyCompare(grip.y, 50 - 100 + 300 + 0.75 * a.handleSize, 1e-6);
        const started = [];
        const dragged = [];
        const ended = [];
        a.backgroundBoundsStarted.connect(r => started.push(r));
        a.backgroundBoundsDragged.connect(r => dragged.push(r));
        a.backgroundBoundsEnded.connect(r => ended.push(r));
        const cx = grip.width / 2;
        const cy = grip.height / 2;
        mousePress(grip, cx, cy);
        mouseMove(grip, cx + data.move[0] / 2, cy + data.move[1] / 2);
        mouseMove(grip, cx + data.move[0], cy + data.move[1]);
        compare(started.length, 1);
        compareRect(started[0], [40, 50, 400, 300]);
        compareRect(dragged[dragged.length - 1], data.expected);
        const lines = TestHelpers.findNamed(a, "repositionSnapLines");
        compare(lines.visible, data.lines > 0);
        if (data.lines > 0)
            compare(a.activeSnapGuides.vertical.length + a.activeSnapGuides.horizontal.length, data.lines);
        mouseRelease(grip, cx + data.move[0], cy + data.move[1]);
        compare(ended.length, 1);
        verify(!lines.visible);
        compare(a.activeSnapGuides.vertical.length, 0);
        compare(a.outerActiveHandle, EditorTypes.ResizeSource.None);
    }

    function test_repositionGripPressAndReleaseDragsNothing() {
        const a = make({
            dimensions: Qt.rect(100, 100, 300, 200),
            backgroundEnabled: true,
            backgroundDimensions: Qt.rect(40, 50, 400, 300)
        });
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const grip = TestHelpers.findNamed(a, "repositionHandle");
        tryCompare(grip, "opacity", 1);
        const events = [];
        a.backgroundBoundsStarted.connect(r => events.push("started"));
        a.backgroundBoundsDragged.connect(r => events.push("dragged"));
        a.backgroundBoundsEnded.connect(r => events.push("ended"));
        mouseMove(grip, grip.width / 2 + 5, grip.height / 2);
        mousePress(grip, grip.width / 2, grip.height / 2);
        mouseRelease(grip, grip.width / 2, grip.height / 2);
        compare(events, ["started", "ended"]);
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
        verify(!grip.visible);
    }
}
