import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// The compound option controls on their own: toggle group, size fields with the aspect lock,
// shadow sliders and dial, the gradient button's presets and custom editor, the image button
// and the remove badge. Each is driven by the real pointer and keyboard where the user would.
TestCase {
    id: testCase
    name: "OptionControls"
    width: 600
    height: 500
    visible: true
    when: windowShown

    property var document: null

    Component {
        id: toggleComponent
        ToolOptionToggleGroup {}
    }
    Component {
        id: dimensionComponent
        ToolOptionDimensionInput {}
    }
    Component {
        id: shadowComponent
        ToolOptionShadowControl {}
    }
    Component {
        id: dialComponent
        ToolOptionAngleDial {
            width: 22
            height: 22
        }
    }
    Component {
        id: gradientComponent
        ToolOptionGradientButton {
            x: 250
            y: 440
        }
    }
    Component {
        id: imageComponent
        ToolOptionImageButton {
            x: 250
            y: 440
        }
    }
    Component {
        id: badgeComponent
        RemoveBadge {
            x: 40
            y: 40
        }
    }

    SignalSpy {
        id: editedSpy
        signalName: "edited"
    }

    function init() {
        EditorSession.reset();
        EditorSession.aspectRatio = 0;
        document = testDocuments.create(320, 200);
        EditorSession.currentDocument = document;
        editedSpy.clear();
    }

    function cleanup() {
        EditorSession.aspectRatio = 0;
        EditorSession.currentDocument = null;
        testDocuments.release(document);
        document = null;
        wait(0);
    }

    function spyOn(item) {
        editedSpy.target = item;
        editedSpy.clear();
        return item;
    }

    function lastEdit() {
        return editedSpy.signalArguments[editedSpy.count - 1][0];
    }

    readonly property var alignment: [
        {
            label: "Left",
            icon: "icons/align_left.qml",
            group: "alignment"
        },
        {
            label: "Center",
            icon: "icons/align_center.qml",
            group: "alignment"
        },
        {
            label: "Right",
            icon: "icons/align_right.qml",
            group: "alignment"
        }
    ]
    readonly property var formatting: [
        {
            label: "Bold",
            icon: "icons/bold.qml"
        },
        {
            label: "Italic",
            icon: "icons/italic.qml"
        },
        {
            label: "Underline",
            icon: "icons/underline.qml"
        },
        {
            label: "Strikethrough",
            icon: "icons/strikethrough.qml"
        }
    ]
    readonly property var chrome: [
        {
            label: "macOS",
            icon: "icons/chrome_apple.qml",
            group: "chrome"
        },
        {
            label: "Windows",
            icon: "icons/chrome_windows.qml",
            group: "chrome"
        }
    ]
    readonly property var mixed: [
        {
            label: "A",
            group: "g"
        },
        {
            label: "B",
            group: "g"
        },
        {
            label: "C"
        }
    ]

    function test_toggleTap_data() {
        return [
            {
                tag: "other option of a group",
                options: alignment,
                current: [0],
                tap: 1,
                indices: [1]
            },
            {
                tag: "option that is on switches its group off",
                options: alignment,
                current: [1],
                tap: 1,
                indices: []
            },
            {
                tag: "independent options add",
                options: formatting,
                current: [0],
                tap: 1,
                indices: [0, 1]
            },
            {
                tag: "independent option off",
                options: formatting,
                current: [0, 1],
                tap: 0,
                indices: [1]
            },
            {
                tag: "chrome from none",
                options: chrome,
                current: [],
                tap: 1,
                indices: [1]
            },
            {
                tag: "chrome replaces",
                options: chrome,
                current: [0],
                tap: 1,
                indices: [1]
            },
            {
                tag: "other groups stay",
                options: mixed,
                current: [2, 0],
                tap: 1,
                indices: [2, 1]
            },
            {
                tag: "unknown index is carried first",
                options: formatting,
                current: [7],
                tap: 2,
                indices: [7, 2]
            },
            {
                tag: "JSON text that is no list",
                options: formatting,
                current: undefined,
                tap: 3,
                indices: [3]
            }
        ];
    }
    function test_toggleTap(data) {
        const toggle = spyOn(createTemporaryObject(toggleComponent, testCase, {
            options: data.options,
            currentValue: data.current === undefined ? [] : data.current
        }));
        mouseClick(Helpers.findNamed(toggle, "toggleButton" + data.tap));
        compare(editedSpy.count, 1);
        compare(Array.prototype.slice.call(lastEdit().indices), data.indices);
        const described = lastEdit().options;
        compare(described.length, data.options.length);
        compare(described[0].group, data.options[0].group || "");
        compare(described[0].icon, data.options[0].icon || "");
        // The control never writes its own selection: the same tap asks for the same again.
        mouseClick(Helpers.findNamed(toggle, "toggleButton" + data.tap));
        compare(Array.prototype.slice.call(editedSpy.signalArguments[1][0].indices), data.indices);
    }

    function test_toggleShowsTheSelection() {
        const toggle = createTemporaryObject(toggleComponent, testCase, {
            options: formatting,
            currentValue: [2, 0]
        });
        const selected = [0, 1, 2, 3].map(i => Helpers.findNamed(toggle, "toggleButton" + i).selected);
        compare(selected, [true, false, true, false]);
        compare(toggle.implicitHeight, Theme.s(22));
        const empty = createTemporaryObject(toggleComponent, testCase, {
            options: []
        });
        compare(empty.implicitWidth, 2 * Theme.spacing.xs);
    }

    function typeInto(field, text, key) {
        mouseClick(field);
        keyClick(Qt.Key_A, Qt.ControlModifier);
        for (const ch of text)
            keyClick(ch);
        keyClick(key === undefined ? Qt.Key_Return : key);
    }

    function test_dimensionCommit_data() {
        return [
            {
                tag: "width",
                field: "widthField",
                typed: "640",
                ratio: 0,
                sent: {
                    width: 640,
                    height: 300,
                    locked: false
                }
            },
            {
                tag: "zero commits one",
                field: "widthField",
                typed: "0",
                ratio: 0,
                sent: {
                    width: 1,
                    height: 300
                }
            },
            {
                tag: "above the maximum",
                field: "heightField",
                typed: "99999",
                ratio: 0,
                sent: {
                    width: 400,
                    height: 8192
                }
            },
            {
                tag: "decimal rounds",
                field: "widthField",
                typed: "12.5",
                ratio: 0,
                sent: {
                    width: 13,
                    height: 300
                }
            },
            {
                tag: "shown value sends nothing",
                field: "widthField",
                typed: "400",
                ratio: 0,
                sent: null
            },
            {
                tag: "locked width pairs the height",
                field: "widthField",
                typed: "301",
                ratio: 2,
                sent: {
                    width: 301,
                    height: 151,
                    locked: true
                }
            },
            {
                tag: "locked height pairs the width",
                field: "heightField",
                typed: "151",
                ratio: 2,
                sent: {
                    width: 302,
                    height: 151,
                    locked: true
                }
            },
            {
                tag: "locked ratio 4 may pair to 0",
                field: "widthField",
                typed: "1",
                ratio: 4,
                sent: {
                    width: 1,
                    height: 0,
                    locked: true
                }
            },
            {
                tag: "escape sends nothing",
                field: "widthField",
                typed: "50",
                ratio: 0,
                key: Qt.Key_Escape,
                sent: null,
                shown: "400"
            }
        ];
    }
    function test_dimensionCommit(data) {
        EditorSession.aspectRatio = data.ratio;
        const input = spyOn(createTemporaryObject(dimensionComponent, testCase, {
            value: JSON.stringify({
                x: 3,
                y: 4,
                width: 400,
                height: 300,
                locked: false,
                maxValue: 8192
            })
        }));
        const field = Helpers.findNamed(input, data.field);
        typeInto(field, data.typed, data.key);
        if (data.sent === null) {
            compare(editedSpy.count, 0);
        } else {
            verify(editedSpy.count >= 1);
            const sent = editedSpy.signalArguments[0][0];
            for (const key in data.sent)
                compare(sent[key], data.sent[key], key);
            compare(sent.x, 3);
            compare(sent.fromArrow, false);
            compare(sent.lockToggle, false);
        }
        if (data.shown !== undefined)
            compare(field.text, data.shown);
    }

    function test_dimensionArrowAndLock() {
        const input = spyOn(createTemporaryObject(dimensionComponent, testCase, {
            value: {
                x: 0,
                y: 0,
                width: 400,
                height: 300,
                maxValue: 401
            }
        }));
        const field = Helpers.findNamed(input, "widthField");
        mouseClick(field);
        keyClick(Qt.Key_Up);
        compare(editedSpy.count, 1);
        compare(lastEdit().width, 401);
        compare(lastEdit().fromArrow, true);
        input.value = {
            x: 0,
            y: 0,
            width: 401,
            height: 300,
            maxValue: 401
        };
        keyClick(Qt.Key_Up);
        compare(editedSpy.count, 1, "the maximum stops the step");
        keyClick(Qt.Key_Escape);

        // The square lock button takes its width from the height its row lays out, a polish
        // that may not have run yet (it is 0 wide until then).
        const lockButton = Helpers.findNamed(input, "lockButton");
        tryVerify(() => lockButton.width > 0 && lockButton.width === lockButton.height, 5000, "the lock button is laid out");
        mouseClick(lockButton);
        compare(lastEdit().lockToggle, true);
        compare(lastEdit().locked, true);
        compare(lastEdit().width, 401);
        compare(lastEdit().height, 300);
        EditorSession.aspectRatio = 4 / 3;
        mouseClick(lockButton);
        compare(lastEdit().locked, false);
    }

    function test_dimensionShowsTheChromeStripInTheHeight() {
        const input = createTemporaryObject(dimensionComponent, testCase, {
            value: JSON.stringify({
                width: 400,
                height: 500
            })
        });
        const field = Helpers.findNamed(input, "heightField");
        compare(field.text, "500");
        document.commandStack.updateDocumentProperty("windowChrome", {
            indices: [0],
            options: []
        });
        verify(EditorSession.chromeHeight > 0);
        compare(field.text, String(500 + EditorSession.chromeHeight));
        input.value = "not json";
        compare(field.text, "0");
        compare(Helpers.findNamed(input, "widthField").text, "0");
    }

    function test_shadowSliders_data() {
        const full = {
            opacity: 35,
            angle: 90,
            blur: 90,
            distance: 15,
            color: "#000000"
        };
        return [
            {
                tag: "empty map edits one field",
                value: {},
                slider: "opacitySlider",
                typed: "50",
                sent: {
                    opacity: 50
                },
                keys: 1
            },
            {
                tag: "opacity rounds",
                value: full,
                slider: "opacitySlider",
                typed: "12.5",
                sent: {
                    opacity: 13,
                    blur: 90
                },
                keys: 5
            },
            {
                tag: "blur keeps decimals",
                value: full,
                slider: "blurSlider",
                typed: "12.5",
                sent: {
                    blur: 12.5,
                    opacity: 35
                },
                keys: 5
            },
            {
                tag: "text that is no JSON edits the default",
                value: "{oops",
                slider: "blurSlider",
                typed: "40",
                sent: {
                    blur: 40,
                    distance: 15,
                    color: "#000000"
                },
                keys: 5
            }
        ];
    }
    function test_shadowSliders(data) {
        const control = spyOn(createTemporaryObject(shadowComponent, testCase, {
            value: data.value,
            height: Theme.s(22)
        }));
        // The owner hands every edit back, as the document does.
        control.edited.connect(v => control.value = v);
        compare(control.implicitWidth, 2 * Theme.s(110) + 2 * Theme.spacing.xs + control.height);
        compare(Helpers.findNamed(control, "opacitySlider").value, 35);
        compare(Helpers.findNamed(control, "blurSlider").value, 90);
        typeInto(Helpers.findNamed(Helpers.findNamed(control, data.slider), "valueField"), data.typed);
        compare(editedSpy.count, 1);
        const sent = editedSpy.signalArguments[0][0];
        compare(Object.keys(sent).length, data.keys);
        for (const key in data.sent)
            compare(sent[key], data.sent[key], key);
    }

    function test_dialPointer_data() {
        return [
            {
                tag: "centre",
                x: 11,
                y: 11,
                shift: false,
                degrees: 0,
                distance: 0
            },
            {
                tag: "right edge",
                x: 19,
                y: 11,
                shift: false,
                degrees: 0,
                distance: 100
            },
            {
                tag: "beyond the edge below",
                x: 11,
                y: 40,
                shift: false,
                degrees: 90,
                distance: 100
            },
            {
                tag: "shift snaps up",
                x: 12,
                y: 2,
                shift: true,
                degrees: -90
            },
            {
                tag: "shift past 22.5 rounds up",
                x: 11 + 4 * Math.cos(Math.PI / 7.9),
                y: 11 + 4 * Math.sin(Math.PI / 7.9),
                shift: true,
                degrees: 45
            },
            {
                tag: "shift below 22.5 rounds down",
                x: 11 + 4 * Math.cos(Math.PI / 8.1),
                y: 11 + 4 * Math.sin(Math.PI / 8.1),
                shift: true,
                degrees: 0
            },
            {
                tag: "shift near the left",
                x: 7,
                y: 12,
                shift: true,
                degrees: 180
            }
        ];
    }
    function test_dialPointer(data) {
        const dial = spyOn(createTemporaryObject(dialComponent, testCase));
        const value = dial._valueAt(data.x, data.y, data.shift);
        fuzzyCompare(value.degrees, data.degrees, 1e-6);
        if (data.distance !== undefined)
            fuzzyCompare(value.distance, data.distance, 1e-6);
    }

    function test_dialDragEndsItsDragSession() {
        const dial = spyOn(createTemporaryObject(dialComponent, testCase, {
            value: "bad json"
        }));
        const dot = Helpers.findNamed(dial, "dot");
        compare(dot.x + 3, 11, "90 degrees at distance 0 is the centre");
        mousePress(dial, 19, 11);
        mouseMove(dial, 11, 19);
        mouseRelease(dial, 11, 19);
        compare(editedSpy.count, 2);
        fuzzyCompare(lastEdit().degrees, 90, 1e-6);
        dial.value = {
            degrees: 0,
            distance: 100
        };
        compare(dot.x + 3, 19);
    }

    function openGradient(props) {
        const button = spyOn(createTemporaryObject(gradientComponent, testCase, props || {}));
        mouseClick(button);
        verify(button.popoverOpen);
        return button;
    }

    // A button's popover, opened by a click, holds the keyboard: Escape closes it.
    function test_escapeClosesTheButtonsPopover_data() {
        return [
            {
                tag: "gradient",
                component: gradientComponent,
                popover: "gradientPopover"
            },
            {
                tag: "image",
                component: imageComponent,
                popover: "imagePopover"
            }
        ];
    }
    function test_escapeClosesTheButtonsPopover(data) {
        const button = createTemporaryObject(data.component, testCase);
        mouseClick(button);
        const popover = Helpers.findNamed(button, data.popover);
        tryCompare(popover, "opened", true);
        tryVerify(() => popover.activeFocus);
        keyClick(Qt.Key_Escape);
        tryCompare(button, "popoverOpen", false);
        verify(!popover.visible);
    }

    function test_gradientOpensOnTheTabItsValuesMatch_data() {
        const three = GradientPresets.paramsFor(3);
        return [
            {
                tag: "preset values",
                props: {
                    preset: 3,
                    colors: three.colors
                },
                tab: 0
            },
            {
                tag: "upper-case colours still match",
                props: {
                    preset: 3,
                    colors: three.colors.map(c => c.toUpperCase())
                },
                tab: 0
            },
            {
                tag: "rotation within half a degree",
                props: {
                    preset: 3,
                    colors: three.colors,
                    gradientRotation: 0.4
                },
                tab: 0
            },
            {
                tag: "scale changed",
                props: {
                    preset: 3,
                    colors: three.colors,
                    scale: 1.01
                },
                tab: 1
            },
            {
                tag: "fewer colours",
                props: {
                    preset: 3,
                    colors: three.colors.slice(0, 3)
                },
                tab: 1
            },
            {
                tag: "capture without palette",
                props: {
                    preset: 11,
                    colors: GradientPresets.colorsFor(11)
                },
                tab: 0
            }
        ];
    }
    function test_gradientOpensOnTheTabItsValuesMatch(data) {
        const button = openGradient(data.props);
        compare(button.currentTab, data.tab);
        const swatch = findChild(Helpers.findNamed(button, "gradientPopover").contentItem, "swatch" + data.props.preset);
        if (swatch)
            compare(swatch.border.width, 2);
        button.popoverOpen = false;
    }

    function test_gradientSwatchAppliesItsBundle() {
        // Without a capture's palette the "Capture" swatch has its own colours.
        EditorSession.currentDocument = null;
        const button = openGradient();
        const finished = [];
        button.editingFinished.connect(() => finished.push(true));
        const swatch = findChild(Helpers.findNamed(button, "gradientPopover").contentItem, "swatch11");
        tryVerify(() => swatch.width > 0 && swatch.visible);
        mouseClick(swatch);
        compare(editedSpy.count, 1);
        compare(lastEdit().presetIndex, 11);
        compare(lastEdit().gradientColors, ["#1a1a2e", "#2a4a8a", "#8a5a9a", "#f0a090"]);
        compare(lastEdit().gradientGrain, 0.015);
        compare(finished.length, 1);
        verify(button.popoverOpen);
        EditorEvents.dismissPopupsRequested();
        verify(!button.popoverOpen);
    }

    // Once the capture's palette is known, the "Capture" swatch takes the capture's colours and
    // a click gives them to the background.
    function test_captureSwatchShowsAndAppliesTheCapturePalette() {
        const capture = document.captureModel;
        tryVerify(() => capture.harmonizedPalette.length === 4, 10000);
        const palette = Array.prototype.slice.call(capture.harmonizedPalette).map(c => String(c));
        verify(palette.join() !== GradientPresets.colorsFor(GradientPresets.harmonizedIndex).join());
        const button = openGradient();
        const swatch = findChild(Helpers.findNamed(button, "gradientPopover").contentItem, "swatch" + GradientPresets.harmonizedIndex);
        tryVerify(() => swatch.width > 0 && swatch.visible);
        compare(Array.prototype.slice.call(swatch.stops).map(c => String(c)), palette);
        mouseClick(swatch);
        compare(lastEdit().presetIndex, GradientPresets.harmonizedIndex);
        compare(lastEdit().gradientColors, palette);
        EditorEvents.dismissPopupsRequested();
    }

    function test_gradientAlgorithmSteps_data() {
        const forest = GradientPresets.colorsFor(5);
        return [
            {
                tag: "six colours cut to four",
                preset: 5,
                colors: forest,
                direction: 1,
                next: 6,
                sent: forest.slice(0, 4)
            },
            {
                tag: "four colours padded to six",
                preset: 4,
                colors: ["#111111", "#222222", "#333333", "#444444"],
                direction: 1,
                next: 5,
                sent: ["#111111", "#222222", "#333333", "#444444", "#444444", "#444444"]
            },
            {
                tag: "after Mono comes Dawn",
                preset: 10,
                colors: GradientPresets.colorsFor(10),
                direction: 1,
                next: 0,
                sent: GradientPresets.colorsFor(10)
            },
            {
                tag: "before Dawn comes Mono",
                preset: 0,
                colors: GradientPresets.colorsFor(0),
                direction: -1,
                next: 10,
                sent: GradientPresets.colorsFor(0)
            },
            {
                tag: "from Capture right is Ocean",
                preset: 11,
                colors: [],
                direction: 1,
                next: 1,
                sent: ["#888888", "#888888", "#888888", "#888888"]
            }
        ];
    }
    function test_gradientAlgorithmSteps(data) {
        const button = spyOn(createTemporaryObject(gradientComponent, testCase, {
            preset: data.preset,
            colors: data.colors
        }));
        button._customCyclePreset(data.direction);
        compare(lastEdit().presetIndex, data.next);
        compare(lastEdit().gradientColors, data.sent);
        compare(Object.keys(lastEdit()).length, 2);
    }

    function test_gradientStopColourThroughItsPopup() {
        const button = openGradient({
            preset: 2,
            colors: []
        });
        const finished = [];
        button.editingFinished.connect(() => finished.push(true));
        button.currentTab = 1;
        const slot = findChild(Helpers.findNamed(button, "gradientPopover").contentItem, "colorSlot1");
        tryVerify(() => slot.visible && slot.width > 0);
        mouseClick(slot);
        const popup = Helpers.findNamed(button, "stopColorPopup");
        tryCompare(popup, "opened", true);
        compare(findChild(popup.contentItem, "alphaSlider").visible, false);
        const hex = findChild(popup.contentItem, "hexInput");
        mouseClick(hex);
        keyClick(Qt.Key_A, Qt.ControlModifier);
        for (const ch of "ff8800")
            keyClick(ch);
        keyClick(Qt.Key_Return);
        // One stop of five: the others white while the list was empty.
        compare(lastEdit().gradientColors, ["#ffffff", "#ff8800", "#ffffff", "#ffffff", "#ffffff"]);
        compare(lastEdit().colorCount, 5);
        compare(finished.length, 1);
        button.popoverOpen = false;
        tryCompare(popup, "visible", false);
    }

    function test_gradientRandomizeStaysInItsRanges() {
        const button = spyOn(createTemporaryObject(gradientComponent, testCase));
        for (let i = 0; i < 40; ++i) {
            button._randomize();
            const sent = lastEdit();
            verify(sent.presetIndex >= 0 && sent.presetIndex <= 10);
            verify(sent.noiseScale >= 0.6 && sent.noiseScale <= 2.0);
            verify(sent.noiseIntensity >= 0 && sent.noiseIntensity <= 2.0);
            verify(sent.gradientGrain >= 0 && sent.gradientGrain <= 0.1);
            verify(Number.isInteger(sent.gradientRotation) && sent.gradientRotation < 360);
            compare(sent.gradientColors.length, 6);
            verify(sent.gradientColors.every(c => /^#[0-9a-f]{6}$/.test(c)), sent.gradientColors.join());
        }
        compare(button.currentTab, 1);
    }

    function test_imageImportAndRemoval() {
        const picture = Qt.resolvedUrl("../components/fixtures/bitmap64x32.png");
        const button = createTemporaryObject(imageComponent, testCase);
        const events = [];
        button.imageImported.connect(id => events.push("imported " + (id !== "")));
        button.imageModeEdited.connect(mode => events.push("mode " + mode));
        button.imageRemoved.connect(() => events.push("removed"));

        const assets = document.assetManager.assetCount;
        testMessages.ignoreCritical("\\[AssetManager\\] Cannot import asset: file does not exist: /no/such/picture\\.png$");
        button._importFile("file:///no/such/picture.png");
        compare(events, [], "a failed import reports nothing");
        // The picture is read off the interface thread: it is reported once it is in.
        button._importFile(picture);
        compare(events, []);
        tryCompare(document.assetManager, "assetCount", assets + 1);
        compare(events, ["imported true", "mode 1"]);
    }

    function test_imageTilesAndBadge() {
        const button = createTemporaryObject(imageComponent, testCase, {
            imageMode: 1,
            imageAssetId: ""
        });
        const modes = [];
        let removed = 0;
        button.imageModeEdited.connect(mode => modes.push(mode));
        button.imageRemoved.connect(() => ++removed);
        compare(String(Helpers.findNamed(button, "preview").source), button._blurUrl);
        mouseClick(button);
        const content = Helpers.findNamed(button, "imagePopover").contentItem;
        const tile = findChild(content, "imageTile");
        const blur = findChild(content, "blurTile");
        tryVerify(() => tile.visible && tile.width > 0);
        compare(tile.border.width, 2);
        mouseClick(blur);
        compare(modes, [0]);

        const imported = document.assetManager.importAsset(Qt.resolvedUrl("../components/fixtures/bitmap64x32.png"));
        tryVerify(() => document.assetManager.hasAsset(imported));
        button.imageAssetId = imported;
        button.imageMode = 0;
        compare(tile.border.width, 1);
        const badge = findChild(content, "removeBadge");
        verify(!badge.visible);
        mouseMove(tile, tile.width / 2, tile.height / 2);
        tryCompare(badge, "visible", true);
        mouseClick(tile, tile.width / 2, tile.height / 2);
        compare(modes, [0, 1], "an existing image is selected, not replaced");
        mouseClick(badge, badge.width / 2, badge.height / 2);
        compare(removed, 1);
        compare(modes, [0, 1, 0]);
        EditorEvents.dismissPopupsRequested();
        verify(!button.popoverOpen);
    }

    function test_removeBadgeSizes_data() {
        return [
            {
                tag: "default",
                size: undefined
            },
            {
                tag: "image popover",
                size: 16
            }
        ];
    }
    function test_removeBadgeSizes(data) {
        const badge = createTemporaryObject(badgeComponent, testCase, data.size === undefined ? {} : {
            badgeSize: Theme.s(data.size)
        });
        const size = data.size === undefined ? Theme.s(12) : Theme.s(data.size);
        compare(badge.width, size);
        compare(badge.radius, size / 2);
        const area = Helpers.findNamed(badge, "hitArea");
        compare(area.width, size + 2 * Theme.spacing.xxs);
        compare(badge.opacity, 0.8);
        let clicks = 0;
        badge.clicked.connect(() => ++clicks);
        // Just outside the circle, inside the enlarged hit area.
        mouseMove(badge, -Theme.spacing.xxs / 2, size / 2);
        tryCompare(badge, "opacity", 1.0);
        mouseClick(badge, -Theme.spacing.xxs / 2, size / 2);
        compare(clicks, 1);
    }
}
