import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// A full-width notice strip: the tone tints the fill and draws the border and glyph, the
// message stays in the foreground colour and wraps, and the children are its action row.
Rectangle {
    id: root

    property string tone: "warning"
    property string text: ""
    property string iconName: "warning"
    default property alias actions: actionRow.data
    readonly property color _accent: tone === "danger" ? Theme.colors.danger : tone === "info" ? Theme.colors.accent : Theme.colors.warning
    readonly property color _accentLine: tone === "warning" ? Theme.colors.warningText : _accent

    color: Qt.alpha(_accent, 0.12)
    border.width: 1
    border.color: _accentLine
    radius: Theme.radius.sm
    implicitHeight: content.implicitHeight + 2 * Theme.spacing.md

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacing.md
        spacing: Theme.spacing.sm

        ThemedIconLoader {
            id: glyph
            objectName: "glyph"
            Layout.preferredWidth: Theme.s(16)
            Layout.preferredHeight: Theme.s(16)
            Layout.alignment: Qt.AlignTop
            source: root.iconName ? "qrc:/qt/qml/com/bramblecove/components/icons/" + root.iconName + ".qml" : ""
            iconColor: root._accentLine
        }

        Text {
            objectName: "message"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
        }

        Row {
            id: actionRow
            objectName: "actions"
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacing.sm
        }
    }
}
