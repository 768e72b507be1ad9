import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// What happens after a capture (preview, edit or only copy) and whether the image is also
// copied, as one control shared by the settings window and the onboarding. In "Only Copy" the
// copy box shows checked and disabled without touching the stored copy flag.
GridLayout {
    id: root

    property bool stacked: false
    property real controlWidth: 0
    property color labelColor: "transparent"

    readonly property var _modes: [SettingsManager.afterCapturePreview, SettingsManager.afterCaptureEdit, SettingsManager.afterCaptureCopyMode]
    readonly property bool _impliedByMode: SettingsManager.afterCaptureMode === SettingsManager.afterCaptureCopyMode

    columns: stacked ? 1 : 2
    columnSpacing: Theme.spacing.md
    rowSpacing: Theme.spacing.xs

    ThemedSegmentedControl {
        id: modeControl
        objectName: "afterCaptureMode"
        options: [qsTr("Preview"), qsTr("Edit"), qsTr("Only Copy")]
        currentValue: {
            const index = root._modes.indexOf(SettingsManager.afterCaptureMode);
            return index >= 0 ? options[index] : "";
        }
        Layout.fillWidth: root.controlWidth <= 0
        Layout.preferredWidth: root.controlWidth > 0 ? root.controlWidth : implicitWidth
        onValueChanged: newValue => {
            const index = options.indexOf(newValue);
            if (index >= 0)
                SettingsManager.afterCaptureMode = root._modes[index];
        }
    }

    ThemedCheckbox {
        id: copyCheck
        objectName: "copyCheck"
        text: qsTr("Copy to Clipboard")
        textColor: root.labelColor
        checked: SettingsManager.afterCaptureCopy || root._impliedByMode
        enabled: !root._impliedByMode
        opacity: enabled ? 1.0 : 0.5
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
        onToggled: state => {
            SettingsManager.afterCaptureCopy = state;
            checked = Qt.binding(() => SettingsManager.afterCaptureCopy || root._impliedByMode);
        }
    }
}
