import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "CheckboxComboSlider"
    width: 500
    height: 400
    visible: true
    when: windowShown

    property bool boundValue: false

    Component {
        id: checkboxComponent
        ThemedCheckbox {
            x: 20
            y: 20
            text: "Show cursor"
        }
    }
    Component {
        id: boundCheckboxComponent
        ThemedCheckbox {
            x: 20
            y: 20
            text: "Bound"
            checked: testCase.boundValue
        }
    }
    Component {
        id: comboComponent
        ThemedComboBox {
            x: 20
            y: 20
            width: 200
            model: ["PNG", "WebP", "JPEG"]
            currentIndex: testCase.comboIndex
        }
    }
    property int comboIndex: 0
    Component {
        id: sliderComponent
        ThemedSlider {
            x: 20
            y: 20
            width: 300
        }
    }

    SignalSpy {
        id: toggledSpy
        signalName: "toggled"
    }

    function cleanup() {
        boundValue = false;
        comboIndex = 0;
        mouseMove(testCase, 490, 390);
    }

    function makeCheckbox(component, properties) {
        const box = createTemporaryObject(component, testCase, properties);
        toggledSpy.clear();
        toggledSpy.target = box;
        return box;
    }

    function test_emptyLabelIsJustTheBox() {
        const box = makeCheckbox(checkboxComponent, {
            text: ""
        });
        compare(box.width, Theme.s(14));
    }

    function test_userTogglesEmitOnce_data() {
        return [
            {
                tag: "label tap",
                onLabel: true
            },
            {
                tag: "box click",
                onLabel: false
            }
        ];
    }
    function test_userTogglesEmitOnce(data) {
        const box = makeCheckbox(checkboxComponent, {
            checked: true
        });
        const target = Helpers.findNamed(box, data.onLabel ? "label" : "box");
        let seenChecked = null;
        box.toggled.connect(checked => seenChecked = box.checked);
        mouseClick(target, 4, 4);
        compare(toggledSpy.count, 1);
        compare(toggledSpy.signalArguments[0][0], false);
        compare(seenChecked, false, "checked already holds the new state");
        compare(box.checked, false);
    }

    function test_spaceTogglesTheFocusedBox() {
        const box = makeCheckbox(checkboxComponent);
        const inner = Helpers.findNamed(box, "box");
        inner.forceActiveFocus();
        compare(Helpers.findNamed(box, "focusRing").border.color, Theme.colors.borderFocus);
        keyClick(Qt.Key_Space);
        compare(box.checked, true);
        compare(toggledSpy.count, 1);
    }

    function test_outsideWriteEmitsNothing() {
        const box = makeCheckbox(checkboxComponent);
        box.checked = true;
        compare(toggledSpy.count, 0);
        tryVerify(() => Qt.colorEqual(Helpers.findNamed(box, "indicator").color, Theme.colors.accent));
    }

    function test_userToggleReplacesPlainBinding() {
        const box = makeCheckbox(boundCheckboxComponent);
        boundValue = true;
        compare(box.checked, true);
        mouseClick(Helpers.findNamed(box, "label"), 4, 4);
        compare(box.checked, false);
        boundValue = false;
        boundValue = true;
        compare(box.checked, false, "the plain binding is gone after a user toggle");
    }

    function test_labelColours() {
        const box = makeCheckbox(checkboxComponent);
        const label = Helpers.findNamed(box, "label");
        compare(label.color, Theme.colors.foregroundSubtle);
        mouseMove(label, 4, 4);
        tryCompare(label, "color", Theme.colors.foreground);
        box.textColor = Qt.rgba(1, 1, 1, 0.5);
        compare(String(label.color), "#80ffffff");
    }

    function test_comboPopupWidth_data() {
        return [
            {
                tag: "short entries",
                model: ["PNG", "WebP", "JPEG"],
                width: Theme.s(75)
            },
            {
                tag: "long entry capped",
                model: ["A very long entry that is far wider than the popup may ever grow to be"],
                width: Theme.s(250)
            }
        ];
    }
    function test_comboPopupWidth(data) {
        const combo = createTemporaryObject(comboComponent, testCase, {
            model: data.model
        });
        combo.popup.open();
        tryCompare(combo.popup, "opened", true);
        compare(combo.popup.width, data.width);
        tryCompare(Helpers.findNamed(combo, "caret"), "rotation", 180);
        combo.popup.close();
    }

    function test_comboChoosingARowKeepsTheBinding() {
        const combo = createTemporaryObject(comboComponent, testCase);
        const activated = createTemporaryObject(signalSpyComponent, testCase, {
            target: combo,
            signalName: "activated"
        });
        combo.popup.open();
        tryCompare(combo.popup, "opened", true);
        const list = combo.popup.contentItem;
        tryVerify(() => list.itemAtIndex(2) !== null);
        compare(list.height, 3 * Theme.s(24), "the list is as tall as all its rows");
        const row = list.itemAtIndex(2);
        mouseClick(row, 10, 5);
        compare(activated.count, 1);
        compare(activated.signalArguments[0][0], 2);
        tryCompare(combo.popup, "visible", false);
        comboIndex = 1;
        compare(combo.currentIndex, 1, "the user's currentIndex binding survives a selection");
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    function test_notches_data() {
        return [
            {
                tag: "preset scales",
                from: 0.75,
                to: 1.5,
                step: 0.125,
                dots: 7
            },
            {
                tag: "tenths",
                from: 0,
                to: 1,
                step: 0.1,
                dots: 11
            },
            {
                tag: "no step",
                from: 0,
                to: 1,
                step: 0,
                dots: 0
            }
        ];
    }
    function test_notches(data) {
        const slider = createTemporaryObject(sliderComponent, testCase, {
            from: data.from,
            to: data.to,
            stepSize: data.step,
            value: data.to,
            showNotches: true
        });
        const repeater = Helpers.findNamed(slider, "notches");
        compare(repeater.count, data.dots);
        compare(slider.bottomPadding, data.dots > 0 ? 8 : 0);
        if (data.dots > 0) {
            const last = repeater.itemAt(data.dots - 1);
            const handle = Helpers.findNamed(slider, "handle");
            fuzzyCompare(last.x + last.width / 2, handle.x + handle.width / 2, 0.01);
        }
    }

    function test_sliderProfiles_data() {
        return [
            {
                tag: "compact",
                large: false,
                left: undefined,
                track: 4,
                handle: 12
            },
            {
                tag: "large",
                large: true,
                left: undefined,
                track: 12,
                handle: 16
            },
            {
                tag: "flush left",
                large: false,
                left: 0,
                track: 4,
                handle: 12
            }
        ];
    }
    function test_sliderProfiles(data) {
        const props = {
            large: data.large,
            value: 0
        };
        if (data.left !== undefined)
            props.leftPadding = data.left;
        const slider = createTemporaryObject(sliderComponent, testCase, props);
        const track = Helpers.findNamed(slider, "track");
        const handle = Helpers.findNamed(slider, "handle");
        const fill = Helpers.findNamed(slider, "fill");
        compare(track.height, data.track);
        compare(handle.width, data.handle);
        compare(track.x, slider.leftPadding);
        compare(handle.x, track.x, "at the lowest value the handle's left edge meets the track's end");
        compare(fill.width, data.handle / 2);
        fuzzyCompare(handle.y + handle.height / 2, track.y + track.height / 2, 0.001);
        slider.value = 1;
        fuzzyCompare(handle.x + handle.width, track.x + track.width, 0.001);
    }
}
