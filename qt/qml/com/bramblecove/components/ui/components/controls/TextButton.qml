import QtQuick
import com.bramblecove.components
import QtQuick as QQ

// A toolbar-style button with a label and an optional leading icon, sized from its content.
ButtonBase {
    id: root

    enum Size {
        Default = 0,
        Small = 1
    }

    property string text: ""
    property real padding: Theme.spacing.sm
    property int size: TextButton.Size.Default
    property string iconSource: ""
    property real iconHeight: size === TextButton.Size.Small ? Theme.s(12) : Theme.s(14)
    readonly property color inkColor: isHovered || isPressed ? Theme.colors.foreground : Theme.colors.foregroundSubtle

    showBackground: true
    implicitWidth: content.implicitWidth + 2 * padding
    implicitHeight: size === TextButton.Size.Small ? Theme.s(20) : Theme.s(24)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: root.padding

        ThemedIconLoader {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconSource !== ""
            source: root.iconSource
            iconHeight: root.iconHeight
            iconColor: root.inkColor
        }

        QQ.Text {
            id: label
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: QQ.Text.PlainText
            font: root.size === TextButton.Size.Small ? Theme.typography.labelSmallCondensed : Theme.typography.labelSmall
            color: root.inkColor
        }
    }
}
