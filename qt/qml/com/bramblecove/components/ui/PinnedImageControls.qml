import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The face of a pinned image: the image itself and, while the pointer is over the window, a
// close button, a utility bar of copy, drag and lock, and a pill with the window's scale. A
// press on the image moves the window. It holds no logic: it reads the pinned window through
// `pinnedWidget` (which the window hands it when it loads) and reports every action through
// its own signals, which the window connects to its slots. A band along every edge is left
// free, so that presses there reach the window's own edge handles for resizing.
Item {
    id: root

    // The pinned window; null shows the fallbacks.
    property QtObject pinnedWidget: null

    readonly property int scalePercent: pinnedWidget ? pinnedWidget.scalePercent : 100
    readonly property bool isLocked: pinnedWidget ? pinnedWidget.isLocked : false
    readonly property bool showControls: pinnedWidget ? pinnedWidget.showControls : false
    readonly property url imageSource: pinnedWidget ? pinnedWidget.imageSource : ""
    readonly property bool isWindows: Qt.platform.os === "windows"
    // The pill opens a menu of scales wherever the system has no scale control of its own for
    // the window: everywhere but macOS.
    readonly property bool _hasScaleMenu: Qt.platform.os !== "osx"

    signal copyClicked
    signal dragClicked
    signal lockClicked
    signal closeClicked
    signal dragWindowStart(int mouseX, int mouseY)
    signal dragWindowMove(int mouseX, int mouseY)
    signal dragWindowEnd

    Item {
        id: contentLayer
        anchors.fill: parent

        Image {
            id: pinnedImage
            objectName: "pinnedImage"
            anchors.fill: parent
            anchors.margins: root.isWindows ? 2 : 0
            source: root.imageSource
            fillMode: Image.PreserveAspectFit
            smooth: true
            asynchronous: false
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: root.isWindows ? 1 : 0
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.7)
    }

    Item {
        id: container
        anchors.fill: parent

        MouseArea {
            id: windowDragArea
            objectName: "windowDragArea"
            anchors.fill: parent
            anchors.margins: Theme.s(8)
            enabled: !root.isLocked
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: mouse => root.dragWindowStart(Math.trunc(mouse.x), Math.trunc(mouse.y))
            onPositionChanged: mouse => {
                if (pressed)
                    root.dragWindowMove(Math.trunc(mouse.x), Math.trunc(mouse.y));
            }
            onReleased: root.dragWindowEnd()
        }

        IconButton {
            id: closeButton
            objectName: "closeButton"
            visible: root.showControls
            z: 1000
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.s(8)
            iconSource: "qrc:/qt/qml/com/bramblecove/components/icons/close.qml"
            iconHeight: Theme.s(12)
            padding: Theme.s(10)
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong
            onClicked: root.closeClicked()
        }

        UtilityBar {
            id: utilityBar
            objectName: "pinnedUtilityBar"
            visible: root.showControls && root.width > Theme.s(80)
            anchors.left: parent.left
            anchors.leftMargin: root.isWindows ? Theme.s(1) : 0
            anchors.verticalCenter: parent.verticalCenter
            showScaleSelector: false
            showDpiSelector: false
            showFormatSelector: false
            showShareButton: false
            showPinButton: false
            showExportButton: false
            showCopyButton: true
            showDragButton: true
            showLockButton: true
            isLocked: root.isLocked
            onCopyClicked: root.copyClicked()
            onDragStarted: root.dragClicked()
            onLockClicked: root.lockClicked()
        }

        Rectangle {
            id: scalePill
            objectName: "scalePill"
            visible: root.showControls && root.height > Theme.s(100)
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.s(8)
            anchors.horizontalCenter: parent.horizontalCenter
            width: scaleRow.implicitWidth + Theme.s(16)
            height: Theme.s(24)
            radius: height / 2
            color: root._hasScaleMenu && scaleMouseArea.containsMouse ? Theme.colors.surfaceHover : Theme.colors.background
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong

            Row {
                id: scaleRow
                anchors.centerIn: parent
                spacing: Theme.s(4)

                Text {
                    id: scaleText
                    objectName: "scaleText"
                    text: root.scalePercent + "%"
                    font: Theme.typography.bodySmall
                    color: Theme.colors.foregroundMuted
                }

                Text {
                    visible: root._hasScaleMenu
                    anchors.verticalCenter: parent.verticalCenter
                    text: "▼"
                    font.pixelSize: Theme.s(8)
                    color: Theme.colors.foregroundMuted
                }
            }

            MouseArea {
                id: scaleMouseArea
                anchors.fill: parent
                hoverEnabled: true
                enabled: root._hasScaleMenu
                cursorShape: root._hasScaleMenu ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: scaleMenu.openBesidePill()
            }

            // In a window of its own, so that it shows whole however small the pin is: above the
            // pill where the screen has room for it, else below, within the screen's width. It
            // offers the scales the pin can take (see PinnedImageWidget::scalePercentFor).
            Menu {
                id: scaleMenu
                objectName: "scaleMenu"
                popupType: Popup.Window
                y: -height - Theme.s(4)

                // The scales offered, each with whether the pin can take it now.
                ListModel {
                    id: scaleOptions
                    ListElement {
                        percent: 10
                        reachable: false
                    }
                    ListElement {
                        percent: 25
                        reachable: false
                    }
                    ListElement {
                        percent: 50
                        reachable: false
                    }
                    ListElement {
                        percent: 100
                        reachable: false
                    }
                    ListElement {
                        percent: 200
                        reachable: false
                    }
                }

                function openBesidePill() {
                    const pin = root.pinnedWidget;
                    const takes = p => !!pin && !root.isLocked && pin.scalePercentFor(p) === p;
                    for (let i = 0; i < scaleOptions.count; ++i)
                        scaleOptions.setProperty(i, "reachable", takes(scaleOptions.get(i).percent));
                    const area = pin ? pin.screenArea() : Qt.rect(0, 0, 0, 0);
                    const origin = scalePill.mapToGlobal(0, 0);
                    const gap = Theme.s(4);
                    const w = implicitWidth;
                    const h = implicitHeight;
                    let above = -h - gap;
                    if (area.height > 0) {
                        const roomAbove = origin.y - area.y;
                        const roomBelow = area.y + area.height - origin.y - scalePill.height;
                        if (h + gap > roomAbove && (h + gap <= roomBelow || roomBelow > roomAbove))
                            above = scalePill.height + gap;
                        above = Math.max(area.y - origin.y, Math.min(above, area.y + area.height - h - origin.y));
                    }
                    let left = 0;
                    if (area.width > 0)
                        left = Math.max(area.x - origin.x, Math.min(left, area.x + area.width - w - origin.x));
                    x = left;
                    y = above;
                    open();
                }

                Instantiator {
                    model: scaleOptions
                    delegate: MenuItem {
                        id: scaleItem
                        required property int percent
                        required property bool reachable
                        objectName: "scaleMenuItem" + scaleItem.percent
                        text: scaleItem.percent + "%"
                        enabled: scaleItem.reachable
                        onTriggered: {
                            if (root.pinnedWidget)
                                root.pinnedWidget.setScalePercent(scaleItem.percent);
                        }
                    }
                    onObjectAdded: (index, object) => scaleMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => scaleMenu.removeItem(object)
                }
            }
        }
    }
}
