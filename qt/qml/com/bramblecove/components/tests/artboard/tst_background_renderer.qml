import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as TestHelpers

// The background renderer's pixels over the real document, probed in a grab of the window:
// the fill and its padding around the 400x300 crop, the outer corner radius (also one far
// larger than the artboard), the drop shadow, the surround and the chrome strip.
TestCase {
    id: testCase
    name: "BackgroundRenderer"
    width: 700
    height: 620
    visible: true
    when: windowShown

    readonly property color fillColor: "#30c050"
    readonly property color surround: "#1c1c1c"

    Component {
        id: hostComponent
        Item {
            id: host
            // The exportable content: the artboard, origin at its top-left corner.
            readonly property rect bounds: {
                const a = testDocument.artboardRect;
                const chrome = EditorSession.chromeHeight;
                return a.width > 0 ? Qt.rect(a.x, a.y - chrome, a.width, a.height + chrome) : Qt.rect(0, 0, 400, 300);
            }
            readonly property alias renderer: renderer
            x: 20
            y: 20
            width: bounds.width
            height: bounds.height

            ArtboardBackgroundRenderer {
                id: renderer
                document: testDocument
                cropDimensions: testDocument.captureModel.nativeSelectionMask
                exportableBounds: host.bounds
            }
        }
    }

    function setDocument(name, value) {
        testDocument.commandStack.updateDocumentProperty(name, value);
        testDocument.commandStack.endDragSession();
    }

    function init() {
        EditorSession.currentDocument = testDocument;
        EditorSession.viewport.devicePixelRatio = 1.0;
        SettingsManager.exportTransparent = false;
        testDocument.captureModel.updateCurrentSelection(0, 0, 400, 300);
        setDocument("windowChrome", {
            indices: []
        });
        setDocument("backgroundFill", {
            type: 0,
            solidColor: fillColor.toString()
        });
        const a = testDocument.artboardRect;
        testDocument.commandStack.updateBackgroundBounds(Qt.rect(a.x, a.y, a.width, a.height), Qt.rect(-75, -75, 550, 450));
        testDocument.commandStack.endDragSession();
        setDocument("backgroundCornerRadius", 0);
        setDocument("cornerRadius", 0);
        setDocument("artboardShadow", {
            opacity: 0,
            angle: 90,
            blur: 0,
            distance: 0,
            color: "#000000"
        });
    }

    function cleanup() {
        setDocument("backgroundFill", {
            type: -1
        });
        testDocument.commandStack.clear();
    }

    function grab(host) {
        waitForRendering(host);
        return grabImage(testCase);
    }

    // Host pixels: the artboard is the crop grown by the default padding of 75 on every side,
    // so the crop spans 75..475 by 75..375 and the artboard 550 by 450.
    function pixelAt(image, x, y) {
        return image.pixel(20 + x, 20 + y);
    }

    function near(a, b, tolerance) {
        return Math.abs(a.r - b.r) <= tolerance && Math.abs(a.g - b.g) <= tolerance && Math.abs(a.b - b.b) <= tolerance;
    }

    function test_solidFillCoversThePadding() {
        const host = createTemporaryObject(hostComponent, testCase);
        compare(host.width, 550);
        compare(host.height, 450);
        const image = grab(host);
        for (const p of [[2, 2], [37, 225], [512, 225], [275, 37], [275, 412], [547, 447]])
            verify(Qt.colorEqual(pixelAt(image, p[0], p[1]), fillColor), "fill at " + p);
        verify(Qt.colorEqual(pixelAt(image, 600, 300), "white"), "nothing drawn beyond the artboard");
    }

    function test_outerRadiusCutsTheCorners_data() {
        return [
            {
                tag: "radius 60",
                radius: 60,
                inside: [[60, 60], [275, 2]]
            },
            {
                tag: "radius far beyond the artboard is held at half the shorter side",
                radius: 100000,
                inside: [[275, 2], [2, 225], [275, 225]]
            }
        ];
    }
    function test_outerRadiusCutsTheCorners(data) {
        setDocument("backgroundCornerRadius", data.radius);
        const host = createTemporaryObject(hostComponent, testCase);
        const image = grab(host);
        verify(Qt.colorEqual(pixelAt(image, 2, 2), surround), "the corner shows the surround");
        verify(Qt.colorEqual(pixelAt(image, 547, 447), surround));
        for (const p of data.inside)
            verify(Qt.colorEqual(pixelAt(image, p[0], p[1]), fillColor), "fill at " + p);
    }

    // The gradient cuts its own corners in the shader: a radius past half the artboard must not
    // leave the mask without an inside.
    function test_gradientKeepsItsInsideWithAHugeRadius() {
        setDocument("backgroundFill", {
            type: 1,
            presetIndex: 10,
            gradientGrain: 0,
            gradientColors: ["#ff0000", "#ff0000", "#0000ff", "#0000ff"]
        });
        setDocument("backgroundCornerRadius", 100000);
        const host = createTemporaryObject(hostComponent, testCase);
        compare(host.renderer.outerRadius, 225);
        const image = grab(host);
        verify(near(pixelAt(image, 275, 3), Qt.rgba(1, 0, 0, 1), 0.03), "top is the first stops: " + pixelAt(image, 275, 3));
        verify(near(pixelAt(image, 275, 446), Qt.rgba(0, 0, 1, 1), 0.03), "bottom the last: " + pixelAt(image, 275, 446));
        verify(Qt.colorEqual(pixelAt(image, 2, 2), surround), "corner cut");
    }

    function test_shadowFallsBelowTheCrop_data() {
        return [
            {
                tag: "straight down",
                angle: 90,
                dark: [[275, 385], [80, 200]],
                light: [[275, 410], [60, 200]]
            },
            {
                tag: "to the right",
                angle: 0,
                dark: [[485, 200]],
                light: [[500, 200], [275, 385]]
            }
        ];
    }
    function test_shadowFallsBelowTheCrop(data) {
        setDocument("artboardShadow", {
            opacity: 100,
            angle: data.angle,
            blur: 0,
            distance: 20,
            color: "#000000"
        });
        const host = createTemporaryObject(hostComponent, testCase);
        verify(host.renderer.shadowActive);
        const image = grab(host);
        for (const p of data.dark)
            verify(near(pixelAt(image, p[0], p[1]), Qt.rgba(0, 0, 0, 1), 0.05), "shadow at " + p + ": " + pixelAt(image, p[0], p[1]));
        for (const p of data.light)
            verify(Qt.colorEqual(pixelAt(image, p[0], p[1]), fillColor), "fill at " + p);
    }

    function test_shadowGeometryFollowsTheDocument() {
        setDocument("artboardShadow", {
            opacity: 35,
            angle: 90,
            blur: 90,
            distance: 15,
            color: "#000000"
        });
        setDocument("cornerRadius", 5000);
        const host = createTemporaryObject(hostComponent, testCase);
        const r = host.renderer;
        fuzzyCompare(r._shadowOffsetX, 0, 1e-9);
        fuzzyCompare(r._shadowOffsetY, 15, 1e-9);
        const shadow = TestHelpers.findNamed(r, "shadowRect");
        compare(shadow.opacity, 0.35);
        compare(Qt.rect(shadow.x, shadow.y, shadow.width, shadow.height), Qt.rect(75, 90, 400, 300));
        compare(r.cornerRadius, 150, "the crop radius is held at half the crop's shorter side");
    }

    function test_backgroundOffPaintsOnlyTheSurround_data() {
        return [
            {
                tag: "opaque export",
                transparent: false
            },
            {
                tag: "transparent export",
                transparent: true
            }
        ];
    }
    function test_backgroundOffPaintsOnlyTheSurround(data) {
        SettingsManager.exportTransparent = data.transparent;
        setDocument("backgroundFill", {
            type: -1
        });
        setDocument("artboardShadow", {
            opacity: 100,
            angle: 90,
            blur: 0,
            distance: 20,
            color: "#000000"
        });
        const host = createTemporaryObject(hostComponent, testCase);
        verify(!host.renderer.shadowActive);
        const image = grab(host);
        verify(Qt.colorEqual(pixelAt(image, 200, 150), data.transparent ? "white" : surround));
    }

    function test_chromeGrowsTheArtboardUpward_data() {
        return [
            {
                tag: "macOS at dpr 1",
                style: 0,
                dpr: 1,
                strip: 28
            },
            {
                tag: "Windows at dpr 2",
                style: 1,
                dpr: 2,
                strip: 64
            },
            {
                tag: "macOS at dpr 1.5",
                style: 0,
                dpr: 1.5,
                strip: 42
            },
            {
                tag: "any other style uses the macOS height",
                style: 4,
                dpr: 2,
                strip: 56
            }
        ];
    }
    function test_chromeGrowsTheArtboardUpward(data) {
        EditorSession.viewport.devicePixelRatio = data.dpr;
        setDocument("windowChrome", {
            indices: [data.style]
        });
        setDocument("artboardShadow", {
            opacity: 100,
            angle: 90,
            blur: 0,
            distance: 0,
            color: "#000000"
        });
        const host = createTemporaryObject(hostComponent, testCase);
        const r = host.renderer;
        compare(r._chromeHeight, data.strip);
        compare(r.artboard, Qt.rect(-75, -75 - data.strip, 550, 450 + data.strip));
        const shadow = TestHelpers.findNamed(r, "shadowRect");
        compare(Qt.rect(shadow.x, shadow.y, shadow.width, shadow.height), Qt.rect(75, 75, 400, 300 + data.strip));
    }

    // A wide artboard keeps its image layer at full resolution up to the GPU's limit.
    function test_imageLayerUsesTheTextureLimit() {
        const a = testDocument.artboardRect;
        testDocument.commandStack.updateBackgroundBounds(Qt.rect(a.x, a.y, a.width, a.height), Qt.rect(-1300, -75, 3000, 450));
        setDocument("backgroundFill", {
            type: 2,
            imageMode: 1,
            imageAssetId: ""
        });
        setDocument("backgroundCornerRadius", 24);
        const host = createTemporaryObject(hostComponent, testCase);
        const item = TestHelpers.findNamed(host.renderer, "imageItem");
        verify(item.visible);
        verify(item.layer.enabled);
        const limit = GPUInfo.maxTextureSize;
        const expectedWidth = Math.min(3000, limit);
        compare(item.layer.textureSize.width, expectedWidth);
        compare(item.layer.textureSize.height, Math.ceil(450 * expectedWidth / 3000));
        compare(TestHelpers.findNamed(host.renderer, "bgImage").source.toString(), "", "no asset, no image");
    }

    function test_dimmingFadesOnlyTheFill() {
        const host = createTemporaryObject(hostComponent, testCase);
        host.renderer.dimmed = true;
        const solid = TestHelpers.findNamed(host.renderer, "solidRect");
        tryCompare(solid, "opacity", 0.1);
        compare(TestHelpers.findNamed(host.renderer, "canvasRect").opacity, 1);
    }

    // The "Capture" gradient draws the capture's own four colours, whatever the fill stores;
    // other presets draw the stored colours.
    function test_capturePresetTakesThePalette() {
        setDocument("backgroundFill", {
            type: 1,
            presetIndex: 11,
            gradientColors: ["#ffffff", "#ffffff", "#ffffff", "#ffffff"]
        });
        const host = createTemporaryObject(hostComponent, testCase);
        tryVerify(() => testDocument.captureModel.harmonizedPalette.length === 4);
        const colors = host.renderer._activeColors;
        compare(colors.length, 4);
        for (let i = 0; i < 4; ++i)
            verify(Qt.colorEqual(colors[i], testDocument.captureModel.harmonizedPalette[i]));
        setDocument("backgroundFill", {
            type: 1,
            presetIndex: 3,
            gradientColors: ["#ffffff", "#000000", "#ffffff", "#000000"]
        });
        verify(Qt.colorEqual(host.renderer._activeColors[1], "#000000"));
        setDocument("backgroundFill", {
            type: 1,
            presetIndex: 40,
            gradientColors: []
        });
        compare(host.renderer.presetIndex, 11);
        setDocument("backgroundFill", {
            type: 1,
            presetIndex: -3,
            gradientColors: []
        });
        compare(host.renderer.presetIndex, 0);
        compare(host.renderer._activeColors, GradientPresets.colorsFor(0));
    }

    // The gradient shader on its own: the four-corner blend, its rotation about the centre,
    // values outside the presets drawing the "Capture" algorithm, and the grain's bound.
    Component {
        id: gradientComponent
        ShaderEffect {
            x: 20
            y: 20
            width: 200
            height: 200
            property vector2d size: Qt.vector2d(width, height)
            property real radius: 0
            property int preset: 10
            property int colorCount: 4
            property real scale: 1
            property real warp: 1
            property real grain: 0
            property real gradientRotation: 0
            property vector4d color0: Qt.vector4d(1, 0, 0, 1)
            property vector4d color1: Qt.vector4d(0, 1, 0, 1)
            property vector4d color2: Qt.vector4d(0, 0, 1, 1)
            property vector4d color3: Qt.vector4d(1, 1, 1, 1)
            property vector4d color4: Qt.vector4d(0, 0, 0, 1)
            property vector4d color5: Qt.vector4d(0, 0, 0, 1)
            vertexShader: "qrc:/shaders/ui/shaders/gradientnoise.vert.qsb"
            fragmentShader: "qrc:/shaders/ui/shaders/gradientnoise.frag.qsb"
        }
    }

    function test_gradientShaderCorners_data() {
        const red = Qt.rgba(1, 0, 0, 1), green = Qt.rgba(0, 1, 0, 1), blue = Qt.rgba(0, 0, 1, 1), white = Qt.rgba(1, 1, 1, 1);
        return [
            {
                tag: "mono blends the four corners",
                props: {},
                corners: [red, green, blue, white]
            },
            {
                tag: "a quarter turn turns the pattern",
                props: {
                    gradientRotation: 90
                },
                corners: [blue, red, white, green]
            },
            {
                tag: "the capture algorithm: stops 2 and 3 above 0 and 1",
                props: {
                    preset: 11,
                    warp: 0
                },
                corners: [blue, white, red, green]
            },
            {
                tag: "an index past the presets draws the capture algorithm",
                props: {
                    preset: 12,
                    warp: 0
                },
                corners: [blue, white, red, green]
            },
            {
                tag: "a negative index too",
                props: {
                    preset: -1,
                    warp: 0
                },
                corners: [blue, white, red, green]
            }
        ];
    }
    function test_gradientShaderCorners(data) {
        const effect = createTemporaryObject(gradientComponent, testCase, data.props);
        waitForRendering(effect);
        const image = grabImage(testCase);
        const probes = [[3, 3], [196, 3], [3, 196], [196, 196]];
        for (let i = 0; i < 4; ++i) {
            const p = image.pixel(20 + probes[i][0], 20 + probes[i][1]);
            verify(near(p, data.corners[i], 0.06), "corner " + i + ": " + p);
        }
    }

    function test_gradientShaderGrainIsBounded() {
        const effect = createTemporaryObject(gradientComponent, testCase, {
            grain: 0.08,
            color0: Qt.vector4d(0.5, 0.5, 0.5, 1),
            color1: Qt.vector4d(0.5, 0.5, 0.5, 1),
            color2: Qt.vector4d(0.5, 0.5, 0.5, 1),
            color3: Qt.vector4d(0.5, 0.5, 0.5, 1)
        });
        waitForRendering(effect);
        const image = grabImage(testCase);
        let varied = false;
        for (let x = 40; x < 200; x += 7) {
            const p = image.pixel(x, 100);
            verify(Math.abs(p.r - 0.5) <= 0.08 + 1 / 255, "grain within 0.08: " + p);
            if (Math.abs(p.r - 0.5) > 2 / 255)
                varied = true;
        }
        verify(varied, "grain shows");
    }

    // A picture of a gradient background with rounded corners and the default shadow.
    function test_screenshotOfAGradientBackground() {
        setDocument("backgroundFill", {
            type: 1,
            presetIndex: 2,
            gradientColors: []
        });
        setDocument("backgroundCornerRadius", 40);
        setDocument("cornerRadius", 16);
        setDocument("artboardShadow", {
            opacity: 35,
            angle: 90,
            blur: 90,
            distance: 15,
            color: "#000000"
        });
        const host = createTemporaryObject(hostComponent, testCase);
        const image = grab(host);
        image.save(screenshotDir + "/artboard-background-gradient.png");
        verify(!Qt.colorEqual(pixelAt(image, 275, 20), surround), "the gradient fills the padding");
        verify(Qt.colorEqual(pixelAt(image, 1, 1), surround), "the corner is cut");
    }
}
