import QtQuick
import com.bramblecove.components

// The etched 2-px rule between form groups: a darker line directly above a lighter one.
Item {
    id: root

    property color topColor: Theme.colors.borderSubtle
    property color bottomColor: Theme.colors.surfaceRaised

    implicitHeight: 2

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: root.topColor
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: root.bottomColor
    }
}
