// A plain swatch for a colour property that has no drawn glyph.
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
