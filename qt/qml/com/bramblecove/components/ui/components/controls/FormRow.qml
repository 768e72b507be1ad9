import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// One labelled row of a settings page: a right-aligned label column (with an optional info
// button snug to the label's left) and a content slot whose controls sit left-aligned.
Item {
    id: root

    property string label: ""
    property real dividerRatio: 0.4
    property real contentMaxWidth: Theme.s(316)
    property string infoTooltip: ""
    property bool topAlignLabel: false
    default property alias content: contentRow.data

    readonly property real _availableWidth: width - labelColumn.width - Theme.spacing.sm

    Layout.fillWidth: true
    implicitHeight: Math.max(Theme.size.inputHeightSm, labelGroup.implicitHeight, contentRow.implicitHeight)

    Item {
        id: labelColumn
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.width * root.dividerRatio

        Row {
            id: labelGroup
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.sm
            anchors.verticalCenter: root.topAlignLabel ? undefined : parent.verticalCenter
            anchors.top: root.topAlignLabel ? parent.top : undefined
            spacing: Theme.spacing.sm

            InfoButton {
                visible: root.infoTooltip !== ""
                tooltipText: root.infoTooltip
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "rowLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.label !== "" ? root.label + ":" : ""
                font: Theme.typography.bodySmall
                color: Theme.colors.foregroundSubtle
                wrapMode: Text.NoWrap
                textFormat: Text.PlainText
            }
        }
    }

    RowLayout {
        id: contentRow
        anchors.left: labelColumn.right
        anchors.leftMargin: Theme.spacing.sm
        anchors.verticalCenter: parent.verticalCenter
        width: root.contentMaxWidth > 0 ? Math.min(root.contentMaxWidth, root._availableWidth) : root._availableWidth
        spacing: Theme.spacing.xs
    }
}
