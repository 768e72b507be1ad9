pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The reticle style setting as a two-by-two grid of live tiles, one per style in the order of
// the store's enumeration. A tap stores the tile's style; selection follows the setting.
GridLayout {
    id: root

    property color labelColor: Theme.colors.foreground
    property color labelMutedColor: Theme.colors.foregroundSubtle
    readonly property var _names: SettingsManager.reticleStyleNames()

    columns: 2
    columnSpacing: Theme.spacing.sm
    rowSpacing: Theme.spacing.sm

    Repeater {
        model: root._names

        ReticlePreview {
            required property string modelData
            required property int index
            objectName: "reticleTile_" + modelData
            Layout.fillWidth: true
            Layout.minimumWidth: Theme.s(64)
            style: index
            label: modelData
            selected: SettingsManager.reticleStyle === index
            labelColor: root.labelColor
            labelMutedColor: root.labelMutedColor
            warningText: index === SettingsManager.Glass ? qsTr("Glass may impact capture performance") : ""
            onClicked: SettingsManager.reticleStyle = index
        }
    }
}
