import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components
import QtQuick as QQ

// A menu item with one text label; only hovering lights it, in the accent colour.
MenuItem {
    id: root

    implicitWidth: Theme.s(152)
    implicitHeight: Theme.s(28)

    background: Rectangle {
        radius: Theme.radius.xs
        color: root.hovered ? Theme.colors.accent : "transparent"
        Behavior on color {
            ColorAnimation {
                duration: 50
            }
        }
    }

    contentItem: QQ.Text {
        leftPadding: Theme.spacing.sm
        text: root.text
        textFormat: QQ.Text.PlainText
        font: Theme.typography.labelSmall
        color: Theme.colors.foreground
        verticalAlignment: QQ.Text.AlignVCenter
        elide: QQ.Text.ElideNone
        wrapMode: QQ.Text.NoWrap
    }
}
