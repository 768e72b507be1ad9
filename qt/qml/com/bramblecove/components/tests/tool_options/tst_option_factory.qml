import QtQuick
import QtTest
import QtQuick.Layouts
import com.bramblecove.components

// The control factory: which control each property kind gets, how it is configured from the
// definition, and how the control's edits leave as valueChanged(name, value).
TestCase {
    id: testCase
    name: "OptionFactory"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: factoryComponent
        ToolOptionControlFactory {}
    }

    SignalSpy {
        id: valueSpy
        signalName: "valueChanged"
    }

    function makeFactory(def, value) {
        const factory = createTemporaryObject(factoryComponent, testCase, {
            propertyName: "prop",
            propertyDef: def,
            controlValue: value
        });
        valueSpy.clear();
        valueSpy.target = factory;
        return factory;
    }

    function controlKind(control) {
        if (!control)
            return "";
        const text = String(control);
        return text.substring(0, text.indexOf("_") >= 0 ? text.indexOf("_") : text.indexOf("("));
    }

    function test_routesEachKindToItsControl_data() {
        return [
            {
                tag: "number",
                type: "number",
                control: "ToolOptionSlider"
            },
            {
                tag: "color",
                type: "color",
                control: "ToolOptionColorButton"
            },
            {
                tag: "bool",
                type: "bool",
                control: "ToolOptionCheckbox"
            },
            {
                tag: "enum",
                type: "enum",
                control: "ToolOptionComboBox"
            },
            {
                tag: "string has no control",
                type: "string",
                control: ""
            },
            {
                tag: "point is never shown",
                type: "point",
                control: ""
            },
            {
                tag: "variant is never shown",
                type: "variant",
                control: ""
            },
            {
                tag: "unknown kind",
                type: "gradientStops",
                control: ""
            }
        ];
    }
    function test_routesEachKindToItsControl(data) {
        if (data.control === "")
            ignoreWarning(new RegExp("Unsupported property type: " + data.type));
        const factory = makeFactory({
            type: data.type,
            options: []
        }, undefined);
        compare(controlKind(factory.control), data.control);
        if (data.control === "") {
            compare(factory.implicitWidth, 0);
            compare(factory.implicitHeight, 0);
        } else {
            verify(factory.implicitWidth > 0);
            compare(factory.implicitHeight, Theme.s(22));
        }
    }

    function test_noDefinitionLoadsNothingAndLogsNothing() {
        const factory = makeFactory(null, 3);
        compare(factory.control, null);
        compare(factory.implicitWidth, 0);
    }

    function test_numberRangeFromDefinition_data() {
        return [
            {
                tag: "declared range",
                def: {
                    type: "number",
                    min: 2,
                    max: 500
                },
                value: 12,
                from: 2,
                to: 500,
                shown: 12
            },
            {
                tag: "no range gives 0 to 100",
                def: {
                    type: "number"
                },
                value: 40,
                from: 0,
                to: 100,
                shown: 40
            },
            {
                tag: "missing value shows 0",
                def: {
                    type: "number"
                },
                value: undefined,
                from: 0,
                to: 100,
                shown: 0
            }
        ];
    }
    function test_numberRangeFromDefinition(data) {
        const factory = makeFactory(data.def, data.value);
        compare(factory.control.from, data.from);
        compare(factory.control.to, data.to);
        compare(factory.control.value, data.shown);
        compare(factory.control.stepSize, 1);
    }

    function test_valueFollowsTheRowWithoutRecreatingTheControl() {
        const factory = makeFactory({
            type: "number",
            min: 0,
            max: 50
        }, 10);
        const control = factory.control;
        factory.controlValue = 30;
        verify(factory.control === control);
        compare(control.value, 30);
        compare(valueSpy.count, 0);
    }

    function test_editLeavesAsValueChanged() {
        const factory = makeFactory({
            type: "bool",
            displayName: "Rounded"
        }, false);
        compare(factory.control.label, "Rounded");
        factory.control.edited(true);
        compare(valueSpy.count, 1);
        compare(valueSpy.signalArguments[0][0], "prop");
        compare(valueSpy.signalArguments[0][1], true);
    }

    readonly property var styleOptions: [
        {
            label: "ArrowHead",
            value: 4
        },
        {
            label: "Plain",
            value: 7
        },
        {
            label: "DoubleHeadTail",
            value: 9
        }
    ]

    function test_enumShowsTheIndexOfItsValue_data() {
        return [
            {
                tag: "matching value",
                value: 7,
                index: 1
            },
            {
                tag: "value of no option",
                value: 5,
                index: 0
            },
            {
                tag: "no value",
                value: undefined,
                index: 0
            }
        ];
    }
    function test_enumShowsTheIndexOfItsValue(data) {
        const factory = makeFactory({
            type: "enum",
            options: styleOptions
        }, data.value);
        compare(factory.control.currentIndex, data.index);
        compare(factory.control.model, ["Arrow Head", "Plain", "Double Head Tail"]);
    }

    function test_enumEditSendsTheOptionValue_data() {
        return [
            {
                tag: "in range",
                index: 2,
                sent: [9]
            },
            {
                tag: "past the end",
                index: 3,
                sent: []
            },
            {
                tag: "negative",
                index: -1,
                sent: []
            }
        ];
    }
    function test_enumEditSendsTheOptionValue(data) {
        const factory = makeFactory({
            type: "enum",
            options: styleOptions
        }, 4);
        factory.control.edited(data.index);
        compare(valueSpy.count, data.sent.length);
        if (data.sent.length > 0)
            compare(valueSpy.signalArguments[0][1], data.sent[0]);
    }

    function test_titleCaseToSpaced_data() {
        return [
            {
                tag: "two words",
                input: "ArrowHead",
                output: "Arrow Head"
            },
            {
                tag: "one word",
                input: "Plain",
                output: "Plain"
            },
            {
                tag: "capital runs kept",
                input: "HTMLView",
                output: "HTMLView"
            },
            {
                tag: "digits kept",
                input: "Style2Bold",
                output: "Style2Bold"
            },
            {
                tag: "empty",
                input: "",
                output: ""
            }
        ];
    }
    function test_titleCaseToSpaced(data) {
        const factory = makeFactory(null, null);
        compare(factory.titleCaseToSpaced(data.input), data.output);
    }

    function test_tooltipComesFromTheDefinition_data() {
        return [
            {
                tag: "definition tooltip",
                def: {
                    type: "color",
                    tooltip: "Stroke colour"
                },
                tooltip: "Stroke colour"
            },
            {
                tag: "colour button keeps its own",
                def: {
                    type: "color"
                },
                tooltip: "Select Color"
            },
            {
                tag: "slider",
                def: {
                    type: "number",
                    tooltip: "Body width"
                },
                tooltip: "Body width"
            }
        ];
    }
    function test_tooltipComesFromTheDefinition(data) {
        const factory = makeFactory(data.def, undefined);
        compare(factory.control.tooltip, data.tooltip);
    }

    function test_colourDefault_data() {
        return [
            {
                tag: "row value",
                value: "#00ff00",
                def: {
                    type: "color",
                    "default": "#0000ff"
                },
                shown: "#00ff00"
            },
            {
                tag: "empty value takes the default",
                value: "",
                def: {
                    type: "color",
                    "default": "#0000ff"
                },
                shown: "#0000ff"
            },
            {
                tag: "no default is red",
                value: "",
                def: {
                    type: "color"
                },
                shown: "#ff0000"
            },
            {
                tag: "no definition is red",
                value: null,
                def: null,
                shown: "#ff0000"
            },
            {
                tag: "alpha first",
                value: "#80112233",
                def: {
                    type: "color"
                },
                shown: "#80112233"
            }
        ];
    }
    function test_colourDefault(data) {
        verify(Qt.colorEqual(PropertyValueUtil.getColorDefault(data.value, data.def), data.shown));
    }

    function test_missingIconKeepsItsPlace() {
        const factory = makeFactory({
            type: "number",
            icon: "icons/no_such_icon.qml"
        }, 1);
        const slot = findChild(factory.control, "iconSlot");
        verify(slot.visible);
        compare(slot.Layout.preferredWidth, Theme.s(12));
        compare(slot.Layout.preferredHeight, Theme.s(12));
    }

    // The slider's field: a typed value leaves once as one edit, clamped and rounded; the same
    // value, text that is no number and Escape send nothing and bring the value back.
    function test_sliderFieldCommits_data() {
        return [
            {
                tag: "typed value",
                typed: "12.346",
                key: Qt.Key_Return,
                sent: [12.35],
                shown: "12.35"
            },
            {
                tag: "above the range",
                typed: "500",
                key: Qt.Key_Return,
                sent: [300],
                shown: "300"
            },
            {
                tag: "the current value again",
                typed: "40",
                key: Qt.Key_Return,
                sent: [],
                shown: "40"
            },
            {
                tag: "escape",
                typed: "77",
                key: Qt.Key_Escape,
                sent: [],
                shown: "40"
            },
            {
                tag: "arrow step",
                typed: "",
                key: Qt.Key_Up,
                sent: [41],
                shown: "41"
            }
        ];
    }
    function test_sliderFieldCommits(data) {
        const factory = makeFactory({
            type: "number",
            min: 0,
            max: 300
        }, 40);
        factory.valueChanged.connect((name, value) => factory.controlValue = value);
        const finished = [];
        factory.editingFinished.connect(() => finished.push(true));
        const field = findChild(factory.control, "valueField");
        const slider = findChild(factory.control, "slider");
        mouseClick(field);
        for (const ch of data.typed)
            keyClick(ch);
        keyClick(data.key);
        compare(valueSpy.count, data.sent.length);
        if (data.sent.length > 0)
            compare(valueSpy.signalArguments[0][1], data.sent[0]);
        compare(finished.length, data.sent.length);
        compare(field.text, data.shown);
        compare(slider.value, Number(data.shown));
    }
}
