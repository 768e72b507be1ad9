import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// The panel over the tool manager's rows of a real document: each edit goes where its
// property lives, and a gesture or a click becomes the undo steps the user expects.
TestCase {
    id: testCase
    name: "OptionRouting"
    width: 800
    height: 300
    visible: true
    when: windowShown

    property var document: null

    Component {
        id: panelComponent
        ToolOptionsPanel {}
    }

    // The editor window's answers to the panel's requests.
    Connections {
        target: EditorEvents
        function onAnnotationBatchUpdateRequested(annotationIds, properties) {
            for (const key in properties)
                testCase.document.commandStack.batchUpdateAnnotationProperty(annotationIds, key, properties[key]);
        }
        function onDocumentPropertyUpdateRequested(propertyName, value) {
            testCase.document.commandStack.updateDocumentProperty(propertyName, value);
        }
    }

    SignalSpy {
        id: toolDefaultSpy
        target: EditorEvents
        signalName: "toolPropertyDefaultRequested"
    }
    SignalSpy {
        id: batchSpy
        target: EditorEvents
        signalName: "annotationBatchUpdateRequested"
    }
    SignalSpy {
        id: documentSpy
        target: EditorEvents
        signalName: "documentPropertyUpdateRequested"
    }
    SignalSpy {
        id: artboardSpy
        target: EditorEvents
        signalName: "artboardRectEditRequested"
    }
    SignalSpy {
        id: colorSyncSpy
        target: EditorEvents
        signalName: "colorPropertyValueChanged"
    }

    function init() {
        EditorSession.reset();
        document = testDocuments.create(320, 200);
        EditorSession.currentDocument = document;
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Select;
        for (const spy of [toolDefaultSpy, batchSpy, documentSpy, artboardSpy, colorSyncSpy])
            spy.clear();
    }

    function cleanup() {
        EditorSession.reset();
        EditorSession.currentDocument = null;
        testDocuments.release(document);
        document = null;
        wait(0);
    }

    function addRectangle(x) {
        document.commandStack.addAnnotation("rectangle", {
            x: x,
            y: 20,
            width: 60,
            height: 40
        }, EditorSession.selection.selectedIds);
        tryVerify(() => EditorSession.selection.selectedIds.length === 1);
        return EditorSession.selection.selectedIds[0];
    }

    function annotation(id) {
        return document.compositionModel.getAnnotationObject(id);
    }

    function showPanel() {
        const panel = createTemporaryObject(panelComponent, testCase, {
            y: 20
        });
        return panel;
    }

    function rowControl(panel, propertyName) {
        const row = Helpers.findNamed(panel, "controlsRow");
        for (let i = 0; i < row.children.length; ++i) {
            const child = row.children[i];
            if (child.propertyName === propertyName)
                return child;
        }
        return null;
    }

    // The manager builds its rows on the next pass of the event loop, and may build them
    // again once the selection settles; the row taken is one whose control stays.
    function waitForRow(panel, propertyName, withoutControl) {
        const ready = () => {
            const row = rowControl(panel, propertyName);
            return row !== null && (withoutControl === true || (row.control !== null && row.control !== undefined));
        };
        tryVerify(ready, 3000, "row " + propertyName);
        wait(20);
        tryVerify(ready, 3000, "row " + propertyName);
        return rowControl(panel, propertyName);
    }

    function test_colourEditOfToolAndTwoAnnotationsIsOneUndoStep() {
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Rectangle;
        const first = addRectangle(10);
        const second = addRectangle(100);
        EditorSession.currentDocument.commandStack.changeSelection(EditorSession.selection.selectedIds, [first, second]);
        tryVerify(() => EditorSession.selection.selectedIds.length === 2);
        const panel = showPanel();
        waitForRow(panel, "color");
        const original = annotation(first).color;

        // A drag on the wheel: a run of colours in one drag session.
        EditorEvents.colorSelectorColorChanged("#00ff00");
        EditorEvents.colorSelectorColorChanged("#0000ff");
        document.commandStack.endDragSession();

        verify(Qt.colorEqual(annotation(first).color, "#0000ff"));
        verify(Qt.colorEqual(annotation(second).color, "#0000ff"));
        compare(toolDefaultSpy.count, 2);
        compare(toolDefaultSpy.signalArguments[1][0], "color");
        compare(batchSpy.count, 2);
        compare(batchSpy.signalArguments[1][0], [first, second]);

        document.commandStack.undo();
        verify(Qt.colorEqual(annotation(first).color, original));
        verify(Qt.colorEqual(annotation(second).color, original));
        compare(EditorSession.selection.selectedIds.length, 2);
    }

    function test_sliderDragIsOneUndoStep() {
        const id = addRectangle(10);
        const panel = showPanel();
        const row = waitForRow(panel, "strokeWidth");
        const before = annotation(id).strokeWidth;
        const slider = Helpers.findNamed(row.control, "slider");
        const y = slider.height / 2;
        mousePress(slider, slider.width * 0.2, y);
        for (let f = 0.25; f <= 0.8; f += 0.05)
            mouseMove(slider, slider.width * f, y);
        mouseRelease(slider, slider.width * 0.8, y);
        const after = annotation(id).strokeWidth;
        verify(after > before, "dragged to " + after);
        verify(Number.isInteger(after), "whole numbers only: " + after);
        tryCompare(row.control, "value", after);

        document.commandStack.undo();
        compare(annotation(id).strokeWidth, before);
        verify(annotation(id) !== null);
    }

    function test_typedValueIsOneUndoStepAndClampedToTheRange() {
        const id = addRectangle(10);
        const panel = showPanel();
        const row = waitForRow(panel, "strokeWidth");
        const before = annotation(id).strokeWidth;
        const field = Helpers.findNamed(row.control, "valueField");
        mouseClick(field);
        keyClick(Qt.Key_A, Qt.ControlModifier);
        for (const key of [Qt.Key_9, Qt.Key_9, Qt.Key_9, Qt.Key_9])
            keyClick(key);
        keyClick(Qt.Key_Return);
        compare(annotation(id).strokeWidth, row.control.to);
        document.commandStack.undo();
        compare(annotation(id).strokeWidth, before);
    }

    function test_twoCheckboxClicksAreTwoUndoSteps() {
        const id = addRectangle(10);
        const panel = showPanel();
        const row = waitForRow(panel, "shadowEnabled");
        const before = annotation(id).shadowEnabled;
        const box = Helpers.findNamed(row.control, "box");
        mouseClick(box);
        tryCompare(row.control, "value", !before);
        mouseClick(box);
        tryCompare(row.control, "value", before);
        compare(annotation(id).shadowEnabled, before);

        document.commandStack.undo();
        compare(annotation(id).shadowEnabled, !before);
        document.commandStack.undo();
        compare(annotation(id).shadowEnabled, before);
    }

    Component {
        id: controlComponent
        ToolOptionControl {}
    }

    function test_editWithNothingToEditIsDropped_data() {
        return [
            {
                tag: "annotation row",
                def: {
                    type: "color"
                },
                document: false,
                settings: false
            },
            {
                tag: "document row",
                def: {
                    type: "bool"
                },
                document: true,
                settings: false
            },
            {
                tag: "settings row",
                def: {
                    type: "bool"
                },
                document: false,
                settings: true
            },
            {
                tag: "row with a handler",
                def: {
                    type: "artboardRect",
                    handler: "artboardRectEditRequested"
                },
                document: true,
                settings: false
            }
        ];
    }
    function test_editWithNothingToEditIsDropped(data) {
        const snapBefore = SettingsManager.snapToEdges;
        const row = createTemporaryObject(controlComponent, testCase, {
            propertyName: data.settings ? "snapToEdges" : "color",
            propertyDef: data.def,
            isDocumentProperty: data.document,
            isSettingsProperty: data.settings
        });
        row.route(row.propertyName, data.settings ? !snapBefore : "#123456");
        compare(SettingsManager.snapToEdges, snapBefore);
        compare(artboardSpy.count, 0);
        compare(toolDefaultSpy.count, 0);
        compare(batchSpy.count, 0);
        compare(documentSpy.count, 0);
    }

    function test_artboardRowsGoToTheDocumentTheSettingsOrTheirHandler() {
        ignoreWarning(Helpers.rowsClearedWithoutOptions);
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const panel = showPanel();
        const snap = waitForRow(panel, "snapToEdges");
        const size = waitForRow(panel, "artboardRect", true);
        const undoText = document.undoText;
        const snapBefore = SettingsManager.snapToEdges;

        mouseClick(Helpers.findNamed(snap.control, "box"));
        compare(SettingsManager.snapToEdges, !snapBefore);
        compare(document.undoText, undoText);
        compare(documentSpy.count, 0);
        SettingsManager.snapToEdges = snapBefore;

        size.route("artboardRect", {
            width: 200,
            height: 100,
            locked: false
        });
        compare(artboardSpy.count, 1);
        compare(artboardSpy.signalArguments[0][0].width, 200);
        compare(documentSpy.count, 0);
    }

    function test_colourRowAnnouncesItsValue() {
        const id = addRectangle(10);
        const panel = showPanel();
        waitForRow(panel, "color");
        tryVerify(() => colorSyncSpy.count > 0);
        const last = colorSyncSpy.signalArguments[colorSyncSpy.count - 1];
        compare(last[0], "color");
        verify(Qt.colorEqual(last[1], annotation(id).color));
    }

    function test_valueForTheRowType_data() {
        return [
            {
                tag: "number",
                type: "number",
                value: 12
            },
            {
                tag: "enum",
                type: "enum",
                value: 12
            },
            {
                tag: "colour",
                type: "color",
                value: "#aabbcc"
            },
            {
                tag: "bool",
                type: "bool",
                value: true
            },
            {
                tag: "string",
                type: "string",
                value: "text"
            },
            {
                tag: "toggle group with a selection",
                type: "toggleGroup",
                value: "text",
                string: "text"
            },
            {
                tag: "empty toggle group",
                type: "toggleGroup",
                value: "[]",
                string: ""
            },
            {
                tag: "empty shadow",
                type: "shadow",
                value: null,
                string: ""
            },
            {
                tag: "empty artboard rectangle",
                type: "artboardRect",
                value: null,
                string: ""
            },
            {
                tag: "empty background fill",
                type: "backgroundFill",
                value: null,
                string: ""
            },
            {
                tag: "point",
                type: "point",
                value: null
            },
            {
                tag: "variant",
                type: "variant",
                value: null
            }
        ];
    }
    function test_valueForTheRowType(data) {
        const panel = showPanel();
        const string = data.string !== undefined ? data.string : "text";
        compare(panel._valueFor(data.type, 12, "#aabbcc", true, string), data.value);
    }

    function test_emptyPanelIsItsPaddingOrMinimumWidth_data() {
        return [
            {
                tag: "no minimum",
                minimumWidth: 0
            },
            {
                tag: "wide minimum",
                minimumWidth: 300
            }
        ];
    }
    function test_emptyPanelIsItsPaddingOrMinimumWidth(data) {
        const panel = createTemporaryObject(panelComponent, testCase, {
            minimumWidth: data.minimumWidth
        });
        compare(AnnotationToolManager.propertiesModel.count, 0);
        const padding = 2 * (Theme.radius.sm + Theme.spacing.xs + 1);
        compare(panel.implicitWidth, Math.max(data.minimumWidth, padding));
        compare(panel.implicitHeight, 2 * Theme.spacing.xs);
    }

    function test_rowIsCentredAndNeverWraps() {
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Rectangle;
        const panel = createTemporaryObject(panelComponent, testCase, {
            minimumWidth: 1500
        });
        panel.width = Qt.binding(() => panel.implicitWidth);
        waitForRow(panel, "color");
        const row = Helpers.findNamed(panel, "controlsRow");
        tryVerify(() => row.implicitWidth > 0);
        compare(row.x, (panel.width - row.implicitWidth) / 2);
        let top = -1;
        for (let i = 0; i < row.children.length; ++i) {
            const child = row.children[i];
            if (child.width === 0)
                continue;
            if (top < 0)
                top = child.y;
            compare(child.y, top);
        }
        panel.minimumWidth = 0;
        compare(panel.width, row.implicitWidth + 2 * (Theme.radius.sm + Theme.spacing.xs + 1));
    }

    function test_clickOnThePanelCommitsATypedValue() {
        const id = addRectangle(10);
        const panel = showPanel();
        const row = waitForRow(panel, "strokeWidth");
        const field = Helpers.findNamed(row.control, "valueField");
        mouseClick(field);
        keyClick(Qt.Key_A, Qt.ControlModifier);
        keyClick(Qt.Key_2);
        keyClick(Qt.Key_5);
        // The padding at the panel's left end, beside the first control.
        mouseClick(panel, 2, panel.height / 2);
        verify(!field.activeFocus);
        compare(annotation(id).strokeWidth, 25);
    }

    function indicesOf(toggle) {
        return Array.prototype.slice.call(toggle.indices).map(Number);
    }

    // Formatting and alignment of a text annotation change through their toggle groups, each
    // tap its own undo step.
    function test_textFormattingAndAlignmentThroughTheirToggleGroups_data() {
        return [
            {
                tag: "text",
                type: "text"
            },
            {
                tag: "sticky note",
                type: "sticky_note"
            }
        ];
    }
    function test_textFormattingAndAlignmentThroughTheirToggleGroups(data) {
        document.commandStack.addAnnotation(data.type, {
            x: 10,
            y: 10,
            width: 120,
            height: 60
        }, EditorSession.selection.selectedIds);
        tryVerify(() => EditorSession.selection.selectedIds.length === 1);
        const id = EditorSession.selection.selectedIds[0];
        const panel = showPanel();
        const formatting = waitForRow(panel, "textFormatting");
        const alignment = waitForRow(panel, "textAlignment");
        const alignedBefore = indicesOf(annotation(id).textAlignment);

        mouseClick(Helpers.findNamed(formatting.control, "toggleButton0"));
        tryCompare(Helpers.findNamed(formatting.control, "toggleButton0"), "selected", true);
        mouseClick(Helpers.findNamed(formatting.control, "toggleButton1"));
        tryVerify(() => indicesOf(annotation(id).textFormatting).join() === "0,1");
        mouseClick(Helpers.findNamed(alignment.control, "toggleButton2"));
        tryVerify(() => indicesOf(annotation(id).textAlignment).join() === "2");

        document.commandStack.undo();
        compare(indicesOf(annotation(id).textAlignment), alignedBefore);
        compare(indicesOf(annotation(id).textFormatting).join(), "0,1");
        document.commandStack.undo();
        compare(indicesOf(annotation(id).textFormatting).join(), "0");
        tryCompare(Helpers.findNamed(formatting.control, "toggleButton1"), "selected", false);
    }

    // The background row of the artboard tool: a type switch is one undo step, the first switch
    // to Gradient seeds preset 0, and shadow edits change the shadow and leave the fill alone.
    function test_backgroundFillAndShadowFromTheArtboardRow() {
        ignoreWarning(Helpers.rowsClearedWithoutOptions);
        EditorSession.tools.selectedToolType = EditorTypes.ToolType.Artboard;
        const panel = showPanel();
        const row = waitForRow(panel, "backgroundFill");
        const control = row.control;
        compare(document.backgroundFill.type, -1);
        compare(Helpers.findNamed(control, "shadowWrapper").width, 0);

        // A switch opens its popover only once the control has settled after being built.
        tryVerify(() => control._initialized);
        mouseClick(Helpers.findNamed(control, "toggleButton1"));
        compare(document.backgroundFill.type, 1);
        compare(document.backgroundFill.presetIndex, 0);
        compare(document.backgroundFill.gradientColors.map(c => String(c).toLowerCase()), GradientPresets.colorsFor(0));
        tryVerify(() => Helpers.findNamed(control, "shadowWrapper").width > 0);
        tryCompare(Helpers.findNamed(control, "gradientButton"), "popoverOpen", true);

        const dial = Helpers.findNamed(control, "angleDial");
        mouseClick(dial, dial.width - 1, dial.height / 2);
        fuzzyCompare(document.artboardShadow.angle, 0, 1);
        compare(document.backgroundFill.type, 1);

        document.commandStack.undo();
        compare(document.artboardShadow.angle, 90);
        document.commandStack.undo();
        compare(document.backgroundFill.type, -1);
        tryCompare(Helpers.findNamed(control, "gradientButton"), "popoverOpen", false);

        // Switching back later sends the type alone: the gradient stays as it was left.
        document.commandStack.redo();
        compare(document.backgroundFill.type, 1);
        mouseClick(Helpers.findNamed(control, "toggleButton0"));
        compare(document.backgroundFill.type, 0);
        EditorEvents.colorSelectorColorChanged("#336699");
        verify(Qt.colorEqual(document.backgroundFill.solidColor, "#336699"));
        mouseClick(Helpers.findNamed(control, "toggleButton0"));
        compare(document.backgroundFill.type, -1);
        verify(Qt.colorEqual(document.backgroundFill.solidColor, "#336699"));
        compare(document.backgroundFill.presetIndex, 0);
    }
}
