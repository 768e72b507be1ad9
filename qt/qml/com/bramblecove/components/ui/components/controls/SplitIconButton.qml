import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// An icon button whose left edge doubles as an options trigger: a thin band marked with a tiny
// triangle opens the options popout, the rest of the face is an ordinary button. A click on
// the face emits `clicked` (the host acts on its current value); picking an option emits
// `selected(value)` (the host moves `currentValue`).
ButtonBase {
    id: root

    property string iconSource: ""
    property real iconHeight: -1
    property real padding: Theme.spacing.sm
    property string tooltip: ""
    property bool tooltipOnLeft: false
    required property var options
    required property var currentValue
    property var compareValues: (a, b) => a === b
    property bool openToLeft: tooltipOnLeft
    readonly property real bandWidth: Math.max(width * 0.15, padding - 1)
    readonly property real iconSize: Math.max(icon.width, icon.height)
    readonly property bool _bandLit: enabled && (bandArea.containsMouse || popup.visible)

    signal selected(var value)

    showBackground: true
    implicitWidth: iconSize + 2 * padding
    implicitHeight: iconSize + 2 * padding

    Rectangle {
        objectName: "bandHighlight"
        width: root.bandWidth
        height: parent.height
        topLeftRadius: Theme.radius.xs
        bottomLeftRadius: Theme.radius.xs
        color: root._bandLit ? Theme.colors.surfaceActive : "transparent"
        Behavior on color {
            ColorAnimation {
                duration: 150
            }
        }

        Shape {
            anchors.centerIn: parent
            width: Theme.s(3)
            height: Theme.s(5)
            antialiasing: true
            preferredRendererType: Shape.CurveRenderer

            ShapePath {
                strokeWidth: -1
                fillColor: root._bandLit ? Theme.colors.foreground : Theme.colors.foregroundSubtle
                startX: root.openToLeft ? Theme.s(3) : 0
                startY: 0
                PathLine {
                    x: root.openToLeft ? 0 : Theme.s(3)
                    y: Theme.s(5) / 2
                }
                PathLine {
                    x: root.openToLeft ? Theme.s(3) : 0
                    y: Theme.s(5)
                }
            }
        }
    }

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

    MouseArea {
        id: bandArea
        objectName: "bandArea"
        width: root.bandWidth
        height: parent.height
        z: 1
        enabled: root.enabled
        hoverEnabled: root.enabled
        cursorShape: root.enabled ? root.cursorShape : Qt.ArrowCursor
        onClicked: {
            if (popup.visible)
                popup.close();
            else
                popup.open();
        }
    }

    OptionsPopup {
        id: popup
        objectName: "optionsPopup"
        options: root.options
        currentValue: root.currentValue
        compareValues: root.compareValues
        openToLeft: root.openToLeft
        onSelected: value => root.selected(value)
    }

    ThemedToolTip {
        text: root.tooltip
        visible: root.isHovered && !bandArea.containsMouse && !popup.visible && root.tooltip !== ""
        delay: 1000
        x: root.tooltipOnLeft ? -implicitWidth - Theme.spacing.sm : root.width + Theme.spacing.sm
        y: (root.height - implicitHeight) / 2
    }
}
