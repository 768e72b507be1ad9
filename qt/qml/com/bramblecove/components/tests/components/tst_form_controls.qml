import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "FormControls"
    width: 500
    height: 300
    visible: true
    when: windowShown

    property int boundSetting: 10

    Component {
        id: buttonComponent
        ThemedButton {
            x: 20
            y: 20
            text: "Browse"
        }
    }
    Component {
        id: visualFocusButtonComponent
        Item {
            width: 300
            height: 60
            property alias button: button
            property alias first: first
            ThemedButton {
                id: first
                x: 20
                y: 20
                text: "First"
            }
            ThemedButton {
                id: button
                x: 120
                y: 20
                text: "Second"
                focusRingVisible: visualFocus
            }
        }
    }
    Component {
        id: segmentedComponent
        ThemedSegmentedControl {
            x: 20
            y: 20
            width: 220
            options: ["Auto", "Light", "Dark"]
            currentValue: "Light"
        }
    }
    Component {
        id: fieldComponent
        ThemedTextField {
            x: 20
            y: 20
            width: 200
        }
    }
    Component {
        id: numberComponent
        Item {
            width: 300
            height: 80
            property alias input: input
            property alias other: other
            ThemedNumberInput {
                id: input
                x: 20
                y: 20
                from: 1
                to: 2000
                value: testCase.boundSetting
            }
            ThemedTextField {
                id: other
                x: 20
                y: 50
            }
        }
    }

    SignalSpy {
        id: spy
    }

    function cleanup() {
        Theme.uiScale = 1.0;
        boundSetting = 10;
        mouseMove(testCase, 490, 290);
    }

    function typeText(text) {
        for (const character of text)
            keyClick(character);
    }

    function watch(target, signalName) {
        spy.clear();
        spy.target = target;
        spy.signalName = signalName;
    }

    function test_buttonGeometry_data() {
        return [
            {
                tag: "1.0",
                scale: 1.0,
                height: 24,
                side: 12,
                vertical: 4
            },
            {
                tag: "1.5",
                scale: 1.5,
                height: 36,
                side: 18,
                vertical: 6
            }
        ];
    }
    function test_buttonGeometry(data) {
        Theme.uiScale = data.scale;
        const button = createTemporaryObject(buttonComponent, testCase);
        compare(button.height, data.height);
        compare(button.leftPadding, data.side);
        compare(button.rightPadding, data.side);
        compare(button.topPadding, data.vertical);
        compare(button.width, button.contentItem.implicitWidth + 2 * data.side);
    }

    function test_disabledAccentButton() {
        const button = createTemporaryObject(buttonComponent, testCase, {
            variant: ThemedButton.Variant.Accent,
            enabled: false
        });
        compare(button.background.color, Theme.controls.buttonBgPressed);
        compare(button.background.border.color, Theme.colors.accent);
        compare(button.contentItem.color, Theme.colors.foregroundDisabled);
    }

    function test_focusRings() {
        const plain = createTemporaryObject(buttonComponent, testCase);
        mouseClick(plain);
        verify(plain.activeFocus);
        tryVerify(() => Qt.colorEqual(plain.background.border.color, Theme.colors.borderFocus));

        const pair = createTemporaryObject(visualFocusButtonComponent, testCase);
        mouseClick(pair.button);
        verify(pair.button.activeFocus);
        wait(150);
        compare(pair.button.background.border.color, Theme.controls.buttonBorder, "a click draws no ring");
        pair.first.forceActiveFocus();
        keyClick(Qt.Key_Tab);
        verify(pair.button.visualFocus);
        tryVerify(() => Qt.colorEqual(pair.button.background.border.color, Theme.colors.borderFocus));
    }

    function test_spaceHoldPressesAndReleaseClicks() {
        const button = createTemporaryObject(buttonComponent, testCase);
        watch(button, "clicked");
        button.forceActiveFocus();
        keyPress(Qt.Key_Space);
        verify(button.pressed);
        tryVerify(() => Qt.colorEqual(button.background.color, Theme.controls.buttonBgPressed));
        keyRelease(Qt.Key_Space);
        compare(spy.count, 1);
    }

    function test_hoverAndPressFills_data() {
        return [
            {
                tag: "primary",
                variant: ThemedButton.Variant.Primary,
                rest: () => Theme.controls.buttonBg,
                hover: () => Theme.controls.buttonBgHover,
                press: () => Theme.controls.buttonBgPressed,
                border: () => Theme.controls.buttonBorder
            },
            {
                tag: "warning",
                variant: ThemedButton.Variant.Warning,
                rest: () => Theme.colors.warning,
                hover: () => Qt.lighter(Theme.colors.warning, 1.1),
                press: () => Qt.darker(Theme.colors.warning, 1.15),
                border: () => Theme.colors.warning
            }
        ];
    }
    function test_hoverAndPressFills(data) {
        const button = createTemporaryObject(buttonComponent, testCase, {
            variant: data.variant,
            focusPolicy: Qt.NoFocus
        });
        compare(button.background.color, data.rest());
        mouseMove(button, 5, 5);
        tryVerify(() => Qt.colorEqual(button.background.color, data.hover()));
        mousePress(button, 5, 5);
        tryVerify(() => Qt.colorEqual(button.background.color, data.press()));
        mouseRelease(button, 5, 5);
        compare(button.background.border.color, data.border());
        if (data.variant === ThemedButton.Variant.Primary)
            compare(button.contentItem.color, Theme.controls.buttonText);
    }

    function test_segmentedTaps() {
        const control = createTemporaryObject(segmentedComponent, testCase);
        watch(control, "valueChanged");
        const row = control.children[0];
        compare(row.children[0].width, 72);
        mouseClick(row.children[1]);
        compare(spy.count, 0, "tapping the selected segment emits nothing");
        mouseClick(row.children[2]);
        compare(spy.count, 1);
        compare(spy.signalArguments[0][0], "Dark");
        compare(control.currentValue, "Light", "the selection waits for the user");
        control.currentValue = "Dark";
        tryVerify(() => Qt.colorEqual(row.children[2].color, Theme.colors.accent));
        control.currentValue = "Sepia";
        tryVerify(() => row.children[2].color.a === 0 && row.children[1].color.a === 0);
        mouseClick(row.children[0]);
        compare(spy.count, 2);
    }

    function test_segmentedEqualLabelsAndEmptyOptions() {
        const control = createTemporaryObject(segmentedComponent, testCase, {
            options: ["On", "On"],
            currentValue: "On"
        });
        const row = control.children[0];
        verify(row.children[0].selected && row.children[1].selected);
        control.options = [];
        compare(row.children.length, 1, "only the repeater is left");
    }

    function test_fieldMenuItems_data() {
        return [
            {
                tag: "editable with selection",
                readOnly: false,
                select: true,
                cut: true,
                copy: true,
                paste: true
            },
            {
                tag: "read-only with selection",
                readOnly: true,
                select: true,
                cut: false,
                copy: true,
                paste: false
            },
            {
                tag: "read-only, no selection",
                readOnly: true,
                select: false,
                cut: false,
                copy: false,
                paste: false
            }
        ];
    }
    function test_fieldMenuItems(data) {
        const field = createTemporaryObject(fieldComponent, testCase, {
            text: "/home/user/Pictures",
            readOnly: data.readOnly
        });
        if (data.select)
            field.select(0, 5);
        mouseClick(field, 20, 10, Qt.RightButton);
        const menu = Helpers.findNamed(field, "contextMenu");
        tryCompare(menu, "opened", true);
        const states = [menu.itemAt(0).enabled, menu.itemAt(1).enabled, menu.itemAt(2).enabled, menu.itemAt(4).enabled];
        compare(states, [data.cut, data.copy, data.paste, true]);
        menu.close();
    }

    function test_fieldColours() {
        const field = createTemporaryObject(fieldComponent, testCase, {
            enabled: false
        });
        compare(field.background.color, Theme.controls.inputBgDisabled);
        compare(field.color, Theme.controls.inputTextDisabled);
        field.enabled = true;
        field.forceActiveFocus();
        tryVerify(() => Qt.colorEqual(field.background.border.color, Theme.controls.inputBorderFocus));
    }

    function test_numberCommits_data() {
        return [
            {
                tag: "above to",
                typed: "5000",
                value: 2000,
                text: "2000",
                signals: 1
            },
            {
                tag: "below from",
                typed: "0",
                value: 1,
                text: "1",
                signals: 1
            },
            {
                tag: "leading zeros",
                typed: "007",
                value: 7,
                text: "7",
                signals: 1
            },
            {
                tag: "unchanged",
                typed: "10",
                value: 10,
                text: "10",
                signals: 0
            },
            {
                tag: "lone minus restores",
                typed: "-",
                value: 10,
                text: "10",
                signals: 0
            }
        ];
    }
    function test_numberCommits(data) {
        const host = createTemporaryObject(numberComponent, testCase);
        const field = Helpers.findNamed(host.input, "field");
        watch(host.input, "valueModified");
        field.forceActiveFocus();
        field.selectAll();
        typeText(data.typed);
        keyClick(Qt.Key_Return);
        compare(host.input.value, data.value);
        compare(field.text, data.text);
        host.other.forceActiveFocus();
        compare(spy.count, data.signals, "the focus loss after Return commits without a second signal");
        if (data.signals)
            compare(spy.signalArguments[0][0], data.value);
    }

    function test_numberSteps() {
        const host = createTemporaryObject(numberComponent, testCase);
        const field = Helpers.findNamed(host.input, "field");
        watch(host.input, "valueModified");
        field.forceActiveFocus();
        field.selectAll();
        typeText("50");
        keyClick(Qt.Key_Up);
        compare(field.text, "11", "a step starts from the committed value");
        compare(host.input.value, 11);
        verify(field.activeFocus);
        mouseClick(Helpers.findNamed(host.input, "stepDown"));
        compare(host.input.value, 10);
        compare(spy.count, 2);
        host.input.value = 2000;
        keyClick(Qt.Key_Up);
        compare(spy.count, 2, "a step at the bound emits nothing");
    }

    function test_numberOutsideWritesAndBinding() {
        const host = createTemporaryObject(numberComponent, testCase);
        const field = Helpers.findNamed(host.input, "field");
        field.forceActiveFocus();
        typeText("9");
        boundSetting = 42;
        compare(field.text, "42", "an outside value replaces typed text, also while focused");
        field.selectAll();
        keyClick(Qt.Key_Up);
        compare(host.input.value, 43);
        boundSetting = 100;
        compare(host.input.value, 43, "the plain binding is gone after a user change");
    }

    function test_numberClearedFieldRestores() {
        const host = createTemporaryObject(numberComponent, testCase);
        const field = Helpers.findNamed(host.input, "field");
        field.forceActiveFocus();
        field.selectAll();
        keyClick(Qt.Key_Backspace);
        host.other.forceActiveFocus();
        compare(field.text, "10");
    }
}
