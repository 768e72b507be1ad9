import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components
import QtQuick as QQ

// The tooltip of buttons, chips and badges: centred above its parent item, hiding itself
// after 5 s unless the caller sets another timeout (-1 keeps it).
ToolTip {
    id: root

    property color backgroundColor: Theme.colors.surface

    timeout: 5000
    font: Theme.typography.labelSmall
    x: parent ? (parent.width - width) / 2 : 0
    y: -height - Theme.s(3)

    background: Rectangle {
        color: root.backgroundColor
        border.width: 1
        border.color: Theme.colors.border
        radius: Theme.radius.xs
    }

    contentItem: QQ.Text {
        text: root.text
        textFormat: QQ.Text.PlainText
        font: Theme.typography.labelSmall
        color: Theme.colors.foreground
        wrapMode: QQ.Text.WordWrap
    }
}
