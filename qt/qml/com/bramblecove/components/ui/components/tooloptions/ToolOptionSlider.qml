import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// A number of the tool options, typed in the field or dragged on the slider. Every committed
// typed value and every arrow step is an edit of its own; a drag is a run of edits closed by
// editingFinished() on release.
ToolOptionControlBase {
    id: root

    property real value: 0
    property real from: 0
    property real to: 100
    property real stepSize: 1
    readonly property bool _decimal: stepSize > 0 && stepSize < 1

    signal edited(real newValue)
    signal editingFinished

    implicitWidth: Theme.s(140)

    function _clamp(v) {
        return Math.min(Math.max(v, from), to);
    }

    function _dragValue(v) {
        if (_decimal)
            return v;
        return _clamp(Math.floor(v + 0.5));
    }

    function _commitTyped() {
        const typed = Number(field.text);
        if (field.text === "" || isNaN(typed))
            return;
        const result = _clamp(typed);
        if (result === value)
            return;
        edited(result);
        editingFinished();
    }

    function _restore() {
        field.text = String(value);
        slider.value = value;
    }

    onValueChanged: {
        field.text = String(value);
        if (!slider.pressed)
            slider.value = value;
    }

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacing.xs

        TextInput {
            id: field
            objectName: "valueField"
            numeric: true
            focus: false
            from: root.from
            to: root.to
            stepSize: root.stepSize
            decimals: 2
            text: String(root.value)
            Layout.preferredWidth: Theme.s(24)
            Layout.fillHeight: true

            onTextEdited: newText => {
                const typed = Number(newText);
                if (!isNaN(typed))
                    slider.value = typed;
            }
            onAccepted: root._commitTyped()
            onCanceled: root._restore()
        }

        VerticalDivider {
            Layout.fillHeight: true
            Layout.topMargin: -Theme.spacing.xs
            Layout.bottomMargin: -Theme.spacing.xs
        }

        ThemedSlider {
            id: slider
            objectName: "slider"
            from: root.from
            to: root.to
            stepSize: root.stepSize
            live: true
            activeFocusOnTab: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            Component.onCompleted: value = root.value

            onPressedChanged: {
                if (pressed) {
                    // Taking the focus from the field commits a number typed there first.
                    forceActiveFocus();
                    return;
                }
                // The snap on release moves the knob once more (reported by onMoved); the
                // knob then follows the value again.
                Qt.callLater(() => {
                    slider.value = root.value;
                });
                root.editingFinished();
            }
            onMoved: root.edited(root._dragValue(value))
        }
    }
}
