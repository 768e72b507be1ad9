import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The complete editor of one global hotkey: the recording field, the chooser behind its caret
// button and the conflict badge. The value lives in the settings store; every accepted change
// is written straight back, which registers the hotkey again at once.
RowLayout {
    id: root

    required property string shortcutId
    property bool reserveWarningSpace: false
    readonly property string currentHotkey: {
        const stored = SettingsManager.hotkeys[shortcutId];
        return stored ? String(stored) : "";
    }
    readonly property bool capturing: hotkeyInput.capturing
    readonly property bool hostWindowActive: Window.active

    function applyHotkey(hotkey) {
        if (hotkey === "" || SettingsManager.isValidHotkey(hotkey))
            SettingsManager.setHotkey(shortcutId, hotkey);
    }

    function cancelCapture() {
        hotkeyInput.cancelCapture();
    }

    function dismissEditing() {
        if (hotkeyInput)
            hotkeyInput.cancelCapture();
        if (chooser && chooser.opened)
            chooser.dismiss(false);
    }

    spacing: Theme.spacing.xs

    onHostWindowActiveChanged: if (!hostWindowActive)
        dismissEditing()
    onVisibleChanged: if (!visible)
        dismissEditing()
    onEnabledChanged: if (!enabled)
        dismissEditing()
    Component.onDestruction: dismissEditing()

    HotkeyInput {
        id: hotkeyInput
        objectName: "hotkeyInput"
        Layout.preferredWidth: Theme.s(156)
        Layout.maximumWidth: Theme.s(156)
        Layout.alignment: Qt.AlignVCenter
        currentHotkey: root.currentHotkey
        onHotkeyChanged: hotkey => root.applyHotkey(hotkey)
        onCapturingChanged: if (capturing && chooser.opened)
            chooser.dismiss(false)
    }

    ThemedButton {
        id: chooseButton
        objectName: "chooseButton"
        Layout.preferredWidth: Theme.size.inputHeightSm
        Layout.preferredHeight: Theme.size.inputHeightSm
        leftPadding: Theme.spacing.xs
        rightPadding: Theme.spacing.xs
        // Focus the keyboard gave, not a click's.
        readonly property bool keyboardFocus: activeFocus && (focusReason === Qt.TabFocusReason || focusReason === Qt.BacktabFocusReason)
        focusRingVisible: keyboardFocus
        Accessible.name: qsTr("Choose shortcut keys")
        contentItem: Item {
            ThemedIconLoader {
                anchors.centerIn: parent
                source: "qrc:/qt/qml/com/bramblecove/components/icons/down_caret.qml"
                iconHeight: Theme.s(6)
                iconColor: Theme.colors.foregroundSubtle
            }
        }
        onClicked: {
            hotkeyInput.cancelCapture();
            if (chooser.opened)
                chooser.dismiss(chooseButton.keyboardFocus);
            else
                chooser.openForInput(chooseButton.keyboardFocus);
        }

        ThemedToolTip {
            text: qsTr("Choose keys without pressing the shortcut")
            visible: chooseButton.hovered && root.visible && root.hostWindowActive && !chooser.opened
        }
    }

    HotkeyConflictBadge {
        id: badge
        objectName: "conflictBadge"
        Layout.alignment: Qt.AlignVCenter
        hotkeyId: root.shortcutId
        reserveSpace: root.reserveWarningSpace
        showWarning: !hotkeyInput.capturing
    }

    HotkeyChooser {
        id: chooser
        objectName: "hotkeyChooser"
        anchorItem: chooseButton
        currentHotkey: root.currentHotkey
        onShortcutChosen: hotkey => root.applyHotkey(hotkey)
        onDismissed: keyboard => {
            if (keyboard && root.visible && root.enabled && root.hostWindowActive)
                chooseButton.forceActiveFocus(Qt.TabFocusReason);
            else if (chooseButton.activeFocus)
                chooseButton.focus = false;
        }
    }
}
