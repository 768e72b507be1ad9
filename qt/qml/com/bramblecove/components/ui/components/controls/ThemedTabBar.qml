pragma ComponentBehavior: Bound
import QtQuick
import com.bramblecove.components

// A centred strip of tabs, each an untinted icon above a label. The bar reports taps; its
// owner selects by setting currentId. The label slot is always as wide as the bold label, so
// selecting a tab never moves its neighbours.
Item {
    id: root

    property var model: []
    property string currentId: ""
    property real cellPadding: Theme.spacing.sm
    property real cellPaddingTop: Theme.spacing.xs
    property real cellPaddingBottom: Theme.spacing.sm
    property real cellSpacing: 0
    property int fadeDuration: 150
    property int iconSize: 63
    property color backgroundColor: Theme.colors.surfaceRaised
    property int iconReloadEpoch: 0

    signal tabSelected(string id)

    implicitWidth: tabRow.implicitWidth
    implicitHeight: tabRow.implicitHeight

    Rectangle {
        anchors.fill: parent
        color: root.backgroundColor
    }

    Row {
        id: tabRow
        anchors.centerIn: parent
        spacing: root.cellSpacing

        Repeater {
            model: root.model

            Item {
                id: cell
                objectName: "cell"

                required property var modelData
                readonly property bool isSelected: modelData.id === root.currentId
                readonly property bool showSelectedIcon: isSelected || hoverHandler.hovered

                width: Math.max(root.iconSize, phantomBold.implicitWidth) + 2 * root.cellPadding
                height: root.cellPaddingTop + root.iconSize + Theme.spacing.xs + phantomBold.implicitHeight + root.cellPaddingBottom

                Column {
                    id: cellColumn
                    y: root.cellPaddingTop
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Theme.spacing.xs

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: root.iconSize
                        height: root.iconSize

                        Image {
                            objectName: "iconImage"
                            anchors.fill: parent
                            source: !cell.modelData.icon ? "" : root.iconReloadEpoch > 0 ? cell.modelData.icon + "?v=" + root.iconReloadEpoch : cell.modelData.icon
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                            mipmap: true
                            cache: false
                        }

                        Image {
                            objectName: "iconSelectedImage"
                            anchors.fill: parent
                            source: !cell.modelData.iconSelected ? "" : root.iconReloadEpoch > 0 ? cell.modelData.iconSelected + "?v=" + root.iconReloadEpoch : cell.modelData.iconSelected
                            visible: source.toString() !== ""
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                            mipmap: true
                            cache: false
                            opacity: cell.showSelectedIcon ? 1 : 0

                            Behavior on opacity {
                                NumberAnimation {
                                    duration: root.fadeDuration
                                    easing.type: Easing.OutCubic
                                }
                            }
                        }
                    }

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: phantomBold.implicitWidth
                        height: phantomBold.implicitHeight

                        Text {
                            id: phantomBold
                            visible: false
                            text: cell.modelData.label ?? ""
                            textFormat: Text.PlainText
                            font: Theme.typography.bodySmallBold
                        }

                        Text {
                            objectName: "label"
                            anchors.centerIn: parent
                            text: cell.modelData.label ?? ""
                            textFormat: Text.PlainText
                            font: cell.isSelected ? Theme.typography.bodySmallBold : Theme.typography.bodySmall
                            color: cell.showSelectedIcon ? Theme.colors.foreground : Theme.colors.foregroundSubtle

                            Behavior on color {
                                ColorAnimation {
                                    duration: root.fadeDuration
                                    easing.type: Easing.OutCubic
                                }
                            }
                        }
                    }
                }

                HoverHandler {
                    id: hoverHandler
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: root.tabSelected(cell.modelData.id)
                }
            }
        }
    }
}
