import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import com.bramblecove.components

// The caret button among a title strip's caption buttons that opens the editor's application
// menu: one flat drop-down of the File, Edit, View and (with an updater) Help entries. The
// drop-down is created on the first click and kept, so every later opening reuses its items.
Button {
    id: root

    property var targetWindow: null
    property var _dropdownMenu: null

    width: 40
    height: parent ? parent.height : 40
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    focusPolicy: Qt.NoFocus
    Accessible.name: qsTr("Menu")

    background: Rectangle {
        color: root.hovered ? Theme.colors.surfaceHover : "transparent"

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.colors.borderSubtle
        }
    }

    contentItem: Item {
        Shape {
            anchors.centerIn: parent
            width: 10
            height: 5
            preferredRendererType: Shape.CurveRenderer
            antialiasing: true

            ShapePath {
                strokeWidth: 1
                strokeColor: root.hovered && root.enabled ? Theme.colors.foreground : Theme.colors.foregroundSubtle
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                startX: 0
                startY: 0
                PathLine {
                    x: 5
                    y: 5
                }
                PathLine {
                    x: 10
                    y: 0
                }
            }
        }
    }

    onClicked: {
        if (!_dropdownMenu)
            _dropdownMenu = dropdownComponent.createObject(root, {
                menuModel: EditorMenuModel,
                targetWindow: root.targetWindow
            });
        _dropdownMenu.targetWindow = root.targetWindow;
        _dropdownMenu.popup(root, 0, root.height);
    }

    Component {
        id: dropdownComponent

        Menu {
            id: dropdown
            objectName: "editorMenuDropdown"

            property var menuModel: null
            property var targetWindow: null

            width: 280
            padding: 8

            background: Rectangle {
                color: Theme.colors.background
                border.width: 1
                border.color: Theme.colors.border
                radius: 4
                layer.enabled: true
                layer.samples: 4
            }

            function refresh() {
                if (!menuModel)
                    return;
                const sections = menuModel.menuStructure;
                let index = 0;
                for (let s = 0; s < sections.length; ++s) {
                    const records = sections[s].items;
                    for (let r = 0; r < records.length; ++r, ++index) {
                        const item = dropdown.itemAt(index);
                        if (!records[r].separator && item)
                            menuModel.applyItemState(item, records[r]);
                    }
                    ++index;
                }
            }

            Component.onCompleted: {
                if (!menuModel)
                    return;
                const sections = menuModel.menuStructure;
                for (let s = 0; s < sections.length; ++s) {
                    const records = sections[s].items;
                    for (const record of records) {
                        if (record.separator)
                            dropdown.addItem(separatorComponent.createObject(dropdown.contentItem));
                        else
                            dropdown.addItem(itemComponent.createObject(dropdown.contentItem, {
                                text: record.text,
                                shortcutText: record.shortcut ? record.shortcut : "",
                                enabled: record.enabled,
                                itemAction: record.action
                            }));
                    }
                    if (s < sections.length - 1)
                        dropdown.addItem(separatorComponent.createObject(dropdown.contentItem));
                }
            }

            Connections {
                target: dropdown.menuModel
                function onMenuDataChanged() {
                    dropdown.refresh();
                }
            }

            Component {
                id: itemComponent

                MenuItem {
                    id: entry

                    property var itemAction: null
                    property string shortcutText: ""

                    height: visible ? 32 : 0
                    implicitHeight: 32
                    padding: 0
                    leftPadding: 12
                    rightPadding: 12

                    background: Rectangle {
                        color: entry.hovered ? Theme.colors.surfaceHover : "transparent"
                        radius: 4
                    }

                    contentItem: Item {
                        implicitHeight: 32
                        Text {
                            anchors.left: parent.left
                            anchors.right: shortcutLabel.visible ? shortcutLabel.left : parent.right
                            anchors.rightMargin: shortcutLabel.visible ? 16 : 0
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            text: entry.text
                            font: Theme.typography.bodyMedium
                            color: entry.enabled ? Theme.colors.foregroundSubtle : Theme.colors.foregroundMuted
                        }
                        Text {
                            id: shortcutLabel
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: entry.shortcutText !== ""
                            text: entry.shortcutText
                            font: Theme.typography.labelSmall
                            color: Theme.colors.foregroundMuted
                        }
                    }

                    onTriggered: {
                        if (itemAction && dropdown.menuModel)
                            itemAction();
                    }
                }
            }

            Component {
                id: separatorComponent

                MenuSeparator {
                    padding: 0
                    topPadding: 4
                    bottomPadding: 4
                    contentItem: Rectangle {
                        implicitHeight: 1
                        color: Theme.colors.border
                    }
                }
            }
        }
    }
}
