import QtQuick
import com.bramblecove.components
import QtQuick as QQ

// A button of the editor's tool bar: one tool, or a group of tools behind a dropdown (a caret
// and a ToolBarButtonPopupMenu). It shows an icon, or a short text label instead; while
// selected the base draws the accent fill and the content shrinks to fit inside it, and while
// hovered the content springs up a little. It only emits: clicked() when a press does not open
// the menu, popupItemClicked(index) when an entry is picked.
ButtonBase {
    id: root

    property string iconSource: ""
    property string iconText: ""
    property string tooltip: ""
    property var popupModel: []
    property int selectedPopupIndex: 0
    readonly property bool hasDropdown: !!popupModel && popupModel.length > 0
    readonly property color iconColor: isSelected ? Theme.colors.toolbarIconSelected : Theme.colors.toolbarIconDefault
    readonly property color caretColor: iconColor
    readonly property string displayIconSource: {
        if (hasDropdown && selectedPopupIndex >= 0 && selectedPopupIndex < popupModel.length) {
            const entry = popupModel[selectedPopupIndex];
            if (entry && entry.icon)
                return entry.icon;
        }
        return iconSource;
    }
    readonly property bool _hovered: enabled && (iconMouseArea.containsMouse || caretMouseArea.containsMouse)
    readonly property real _caretZone: Theme.s(14)
    // The icon's natural size (an image's is 20 high); 20 stands in for a side not loaded.
    readonly property real _naturalW: iconLoader.implicitWidth > 0 ? iconLoader.implicitWidth : 20
    readonly property real _naturalH: iconLoader.implicitHeight > 0 ? iconLoader.implicitHeight : 20

    signal popupItemClicked(int index)

    handleMouseEvents: false
    implicitWidth: Theme.s(30)
    implicitHeight: Theme.s(20)

    function openPopup() {
        popup.x = width - Theme.s(4);
        popup.open();
    }

    function _routeClick(mouseX) {
        if (hasDropdown && (isSelected || mouseX > width - _caretZone))
            openPopup();
        else
            clicked();
    }

    Row {
        id: contentRow
        objectName: "contentRow"
        anchors.centerIn: parent
        spacing: root.hasDropdown ? Theme.s(2) : 0
        scale: root.enabled && !root.isSelected && root._hovered ? 1.08 : 1.0
        transformOrigin: Item.Center

        Behavior on scale {
            SpringAnimation {
                spring: 4
                damping: 0.35
                mass: 0.3
                epsilon: 0.25
            }
        }

        Item {
            id: iconWrapper
            objectName: "iconWrapper"
            width: Math.max(iconLoader.width, labelWrapper.width)
            height: Math.max(iconLoader.height, labelWrapper.height)
            anchors.verticalCenter: parent.verticalCenter

            ThemedIconLoader {
                id: iconLoader
                objectName: "iconLoader"
                anchors.centerIn: parent
                visible: root.iconText === ""
                source: root.displayIconSource
                iconColor: root.iconColor
                transformOrigin: Item.Center
                width: root.iconText !== "" ? 0 : root.isSelected ? Theme.s(root._naturalW * 0.65) : Theme.s(root._naturalW)
                height: root.iconText !== "" ? 0 : root.isSelected ? Theme.s(root._naturalH * 0.65) : Theme.s(root._naturalH)

                Behavior on width {
                    enabled: !root.isSelected
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.OutCubic
                    }
                }
                Behavior on height {
                    enabled: !root.isSelected
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.OutCubic
                    }
                }
            }

            Item {
                id: labelWrapper
                objectName: "labelWrapper"
                anchors.centerIn: parent
                visible: root.iconText !== ""
                width: root.iconText === "" ? 0 : root.isSelected ? Theme.s(13) : Theme.s(20)
                height: width

                Behavior on width {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.OutCubic
                    }
                }

                QQ.Text {
                    id: labelText
                    objectName: "labelText"
                    anchors.fill: parent
                    text: root.iconText
                    textFormat: QQ.Text.PlainText
                    color: root.iconColor
                    font.family: Theme.typography.labelSmallCondensed.family
                    font.weight: Font.Bold
                    font.pixelSize: Theme.s(12)
                    font.letterSpacing: 0.5
                    fontSizeMode: QQ.Text.HorizontalFit
                    minimumPixelSize: Theme.s(6)
                    horizontalAlignment: QQ.Text.AlignHCenter
                    verticalAlignment: QQ.Text.AlignVCenter
                    renderType: QQ.Text.NativeRendering
                    antialiasing: true
                }
            }
        }

        ThemedIconLoader {
            id: caretIcon
            objectName: "caretIcon"
            visible: root.hasDropdown
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/qt/qml/com/bramblecove/components/icons/down_caret.qml"
            iconColor: root.caretColor
            width: root.isSelected ? Theme.s(5) : Theme.s(6)
            height: root.isSelected ? Theme.s(3) : Theme.s(4)
        }
    }

    MouseArea {
        id: iconMouseArea
        objectName: "iconMouseArea"
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: root.enabled
        acceptedButtons: Qt.LeftButton
        cursorShape: root.enabled ? root.cursorShape : Qt.ArrowCursor
        onClicked: mouse => root._routeClick(mouse.x)
    }

    MouseArea {
        id: caretMouseArea
        objectName: "caretMouseArea"
        visible: root.hasDropdown
        anchors.right: parent.right
        width: root._caretZone
        height: parent.height
        enabled: root.enabled && root.hasDropdown
        hoverEnabled: root.enabled
        acceptedButtons: Qt.LeftButton
        cursorShape: root.enabled ? root.cursorShape : Qt.ArrowCursor
        onClicked: root.openPopup()
    }

    ThemedToolTip {
        text: root.tooltip
        delay: 1000
        visible: root.enabled && iconMouseArea.containsMouse && !caretMouseArea.containsMouse && root.tooltip !== "" && !popup.visible
        y: -implicitHeight - Theme.spacing.sm
    }

    ToolBarButtonPopupMenu {
        id: popup
        objectName: "popup"
        popupModel: root.popupModel
        selectedIndex: root.selectedPopupIndex
        y: -(height + Theme.s(4))
        onItemClicked: index => {
            root.selectedPopupIndex = index;
            root.popupItemClicked(index);
            popup.close();
        }
    }
}
