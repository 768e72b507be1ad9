import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The warning beside a hotkey editor: a duplicate of another hotkey, a combination another
// program of the desktop holds, or a registration that failed, each with what to do about it.
// It needs only the hotkey id; it re-checks when the hotkeys, their registrations or the
// permissions change and when its window becomes active again, once per event-loop turn.
Item {
    id: root

    property string hotkeyId: ""
    property bool reserveSpace: false
    property bool showWarning: true
    readonly property string warning: _result.text
    readonly property string warningTone: _result.tone
    readonly property string settingsUrl: _result.settingsUrl
    readonly property bool hostWindowActive: Window.active
    readonly property bool hostVisible: parent ? parent.visible : true

    property var _result: ({
            text: "",
            tone: "warning",
            settingsUrl: ""
        })
    property string _conflictingApp: ""
    readonly property bool _isMac: Qt.platform.os === "osx" || Qt.platform.os === "macos"

    function _storedHotkey() {
        const stored = SettingsManager.hotkeys[hotkeyId];
        return stored ? String(stored) : "";
    }

    function refreshWarning() {
        const hotkey = _storedHotkey();
        if (hotkey === "") {
            _result = {
                text: "",
                tone: "warning",
                settingsUrl: ""
            };
            return;
        }
        const duplicate = SettingsManager.hotkeyDuplicateLabel(hotkeyId, hotkey);
        const registered = HotkeyRegistrationStatus.isRegistered(hotkeyId);
        const known = SettingsManager.knownHotkeyConflict(hotkey);
        if (duplicate !== "") {
            _result = {
                text: qsTr("Already used by “%1”. Choose another combination.").arg(qsTr(duplicate)),
                tone: "danger",
                settingsUrl: ""
            };
        } else if (PlatformHotkeys.conflictsWithSystemShortcut(hotkey)) {
            const text = _isMac ? qsTr("macOS also uses this shortcut. Disable or change it in System Settings → Keyboard → Keyboard Shortcuts, or choose another combination.") : qsTr("Another program of the desktop already uses this shortcut. Change it in your desktop's keyboard settings, or choose another combination.");
            _result = {
                text: text,
                tone: registered ? "warning" : "danger",
                settingsUrl: ""
            };
        } else if (known && known.message) {
            _result = {
                text: known.message,
                tone: (!registered || known.reserved) ? "danger" : "warning",
                settingsUrl: known.settingsUrl || ""
            };
        } else if (!registered) {
            const text = _conflictingApp !== "" ? qsTr("This shortcut conflicts with %1. Choose another combination.").arg(_conflictingApp) : qsTr("This shortcut couldn’t be registered. It may be used by the system or another app. Choose another combination.");
            _result = {
                text: text,
                tone: "danger",
                settingsUrl: ""
            };
        } else {
            _result = {
                text: "",
                tone: "warning",
                settingsUrl: ""
            };
        }
    }

    function refreshAfterSystemChanges() {
        if (!hostVisible || !hostWindowActive || !enabled)
            return;
        HotkeyRegistrationStatus.retryFailedRegistrations();
        refreshWarning();
    }

    // Two hotkey texts for one combination, whatever the order of their modifiers.
    function _sameCombination(a, b) {
        const normalized = text => String(text).toLowerCase().split("+").map(p => p.trim()).sort().join("+");
        return a !== "" && normalized(a) === normalized(b);
    }

    function _scheduleEvaluation() {
        Qt.callLater(refreshWarning);
    }
    function _scheduleSystemRefresh() {
        Qt.callLater(refreshAfterSystemChanges);
    }

    readonly property string _tooltipText: {
        let text = warning;
        if (settingsUrl !== "")
            text += "\n\n" + qsTr("Click to open system settings.");
        return text;
    }

    implicitWidth: Theme.s(16)
    implicitHeight: Theme.s(16)
    visible: reserveSpace || (showWarning && warning !== "")

    Component.onCompleted: {
        _scheduleEvaluation();
        _scheduleSystemRefresh();
    }
    onHotkeyIdChanged: {
        _conflictingApp = "";
        _scheduleEvaluation();
    }
    onHostWindowActiveChanged: if (hostWindowActive)
        _scheduleSystemRefresh()
    onHostVisibleChanged: if (hostVisible)
        _scheduleSystemRefresh()
    onEnabledChanged: if (enabled)
        _scheduleSystemRefresh()

    Connections {
        target: SettingsManager
        function onHotkeysChanged() {
            root._scheduleEvaluation();
        }
        function onHotkeyChanged(id, value) {
            if (id === root.hotkeyId)
                root._conflictingApp = "";
        }
    }
    Connections {
        target: HotkeyRegistrationStatus
        function onRegistrationChanged(id, registered) {
            root._scheduleEvaluation();
        }
    }
    Connections {
        target: PlatformPermissions
        function onPermissionsChanged() {
            root._scheduleSystemRefresh();
        }
    }
    Connections {
        target: PlatformHotkeys
        function onHotkeyConflict(conflict) {
            const app = conflict.conflictingApp ? String(conflict.conflictingApp) : "";
            if (root._sameCombination(String(conflict.requestedText), root._storedHotkey())) {
                const anonymous = app === "" || app === "System or unknown application" || app === "unknown" || app === "another application";
                root._conflictingApp = anonymous ? "" : app;
            }
            root._scheduleEvaluation();
        }
    }

    AbstractButton {
        id: badgeButton
        objectName: "badgeButton"
        anchors.fill: parent
        visible: root.showWarning && root.warning !== ""
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.warning
        Accessible.description: root.settingsUrl !== "" ? qsTr("Open system shortcut settings") : ""
        onClicked: {
            if (root.settingsUrl !== "")
                Qt.openUrlExternally(root.settingsUrl);
        }

        background: Rectangle {
            color: "transparent"
            radius: Theme.radius.xxs
            border.width: badgeButton.activeFocus ? 1 : 0
            border.color: Theme.colors.borderFocus
        }
        contentItem: Item {
            ThemedIconLoader {
                anchors.centerIn: parent
                source: "qrc:/qt/qml/com/bramblecove/components/icons/warning.qml"
                iconHeight: Theme.s(14)
                iconColor: root.warningTone === "danger" ? Theme.colors.danger : Theme.colors.warningText
            }
        }

        HoverHandler {
            id: badgeHover
            cursorShape: root.settingsUrl !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }

        ThemedToolTip {
            objectName: "badgeToolTip"
            backgroundColor: Theme.colors.surfaceRaised
            width: Theme.s(300)
            delay: 0
            timeout: -1
            text: root._tooltipText
            visible: root.visible && root.hostVisible && root.hostWindowActive && badgeButton.visible && (badgeHover.hovered || badgeButton.activeFocus)
        }
    }
}
