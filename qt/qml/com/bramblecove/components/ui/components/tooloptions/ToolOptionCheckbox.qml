import QtQuick
import com.bramblecove.components

// A labelled switch of the tool options. Each click of the user emits edited and then toggled
// with the new state; a change of `value` from outside only moves the box.
ToolOptionControlBase {
    id: root

    property bool value: false
    property string label: ""

    signal edited(bool newValue)
    signal toggled(bool newValue)

    implicitWidth: box.implicitWidth + 2 * Theme.spacing.sm

    ThemedCheckbox {
        id: box
        objectName: "checkbox"
        anchors.centerIn: parent
        text: root.label
        font: Theme.typography.labelSmall
        checked: root.value
        onToggled: state => {
            // The click wrote `checked`; what the box shows comes back through `value`.
            checked = Qt.binding(() => root.value);
            root.edited(state);
            root.toggled(state);
        }
    }
}
