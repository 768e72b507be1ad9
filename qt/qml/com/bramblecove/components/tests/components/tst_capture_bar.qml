import QtQuick
import QtTest
import com.bramblecove.components

// The editor's capture bar takes its buttons and its delayed options from the capture modes'
// table: each button shows its row's tooltip and icon and asks for its row's mode.
TestCase {
    id: testCase
    name: "CaptureBar"
    width: 200
    height: 500
    visible: true
    when: windowShown

    Component {
        id: barComponent
        CaptureBar {}
    }

    SignalSpy {
        id: requests
        signalName: "captureRequested"
    }

    function findByName(item, name) {
        if (item.objectName === name)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findByName(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    function createBar(showScanCodes) {
        const bar = createTemporaryObject(barComponent, testCase, {
            showScanCodes: showScanCodes
        });
        verify(bar);
        requests.clear();
        requests.target = bar;
        return bar;
    }

    function test_buttonsAreTheTablesRows_data() {
        return CaptureModes.captureBarModes().map(mode => ({
                    tag: CaptureModes.traits(mode).barButton,
                    mode: mode
                }));
    }
    function test_buttonsAreTheTablesRows(data) {
        const bar = createBar(true);
        const entry = CaptureModes.traits(data.mode);
        const button = findByName(bar, entry.barButton);
        verify(button, entry.barButton);
        verify(button.visible);
        compare(button.tooltip, entry.barTooltip);
        verify(entry.barTooltip !== "");
        compare(button.iconSource, "qrc:/qt/qml/com/bramblecove/components/" + entry.icon);
        mouseClick(button);
        compare(requests.count, 1);
        compare(requests.signalArguments[0][0], data.mode);
    }

    // The five buttons in the bar's order, the scan-codes button only where codes can be read.
    function test_buttonOrderAndScanCodes() {
        const bar = createBar(false);
        const names = CaptureModes.captureBarModes().map(mode => CaptureModes.traits(mode).barButton);
        compare(names, ["captureRegionButton", "captureWindowButton", "captureScreenButton", "captureScrollingButton", "captureScanCodesButton"]);
        let lastY = -1;
        for (const name of names.slice(0, 4)) {
            const button = findByName(bar, name);
            verify(button.visible, name);
            verify(button.y > lastY, name);
            lastY = button.y;
        }
        verify(!findByName(bar, "captureScanCodesButton").visible);
    }

    function test_delayedOptionsAreTheDelayedRows() {
        const bar = createBar(true);
        const delayed = Array.from(CaptureModes.modesInMenuGroups([CaptureModes.MenuGroup.Delayed]));
        compare(bar.delayedOptions.map(option => option.value), delayed);
        compare(bar.delayedOptions.map(option => option.text), ["Region", "Screen", "Window"]);
        compare(bar.delayedMode, EditorTypes.CaptureMode.DelayedRegion);
        const button = findByName(bar, "captureDelayedButton");
        compare(button.tooltip, "Delayed capture: Region");
        bar.delayedMode = EditorTypes.CaptureMode.DelayedWindow;
        compare(button.tooltip, "Delayed capture: Window");
        compare(button.iconSource, "qrc:/qt/qml/com/bramblecove/components/icons/capture_delayed.qml");
    }
}
