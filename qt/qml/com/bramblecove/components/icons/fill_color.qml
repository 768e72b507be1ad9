// Placeholder icon for fill color property
import QtQuick

Item {
    property color color: "#ffbcbcbc"

    implicitWidth: 12
    implicitHeight: 12

    Rectangle {
        anchors.fill: parent
        color: parent.color
        radius: 2
    }
}
