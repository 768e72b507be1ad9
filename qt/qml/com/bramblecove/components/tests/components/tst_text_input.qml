import QtQuick
import QtTest
import com.bramblecove.components

TestCase {
    id: testCase
    name: "TextInput"
    width: 300
    height: 200
    when: windowShown
    visible: true

    Component {
        id: inputComponent
        Item {
            id: host
            property alias input: input
            property alias other: other
            property var log: []
            property var parentKeys: []
            width: 300
            height: 100
            Keys.onPressed: event => parentKeys.push(event.key)
            TextInput {
                id: input
                width: 100
                onAccepted: host.log.push(_arrowKeyPress ? "step" : "accepted")
                onCanceled: host.log.push("canceled")
                onEditingFinished: host.log.push("finished")
                onTextEdited: newText => host.log.push("edited:" + newText)
            }
            FocusScope {
                id: other
                y: 50
                width: 50
                height: 20
                activeFocusOnTab: true
            }
        }
    }

    function makeInput(properties) {
        const host = createTemporaryObject(inputComponent, testCase);
        for (const key in properties)
            host.input[key] = properties[key];
        host.log = [];
        return host;
    }

    // The inner Qt Quick field, which holds the focus and does the editing.
    function innerField(host) {
        const stack = [host.input];
        while (stack.length) {
            const item = stack.pop();
            if (item !== host.input && item.hasOwnProperty("isDimensionInput"))
                return item;
            for (let i = 0; i < item.children.length; ++i)
                stack.push(item.children[i]);
        }
        return null;
    }

    function focusInput(host) {
        mouseClick(host.input, 2, 2);
        verify(host.input.activeFocus);
        host.log = [];
    }

    function test_textDefaults() {
        const text = createTemporaryQmlObject("import QtQuick; import com.bramblecove.components; Text { text: 'x' }", testCase);
        compare(text.font.pixelSize, Theme.s(14));
        compare(text.font.family, Theme.defaultFont.family);
        compare(text.color, Theme.colors.foreground);
        compare(text.renderType, Text.NativeRendering);
    }

    function test_enterCommitsTwiceThenFinishes() {
        const host = makeInput({
            numeric: true,
            decimals: 0,
            text: "5"
        });
        focusInput(host);
        keyClick(Qt.Key_7);
        keyClick(Qt.Key_Period);
        keyClick(Qt.Key_6);
        host.log = [];
        keyClick(Qt.Key_Return);
        compare(host.input.text, "8");
        compare(host.log, ["edited:8", "accepted", "accepted", "finished"]);
        verify(!innerField(host).activeFocus);
    }

    function test_tabAndEscape_data() {
        return [
            {
                tag: "tab commits",
                key: Qt.Key_Tab,
                text: "42",
                expectText: "42",
                expectLog: ["accepted", "finished"]
            },
            {
                tag: "escape cancels after clamping",
                key: Qt.Key_Escape,
                text: "250",
                expectText: "100",
                expectLog: ["edited:100", "canceled", "finished"]
            }
        ];
    }
    function test_tabAndEscape(data) {
        const host = makeInput({
            numeric: true,
            text: data.text
        });
        focusInput(host);
        keyClick(data.key);
        compare(host.input.text, data.expectText);
        compare(host.log, data.expectLog);
    }

    function test_steps_data() {
        return [
            {
                tag: "empty up",
                text: "",
                from: 0,
                to: 100,
                step: 1,
                decimals: 2,
                key: Qt.Key_Up,
                expected: "1"
            },
            {
                tag: "empty down",
                text: "",
                from: 0,
                to: 100,
                step: 1,
                decimals: 2,
                key: Qt.Key_Down,
                expected: "0"
            },
            {
                tag: "empty artboard size up",
                text: "",
                from: 1,
                to: 10000,
                step: 1,
                decimals: 0,
                key: Qt.Key_Up,
                expected: "2"
            },
            {
                tag: "grid from zero up",
                text: "7",
                from: 0,
                to: 100,
                step: 5,
                decimals: 2,
                key: Qt.Key_Up,
                expected: "10"
            },
            {
                tag: "grid from zero down",
                text: "7",
                from: 0,
                to: 100,
                step: 5,
                decimals: 2,
                key: Qt.Key_Down,
                expected: "0"
            },
            {
                tag: "up stops at to",
                text: "98",
                from: 0,
                to: 100,
                step: 5,
                decimals: 2,
                key: Qt.Key_Up,
                expected: "100"
            },
            {
                tag: "up at to",
                text: "100",
                from: 0,
                to: 100,
                step: 1,
                decimals: 2,
                key: Qt.Key_Up,
                expected: "100"
            },
            {
                tag: "fraction steps",
                text: "0.2",
                from: 0,
                to: 1,
                step: 0.1,
                decimals: 2,
                key: Qt.Key_Up,
                expected: "0.3"
            }
        ];
    }
    function test_steps(data) {
        const host = makeInput({
            numeric: true,
            text: data.text,
            from: data.from,
            to: data.to,
            stepSize: data.step,
            decimals: data.decimals
        });
        focusInput(host);
        keyClick(data.key, Qt.ShiftModifier);
        compare(host.input.text, data.expected);
        compare(host.log[host.log.length - 1], "step", "a step commits with _arrowKeyPress set");
        verify(host.log.indexOf("finished") < 0);
        verify(innerField(host).activeFocus);
        verify(host.parentKeys.indexOf(data.key) < 0);
    }

    function test_textModeArrowsAreSwallowed() {
        const host = makeInput({
            text: "abc"
        });
        focusInput(host);
        keyClick(Qt.Key_Up);
        keyClick(Qt.Key_Down);
        compare(host.input.text, "abc");
        verify(host.parentKeys.indexOf(Qt.Key_Up) < 0 && host.parentKeys.indexOf(Qt.Key_Down) < 0);
        compare(host.log, []);
    }

    function test_numericFilterChecksFormOnly() {
        const host = makeInput({
            numeric: true,
            text: "",
            validator: null
        });
        focusInput(host);
        keyClick(Qt.Key_Minus);
        keyClick(Qt.Key_1);
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_2);
        keyClick(Qt.Key_Period);
        keyClick(Qt.Key_5);
        keyClick(Qt.Key_Period);
        keyClick(Qt.Key_Minus);
        compare(host.input.text, "-12.5");
        const edits = host.log.filter(entry => entry.startsWith("edited:"));
        compare(edits, ["edited:0", "edited:0", "edited:0", "edited:0"], "the live value is clamped to [from, to]; a lone '-' reports nothing");
    }

    function test_outsideWriteReplacesWhileEditing() {
        const host = makeInput({
            numeric: true,
            text: "10"
        });
        focusInput(host);
        keyClick(Qt.Key_5);
        host.log = [];
        host.input.text = "33";
        compare(host.log, ["edited:33"]);
        keyClick(Qt.Key_Return);
        compare(host.input.text, "33");
    }

    function test_placeholderOnlyWhileEmptyAndUnfocused() {
        const host = makeInput({
            placeholderText: "W"
        });
        let found = null;
        const stack = [host.input];
        while (stack.length) {
            const item = stack.pop();
            if (item.text === "W" && item !== host.input)
                found = item;
            for (let i = 0; i < item.children.length; ++i)
                stack.push(item.children[i]);
        }
        verify(found);
        verify(!found.visible, "the input takes the focus when it is created");
        host.other.forceActiveFocus();
        verify(found.visible);
        mouseClick(host.input, 2, 2);
        verify(!found.visible);
        host.other.forceActiveFocus();
        verify(found.visible);
        host.input.text = "x";
        verify(!found.visible);
    }

    function test_focusLossShowsTheStart() {
        const host = makeInput({
            text: "a long text that does not fit the box at all",
            selectAllOnFocus: true
        });
        focusInput(host);
        keyClick(Qt.Key_End);
        host.other.forceActiveFocus();
        const field = innerField(host);
        compare(field.cursorPosition, 0);
        compare(field.selectedText, "");
    }
}
