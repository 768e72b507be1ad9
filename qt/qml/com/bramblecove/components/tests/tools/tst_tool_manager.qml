import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// The option rows of each tool and of a selection, the last-used values shared inside a
// defaults group, and the rows following undo and redo, on real documents and undo stacks.
TestCase {
    id: testCase
    name: "ToolManager"

    property var doc: null

    function rowNames() {
        const names = [];
        const model = AnnotationToolManager.propertiesModel;
        for (let i = 0; i < model.count; ++i)
            names.push(model.get(i).name);
        return names;
    }

    function row(name) {
        const index = AnnotationToolManager.propertyIndex[name];
        return index === undefined ? null : AnnotationToolManager.propertiesModel.get(index);
    }

    function useTool(type) {
        EditorEvents.toolRequested(type);
        compare(EditorSession.tools.selectedToolType, type);
    }

    // Adds an annotation through the undo stack and returns its id.
    function addAnnotation(type, properties) {
        const before = doc.compositionModel.getAnnotationIdsForFrame(0);
        doc.commandStack.addAnnotation(type, properties || {}, []);
        const after = doc.compositionModel.getAnnotationIdsForFrame(0);
        for (let i = 0; i < after.length; ++i) {
            if (before.indexOf(after[i]) < 0)
                return after[i];
        }
        fail("no annotation was added");
    }

    function select(ids) {
        EditorSession.currentDocument.commandStack.changeSelection(EditorSession.selection.selectedIds, ids);
        compare(EditorSession.selection.selectedIds.length, ids.length);
        wait(0);
    }

    // What the editor window does when it gets another document.
    function openDocument() {
        EditorSession.currentDocument = null;
        EditorSession.reset();
        AnnotationToolManager.reset();
        doc = testDocuments.create();
        EditorSession.currentDocument = doc;
        wait(0);
    }

    function init() {
        SettingsManager.snapToEdges = true;
        openDocument();
    }

    function cleanup() {
        EditorEvents.selectModeRequested();
        // A selection whose document goes away names annotations that no longer answer.
        if (EditorSession.selection.selectedIds.length > 0)
            ignoreWarning(Helpers.rowsClearedWithoutSharedOptions);
        EditorSession.currentDocument = null;
        wait(0);
    }

    function test_rowsPerTool_data() {
        return [
            {
                tag: "select",
                tool: EditorTypes.ToolType.Select,
                exactly: []
            },
            {
                tag: "pan",
                tool: EditorTypes.ToolType.Pan,
                exactly: []
            },
            {
                tag: "timeline",
                tool: EditorTypes.ToolType.Timeline,
                exactly: []
            },
            {
                tag: "artboard",
                tool: EditorTypes.ToolType.Artboard,
                exactly: ["artboardRect", "backgroundFill", "windowChrome", "snapToEdges"]
            },
            {
                tag: "arrow",
                tool: EditorTypes.ToolType.Arrow,
                type: "arrow",
                color: true
            },
            {
                tag: "rectangle",
                tool: EditorTypes.ToolType.Rectangle,
                type: "rectangle",
                color: true
            },
            {
                tag: "pen",
                tool: EditorTypes.ToolType.Pen,
                type: "pen",
                color: true
            },
            {
                tag: "counter",
                tool: EditorTypes.ToolType.Counter,
                type: "counter",
                color: true
            },
            {
                tag: "redact",
                tool: EditorTypes.ToolType.Redact,
                type: "redact",
                color: false
            },
            {
                tag: "spotlight",
                tool: EditorTypes.ToolType.Spotlight,
                type: "spotlight",
                documentRow: "spotlightColor"
            }
        ];
    }

    function test_rowsPerTool(data) {
        useTool(data.tool);
        const names = rowNames();
        if (data.exactly !== undefined) {
            compare(names, data.exactly);
            return;
        }
        const metadata = AnnotationFactory.getProperties(data.type);
        const defs = metadata.configurableProperties;
        verify(names.length > 0);
        let lastOrder = -1;
        for (let i = 0; i < names.length; ++i) {
            const r = AnnotationToolManager.propertiesModel.get(i);
            compare(AnnotationToolManager.propertyIndex[r.name], i);
            verify(r.def.uiOrder >= lastOrder, r.name + " is out of order");
            lastOrder = r.def.uiOrder;
            if (r.isDocumentProperty)
                continue;
            verify(defs[r.name] !== undefined, r.name + " is no option of " + data.type);
            if (r.type === "number" && defs[r.name].min !== undefined && defs[r.name].max !== undefined) {
                compare(r.min, defs[r.name].min);
                compare(r.max, defs[r.name].max);
                verify(r.numberValue >= r.min && r.numberValue <= r.max);
            } else if (r.type !== "number") {
                compare(r.min, 0);
                compare(r.max, 100);
            }
            if (r.type === "color")
                verify(/^#([0-9a-f]{6}|[0-9a-f]{8})$/.test(r.colorValue), r.colorValue);
        }
        if (data.color !== undefined)
            compare(names.some(n => row(n).type === "color"), data.color);
        if (data.documentRow !== undefined) {
            compare(names[names.length - 1], data.documentRow);
            verify(row(data.documentRow).isDocumentProperty);
        }
    }

    function test_artboardRowsNeedADocument() {
        EditorSession.currentDocument = null;
        AnnotationToolManager.reset();
        useTool(EditorTypes.ToolType.Artboard);
        compare(rowNames(), []);
    }

    // Edits made in the panel while a tool is active start the next tool of the same defaults
    // group from that value, in the rows and in a new annotation's defaults; another document
    // starts every tool from its native default again.
    function test_lastUsedValues_data() {
        return [
            {
                tag: "arrow colour reaches the rectangle",
                from: EditorTypes.ToolType.Arrow,
                name: "color",
                value: "#12ab34",
                to: EditorTypes.ToolType.Rectangle,
                expected: "#12ab34"
            },
            {
                tag: "arrow colour reaches the counter",
                from: EditorTypes.ToolType.Arrow,
                name: "color",
                value: "#12ab34",
                to: EditorTypes.ToolType.Counter,
                expected: "#12ab34"
            },
            {
                tag: "arrow colour stays off the pen",
                from: EditorTypes.ToolType.Arrow,
                name: "color",
                value: "#12ab34",
                to: EditorTypes.ToolType.Pen,
                expected: null
            },
            {
                tag: "pen width comes back to the pen",
                from: EditorTypes.ToolType.Pen,
                name: "strokeWidth",
                value: 9,
                to: EditorTypes.ToolType.Pen,
                expected: 9
            },
            {
                tag: "an out-of-range width is clamped",
                from: EditorTypes.ToolType.Pen,
                name: "strokeWidth",
                value: 100000,
                to: EditorTypes.ToolType.Pen,
                expected: "max"
            },
            {
                tag: "another document forgets",
                from: EditorTypes.ToolType.Arrow,
                name: "color",
                value: "#12ab34",
                to: EditorTypes.ToolType.Rectangle,
                expected: null,
                reopen: true
            }
        ];
    }

    function test_lastUsedValues(data) {
        useTool(EditorTypes.ToolType.Select);
        useTool(data.to);
        const initial = row(data.name);
        verify(initial !== null);
        const field = initial.type === "color" ? "colorValue" : "numberValue";
        const nativeValue = initial[field];
        useTool(data.from);
        EditorEvents.toolPropertyDefaultRequested(data.name, data.value);
        // The edited row shows the value as the control reported it; a rebuild clamps it.
        compare(row(data.name)[field], data.value);
        if (data.reopen)
            openDocument();
        useTool(EditorTypes.ToolType.Select);
        useTool(data.to);
        const expected = data.expected === null ? nativeValue : data.expected === "max" ? row(data.name).max : data.expected;
        compare(row(data.name)[field], expected);
        const defaults = AnnotationToolManager.getDefaultProperties();
        if (field === "colorValue")
            verify(Qt.colorEqual(defaults[data.name], expected), String(defaults[data.name]));
        else
            compare(defaults[data.name], expected);
    }

    function test_defaultsOfSelectToolAreEmpty() {
        useTool(EditorTypes.ToolType.Select);
        compare(Object.keys(AnnotationToolManager.getDefaultProperties()).length, 0);
    }

    // The snap row is a setting: it shows what the settings file holds, also for a program
    // started afresh, while the remembered option values live only with the document.
    function test_snapRowIsTheStoredSetting_data() {
        return [
            {
                tag: "off",
                value: false
            },
            {
                tag: "on",
                value: true
            }
        ];
    }

    function test_snapRowIsTheStoredSetting(data) {
        SettingsManager.snapToEdges = data.value;
        useTool(EditorTypes.ToolType.Artboard);
        compare(row("snapToEdges").boolValue, data.value);
        verify(row("snapToEdges").isSettingsProperty);
        compare(toolTest.storedSnapToEdges(), data.value);
    }

    function test_selectionShowsSharedRowsOfThePrimary() {
        const rect = addAnnotation("rectangle", {
            color: "#336699"
        });
        const ellipse = addAnnotation("ellipse", {
            color: "#aa0000"
        });
        useTool(EditorTypes.ToolType.Arrow);
        select([rect]);
        compare(AnnotationToolManager.selectedProperties.tooltip, "Draw Rectangle");
        compare(row("color").colorValue, "#336699");
        const info = AnnotationToolManager.getSelectedTypesInfo();
        compare(info.isMixed, false);
        compare(info.singleType, "rectangle");
        compare(info.icon, "qrc:/qt/qml/com/bramblecove/components/icons/rectangle.qml");
        select([rect, ellipse]);
        compare(AnnotationToolManager.getSelectedTypesInfo().isMixed, true);
        compare(row("color").colorValue, "#336699");
        // Selecting records the primary's values as last used in its defaults group.
        const key = AnnotationToolManager.getGlobalLastUsedKey("color", AnnotationFactory.getProperties("rectangle").configurableProperties.color, "shape");
        verify(Qt.colorEqual(EditorSession.tools.lastUsedProperties[key], "#336699"));
        // Clearing the selection with the arrow tool active brings the arrow's own rows back.
        select([]);
        tryVerify(() => AnnotationToolManager.selectedProperties && AnnotationToolManager.selectedProperties.tooltip === "Draw Arrow");
        compare(row("color").colorValue, "#336699");
    }

    // A bounding-box resize of a selected counter remembers its new size for the next counter;
    // other drags and drags of unselected annotations remember nothing.
    function test_resizeRemembersBoundsProperties_data() {
        return [
            {
                tag: "resize of the selected counter",
                mode: EditorTypes.DragMode.BoundingBoxHandle,
                selected: true,
                remembered: true
            },
            {
                tag: "move of the selected counter",
                mode: EditorTypes.DragMode.Annotation,
                selected: true,
                remembered: false
            },
            {
                tag: "resize of an unselected counter",
                mode: EditorTypes.DragMode.BoundingBoxHandle,
                selected: false,
                remembered: false
            }
        ];
    }

    function test_resizeRemembersBoundsProperties(data) {
        const counter = addAnnotation("counter", {
            size: 40
        });
        const other = addAnnotation("counter", {
            size: 40
        });
        select([data.selected ? counter : other]);
        const def = AnnotationFactory.getProperties("counter").configurableProperties.size;
        const key = AnnotationToolManager.getGlobalLastUsedKey("size", def, "shape");
        const before = EditorSession.tools.lastUsedProperties[key];
        doc.commandStack.updateAnnotationProperty(counter, "size", 80);
        EditorEvents.dragSessionEnded(data.mode, counter);
        compare(EditorSession.tools.lastUsedProperties[key], data.remembered ? 80 : before);
    }

    function test_removedAnnotationInSelectionClearsTheRows() {
        const rect = addAnnotation("rectangle");
        select([rect]);
        verify(rowNames().length > 0);
        ignoreWarning(Helpers.rowsClearedWithoutSharedOptions);
        AnnotationToolManager.initializeSharedProperties([rect, "no-such-annotation"]);
        compare(rowNames(), []);
    }

    // A property change of the selected annotations is one undo step, and the shown row follows
    // the change, its undo and its redo in place, without a rebuild.
    function test_rowsFollowOneUndoStep() {
        const first = addAnnotation("rectangle", {
            color: "#336699"
        });
        const second = addAnnotation("rectangle", {
            color: "#336699"
        });
        select([first, second]);
        const count = AnnotationToolManager.propertiesModel.count;
        let rebuilds = 0;
        const onCount = () => rebuilds++;
        AnnotationToolManager.propertiesModel.countChanged.connect(onCount);
        doc.commandStack.batchUpdateAnnotationProperty([first, second], "color", "#00ff00");
        tryCompare(row("color"), "colorValue", "#00ff00");
        verify(Qt.colorEqual(doc.compositionModel.getAnnotationObject(second).color, "#00ff00"));
        doc.undo();
        tryVerify(() => row("color").colorValue === "#336699");
        verify(Qt.colorEqual(doc.compositionModel.getAnnotationObject(first).color, "#336699"));
        verify(Qt.colorEqual(doc.compositionModel.getAnnotationObject(second).color, "#336699"));
        doc.redo();
        tryVerify(() => row("color").colorValue === "#00ff00");
        AnnotationToolManager.propertiesModel.countChanged.disconnect(onCount);
        compare(rebuilds, 0);
        compare(AnnotationToolManager.propertiesModel.count, count);
        // A change of the second annotation alone leaves the rows as they are.
        doc.commandStack.updateAnnotationProperty(second, "color", "#0000ff");
        wait(0);
        compare(row("color").colorValue, "#00ff00");
    }

    function test_restoredAnnotationStillRefreshes() {
        const rect = addAnnotation("rectangle", {
            color: "#336699"
        });
        select([rect]);
        doc.commandStack.removeAnnotations([rect]);
        doc.undo();
        select([rect]);
        doc.commandStack.updateAnnotationProperty(rect, "color", "#ff8800");
        tryVerify(() => row("color").colorValue === "#ff8800");
    }

    // Document rows follow every change, undo included, except the background fill's, whose
    // control reads the document itself.
    function test_documentRowsFollowUndo_data() {
        return [
            {
                tag: "chrome",
                name: "windowChrome",
                value: {
                    indices: [1]
                },
                changed: "[1]",
                follows: true
            },
            {
                tag: "background",
                name: "backgroundFill",
                value: {
                    type: 0,
                    solidColor: "#12ab34"
                },
                follows: false
            }
        ];
    }

    function test_documentRowsFollowUndo(data) {
        useTool(EditorTypes.ToolType.Artboard);
        const before = row(data.name).stringValue;
        doc.commandStack.updateDocumentProperty(data.name, data.value);
        wait(0);
        compare(row(data.name).stringValue, data.follows ? data.changed : before);
        doc.undo();
        wait(0);
        compare(row(data.name).stringValue, before);
    }

    function test_conversions_data() {
        return [
            {
                tag: "indices text",
                type: "toggleGroup",
                value: "[1,3]",
                text: "[1,3]"
            },
            {
                tag: "indices object",
                type: "toggleGroup",
                value: {
                    indices: [0, 2]
                },
                text: "[0,2]"
            },
            {
                tag: "no indices",
                type: "toggleGroup",
                value: null,
                text: null
            },
            {
                tag: "opaque colour",
                type: "color",
                value: Qt.rgba(1, 0, 0, 1),
                text: "#ff0000"
            },
            {
                tag: "translucent colour",
                type: "color",
                value: Qt.rgba(1, 0, 0, 128 / 255),
                text: "#80ff0000"
            },
            {
                tag: "rectangle",
                type: "artboardRect",
                value: {
                    x: 1,
                    y: 2,
                    width: 3,
                    height: 4
                },
                text: '{"x":1,"y":2,"width":3,"height":4,"locked":false,"maxValue":8192}'
            },
            {
                tag: "point has none",
                type: "point",
                value: Qt.point(1, 2),
                text: null
            }
        ];
    }

    function test_conversions(data) {
        const result = AnnotationToolManager.convertValueForUI(data.type, data.value, {});
        if (data.text === null)
            compare(result, null);
        else
            compare(result.displayValue, data.text);
    }

    function test_hashes() {
        compare(AnnotationToolManager.simpleHash(""), "45h");
        compare(AnnotationToolManager.simpleHash("abc"), "3772q3");
        const enumDef = {
            type: "enum",
            options: [
                {
                    value: 2
                },
                {
                    value: 10
                },
                {
                    value: 0
                },
                {
                    value: 1
                }
            ]
        };
        compare(AnnotationToolManager.getGlobalLastUsedKey("style", enumDef, "shape"), "style#" + AnnotationToolManager.simpleHash("style:enum:[0,1,10,2]:shape"));
        const narrow = {
            type: "number",
            min: 2,
            max: 50
        };
        const wide = {
            type: "number",
            min: 2,
            max: 500
        };
        verify(AnnotationToolManager.getGlobalLastUsedKey("strokeWidth", narrow, "shape") !== AnnotationToolManager.getGlobalLastUsedKey("strokeWidth", wide, "shape"));
        const map = {
            "color": "#111111"
        };
        compare(AnnotationToolManager.getGlobalLastUsedValue("color", {
            type: "color"
        }, map, "shape"), "#111111");
        map[AnnotationToolManager.getGlobalLastUsedKey("color", {
                type: "color"
            }, "shape")] = "#222222";
        compare(AnnotationToolManager.getGlobalLastUsedValue("color", {
            type: "color"
        }, map, "shape"), "#222222");
    }

    function test_toolIcons() {
        compare(AnnotationToolManager.getToolIcon("arrow"), "qrc:/qt/qml/com/bramblecove/components/icons/arrow.qml");
        compare(AnnotationToolManager.getToolIcon("no-such-type"), "");
        const tools = AnnotationToolManager.getAvailableTools();
        verify(tools.indexOf("arrow") >= 0 && tools.indexOf("counter") >= 0);
        compare(new Set(tools).size, tools.length);
    }

    // Every registered type has its tooltip and icon from its class, and every option its class
    // makes configurable a label and a place: a new type or option without them fails here.
    function test_everyTypeDescribesItsToolAndOptions() {
        const types = AnnotationFactory.getRegisteredTypes();
        for (const type of types) {
            const metadata = AnnotationFactory.getProperties(type);
            verify(metadata.tooltip !== "" && metadata.icon !== "", type);
            compare(AnnotationToolManager.getToolTooltip(type), metadata.tooltip);
            for (const name in metadata.configurableProperties) {
                const def = metadata.configurableProperties[name];
                verify(def.displayName && def.tooltip, type + "." + name + " has no label");
                verify(def.uiOrder !== 999, type + "." + name + " has no place");
            }
        }
        compare(types.length, 12);
    }

    // Each class describes its own options, shared ones included: the same option may read
    // otherwise in another type.
    function test_eachClassDescribesItsOptions_data() {
        return [
            {
                tag: "shared width",
                type: "rectangle",
                name: "strokeWidth",
                expected: {
                    displayName: "Width",
                    tooltip: "Stroke width",
                    icon: "icons/stroke_width.qml",
                    uiOrder: 1,
                    min: 0.1,
                    max: 40
                }
            },
            {
                tag: "pen's own label",
                type: "pen",
                name: "strokeWidth",
                expected: {
                    displayName: "Size",
                    tooltip: "Pen stroke size",
                    icon: "icons/stroke_width.qml",
                    uiOrder: 1
                }
            },
            {
                tag: "ellipse's own order",
                type: "ellipse",
                name: "fillStyle",
                expected: {
                    displayName: "Fill",
                    uiOrder: 2
                }
            },
            {
                tag: "counter's own tooltip",
                type: "counter",
                name: "color",
                expected: {
                    displayName: "Color",
                    tooltip: "Counter color",
                    uiOrder: 100
                }
            },
            {
                tag: "shadow group",
                type: "arrow",
                name: "shadowEnabled",
                expected: {
                    group: "shadow",
                    icon: "icons/shadow.qml",
                    uiOrder: 90
                }
            },
            {
                tag: "type's own option",
                type: "spotlight",
                name: "shape",
                expected: {
                    displayName: "Shape",
                    group: "spotlight",
                    type: "enum"
                }
            }
        ];
    }

    function test_eachClassDescribesItsOptions(data) {
        const metadata = AnnotationFactory.getProperties(data.type);
        const def = metadata.configurableProperties[data.name];
        verify(def, data.name);
        for (const key in data.expected)
            compare(def[key], data.expected[key], key);
    }

    function test_resetEmptiesAndComesBack() {
        useTool(EditorTypes.ToolType.Arrow);
        verify(rowNames().length > 0);
        AnnotationToolManager.reset();
        compare(rowNames(), []);
        compare(AnnotationToolManager.currentDocument, null);
        compare(AnnotationToolManager.currentSelection, null);
        AnnotationToolManager.currentDocument = doc;
        AnnotationToolManager.currentSelection = EditorSession.selection;
        tryVerify(() => rowNames().length > 0);
    }
}
