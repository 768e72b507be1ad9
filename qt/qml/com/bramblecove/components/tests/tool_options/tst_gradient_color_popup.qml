import QtQuick
import QtTest
import com.bramblecove.components

// The gradient stop's colour popup owns its colour while open: each control writes it and then
// reports it; eight hex digits carry the alpha only while the alpha is shown, six always make
// the colour opaque; a slider's release commits; hiding the popup commits a pending entry.
TestCase {
    id: testCase
    name: "GradientColorPopup"
    width: 400
    height: 360
    visible: true
    when: windowShown

    Item {
        id: anchor
        x: 150
        y: 330
        width: 20
        height: 20
    }

    Component {
        id: popupComponent
        GradientColorPopup {
            anchorItem: anchor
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

    function openPopup(color, showAlpha, mode) {
        const popup = createTemporaryObject(popupComponent, testCase, {
            selectedColor: color,
            showAlpha: showAlpha,
            inputMode: mode || "Hex"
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
        const popup = openPopup("#336699", true);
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

    function channels(c) {
        return [Math.round(c.r * 255), Math.round(c.g * 255), Math.round(c.b * 255), Math.round(c.a * 255)];
    }

    function test_theColumnIsItsOwnWidth() {
        const popup = openPopup("#336699", true);
        const column = findChild(popup.contentItem, "contentColumn");
        compare(column.width, Theme.s(220));
        compare(findChild(popup.contentItem, "hexInput").width + findChild(popup.contentItem, "modeComboBox").width + Theme.spacing.xs, column.width);
    }

    function test_hexEntry_data() {
        return [
            {
                tag: "eight digits give the alpha first",
                showAlpha: true,
                typed: "80FF0000",
                shown: "80FF0000",
                committed: [255, 0, 0, 128]
            },
            {
                tag: "six digits are opaque even with the alpha shown",
                showAlpha: true,
                typed: "FF0000",
                shown: "FF0000",
                committed: [255, 0, 0, 255]
            },
            {
                tag: "without the alpha only six digits enter",
                showAlpha: false,
                typed: "80FF0000",
                shown: "80FF00",
                committed: [128, 255, 0, 255]
            },
            {
                tag: "seven digits are no colour",
                showAlpha: true,
                typed: "80FF000",
                shown: "80FF000",
                committed: null
            }
        ];
    }
    function test_hexEntry(data) {
        const start = Qt.rgba(0.2, 0.4, 0.6, 0.5);
        const popup = openPopup(start, data.showAlpha);
        const field = findChild(popup.contentItem, "hexInput");
        typeInto(field, data.typed);
        compare(field.text, data.shown);
        keyClick(Qt.Key_Return);
        verify(!field.activeFocus);
        if (data.committed === null) {
            compare(changedSpy.count, 0);
            compare(committedSpy.count, 0);
            compare(channels(popup.selectedColor), channels(start));
            return;
        }
        compare(changedSpy.count, 1);
        compare(committedSpy.count, 1);
        compare(channels(popup.selectedColor), data.committed);
        compare(channels(committedSpy.signalArguments[0][0]), data.committed);
        compare(field.text, ColorUtil.toHex(popup.selectedColor, false, false));
    }

    function test_aSliderMovesTheColourAndItsReleaseCommits_data() {
        return [
            {
                tag: "with the alpha shown the alpha stays",
                showAlpha: true,
                alpha: 128
            },
            {
                tag: "without it the first edit makes the colour opaque",
                showAlpha: false,
                alpha: 255
            }
        ];
    }
    function test_aSliderMovesTheColourAndItsReleaseCommits(data) {
        const popup = openPopup(Qt.rgba(0.2, 0.4, 0.6, 128 / 255), data.showAlpha);
        const slider = findChild(popup.contentItem, "hueSlider");
        compare(findChild(popup.contentItem, "alphaSlider").visible, data.showAlpha);
        mousePress(slider, slider.width * 0.2, slider.height / 2);
        mouseMove(slider, slider.width * 0.5, slider.height / 2);
        mouseMove(slider, slider.width * 0.7, slider.height / 2);
        verify(changedSpy.count >= 1);
        compare(committedSpy.count, 0);
        // Each reported colour is the popup's own already.
        compare(channels(changedSpy.signalArguments[changedSpy.count - 1][0]), channels(popup.selectedColor));
        compare(channels(popup.selectedColor)[3], data.alpha);
        mouseRelease(slider, slider.width * 0.7, slider.height / 2);
        compare(committedSpy.count, 1);
        compare(channels(committedSpy.signalArguments[0][0]), channels(popup.selectedColor));
    }

    function test_aReleaseWithoutAMoveCommitsTheUnchangedColour() {
        const popup = openPopup("#336699", true);
        const slider = findChild(popup.contentItem, "satSlider");
        const handle = slider.handle;
        const at = handle.mapToItem(slider, handle.width / 2, handle.height / 2);
        mousePress(slider, at.x, at.y);
        mouseRelease(slider, at.x, at.y);
        compare(changedSpy.count, 0);
        compare(committedSpy.count, 1);
        verify(Qt.colorEqual(committedSpy.signalArguments[0][0], "#336699"));
    }

    function test_hslEntryReportsThenCommitsTheSameColour() {
        const popup = openPopup(ColorUtil.fromHsl(210, 50, 40, 0.75), true, "HSL");
        typeInto(findChild(popup.contentItem, "hueInput"), "30");
        keyClick(Qt.Key_Return);
        compare(changedSpy.count, 1);
        compare(committedSpy.count, 1);
        compare(channels(changedSpy.signalArguments[0][0]), channels(committedSpy.signalArguments[0][0]));
        compare(channels(popup.selectedColor), channels(committedSpy.signalArguments[0][0]));
        compare(ColorUtil.getHsl(popup.selectedColor).h, 30);
        compare(channels(popup.selectedColor)[3], Math.round(0.75 * 255));
    }

    function test_hidingCommitsThePendingEntryAndLeavesNoFocus() {
        const popup = openPopup(ColorUtil.fromHsl(210, 50, 40, 1), true, "HSL");
        const field = findChild(popup.contentItem, "lightInput");
        typeInto(field, "70");
        popup.visible = false;
        compare(committedSpy.count, 1);
        compare(ColorUtil.getHsl(popup.selectedColor).l, 70);
        for (const name of ["hexInput", "hueInput", "satInput", "lightInput"])
            verify(!findChild(popup.contentItem, name).activeFocus, name);
    }
}
