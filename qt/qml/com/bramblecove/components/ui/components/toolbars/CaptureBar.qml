pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The capture launcher on the editor's right edge: a slim column of capture buttons joined to
// the window edge by convex corner pieces. It only says which capture was chosen; the editor
// starts it.
Item {
    id: bar

    property bool showScanCodes: true
    property int delayedMode: EditorTypes.CaptureMode.DelayedRegion
    // The delayed modes of the capture modes' table, which the delayed button chooses among.
    readonly property var delayedOptions: CaptureModes.modesInMenuGroups([CaptureModes.MenuGroup.Delayed]).map(mode => ({
                value: mode,
                text: CaptureModes.traits(mode).optionText
            }))
    readonly property string delayedLabel: {
        for (const option of delayedOptions)
            if (option.value === delayedMode)
                return option.text;
        return "";
    }
    readonly property real contentPadding: Theme.spacing.xs
    readonly property real cornerSize: Theme.s(12)
    readonly property string _moduleBase: "qrc:/qt/qml/com/bramblecove/components/"
    readonly property string _iconBase: _moduleBase + "icons/"

    signal captureRequested(int mode)

    implicitWidth: buttons.implicitWidth + 2 * contentPadding
    implicitHeight: buttons.implicitHeight + 2 * contentPadding + 2 * cornerSize
    layer.enabled: true
    layer.effect: Theme.colors.shadowStrong

    MouseArea {
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
    }

    Column {
        anchors.fill: parent
        spacing: 0

        ThemedIconLoader {
            anchors.right: parent.right
            width: bar.cornerSize
            height: bar.cornerSize
            source: bar._iconBase + "panel_convex_corner.qml"
            iconColor: Theme.colors.background
            transform: Scale {
                origin.y: bar.cornerSize / 2
                yScale: -1
            }
        }

        Item {
            anchors.right: parent.right
            width: bar.width
            height: bar.implicitHeight - 2 * bar.cornerSize

            Rectangle {
                anchors.fill: parent
                color: Theme.colors.background
                topLeftRadius: bar.cornerSize
                bottomLeftRadius: bar.cornerSize
            }

            ColumnLayout {
                id: buttons
                anchors.centerIn: parent
                spacing: Theme.spacing.xs

                // A button for each mode the table puts on the bar.
                Repeater {
                    model: CaptureModes.captureBarModes()
                    delegate: IconButton {
                        required property int modelData
                        readonly property captureModeEntry entry: CaptureModes.traits(modelData)
                        objectName: entry.barButton
                        Layout.alignment: Qt.AlignHCenter
                        visible: entry.start !== CaptureModes.Start.CodeScan || bar.showScanCodes
                        iconSource: bar._moduleBase + entry.icon
                        iconHeight: Theme.s(13)
                        tooltip: entry.barTooltip
                        tooltipOnLeft: true
                        onClicked: bar.captureRequested(entry.mode)
                    }
                }
                SplitIconButton {
                    objectName: "captureDelayedButton"
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: bar._moduleBase + CaptureModes.traits(bar.delayedMode).icon
                    iconHeight: Theme.s(13)
                    tooltip: qsTr("Delayed capture: %1").arg(bar.delayedLabel)
                    tooltipOnLeft: true
                    options: bar.delayedOptions
                    currentValue: bar.delayedMode
                    onSelected: value => bar.delayedMode = value
                    onClicked: bar.captureRequested(bar.delayedMode)
                }
            }
        }

        ThemedIconLoader {
            anchors.right: parent.right
            width: bar.cornerSize
            height: bar.cornerSize
            source: bar._iconBase + "panel_convex_corner.qml"
            iconColor: Theme.colors.background
        }
    }
}
