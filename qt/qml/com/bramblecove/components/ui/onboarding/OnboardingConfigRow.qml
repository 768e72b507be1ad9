import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// A row of a settings panel: a label of fixed width, with an info button when it has a
// tooltip, and the row's controls after it.
RowLayout {
    id: cfgRow

    property string label: ""
    property real labelWidth: Theme.s(96)
    property string infoTooltip: ""

    Layout.fillWidth: true
    spacing: Theme.spacing.md

    Row {
        Layout.preferredWidth: cfgRow.labelWidth
        Layout.minimumWidth: cfgRow.labelWidth
        Layout.alignment: Qt.AlignVCenter
        spacing: Theme.spacing.sm

        InfoButton {
            visible: cfgRow.infoTooltip !== ""
            tooltipText: cfgRow.infoTooltip
            ink: Qt.rgba(1, 1, 1, 0.8)
            hoverFill: Qt.rgba(1, 1, 1, 0.12)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: cfgRow.label
            horizontalAlignment: Text.AlignLeft
            color: Qt.rgba(1, 1, 1, 0.8)
            font: Theme.typography.bodySmall
            wrapMode: Text.NoWrap
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
