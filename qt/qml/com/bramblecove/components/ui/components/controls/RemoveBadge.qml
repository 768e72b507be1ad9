import QtQuick
import com.bramblecove.components

// A small round badge in the danger colour with a white minus, laid by its parent over an item
// the user can remove. It only draws itself and reports a click; its hit area reaches a little
// beyond the circle so that it is easy to hit.
Rectangle {
    id: root

    property real badgeSize: Theme.s(12)

    signal clicked

    width: badgeSize
    height: badgeSize
    radius: badgeSize / 2
    color: Theme.colors.danger
    opacity: hitArea.containsMouse ? 1.0 : 0.8

    Loader {
        id: icon
        anchors.centerIn: parent
        width: root.badgeSize * 0.5
        height: root.badgeSize * 0.5
        source: "qrc:/qt/qml/com/bramblecove/components/icons/minus.qml"
    }

    Binding {
        target: icon.item
        when: icon.item !== null
        property: "color"
        value: "#ffffff"
    }

    MouseArea {
        id: hitArea
        objectName: "hitArea"
        anchors.fill: parent
        anchors.margins: -Theme.spacing.xxs
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
