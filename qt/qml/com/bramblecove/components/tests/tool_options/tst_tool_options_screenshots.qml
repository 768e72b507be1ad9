import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// Pictures of the options panel, with the colour selector above it, for every annotation tool,
// and of the open colour popup, in the light and the dark theme, under screenshots/.
TestCase {
    id: testCase
    name: "ToolOptionsScreenshots"
    width: 900
    height: 600
    visible: true
    when: windowShown

    property var document: null

    Component {
        id: stageComponent
        Rectangle {
            property alias panel: panel
            property alias selector: selector
            width: testCase.width
            height: testCase.height
            color: Theme.colors.background

            ToolColorSelector {
                id: selector
                anchors.horizontalCenter: parent.horizontalCenter
                y: 170
            }

            ToolOptionsPanel {
                id: panel
                width: implicitWidth
                height: implicitHeight
                minimumWidth: 200
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: selector.bottom
                anchors.topMargin: Theme.spacing.sm
            }
        }
    }

    function init() {
        EditorSession.reset();
        document = testDocuments.create(320, 200);
        EditorSession.currentDocument = document;
    }

    function cleanup() {
        EditorSession.reset();
        EditorSession.currentDocument = null;
        testDocuments.release(document);
        document = null;
        Theme.setThemeMode("dark");
    }

    function save(item, file) {
        const image = grabImage(item);
        image.save(screenshotDir + "/" + file);
        return image;
    }

    function test_panelOfEachTool_data() {
        const rows = [];
        for (const mode of ["light", "dark"]) {
            for (const type of AnnotationFactory.getRegisteredTypes())
                rows.push({
                    tag: type + " " + mode,
                    type: type,
                    mode: mode
                });
            rows.push({
                tag: "artboard " + mode,
                type: "artboard",
                mode: mode
            });
        }
        return rows;
    }
    function test_panelOfEachTool(data) {
        Theme.setThemeMode(data.mode);
        const stage = createTemporaryObject(stageComponent, testCase);
        if (data.type === "artboard")
            ignoreWarning(Helpers.rowsClearedWithoutOptions);
        EditorSession.tools.selectedToolType = data.type === "artboard" ? EditorTypes.ToolType.Artboard : EditorTypes.stringToToolType(data.type);
        tryVerify(() => AnnotationToolManager.propertiesModel.count > 0, 3000, "rows of " + data.type);
        wait(50);
        const image = save(stage, "tool-options-" + data.type + "-" + data.mode + ".png");
        compare(image.pixel(2, 2), Theme.colors.background);
        // The panel drawn in this theme: its body's top edge is the bar colour.
        const body = Helpers.pixelOf(image, stage, stage.panel, stage.panel.width / 2, 3);
        verify(Helpers.nearColor(body, Theme.colors.menuBarBG, 0.06), body + " is not " + Theme.colors.menuBarBG);
    }

    function test_colourPopup_data() {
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
    function test_colourPopup(data) {
        Theme.setThemeMode(data.mode);
        const stage = createTemporaryObject(stageComponent, testCase);
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Rectangle;
        stage.selector.selectedColor = Qt.rgba(0.2, 0.5, 0.9, 0.7);
        stage.selector.popupOpen = true;
        const popup = findChild(stage.selector, "colorPopup");
        tryCompare(popup, "opened", true);
        tryCompare(popup, "opacity", 1);
        wait(50);
        // The popup lives in the window's overlay, above the stage.
        save(stage.Window.window.contentItem, "color-popup-" + data.mode + ".png");
        stage.selector.popupOpen = false;
    }

    // The artboard's background row with each fill type, and the gradient (both tabs) and
    // image popovers open above it.
    function test_backgroundPopovers_data() {
        const rows = [];
        for (const mode of ["light", "dark"]) {
            rows.push({
                tag: "gradient presets " + mode,
                mode: mode,
                type: 1,
                button: "gradientButton",
                tab: 0
            });
            rows.push({
                tag: "gradient custom " + mode,
                mode: mode,
                type: 1,
                button: "gradientButton",
                tab: 1
            });
            rows.push({
                tag: "image " + mode,
                mode: mode,
                type: 2,
                button: "imageButton"
            });
            rows.push({
                tag: "solid " + mode,
                mode: mode,
                type: 0
            });
        }
        return rows;
    }
    function test_backgroundPopovers(data) {
        Theme.setThemeMode(data.mode);
        const fill = {
            type: data.type,
            gradientColors: GradientPresets.colorsFor(0),
            presetIndex: 0,
            noiseScale: 1.0,
            noiseIntensity: 1.0,
            gradientGrain: 0.015,
            gradientRotation: 0
        };
        document.commandStack.updateDocumentProperty("backgroundFill", fill);
        const stage = createTemporaryObject(stageComponent, testCase);
        ignoreWarning(Helpers.rowsClearedWithoutOptions);
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        tryVerify(() => AnnotationToolManager.propertiesModel.count > 0, 3000, "artboard rows");
        let control = null;
        tryVerify(() => {
            control = findChild(stage.panel, "shadowControl");
            return control !== null && control.width > 0;
        }, 3000, "background row");
        if (data.button) {
            const button = findChild(stage.panel, data.button);
            button.popoverOpen = true;
            if (data.tab !== undefined)
                button.currentTab = data.tab;
            wait(300);
        } else {
            wait(200);
        }
        const tag = data.tag.replace(/ /g, "-");
        save(stage.Window.window.contentItem, "background-" + tag + ".png");
        if (data.button)
            findChild(stage.panel, data.button).popoverOpen = false;
    }
}
