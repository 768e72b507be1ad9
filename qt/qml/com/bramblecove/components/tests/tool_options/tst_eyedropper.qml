import QtQuick
import QtTest
import com.bramblecove.components

// The eyedropper overlay on the real X server: it follows the mode flag, shows the screen
// around the cursor, and a press picks the colour under it (a known colour drawn here) into
// the colour selector's flow, ending the mode shortly after.
TestCase {
    id: testCase
    name: "Eyedropper"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Rectangle {
        id: target
        x: 40
        y: 40
        width: 120
        height: 90
        color: "#0a78c8"
    }

    Component {
        id: overlayComponent
        EyedropperOverlay {}
    }

    SignalSpy {
        id: pickedSpy
        target: EditorEvents
        signalName: "eyedropperColorPicked"
    }

    function init() {
        EditorSession.eyedropperActive = false;
        pickedSpy.clear();
    }

    function cleanup() {
        EditorSession.eyedropperActive = false;
    }

    function targetCentre() {
        return target.mapToGlobal(target.width / 2, target.height / 2);
    }

    function test_pressPicksTheColourUnderThePointerAndEndsTheMode() {
        const overlay = createTemporaryObject(overlayComponent, testCase);
        waitForRendering(target);
        verify(!overlay.visible);
        EditorSession.eyedropperActive = true;
        tryCompare(overlay, "visible", true);
        const at = targetCentre();
        PlatformWindows.globalMouseMoved(at);
        tryVerify(() => overlay._gridColors.length === 49 && overlay._gridColors[24] === "#0a78c8", 3000, "loupe shows the target");
        // The panel stands right of and below the cursor, never over the sampled point.
        verify(overlay.x > at.x || overlay.x + overlay.width < at.x);

        PlatformWindows.globalMousePressed(at);
        compare(pickedSpy.count, 1);
        verify(Qt.colorEqual(pickedSpy.signalArguments[0][0], "#0a78c8"));
        compare(overlay._gridColors.length, 0, "the loupe is cleared after a pick");
        verify(EditorSession.eyedropperActive, "the flag stays until the press has reached the canvas");
        tryCompare(EditorSession, "eyedropperActive", false, 1000);
        verify(!overlay.visible);
    }

    function test_pressWhileOffIsIgnoredAndEscapeLikeClearingEndsIt() {
        const overlay = createTemporaryObject(overlayComponent, testCase);
        PlatformWindows.globalMousePressed(targetCentre());
        compare(pickedSpy.count, 0);
        EditorSession.eyedropperActive = true;
        tryCompare(overlay, "visible", true);
        EditorSession.eyedropperActive = false;
        verify(!overlay.visible);
        PlatformWindows.globalMousePressed(targetCentre());
        compare(pickedSpy.count, 0);
    }

    function test_panelFlipsAtTheScreenEdge() {
        const overlay = createTemporaryObject(overlayComponent, testCase);
        const screen = Qt.application.screens[0];
        overlay._cursorPos = Qt.point(screen.virtualX + screen.width - 5, screen.virtualY + screen.height - 5);
        overlay._positionPanel();
        compare(overlay.x, Math.round(overlay._cursorPos.x - overlay.width - Theme.s(20)));
        compare(overlay.y, Math.round(overlay._cursorPos.y - overlay.height - Theme.s(20)));
        overlay._cursorPos = Qt.point(screen.virtualX + 10, screen.virtualY + 10);
        overlay._positionPanel();
        compare(overlay.x, Math.round(overlay._cursorPos.x + Theme.s(20)));
    }
}
