pragma ComponentBehavior: Bound
import QtQuick
import com.bramblecove.components

// The accent palette as a ring of preset swatches, clockwise from 12 o'clock, around a chip
// in the current accent. A tap on a swatch stores its preset's name; the theme applies it.
Item {
    id: root

    property real swatchSize: Theme.s(14)
    property real chipSize: Theme.s(28)
    property real ringRadius: Theme.s(26)
    property color swatchBorderColor: Theme.colors.foreground
    readonly property var _presets: Theme.colors.accentPresets
    readonly property string activeName: SettingsManager.accentColor !== "" ? SettingsManager.accentColor : _presets[0].name

    implicitWidth: 2 * ringRadius + swatchSize
    implicitHeight: implicitWidth

    ThemedColorSelector {
        objectName: "accentChip"
        anchors.centerIn: parent
        implicitHeight: root.chipSize
        color: Theme.colors.accent
        showAlpha: false
        tooltip: root.activeName
    }

    Repeater {
        model: root._presets

        Rectangle {
            id: swatch
            objectName: "accentSwatch"
            required property var modelData
            required property int index
            readonly property string presetName: modelData.name
            readonly property bool active: modelData.name === root.activeName
            readonly property real angle: index * 2 * Math.PI / root._presets.length - Math.PI / 2

            width: root.swatchSize
            height: root.swatchSize
            radius: width / 2
            x: root.width / 2 + root.ringRadius * Math.cos(angle) - width / 2
            y: root.height / 2 + root.ringRadius * Math.sin(angle) - height / 2
            z: 1
            color: modelData.accent
            border.color: root.swatchBorderColor
            border.width: active ? 2 : 1
            scale: swatchHover.hovered || active ? 1.18 : 1.0
            Behavior on scale {
                NumberAnimation {
                    duration: 100
                }
            }

            HoverHandler {
                id: swatchHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: SettingsManager.accentColor = swatch.modelData.name
            }
            ThemedToolTip {
                text: swatch.modelData.name
                delay: 1000
                visible: swatchHover.hovered
            }
        }
    }
}
