import QtQuick
import QtTest
import QtQuick.Layouts
import com.bramblecove.components

// The colour popup's typed entries: hex text that is no colour is refused without losing the
// current colour, a committed entry keeps the opacity, and H, S and L are clamped and rounded.
TestCase {
    id: testCase
    name: "ColorPopup"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Item {
        id: anchor
        x: 150
        y: 260
        width: 20
        height: 20
    }

    Component {
        id: popupComponent
        ToolColorSelectorPopup {
            anchorItem: anchor
            // The user feeds every reported colour back, as the colour selector does.
            onColorChanged: newColor => selectedColor = newColor
        }
    }

    SignalSpy {
        id: changedSpy
        signalName: "colorChanged"
    }
    SignalSpy {
        id: committedSpy
        signalName: "colorCommitted"
    }

    function openPopup(color, mode) {
        const popup = createTemporaryObject(popupComponent, testCase, {
            selectedColor: color,
            inputMode: mode
        });
        changedSpy.clear();
        committedSpy.clear();
        changedSpy.target = popup;
        committedSpy.target = popup;
        popup.open();
        tryCompare(popup, "opened", true);
        return popup;
    }

    // Opened, with no field of its own focused, the popup holds the keyboard: Escape closes it.
    function test_escapeClosesThePopup() {
        const popup = openPopup("#336699", "Hex");
        tryVerify(() => popup.activeFocus);
        keyClick(Qt.Key_Escape);
        tryCompare(popup, "visible", false);
        compare(changedSpy.count, 0);
    }

    function typeInto(field, text) {
        mouseClick(field);
        tryVerify(() => field.activeFocus);
        keyClick(Qt.Key_A, Qt.ControlModifier);
        keyClick(Qt.Key_Delete);
        for (const ch of text)
            keyClick(ch);
    }

    function test_hexEntry_data() {
        return [
            {
                tag: "six digits",
                typed: "1a2b3c",
                shown: "1a2b3c",
                committed: "#1a2b3c"
            },
            {
                tag: "a pasted hash is dropped",
                typed: "#1a2b3c",
                shown: "1a2b3c",
                committed: "#1a2b3c"
            },
            {
                tag: "three digits are refused",
                typed: "F00",
                shown: "F00",
                committed: ""
            },
            {
                tag: "letters past F never enter",
                typed: "GG12",
                shown: "12",
                committed: ""
            },
            {
                tag: "a seventh digit never enters",
                typed: "1234567",
                shown: "123456",
                committed: "#123456"
            },
            {
                tag: "empty",
                typed: "",
                shown: "",
                committed: ""
            }
        ];
    }
    function test_hexEntry(data) {
        const popup = openPopup(Qt.rgba(0.2, 0.4, 0.6, 0.5), "Hex");
        const field = findChild(popup.contentItem, "hexInput");
        typeInto(field, data.typed);
        compare(field.text, data.shown);
        verify(popup.colorInputFocused);
        keyClick(Qt.Key_Return);
        compare(committedSpy.count, data.committed === "" ? 0 : 1);
        compare(changedSpy.count, committedSpy.count);
        const expected = data.committed === "" ? Qt.rgba(0.2, 0.4, 0.6, 0.5) : ColorUtil.fromHex(data.committed);
        compare(Math.round(popup.selectedColor.r * 255), Math.round(expected.r * 255));
        compare(Math.round(popup.selectedColor.g * 255), Math.round(expected.g * 255));
        compare(Math.round(popup.selectedColor.b * 255), Math.round(expected.b * 255));
        compare(popup.selectedColor.a, 0.5);
        verify(!popup.colorInputFocused);
        compare(field.text, ColorUtil.toHex(popup.selectedColor, false, false));
    }

    function test_escapeRestoresTheFieldAndSendsNothing() {
        const popup = openPopup("#336699", "Hex");
        const field = findChild(popup.contentItem, "hexInput");
        typeInto(field, "abcdef");
        keyClick(Qt.Key_Escape);
        compare(changedSpy.count, 0);
        compare(field.text, "336699");
        verify(Qt.colorEqual(popup.selectedColor, "#336699"));
    }

    function test_hslEntry_data() {
        return [
            {
                tag: "hue above the range is 360",
                field: "hueInput",
                typed: "400",
                hsl: {
                    h: 0,
                    s: 50,
                    l: 40
                }
            },
            {
                tag: "empty saturation is grey",
                field: "satInput",
                typed: "",
                hsl: {
                    h: 0,
                    s: 0,
                    l: 40
                }
            },
            {
                tag: "lightness is rounded",
                field: "lightInput",
                typed: "45.5",
                hsl: {
                    h: 210,
                    s: 50,
                    l: 46
                }
            }
        ];
    }
    function test_hslEntry(data) {
        const start = ColorUtil.fromHsl(210, 50, 40, 0.75);
        const popup = openPopup(start, "HSL");
        const field = findChild(popup.contentItem, data.field);
        typeInto(field, data.typed);
        keyClick(Qt.Key_Return);
        compare(committedSpy.count, 1);
        const hsl = ColorUtil.getHsl(popup.selectedColor);
        if (data.hsl.s > 0)
            compare(hsl.h, data.hsl.h);
        compare(hsl.s, data.hsl.s);
        compare(hsl.l, data.hsl.l);
        compare(popup.selectedColor.a, 0.75);
    }

    function test_hexAndHslRowsAreEquallyWide() {
        const popup = openPopup("#336699", "Hex");
        const hex = findChild(popup.contentItem, "hexInput");
        const hsl = findChild(popup.contentItem, "hslGroup");
        popup.inputMode = "HSL";
        verify(hsl.visible && !hex.visible);
        compare(hsl.width, hex.Layout.preferredWidth);
        compare(findChild(popup.contentItem, "hueInput").text, "210");
    }

    function test_opacityDragSendsColoursButNoCommit() {
        const popup = openPopup("#336699", "Hex");
        const slider = findChild(popup.contentItem, "opacitySlider");
        verify(!findChild(popup.contentItem, "hueSlider").visible);
        mousePress(slider, slider.width - 2, slider.height / 2);
        mouseMove(slider, slider.width * 0.6, slider.height / 2);
        mouseMove(slider, slider.width * 0.4, slider.height / 2);
        mouseRelease(slider, slider.width * 0.4, slider.height / 2);
        verify(changedSpy.count >= 2);
        compare(committedSpy.count, 0);
        for (let i = 0; i < changedSpy.count; ++i)
            verify(Qt.colorEqual(Qt.rgba(changedSpy.signalArguments[i][0].r, changedSpy.signalArguments[i][0].g, changedSpy.signalArguments[i][0].b, 1), "#336699"));
        verify(popup.selectedColor.a < 0.6);
    }
}
