import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// The tool bar picked with the mouse (buttons, tiles and group menus) and the editor's utility
// bar (export choices, copy to the clipboard at the chosen scale and resolution, file names),
// with pictures of both bars in both themes.
TestCase {
    id: testCase
    name: "ToolBars"
    width: 900
    height: 520
    visible: true
    when: windowShown

    property var doc: null

    Component {
        id: toolBarComponent
        ToolBar {}
    }

    // What the editor's canvas hands the bar: the item that every export renders.
    Component {
        id: canvasComponent
        Item {
            property alias exportableContent: content
            width: 120
            height: 80
            Rectangle {
                id: content
                width: 120
                height: 80
                color: "#3a6ea5"
                Rectangle {
                    x: 10
                    y: 10
                    width: 40
                    height: 30
                    color: "#f4d35e"
                }
            }
        }
    }

    Component {
        id: editorWindowComponent
        QtObject {
            property var document: null
            property var pinned: []
            // Answers whether a pinned window is shown, as the editor does.
            function createPinnedWindow(path, width, height) {
                pinned = pinned.concat([
                    {
                        path: path,
                        width: width,
                        height: height
                    }
                ]);
                return true;
            }
        }
    }

    Component {
        id: utilityBarComponent
        EditorUtilityBar {}
    }

    Component {
        id: plainUtilityBarComponent
        UtilityBar {}
    }

    SignalSpy {
        id: exportCompleted
        target: ExportManager
        signalName: "exportCompleted"
    }

    function init() {
        Theme.setThemeMode("dark");
        EditorSession.currentDocument = null;
        EditorSession.reset();
        AnnotationToolManager.reset();
        doc = testDocuments.create();
        doc.title = "Meeting 10:30 a/b";
        EditorSession.currentDocument = doc;
        EditorEvents.exportScaleChangeRequested(1.0);
        EditorEvents.exportDpiChangeRequested(2.0);
        EditorEvents.exportFormatChangeRequested("PNG");
        exportCompleted.clear();
        AnalyticsService.clear();
        wait(0);
    }

    function cleanup() {
        Theme.setThemeMode("dark");
        EditorSession.currentDocument = null;
        EditorSession.reset();
    }

    function makeToolBar() {
        const bar = createTemporaryObject(toolBarComponent, testCase, {
            y: 300
        });
        bar.x = (testCase.width - bar.width) / 2;
        waitForRendering(bar);
        return bar;
    }

    function named(root, name) {
        const item = Helpers.findNamed(root, name);
        verify(item, name + " not found");
        return item;
    }

    // A click on the right end of a group button is a click on its caret.
    function clickCaret(button) {
        mouseClick(button, button.width - 3, button.height / 2);
    }

    function test_clickingEachToolSetsTheSessionTool_data() {
        return [
            {
                tag: "pen",
                button: "penButton",
                tool: EditorTypes.ToolType.Pen
            },
            {
                tag: "highlighter",
                button: "highlighterButton",
                tool: EditorTypes.ToolType.Highlight
            },
            {
                tag: "shapes",
                button: "shapesButton",
                tool: EditorTypes.ToolType.Arrow
            },
            {
                tag: "text",
                button: "textToolsButton",
                tool: EditorTypes.ToolType.Text
            },
            {
                tag: "spotlight",
                button: "spotlightButton",
                tool: EditorTypes.ToolType.Spotlight
            },
            {
                tag: "redact",
                button: "redactButton",
                tool: EditorTypes.ToolType.Redact
            },
            {
                tag: "counter",
                button: "counterButton",
                tool: EditorTypes.ToolType.Counter
            },
            {
                tag: "artboard",
                button: "artboardButton",
                tool: EditorTypes.ToolType.Artboard,
                withoutOptions: true
            },
            {
                tag: "pointer",
                button: "pointerButton",
                tool: EditorTypes.ToolType.Select,
                from: EditorTypes.ToolType.Redact
            }
        ];
    }

    function test_clickingEachToolSetsTheSessionTool(data) {
        const bar = makeToolBar();
        if (data.from !== undefined)
            EditorEvents.toolRequested(data.from);
        const button = named(bar, data.button);
        if (data.withoutOptions)
            ignoreWarning(Helpers.rowsClearedWithoutOptions);
        mouseClick(button, button.width / 3, button.height / 2);
        compare(EditorSession.tools.selectedToolType, data.tool);
        if (button.isSelected !== undefined) {
            tryCompare(button, "isSelected", true);
            tryCompare(bar, "selectedButton", button);
        } else {
            tryCompare(bar, "selectedButton", null);
        }
    }

    function test_groupMenusChooseTheirTools_data() {
        return [
            {
                tag: "pan",
                button: "pointerButton",
                index: 1,
                tool: EditorTypes.ToolType.Pan,
                faceTool: "Pan",
                withoutOptions: true
            },
            {
                tag: "line",
                button: "shapesButton",
                index: 1,
                tool: EditorTypes.ToolType.Line,
                faceTool: "Line (L)"
            },
            {
                tag: "rectangle",
                button: "shapesButton",
                index: 2,
                tool: EditorTypes.ToolType.Rectangle,
                faceTool: "Rectangle (R)"
            },
            {
                tag: "ellipse",
                button: "shapesButton",
                index: 3,
                tool: EditorTypes.ToolType.Ellipse,
                faceTool: "Ellipse (O)"
            },
            {
                tag: "sticky note",
                button: "textToolsButton",
                index: 1,
                tool: EditorTypes.ToolType.StickyNote,
                faceTool: "Sticky Note (N)"
            }
        ];
    }

    function test_groupMenusChooseTheirTools(data) {
        const bar = makeToolBar();
        if (data.button === "pointerButton")
            EditorEvents.toolRequested(EditorTypes.ToolType.Redact);
        const button = named(bar, data.button);
        const popup = named(button, "popup");
        clickCaret(button);
        compare(EditorSession.tools.selectedToolType, data.button === "pointerButton" ? EditorTypes.ToolType.Redact : EditorTypes.ToolType.Select);
        tryCompare(popup, "opened", true);
        const item = popup.itemAt(data.index);
        verify(item);
        if (data.withoutOptions)
            ignoreWarning(Helpers.rowsClearedWithoutOptions);
        mouseClick(item);
        compare(EditorSession.tools.selectedToolType, data.tool);
        compare(button.selectedPopupIndex, data.index);
        compare(button.tooltip, data.faceTool);
        tryCompare(popup, "visible", false);
        // The face keeps the chosen tool while another tool is current; a face click on the
        // shapes and text groups asks for their first tool again.
        EditorEvents.toolRequested(EditorTypes.ToolType.Counter);
        compare(button.selectedPopupIndex, data.index);
        mouseClick(button, button.width / 3, button.height / 2);
        const expected = data.button === "shapesButton" ? EditorTypes.ToolType.Arrow : data.button === "textToolsButton" ? EditorTypes.ToolType.Text : data.tool;
        compare(EditorSession.tools.selectedToolType, expected);
    }

    function test_aSelectedGroupOpensItsMenuOnAnyClick() {
        const bar = makeToolBar();
        const button = named(bar, "shapesButton");
        EditorEvents.toolRequested(EditorTypes.ToolType.Arrow);
        const popup = named(button, "popup");
        mouseClick(button, button.width / 3, button.height / 2);
        tryCompare(popup, "opened", true);
        compare(EditorSession.tools.selectedToolType, EditorTypes.ToolType.Arrow);
        keyClick(Qt.Key_Escape);
        tryCompare(popup, "visible", false);
    }

    function test_mediaAndOcrChangeNoTool() {
        const bar = makeToolBar();
        compare(named(bar, "ocrButton").visible, OcrService.isAvailable());
        compare(named(bar, "timelineButton").visible, false);
        let imports = 0;
        const onImport = () => imports++;
        EditorEvents.mediaImportRequested.connect(onImport);
        const media = named(bar, "mediaButton");
        mouseClick(media);
        EditorEvents.mediaImportRequested.disconnect(onImport);
        compare(imports, 1);
        compare(media.isSelected, false);
        compare(EditorSession.tools.selectedToolType, EditorTypes.ToolType.Select);
    }

    function test_penTileTakesTheToolColour() {
        const bar = makeToolBar();
        EditorEvents.toolRequested(EditorTypes.ToolType.Pen);
        const icon = named(bar, "penIcon");
        tryCompare(icon, "currentFrame", icon.frameCount - 1);
        compare(icon.frameCount, 10);
        compare(icon.frameDuration, 17);
        tryCompare(icon, "iconScale", 1.2);
        verify(Qt.colorEqual(icon.tintColor, bar.currentToolColor));
        EditorEvents.colorSelectorColorChanged("#ff0000");
        verify(Qt.colorEqual(icon.tintColor, "#ff0000"));
        // The tip is drawn in the tool colour.
        waitForRendering(icon);
        const image = grabImage(bar);
        let red = 0;
        for (let y = 0; y < image.height; ++y) {
            for (let x = 0; x < image.width; ++x) {
                const c = image.pixel(x, y);
                if (c.r > 0.5 && c.g < 0.25 && c.b < 0.25)
                    ++red;
            }
        }
        verify(red > 20, red + " red pixels");
        EditorEvents.toolRequested(EditorTypes.ToolType.Highlight);
        compare(icon.tintColor.a, 0);
        tryCompare(icon, "currentFrame", 0);
        tryCompare(icon, "iconScale", 1.0);
    }

    function makeUtilityBar() {
        const canvas = createTemporaryObject(canvasComponent, testCase, {
            x: 600,
            y: 40
        });
        const editorWindow = createTemporaryObject(editorWindowComponent, testCase, {
            document: doc
        });
        const bar = createTemporaryObject(utilityBarComponent, testCase, {
            zoomableCanvas: canvas,
            editorWindow: editorWindow,
            x: 0,
            y: 20
        });
        waitForRendering(bar);
        return bar;
    }

    function chooseChip(selector, text) {
        const popup = named(selector, "popup");
        mouseClick(named(selector, "triggerButton"));
        tryCompare(popup, "opened", true);
        let chip = null;
        const row = named(popup.contentItem, "popupRow");
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].modelData && row.children[i].modelData.text === text)
                chip = row.children[i];
        }
        verify(chip, "no chip " + text);
        mouseClick(chip);
        tryCompare(popup, "visible", false);
    }

    // A chosen scale and resolution reach the session, the selector's text and the pixels a copy
    // puts on the clipboard (the content is 120 x 80 on a screen of pixel ratio 1).
    function test_exportChoicesShapeTheCopy_data() {
        // On a screen of pixel ratio 1 both resolutions give the content's own pixels: the
        // scale alone sizes the copy, and "100%" is the content's size.
        return [
            {
                tag: "25% HiDPI",
                chip: "25%",
                scale: 0.25,
                dpi: 2.0,
                text: "25%",
                size: Qt.size(30, 20)
            },
            {
                tag: "50% HiDPI",
                chip: "50%",
                scale: 0.5,
                dpi: 2.0,
                text: "50%",
                size: Qt.size(60, 40)
            },
            {
                tag: "100% HiDPI",
                chip: "100%",
                scale: 1.0,
                dpi: 2.0,
                text: "100%",
                size: Qt.size(120, 80)
            },
            {
                tag: "200% HiDPI",
                chip: "200%",
                scale: 2.0,
                dpi: 2.0,
                text: "200%",
                size: Qt.size(240, 160)
            },
            {
                tag: "100% LoDPI",
                chip: "100%",
                scale: 1.0,
                dpi: 1.0,
                text: "100%",
                size: Qt.size(120, 80)
            }
        ];
    }

    function test_exportChoicesShapeTheCopy(data) {
        const bar = makeUtilityBar();
        // The resolution choice shows only on a screen of pixel ratio above 1: ask as it would.
        compare(named(bar, "dpiSelector").visible, Screen.devicePixelRatio > 1.0);
        EditorEvents.exportDpiChangeRequested(data.dpi);
        compare(ExportManager.exportDPI, data.dpi);
        compare(bar.dpiDisplayText, data.dpi >= 2.0 ? "HiDPI" : "LoDPI");
        const scaleSelector = named(bar, "scaleSelector");
        chooseChip(scaleSelector, data.chip);
        compare(EditorSession.exportScale, data.scale);
        compare(named(scaleSelector, "triggerText").text, data.text);
        const event = AnalyticsService.events[AnalyticsService.events.length - 1];
        compare(event.name, AnalyticsEvents.exportPreferenceChanged);
        compare(event.properties[AnalyticsEvents.keySetting], AnalyticsEvents.valPrefScale);
        compare(event.properties[AnalyticsEvents.keyValue], String(data.scale));
        mouseClick(named(bar, "copyButton"));
        exportCompleted.wait(10000);
        compare(exportCompleted.signalArguments[0][0], "clipboard");
        compare(toolTest.clipboardImageSize(), data.size);
    }

    function test_formatChoice() {
        const bar = makeUtilityBar();
        verify(bar.formatOptions.length >= 2);
        compare(bar.formatOptions[0].value, "PNG");
        compare(bar.formatOptions[1].value, "JPEG");
        const selector = named(bar, "formatSelector");
        chooseChip(selector, "JPEG");
        compare(EditorSession.exportFormat, "JPEG");
        compare(named(selector, "triggerText").text, "JPEG");
    }

    function test_exportFileNames_data() {
        return [
            {
                tag: "png",
                title: "Meeting 10:30 a/b",
                format: "png",
                name: "Meeting 10-30 a-b.png"
            },
            {
                tag: "jpeg",
                title: "Meeting 10:30 a/b",
                format: "JPEG",
                name: "Meeting 10-30 a-b.jpg"
            },
            {
                tag: "webp",
                title: "a*b?c",
                format: "WEBP",
                name: "a-b-c.webp"
            },
            {
                tag: "no document",
                title: null,
                format: "png",
                name: "Screenshot.png"
            }
        ];
    }

    function test_exportFileNames(data) {
        const bar = makeUtilityBar();
        if (data.title === null)
            bar.editorWindow.document = null;
        else
            doc.title = data.title;
        compare(bar.getExportFileName(data.format), data.name);
    }

    function test_pinWritesAPngAtFullScale() {
        const bar = makeUtilityBar();
        EditorEvents.exportScaleChangeRequested(0.25);
        mouseClick(named(bar, "pinButton"));
        tryVerify(() => bar.editorWindow.pinned.length === 1, 10000);
        const pin = bar.editorWindow.pinned[0];
        compare(pin.width, 120);
        compare(pin.height, 80);
        verify(pin.path.indexOf("/quillora-pins/Meeting 10-30 a-b_") >= 0, pin.path);
        verify(pin.path.endsWith(".png"));
        compare(AnalyticsService.events[AnalyticsService.events.length - 1].name, AnalyticsEvents.pinnedToScreen);
    }

    // The bar's column, body and whole height for the editor's set of controls (with and
    // without the resolution choice) and for a pinned image's, from the bar's layout rules: a selector is
    // 16 high, a button its 11-high icon with the small spacing above and below, the pin's
    // separator 1, with the extra-small spacing between the column's items and around the
    // column, and a 12-high corner above and below the body.
    function test_utilityBarHeights_data() {
        return [
            {
                tag: "editor",
                props: {
                    showExportButton: true
                },
                selectors: 3,
                buttons: 5,
                separators: 1
            },
            {
                tag: "editor without resolution",
                props: {
                    showExportButton: true,
                    showDpiSelector: false
                },
                selectors: 2,
                buttons: 5,
                separators: 1
            },
            {
                tag: "pinned image",
                props: {
                    showScaleSelector: false,
                    showDpiSelector: false,
                    showFormatSelector: false,
                    showShareButton: false,
                    showPinButton: false,
                    showLockButton: true
                },
                selectors: 0,
                buttons: 3,
                separators: 0
            }
        ];
    }

    function test_utilityBarHeights(data) {
        const bar = createTemporaryObject(plainUtilityBarComponent, testCase, data.props);
        const items = data.selectors + data.buttons + data.separators;
        const column = data.selectors * Theme.s(16) + data.buttons * (Theme.s(11) + 2 * Theme.spacing.sm) + data.separators + (items - 1) * Theme.spacing.xs;
        compare(named(bar, "contentColumn").implicitHeight, column);
        compare(named(bar, "body").height, column + 2 * Theme.spacing.xs);
        compare(bar.implicitHeight, column + 2 * Theme.spacing.xs + 2 * Theme.s(12));
        // At interface scale 1, worked by hand: the editor's column is 3 * 16 + 5 * 27 + 1 + 8 * 4.
        if (Theme.s(100) === 100 && data.tag === "editor")
            compare(column, 216);
    }

    function test_dragStartsOnThePressAndLockSwapsItsIcon() {
        const bar = createTemporaryObject(plainUtilityBarComponent, testCase, {
            showLockButton: true,
            y: 20
        });
        waitForRendering(bar);
        let drags = 0;
        bar.dragStarted.connect(() => drags++);
        const drag = named(bar, "dragButton");
        mousePress(drag);
        compare(drags, 1);
        mouseRelease(drag);
        compare(drags, 1);
        const lock = named(bar, "lockButton");
        compare(lock.tooltip, "Lock");
        verify(lock.iconSource.endsWith("icons/unlock.qml"));
        bar.isLocked = true;
        compare(lock.tooltip, "Unlock");
        verify(lock.iconSource.endsWith("icons/lock.qml"));
    }

    function test_screenshots_data() {
        return [
            {
                tag: "light",
                mode: "light"
            },
            {
                tag: "dark",
                mode: "dark"
            }
        ];
    }

    function test_screenshots(data) {
        Theme.setThemeMode(data.mode);
        const toolBar = makeToolBar();
        EditorEvents.toolRequested(EditorTypes.ToolType.Rectangle);
        const utilityBar = makeUtilityBar();
        wait(400);
        waitForRendering(toolBar);
        const toolImage = grabImage(toolBar);
        toolImage.save(screenshotDir + "/tool-bar-" + data.mode + ".png");
        const utilityImage = grabImage(utilityBar);
        utilityImage.save(screenshotDir + "/utility-bar-" + data.mode + ".png");
        verify(toolImage.width === Math.ceil(toolBar.width));
        verify(utilityImage.height === Math.ceil(utilityBar.height));
        // The selection dot, in the accent of this theme, under the shapes button.
        const shapesButton = named(toolBar, "shapesButton");
        const dot = named(toolBar, "selectionIndicator");
        tryVerify(() => Math.abs(dot.x + dot.width / 2 - shapesButton.mapToItem(dot.parent, shapesButton.width / 2, 0).x) < 1, 3000, "the dot comes to rest under the shapes button");
        waitForRendering(toolBar);
        const settled = grabImage(toolBar);
        const accent = Helpers.pixelOf(settled, toolBar, dot, dot.width / 2, dot.height / 2);
        verify(Helpers.nearColor(accent, Theme.colors.accent, 0.08), accent + " is not " + Theme.colors.accent);
        // The shapes menu open above the bar, in the whole window.
        const shapes = named(toolBar, "shapesButton");
        clickCaret(shapes);
        tryCompare(named(shapes, "popup"), "opened", true);
        wait(200);
        grabImage(testCase).save(screenshotDir + "/tool-bar-menu-" + data.mode + ".png");
        keyClick(Qt.Key_Escape);
        tryCompare(named(shapes, "popup"), "visible", false);
    }
}
