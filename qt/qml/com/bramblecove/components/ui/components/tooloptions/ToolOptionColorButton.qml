import QtQuick
import com.bramblecove.components

// The colour chip of a colour option. It shows `value` and takes its edits from the persistent
// colour selector: every colour the user sets there is reported as this control's edit. A click
// on the chip itself does nothing.
ThemedColorSelector {
    id: root

    property color value: "#FF0000"

    signal edited(color newValue)

    color: value
    tooltip: qsTr("Select Color")

    Connections {
        target: EditorEvents
        function onColorSelectorColorChanged(newColor) {
            root.edited(newColor);
        }
    }
}
