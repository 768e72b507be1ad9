import QtQuick
import com.bramblecove.components
import QtQuick as QQ

// A small fixed-size "?" circle whose explanation shows at once while the pointer rests on it.
Rectangle {
    id: root

    property string tooltipText: ""
    property int tooltipMaxWidth: 250
    property color ink: Theme.colors.foregroundMuted
    property color hoverFill: Theme.colors.surfaceHover

    width: 16
    height: 16
    radius: 8
    border.width: 1
    border.color: ink
    color: hoverHandler.hovered ? hoverFill : "transparent"

    QQ.Text {
        anchors.centerIn: parent
        text: "?"
        font: Theme.typography.labelSmall
        color: root.ink
    }

    HoverHandler {
        id: hoverHandler
    }

    ThemedToolTip {
        id: toolTip
        visible: hoverHandler.hovered
        delay: 0
        timeout: -1
        implicitWidth: Math.min(root.tooltipMaxWidth, contentItem.implicitWidth + leftPadding + rightPadding)
        contentItem: QQ.Text {
            text: root.tooltipText
            textFormat: QQ.Text.PlainText
            font: Theme.typography.labelSmall
            color: Theme.colors.foreground
            wrapMode: QQ.Text.WordWrap
        }
    }
}
