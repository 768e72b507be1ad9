import QtQuick
import com.bramblecove.components

// The small round close button on the folder's corner. Its hover comes from the global cursor,
// as the folder's does.
Rectangle {
    id: dismissBtn
    objectName: "previewFolderDismiss"

    property point globalCursor: Qt.point(0, 0)
    property bool hasGlobalCursor: false
    property point windowOrigin: Qt.point(0, 0)
    property bool shown: false

    readonly property bool _hovered: {
        if (!hasGlobalCursor)
            return false;
        const lx = globalCursor.x - windowOrigin.x - x;
        const ly = globalCursor.y - windowOrigin.y - y;
        return lx >= 0 && lx <= width && ly >= 0 && ly <= height;
    }

    signal clicked

    width: Theme.s(17)
    height: width
    radius: width / 2
    visible: shown
    opacity: shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: 120
        }
    }
    color: Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, _hovered ? 0.85 : 0.70)
    border.width: 1
    border.color: Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, 0.90)

    Repeater {
        model: [45, -45]
        Rectangle {
            required property int modelData
            anchors.centerIn: parent
            width: Theme.s(9)
            height: 1
            color: Theme.colors.foreground
            rotation: modelData
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: dismissBtn.clicked()
    }
}
