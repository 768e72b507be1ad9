pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// What this desktop gives the application, one read-only row each, from what the platform
// layer really checks: the X display it captures from, the key grabs of its global shortcuts
// and a compositing manager for its translucent windows. An X11 session asks for no
// screen-recording or accessibility grant, so none is listed. The rows follow the
// PlatformPermissions refreshes (the window asks for one whenever it becomes active) and the hotkey
// registrations.
ColumnLayout {
    id: root

    property int _refreshes: 0
    readonly property bool displayReachable: _refreshes >= 0 && PlatformPermissions.hasScreenRecordingPermission()
    readonly property bool compositing: _refreshes >= 0 && PlatformDesktop.compositingManagerRunning()
    readonly property int shortcutIssues: HotkeyRegistrationStatus.issueCount

    spacing: Theme.spacing.md

    Connections {
        target: PlatformPermissions
        function onPermissionsChanged() {
            root._refreshes++;
        }
    }

    StatusRow {
        objectName: "displayRow"
        label: qsTr("Access to the X display (for captures)")
        good: root.displayReachable
        pill: root.displayReachable ? qsTr("Available") : qsTr("Required")
        missingTone: Theme.colors.danger
    }
    StatusRow {
        objectName: "shortcutsRow"
        label: qsTr("Key grabs of the global shortcuts")
        good: root.shortcutIssues === 0
        pill: root.shortcutIssues === 0 ? qsTr("Registered") : qsTr("%n held elsewhere", "", root.shortcutIssues)
        missingTone: Theme.colors.warning
    }
    StatusRow {
        objectName: "compositingRow"
        label: qsTr("Compositing manager (for translucent windows)")
        good: root.compositing
        pill: root.compositing ? qsTr("Running") : qsTr("Optional")
        missingTone: Theme.colors.foregroundMuted
    }

    component StatusRow: RowLayout {
        id: row
        required property string label
        required property bool good
        required property string pill
        required property color missingTone
        readonly property color tone: good ? Theme.colors.success : missingTone

        Layout.fillWidth: true
        spacing: Theme.spacing.md

        Rectangle {
            objectName: "statusDot"
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
            color: row.tone
        }
        Text {
            text: row.label
            font: Theme.typography.bodyMedium
            color: Theme.colors.foregroundSubtle
        }
        Item {
            Layout.fillWidth: true
        }
        StatusPill {
            objectName: "statusPill"
            label: row.pill
            tone: row.tone
        }
    }
}
