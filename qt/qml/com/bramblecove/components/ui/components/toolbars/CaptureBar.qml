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
    readonly property var delayedOptions: [
        { value: EditorTypes.CaptureMode.DelayedRegion, text: qsTr("Region") },
        { value: EditorTypes.CaptureMode.DelayedScreen, text: qsTr("Screen") },
        { value: EditorTypes.CaptureMode.DelayedWindow, text: qsTr("Window") }
    ]
    readonly property string delayedLabel: {
        for (const option of delayedOptions)
            if (option.value === delayedMode)
                return option.text
        return ""
    }
    readonly property real contentPadding: Theme.spacing.xs
    readonly property real cornerSize: Theme.s(12)
    readonly property string iconBase: "qrc:/qt/qml/com/bramblecove/components/icons/"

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
            source: bar.iconBase + "panel_convex_corner.qml"
            iconColor: Theme.colors.background
            transform: Scale { origin.y: bar.cornerSize / 2; yScale: -1 }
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

                IconButton {
                    objectName: "captureRegionButton"
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: bar.iconBase + "capture_region.qml"
                    iconHeight: Theme.s(13)
                    tooltip: qsTr("Capture region")
                    tooltipOnLeft: true
                    onClicked: bar.captureRequested(EditorTypes.CaptureMode.Region)
                }
                IconButton {
                    objectName: "captureWindowButton"
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: bar.iconBase + "capture_window.qml"
                    iconHeight: Theme.s(13)
                    tooltip: qsTr("Capture window")
                    tooltipOnLeft: true
                    onClicked: bar.captureRequested(EditorTypes.CaptureMode.Window)
                }
                IconButton {
                    objectName: "captureScreenButton"
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: bar.iconBase + "capture_screen.qml"
                    iconHeight: Theme.s(13)
                    tooltip: qsTr("Capture screen")
                    tooltipOnLeft: true
                    onClicked: bar.captureRequested(EditorTypes.CaptureMode.Screen)
                }
                IconButton {
                    objectName: "captureScrollingButton"
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: bar.iconBase + "capture_scrolling.qml"
                    iconHeight: Theme.s(13)
                    tooltip: qsTr("Scrolling capture")
                    tooltipOnLeft: true
                    onClicked: bar.captureRequested(EditorTypes.CaptureMode.ScrollingRegion)
                }
                IconButton {
                    objectName: "captureScanCodesButton"
                    Layout.alignment: Qt.AlignHCenter
                    visible: bar.showScanCodes
                    iconSource: bar.iconBase + "capture_qr.qml"
                    iconHeight: Theme.s(13)
                    tooltip: qsTr("Scan for QR / barcodes across all screens")
                    tooltipOnLeft: true
                    onClicked: bar.captureRequested(EditorTypes.CaptureMode.ScanCodes)
                }
                SplitIconButton {
                    objectName: "captureDelayedButton"
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: bar.iconBase + "capture_delayed.qml"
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
            source: bar.iconBase + "panel_convex_corner.qml"
            iconColor: Theme.colors.background
        }
    }
}
