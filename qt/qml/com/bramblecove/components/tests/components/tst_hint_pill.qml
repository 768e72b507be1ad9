import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "HintPill"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: pillComponent
        HintPill {
            text: "Scanning"
        }
    }

    function test_sizeFollowsTextAndBusy() {
        const idle = createTemporaryObject(pillComponent, testCase);
        const busy = createTemporaryObject(pillComponent, testCase, {
            busy: true
        });
        const label = Helpers.findNamed(idle, "hintText");
        compare(idle.width, label.implicitWidth + 20);
        compare(idle.height, label.implicitHeight + 10);
        compare(busy.height, idle.height + 3 + 4);
        verify(busy.width >= 140);
        verify(!Helpers.findNamed(idle, "hintProgress").visible);
        verify(Helpers.findNamed(busy, "hintProgress").visible);
        const longText = createTemporaryObject(pillComponent, testCase, {
            text: "1 code found · copied to clipboard · Esc to close"
        });
        verify(longText.width > idle.width);
    }

    function test_paletteIgnoresTheTheme() {
        const pill = createTemporaryObject(pillComponent, testCase);
        for (const mode of ["dark", "light"]) {
            Theme.themeMode = mode;
            compare(Theme.currentTheme, mode);
            verify(Qt.colorEqual(pill.color, Qt.rgba(0, 0, 0, 0.65)));
            verify(Qt.colorEqual(Helpers.findNamed(pill, "hintText").color, "white"));
        }
        Theme.themeMode = "auto";
    }
}
