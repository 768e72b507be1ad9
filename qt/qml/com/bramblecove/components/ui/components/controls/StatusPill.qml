import QtQuick
import com.bramblecove.components

// A small fully rounded pill with a short label; the tone gives its border and tint.
Rectangle {
    id: root

    property string label: ""
    property color tone: Theme.colors.foregroundMuted

    implicitWidth: text.implicitWidth + 2 * Theme.spacing.md
    implicitHeight: Theme.s(20)
    radius: height / 2
    color: Qt.alpha(tone, 0.18)
    border.width: 1
    border.color: tone

    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font: Theme.typography.labelMedium
        color: Theme.colors.foreground
        wrapMode: Text.NoWrap
    }
}
