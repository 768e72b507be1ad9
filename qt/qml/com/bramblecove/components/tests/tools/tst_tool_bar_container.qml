import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// The tool bar, the options panel and the colour selector as one assembly: what shows for each
// tool and selection, where the bar rests, and which colour the selector holds.
TestCase {
    id: testCase
    name: "ToolBarContainer"
    width: 900
    height: 700
    visible: true
    when: windowShown

    property var doc: null
    property var container: null

    Component {
        id: containerComponent
        ToolBarContainer {}
    }

    function named(name) {
        const item = Helpers.findNamed(container, name);
        verify(item, name + " not found");
        return item;
    }

    // The tool bar's top edge in the container, its slide included.
    function toolbarTop() {
        return named("toolbar").mapToItem(container, 0, 0).y;
    }

    function restingTop() {
        return container.height - named("toolbar").height;
    }

    function addAnnotation(type, properties) {
        const before = doc.compositionModel.getAnnotationIdsForFrame(0);
        doc.commandStack.addAnnotation(type, properties || {}, []);
        const after = doc.compositionModel.getAnnotationIdsForFrame(0);
        return after.filter(id => before.indexOf(id) < 0)[0];
    }

    function init() {
        EditorSession.currentDocument = null;
        EditorSession.reset();
        AnnotationToolManager.reset();
        doc = testDocuments.create();
        EditorSession.currentDocument = doc;
        container = createTemporaryObject(containerComponent, testCase);
        container.x = (testCase.width - container.width) / 2;
        container.y = testCase.height - container.height - 20;
        wait(0);
        waitForRendering(container);
    }

    function cleanup() {
        EditorSession.currentDocument = null;
        EditorSession.reset();
    }

    function test_arrowRaisesTheBarWithPanelAndColour() {
        const panel = named("optionsPanel");
        compare(panel.shouldShow, false);
        tryVerify(() => Math.abs(toolbarTop() - restingTop()) < 0.5);
        EditorEvents.toolRequested(EditorTypes.ToolType.Arrow);
        compare(panel.shouldShow, true);
        verify(container.isColorSelectorVisible);
        tryVerify(() => panel.height > 0 && Math.abs(toolbarTop() - (restingTop() - panel.height)) < 0.5);
        tryCompare(panel, "isFullyVisible", true);
        compare(named("panelClipContainer").z, 2);
        const colorRow = AnnotationToolManager.propertiesModel.get(AnnotationToolManager.propertyIndex["color"]);
        verify(Qt.colorEqual(named("colorSelector").selectedColor, colorRow.colorValue));
        verify(container.implicitWidth >= panel.width && container.implicitWidth >= named("toolbar").width);
    }

    function test_redactKeepsThePanelButLowersTheSelector() {
        EditorEvents.toolRequested(EditorTypes.ToolType.Arrow);
        const selector = named("colorSelector");
        selector.popupOpen = true;
        EditorEvents.toolRequested(EditorTypes.ToolType.Redact);
        compare(named("optionsPanel").shouldShow, true);
        compare(container.isColorSelectorVisible, false);
        compare(selector.popupOpen, false);
    }

    function test_solidBackgroundColourFollowsUndo() {
        ignoreWarning(Helpers.rowsClearedWithoutOptions);
        EditorEvents.toolRequested(EditorTypes.ToolType.Artboard);
        compare(container.isColorSelectorVisible, false);
        doc.commandStack.updateDocumentProperty("backgroundFill", {
            type: 0,
            solidColor: "#12ab34"
        });
        tryCompare(container, "isColorSelectorVisible", true);
        verify(Qt.colorEqual(named("colorSelector").selectedColor, "#12ab34"));
        doc.commandStack.endDragSession();
        doc.commandStack.updateDocumentProperty("backgroundFill", {
            type: 1,
            solidColor: "#12ab34"
        });
        tryCompare(container, "isColorSelectorVisible", false);
        doc.undo();
        tryCompare(container, "isColorSelectorVisible", true);
        verify(Qt.colorEqual(named("colorSelector").selectedColor, "#12ab34"));
    }

    function test_eyedropperIsAnEditOnlyWhileTheSelectorShows_data() {
        return [
            {
                tag: "arrow",
                tool: EditorTypes.ToolType.Arrow,
                edited: true
            },
            {
                tag: "redact",
                tool: EditorTypes.ToolType.Redact,
                edited: false
            }
        ];
    }

    function test_eyedropperIsAnEditOnlyWhileTheSelectorShows(data) {
        EditorEvents.toolRequested(data.tool);
        let announced = [];
        const onChange = c => announced.push(c);
        EditorEvents.colorSelectorColorChanged.connect(onChange);
        EditorEvents.eyedropperColorPicked("#ff8800");
        EditorEvents.colorSelectorColorChanged.disconnect(onChange);
        compare(announced.length, data.edited ? 1 : 0);
    }

    function test_selectionTab_data() {
        return [
            {
                tag: "one type",
                types: ["rectangle"],
                pill: false,
                icon: true,
                text: "1 Selected"
            },
            {
                tag: "two types",
                types: ["rectangle", "ellipse"],
                pill: true,
                icon: false,
                text: "2 Selected"
            }
        ];
    }

    function test_selectionTab(data) {
        const ids = data.types.map(type => addAnnotation(type));
        EditorSession.currentDocument.commandStack.changeSelection(EditorSession.selection.selectedIds, ids);
        const tab = named("selectionIndicator");
        tryCompare(tab, "shouldShow", true);
        compare(named("multiPill").visible, data.pill);
        compare(named("selectionTypeIcon").visible, data.icon);
        compare(named("selectionCount").text, data.text);
        EditorSession.currentDocument.commandStack.changeSelection(EditorSession.selection.selectedIds, []);
        tryCompare(tab, "shouldShow", false);
        compare(named("optionsPanel").shouldShow, false);
    }

    function test_timelineNeedsSeveralFrames() {
        ignoreWarning(Helpers.rowsClearedWithoutOptions);
        EditorEvents.toolRequested(EditorTypes.ToolType.Timeline);
        compare(container.isTimelineActive, false);
        compare(container.anyPanelVisible, false);
        tryVerify(() => Math.abs(toolbarTop() - restingTop()) < 0.5);
    }
}
