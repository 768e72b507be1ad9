import QtQuick
import QtTest
import com.bramblecove.components

// The base keys the hotkey chooser offers on this system.
TestCase {
    id: testCase
    name: "HotkeyChooser"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: chooserComponent
        HotkeyChooser {}
    }

    function test_printScreenIsOffered() {
        const chooser = createTemporaryObject(chooserComponent, testCase);
        verify(chooser);
        verify(chooser.keyChoices.indexOf("Print") >= 0);
        compare(chooser.keyLabel("Print"), "PrtSc");
    }
}
