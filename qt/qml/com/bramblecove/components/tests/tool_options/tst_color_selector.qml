import QtQuick
import QtTest
import com.bramblecove.components

// The persistent colour selector: only user edits are announced, a wheel press ends with one
// history request in the stored hex form, and the buttons toggle the popup and the eyedropper.
TestCase {
    id: testCase
    name: "ColorSelector"
    width: 800
    height: 400
    visible: true
    when: windowShown

    Component {
        id: selectorComponent
        ToolColorSelector {
            x: 80
            y: 250
        }
    }

    SignalSpy {
        id: announceSpy
        target: EditorEvents
        signalName: "colorSelectorColorChanged"
    }
    SignalSpy {
        id: historySpy
        target: EditorEvents
        signalName: "addToColorHistoryRequested"
    }
    SignalSpy {
        id: dropperSpy
        signalName: "dropperModeSelected"
    }

    function makeSelector(color) {
        const selector = createTemporaryObject(selectorComponent, testCase, {
            selectedColor: color
        });
        announceSpy.clear();
        historySpy.clear();
        dropperSpy.clear();
        dropperSpy.target = selector;
        return selector;
    }

    function cleanup() {
        EditorSession.eyedropperActive = false;
    }

    function wheelPoint(selector, canvasX, canvasY) {
        const wheel = findChild(selector, "colorWheel");
        const canvas = findChild(wheel, "wheelCanvas");
        return wheel.mapToItem(selector, canvas.x + canvasX, canvas.y + canvasY);
    }

    function test_writingTheColourAnnouncesNothing() {
        const selector = makeSelector("#ff0000");
        selector.selectedColor = "#00ff00";
        selector.selectedColor = "#123456";
        compare(announceSpy.count, 0);
        compare(historySpy.count, 0);
    }

    function test_wheelClickAnnouncesAndRecordsHistory_data() {
        return [
            {
                tag: "opaque red",
                color: Qt.rgba(1, 0, 0, 1),
                x: 75,
                y: 2,
                hex: "#FF0707"
            },
            {
                tag: "half transparent red",
                color: Qt.rgba(1, 0, 0, 128 / 255),
                x: 75,
                y: 2,
                hex: "#80FF0707"
            },
            {
                tag: "white corner",
                color: Qt.rgba(1, 0, 0, 1),
                x: 76,
                y: 71,
                hex: "#FFFFFF"
            },
            {
                tag: "gap picks nothing and records the current colour",
                color: Qt.rgba(0, 0, 1, 1),
                x: 72,
                y: 40,
                hex: "#0000FF",
                silent: true
            }
        ];
    }
    function test_wheelClickAnnouncesAndRecordsHistory(data) {
        const selector = makeSelector(data.color);
        AnalyticsService.clear();
        const p = wheelPoint(selector, data.x, data.y);
        mouseClick(selector, p.x, p.y);
        compare(AnalyticsService.events.length, 1);
        compare(AnalyticsService.events[0].name, "color_source_used");
        compare(AnalyticsService.events[0].properties.source, "wheel");
        compare(announceSpy.count, data.silent ? 0 : 1);
        compare(historySpy.count, 1);
        compare(historySpy.signalArguments[0][0], data.hex);
        compare(selector.selectedColor.a, data.color.a);
        compare(selector.wheelIsDragging, false);
    }

    function test_hueDragLeavesTheShadeIndicator() {
        const selector = makeSelector(Qt.rgba(0.8, 0.3, 0.3, 1));
        const before = selector.indicatorPosition;
        verify(before.x >= 0);
        const start = wheelPoint(selector, 30, 40);
        const end = wheelPoint(selector, 50, 20);
        mousePress(selector, start.x, start.y);
        mouseMove(selector, start.x + 5, start.y - 5);
        mouseMove(selector, end.x, end.y);
        compare(selector.indicatorPosition, before);
        verify(announceSpy.count >= 2);
        mouseRelease(selector, end.x, end.y);
        compare(historySpy.count, 1);
        const hsl = ColorUtil.getHsl(selector.selectedColor);
        verify(hsl.h > 60, "hue moved to " + hsl.h);
    }

    function test_eyedropperButtonTogglesTheMode() {
        const selector = makeSelector("#ff0000");
        const button = findChild(selector, "dropperButton");
        mouseClick(button);
        compare(EditorSession.eyedropperActive, true);
        verify(button.active);
        mouseClick(button);
        compare(EditorSession.eyedropperActive, false);
        compare(dropperSpy.count, 2);
    }

    function test_popupOpensFromItsButtonAndClosesOnABackgroundClick() {
        const selector = makeSelector("#ff0000");
        const button = findChild(selector, "controlsButton");
        const popup = findChild(selector, "colorPopup");
        mouseClick(button);
        compare(selector.popupOpen, true);
        tryCompare(popup, "opened", true);
        // Above the controls button, across its middle.
        const box = button.mapToItem(popup.parent, 0, 0, button.width, button.height);
        compare(popup.effectivePlacement, ToolPopover.Placement.Above);
        verify(popup.y + popup.height <= box.y, (popup.y + popup.height) + " above " + box.y);
        verify(popup.x <= box.x + box.width / 2 && popup.x + popup.width >= box.x + box.width / 2, popup.x + ".." + (popup.x + popup.width) + " across " + (box.x + box.width / 2));
        EditorEvents.backgroundClicked();
        compare(selector.popupOpen, false);
        tryCompare(popup, "visible", false);
    }

    function test_popupEditIsAnnouncedAndACommitIsRecorded() {
        const selector = makeSelector(Qt.rgba(1, 0, 0, 0.5));
        const popup = findChild(selector, "colorPopup");
        selector.popupOpen = true;
        tryCompare(popup, "opened", true);
        popup.colorChanged(Qt.rgba(0, 0, 1, 0.5));
        compare(announceSpy.count, 1);
        compare(historySpy.count, 0);
        popup.colorCommitted(Qt.rgba(0, 0, 1, 0.5));
        compare(historySpy.count, 1);
        compare(historySpy.signalArguments[0][0], ColorUtil.toHex(Qt.rgba(0, 0, 1, 0.5), true, true));
        compare(historySpy.signalArguments[0][0].length, 9);
        verify(Qt.colorEqual(selector.selectedColor, Qt.rgba(0, 0, 1, 0.5)));
    }
}
