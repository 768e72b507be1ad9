import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The vertical bar of output actions against the left edge of a surface: up to three value
// selectors (export scale, resolution, format) and up to six buttons (share, copy, drag, export,
// pin, lock). A pure view: the host sets what shows and what each selector reads, and handles
// the signals; the bar never changes one of its own values. Its outline is a tab grown out of
// the edge: square left corners, rounded right corners, and two convex corners above and below
// that curve into the edge.
Item {
    id: root

    property bool showScaleSelector: true
    property bool showDpiSelector: true
    property bool showFormatSelector: true
    property bool showShareButton: true
    property bool showCopyButton: true
    property bool showDragButton: true
    property bool showExportButton: false
    property bool showPinButton: true
    property bool showLockButton: false

    property var scaleOptions: []
    property real scaleValue: 1.0
    property string scaleDisplayText: "100%"
    property var dpiOptions: []
    property real dpiValue: 1.0
    property string dpiDisplayText: "HiDPI"
    property var formatOptions: []
    property string formatValue: "PNG"
    property bool isLocked: false

    readonly property real contentPadding: Theme.spacing.xs
    readonly property real cornerSize: Theme.s(12)
    readonly property var _numberTolerance: (a, b) => Math.abs(a - b) < 0.01
    readonly property string _icons: "qrc:/qt/qml/com/bramblecove/components/icons/"

    signal scaleSelected(real value)
    signal dpiSelected(real value)
    signal formatSelected(string value)
    signal shareClicked
    signal copyClicked
    signal dragStarted
    signal exportClicked
    signal pinClicked
    signal lockClicked

    implicitWidth: contentColumn.implicitWidth + 2 * contentPadding
    implicitHeight: contentColumn.implicitHeight + 2 * contentPadding + 2 * cornerSize

    layer.enabled: true
    layer.effect: Theme.colors.shadowStrong

    function getShareButtonScreenPosition() {
        const centre = contentColumn.mapToItem(root, shareButton.x + shareButton.width / 2, shareButton.y + shareButton.height / 2);
        return root.mapToGlobal(centre.x, centre.y);
    }

    // Presses that no control takes end here instead of reaching what lies under the bar.
    MouseArea {
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
    }

    Column {
        id: mainColumn
        anchors.fill: parent
        spacing: 0

        ThemedIconLoader {
            objectName: "topCorner"
            width: root.cornerSize
            height: root.cornerSize
            source: root._icons + "panel_convex_corner.qml"
            iconColor: Theme.colors.background
            rotation: 180
            transformOrigin: Item.Center
        }

        Item {
            id: body
            objectName: "body"
            width: root.width
            height: root.implicitHeight - 2 * root.cornerSize

            Rectangle {
                id: background
                anchors.fill: parent
                color: Theme.colors.background
                topLeftRadius: 0
                bottomLeftRadius: 0
                topRightRadius: root.cornerSize
                bottomRightRadius: root.cornerSize
            }

            ColumnLayout {
                id: contentColumn
                objectName: "contentColumn"
                anchors.centerIn: parent
                width: implicitWidth
                spacing: Theme.spacing.xs

                PopupSelector {
                    objectName: "scaleSelector"
                    visible: root.showScaleSelector
                    Layout.fillWidth: true
                    Layout.minimumWidth: implicitWidth
                    Layout.alignment: Qt.AlignLeft
                    options: root.scaleOptions
                    currentValue: root.scaleValue
                    displayText: root.scaleDisplayText
                    maxWidthText: "200%"
                    compareValues: root._numberTolerance
                    tooltip: qsTr("Export scale")
                    onSelected: value => root.scaleSelected(value)
                }

                PopupSelector {
                    objectName: "dpiSelector"
                    visible: root.showDpiSelector
                    Layout.fillWidth: true
                    Layout.minimumWidth: implicitWidth
                    Layout.alignment: Qt.AlignLeft
                    options: root.dpiOptions
                    currentValue: root.dpiValue
                    displayText: root.dpiDisplayText
                    maxWidthText: "LoDPI"
                    compareValues: root._numberTolerance
                    tooltip: qsTr("Export resolution")
                    onSelected: value => root.dpiSelected(value)
                }

                PopupSelector {
                    objectName: "formatSelector"
                    visible: root.showFormatSelector
                    Layout.fillWidth: true
                    Layout.minimumWidth: implicitWidth
                    Layout.alignment: Qt.AlignLeft
                    options: root.formatOptions
                    currentValue: root.formatValue
                    maxWidthText: "WEBP"
                    tooltip: qsTr("Export format")
                    onSelected: value => root.formatSelected(value)
                }

                IconButton {
                    id: shareButton
                    objectName: "shareButton"
                    visible: root.showShareButton
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: root._icons + "share.qml"
                    iconHeight: Theme.s(11)
                    tooltip: qsTr("Share")
                    onClicked: root.shareClicked()
                }

                IconButton {
                    objectName: "copyButton"
                    visible: root.showCopyButton
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: root._icons + "copy.qml"
                    iconHeight: Theme.s(11)
                    tooltip: qsTr("Copy to clipboard")
                    onClicked: root.copyClicked()
                }

                IconButton {
                    objectName: "dragButton"
                    visible: root.showDragButton
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: root._icons + "drag.qml"
                    iconHeight: Theme.s(11)
                    cursorShape: Qt.OpenHandCursor
                    tooltip: qsTr("Drag to another app")
                    onPressed: root.dragStarted()
                }

                IconButton {
                    objectName: "exportButton"
                    visible: root.showExportButton
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: root._icons + "save.qml"
                    iconHeight: Theme.s(11)
                    tooltip: qsTr("Export…")
                    onClicked: root.exportClicked()
                }

                Rectangle {
                    objectName: "pinDivider"
                    visible: root.showPinButton
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.colors.foreground
                    opacity: 0.1
                }

                IconButton {
                    objectName: "pinButton"
                    visible: root.showPinButton
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: root._icons + "pin.qml"
                    iconHeight: Theme.s(11)
                    tooltip: qsTr("Pin to screen")
                    onClicked: root.pinClicked()
                }

                IconButton {
                    objectName: "lockButton"
                    visible: root.showLockButton
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: root._icons + (root.isLocked ? "lock.qml" : "unlock.qml")
                    iconHeight: Theme.s(11)
                    tooltip: root.isLocked ? qsTr("Unlock") : qsTr("Lock")
                    onClicked: root.lockClicked()
                }
            }
        }

        ThemedIconLoader {
            objectName: "bottomCorner"
            width: root.cornerSize
            height: root.cornerSize
            source: root._icons + "panel_convex_corner.qml"
            iconColor: Theme.colors.background
            rotation: 180
            transformOrigin: Item.Center
            transform: Scale {
                origin.y: root.cornerSize / 2
                yScale: -1
            }
        }
    }
}
