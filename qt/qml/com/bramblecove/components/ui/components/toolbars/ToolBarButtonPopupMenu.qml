import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Effects
import com.bramblecove.components
import QtQuick as QQ

// The dropdown of a tool bar button that gathers several tools: one item per entry of
// popupModel (objects with text, icon and shortcut, or plain strings), a checkmark on the entry
// at selectedIndex, and itemClicked(index) for the chosen entry. It knows nothing of tools.
ThemedMenu {
    id: root

    property var popupModel: []
    property int selectedIndex: 0

    signal itemClicked(int index)

    background: RimmedPanel {
        implicitWidth: root.width
        layer.effect: MultiEffect {
            shadowEnabled: true
            shadowVerticalOffset: Theme.s(2)
            shadowHorizontalOffset: 0
            shadowBlur: 0.8
            shadowColor: "black"
            shadowOpacity: Theme.isDark ? 0.5 : 0.2
            shadowScale: 1.0
            autoPaddingEnabled: true
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"
                from: 0.0
                to: 1.0
                duration: 150
                easing.type: Easing.OutQuad
            }
            NumberAnimation {
                property: "scale"
                from: 0.95
                to: 1.0
                duration: 150
                easing.type: Easing.OutQuad
            }
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1.0
            to: 0.0
            duration: 100
            easing.type: Easing.InQuad
        }
    }

    Instantiator {
        model: root.popupModel
        delegate: MenuItem {
            id: menuItem

            required property var modelData
            required property int index
            readonly property string label: modelData && modelData.text ? modelData.text : String(modelData)
            readonly property string iconSource: modelData && modelData.icon ? modelData.icon : ""
            readonly property string shortcutText: modelData && modelData.shortcut ? modelData.shortcut : ""
            readonly property bool isChecked: index === root.selectedIndex

            objectName: "popupItem" + index
            implicitWidth: Theme.s(152)
            implicitHeight: Theme.s(28)
            padding: 0
            text: label
            onTriggered: root.itemClicked(index)

            background: Rectangle {
                radius: Theme.radius.xs
                color: menuItem.hovered ? Theme.colors.accent : "transparent"
                Behavior on color {
                    ColorAnimation {
                        duration: 150
                    }
                }
            }

            contentItem: Row {
                spacing: Theme.spacing.sm

                Item {
                    objectName: "checkSlot"
                    width: Theme.s(16)
                    height: Theme.s(16)
                    anchors.verticalCenter: parent.verticalCenter

                    ThemedIconLoader {
                        objectName: "checkmark"
                        anchors.centerIn: parent
                        width: Theme.s(8)
                        height: Theme.s(8)
                        visible: menuItem.isChecked
                        source: "qrc:/qt/qml/com/bramblecove/components/icons/check.qml"
                        iconColor: Theme.colors.foreground
                    }
                }

                ThemedIconLoader {
                    objectName: "iconSlot"
                    width: Theme.s(16)
                    height: Theme.s(16)
                    anchors.verticalCenter: parent.verticalCenter
                    visible: menuItem.iconSource !== ""
                    source: menuItem.iconSource
                    iconColor: Theme.colors.foreground
                }

                Text {
                    objectName: "nameLabel"
                    width: menuItem.availableWidth - Theme.s(16) - Theme.s(20) - parent.spacing * (menuItem.iconSource !== "" ? 3 : 2) - (menuItem.iconSource !== "" ? Theme.s(16) : 0)
                    height: parent.height
                    anchors.verticalCenter: parent.verticalCenter
                    text: menuItem.label
                    textFormat: QQ.Text.PlainText
                    font: Theme.typography.labelSmall
                    color: menuItem.enabled ? Theme.colors.foreground : Theme.colors.foregroundMuted
                    verticalAlignment: QQ.Text.AlignVCenter
                    elide: QQ.Text.ElideRight
                }

                Item {
                    objectName: "keySlot"
                    width: Theme.s(20)
                    height: parent.height

                    Text {
                        anchors.centerIn: parent
                        visible: menuItem.shortcutText !== ""
                        text: menuItem.shortcutText
                        textFormat: QQ.Text.PlainText
                        font: Theme.typography.labelSmallCondensed
                        color: Theme.colors.foregroundSubtle
                    }
                }
            }
        }
        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
