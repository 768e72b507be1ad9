import QtQuick
import com.bramblecove.components

// A square toolbar-style button with one icon and an optional tooltip beside it.
ButtonBase {
    id: root

    property string iconSource: ""
    property real iconHeight: -1
    property real padding: Theme.spacing.sm
    property string tooltip: ""
    property bool tooltipOnLeft: false
    readonly property real iconSize: Math.max(icon.width, icon.height)

    showBackground: true
    implicitWidth: iconSize + 2 * padding
    implicitHeight: iconSize + 2 * padding

    ThemedIconLoader {
        id: icon
        anchors.centerIn: parent
        source: root.iconSource
        iconHeight: root.iconHeight
        iconColor: root.isHovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

        Behavior on iconColor {
            ColorAnimation {
                duration: 150
            }
        }
    }

    ThemedToolTip {
        id: toolTip
        text: root.tooltip
        visible: root.isHovered && root.tooltip !== ""
        delay: 1000
        x: root.tooltipOnLeft ? -implicitWidth - Theme.spacing.sm : root.width + Theme.spacing.sm
        y: (root.height - implicitHeight) / 2
    }
}
