import QtQuick
import com.bramblecove.components

// The small icon button of the colour selector, square or round, with an accent frame while
// its popup or mode is on.
Item {
    id: root

    property Component iconComponent: null
    property string tooltip: ""
    property bool active: false
    property bool circular: false
    property real buttonSize: Theme.s(20)
    property real iconSize: Theme.s(12)
    property bool bordered: false
    property color borderColor: Theme.colors.border
    property real backgroundOpacity: 1.0
    property color iconColor: active ? Theme.colors.foreground : Theme.colors.foregroundSubtle

    signal clicked

    implicitWidth: buttonSize
    implicitHeight: buttonSize

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: root.circular ? width / 2 : Theme.radius.xxs
        border.width: root.active || root.bordered ? 1 : 0
        border.color: root.active ? Theme.colors.accent : root.borderColor
        color: root.active || mouseArea.containsMouse ? Theme.colors.surfaceHover : Theme.colors.surface
        opacity: mouseArea.containsMouse && !root.active ? root.backgroundOpacity * 0.9 : root.backgroundOpacity

        Behavior on color {
            ColorAnimation {
                duration: 150
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    Loader {
        objectName: "icon"
        anchors.centerIn: parent
        width: root.iconSize
        height: root.iconSize
        sourceComponent: root.iconComponent
        onLoaded: {
            if ("color" in item)
                item.color = Qt.binding(() => root.iconColor);
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    ThemedToolTip {
        text: root.tooltip
        delay: 1000
        visible: mouseArea.containsMouse && root.tooltip !== "" && !root.active
    }
}
