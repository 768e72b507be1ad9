import QtQuick
import com.bramblecove.components

// The tab that brings back a section's settings drawer after it was put away.
Rectangle {
    id: settingsTab

    property bool shown: false

    signal showRequested

    width: settingsTabRow.implicitWidth + Theme.s(24)
    height: Theme.s(30)
    radius: Theme.radius.md
    color: settingsTabHover.hovered ? "#f22a2a2e" : "#f218181b"
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)
    opacity: shown ? 1 : 0
    visible: opacity > 0
    enabled: shown
    Behavior on opacity {
        NumberAnimation {
            duration: 180
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Show settings")
    Accessible.onPressAction: showRequested()

    Row {
        id: settingsTabRow
        anchors.centerIn: parent
        spacing: Theme.spacing.xs

        OnboardingIcon {
            width: Theme.s(14)
            height: Theme.s(14)
            anchors.verticalCenter: parent.verticalCenter
            icon: "qrc:/qt/qml/com/bramblecove/components/icons/panel_settings.qml"
            onLoaded: {
                item.width = Qt.binding(() => width);
                item.height = Qt.binding(() => height);
                item.color = "#FFFFFF";
            }
        }
        Text {
            text: qsTr("Settings")
            font: Theme.typography.labelMedium
            color: "#FFFFFF"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    HoverHandler {
        id: settingsTabHover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: settingsTab.showRequested()
    }
}
