import QtQuick
import QtQuick.Effects
import com.bramblecove.components

// The round colour chip of the colour selector: a disc of one colour in a thin outline, over a
// faint checkerboard where transparency should show, with an accent glow when selected.
Item {
    id: root

    property color color: "#FF0000"
    property bool selected: false
    property bool showAlpha: true
    property string tooltip: ""
    property color outlineColor: "#000000"

    signal clicked

    implicitWidth: Theme.s(17)
    implicitHeight: Theme.s(17)

    layer.enabled: selected
    layer.effect: Theme.colors.strongGlow

    Behavior on opacity {
        NumberAnimation {
            duration: 150
        }
    }

    Item {
        id: disc
        objectName: "disc"
        anchors.fill: parent
        opacity: mouseArea.containsMouse ? 0.9 : 1.0

        Item {
            objectName: "alphaBackdrop"
            anchors.fill: parent
            visible: root.showAlpha
            clip: true

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.colors.background
            }

            Item {
                id: checkerMask
                anchors.fill: parent
                anchors.margins: 2
                visible: false
                layer.enabled: true

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                }
            }

            Image {
                anchors.fill: parent
                anchors.margins: 2
                source: "qrc:/qt/qml/com/bramblecove/components/icons/checkerboard.svg"
                fillMode: Image.Tile
                opacity: 0.3
                layer.enabled: root.showAlpha
                layer.effect: MultiEffect {
                    maskEnabled: true
                    maskSource: checkerMask
                }
            }
        }

        Rectangle {
            objectName: "fill"
            anchors.fill: parent
            radius: width / 2
            color: root.color
            border.width: 1
            border.color: root.outlineColor
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton
        onClicked: root.clicked()
    }

    ThemedToolTip {
        text: root.tooltip
        delay: 1000
        visible: mouseArea.containsMouse && root.tooltip !== ""
    }
}
