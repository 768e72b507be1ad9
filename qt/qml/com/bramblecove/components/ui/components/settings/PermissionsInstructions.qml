pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The guide under the permission rows: what this desktop needs for each of them, as numbered
// step cards drawn from theme colours. On X11 there is no grant to give for captures; what can
// stand in the way is a shortcut another program holds and a missing compositing manager.
ColumnLayout {
    id: root

    property string appName: Qt.application.name

    spacing: Theme.spacing.lg

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.spacing.md

        StepCard {
            number: 1
            heading: qsTr("Captures need no grant")
            body: qsTr("An X11 session has no screen-recording permission: %1 reads the screen through the X display as soon as it starts.").arg(root.appName)
        }
        StepCard {
            objectName: "shortcutsStep"
            number: 2
            heading: qsTr("Free a held shortcut")
            body: qsTr("A combination another program holds (often the desktop's own shortcut) cannot be taken over. Change it in the desktop's keyboard settings, or choose another one.")
            actionText: qsTr("Open Shortcuts")
            onActionClicked: {
                WindowManager.showSettingsAtTab(WindowManager.tabShortcuts);
                AnalyticsService.recordEvent(AnalyticsEvents.permissionsAction, {
                    [AnalyticsEvents.keyAction]: "open_shortcuts"
                });
            }
        }
        StepCard {
            number: 3
            heading: qsTr("Run a compositing manager")
            body: qsTr("The capture overlay and the preview folder are translucent windows. Most desktops run a compositing manager; without one they are drawn opaque.")
        }
    }

    ThemedHRule {
        Layout.fillWidth: true
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing.sm

        Rectangle {
            implicitWidth: Theme.s(20)
            implicitHeight: Theme.s(20)
            radius: width / 2
            color: Theme.colors.surfaceRaised
            Text {
                anchors.centerIn: parent
                text: "💡"
                font: Theme.typography.labelSmall
            }
        }
        Text {
            objectName: "tipText"
            text: qsTr("Changes made on the desktop apply at once; come back to %1 to see them here.").arg(root.appName)
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
        }
        Item {
            Layout.fillWidth: true
        }
    }

    component StepCard: ColumnLayout {
        id: card
        property int number: 0
        property string heading: ""
        property string body: ""
        property string actionText: ""
        signal actionClicked

        Layout.preferredWidth: Theme.s(240)
        Layout.alignment: Qt.AlignTop
        spacing: Theme.spacing.xs

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Theme.spacing.xs
            implicitWidth: Theme.s(32)
            implicitHeight: Theme.s(32)
            radius: width / 2
            color: Theme.colors.surfaceHover
            Text {
                anchors.centerIn: parent
                text: card.number
                font: Theme.typography.bodyLarge
                color: Theme.colors.foreground
            }
        }
        Text {
            Layout.fillWidth: true
            text: card.heading
            font: Theme.typography.bodyMediumBold
            color: Theme.colors.foregroundSubtle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.fillWidth: true
            text: card.body
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        ThemedButton {
            visible: card.actionText !== ""
            Layout.alignment: Qt.AlignHCenter
            text: card.actionText
            onClicked: card.actionClicked()
        }
    }
}
