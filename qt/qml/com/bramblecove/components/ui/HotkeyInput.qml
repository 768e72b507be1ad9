pragma ComponentBehavior: Bound
import QtQuick
import com.bramblecove.components

// The key-capture field of one global hotkey. It shows the stored hotkey text as key chips,
// records a new combination through the application's key recorder when clicked, and reports
// a recorded text, or "" for the clear button, through hotkeyChanged(). It stores nothing: its
// host writes the text and binds the stored value back into currentHotkey.
Rectangle {
    id: root

    property string currentHotkey: ""
    property var modifiers: []
    property string key: ""
    property bool capturing: false
    readonly property bool unset: currentHotkey === "" && !capturing
    readonly property bool hostWindowActive: Window.active

    signal hotkeyChanged(string hotkey)

    readonly property bool _isMac: Qt.platform.os === "osx" || Qt.platform.os === "macos"
    readonly property var _chips: {
        const chips = [];
        const mods = root.modifiers;
        if (mods.indexOf(Qt.Key_Control) >= 0)
            chips.push({
                text: _isMac ? "⌃" : "Ctrl",
                icon: ""
            });
        if (mods.indexOf(Qt.Key_Meta) >= 0)
            chips.push({
                text: _isMac ? "⌘" : qsTr("Super"),
                icon: ""
            });
        if (mods.indexOf(Qt.Key_Alt) >= 0)
            chips.push({
                text: _isMac ? "⌥" : "Alt",
                icon: ""
            });
        if (mods.indexOf(Qt.Key_Shift) >= 0)
            chips.push({
                text: "⇧",
                icon: ""
            });
        if (root.key !== "")
            chips.push({
                text: root.key,
                icon: ""
            });
        return chips;
    }

    function parseHotkey(hotkeyString) {
        if (!hotkeyString) {
            modifiers = [];
            key = "";
            return;
        }
        const mods = [];
        let keyName = "";
        for (const raw of String(hotkeyString).split("+")) {
            const part = raw.trim();
            if (part === "Ctrl")
                mods.push(Qt.Key_Control);
            else if (part === "Meta" || part === "Cmd")
                mods.push(Qt.Key_Meta);
            else if (part === "Alt")
                mods.push(Qt.Key_Alt);
            else if (part === "Shift")
                mods.push(Qt.Key_Shift);
            else
                keyName = part;
        }
        modifiers = mods;
        key = keyName;
    }

    function _startCapture() {
        if (capturing)
            return;
        forceActiveFocus();
        capturing = true;
        modifiers = [];
        key = "";
        PlatformHotkeys.startKeyRecording();
    }

    function cancelCapture() {
        if (!capturing)
            return;
        capturing = false;
        PlatformHotkeys.stopKeyRecording();
        parseHotkey(currentHotkey);
    }

    // The modifier flag of a modifier key, 0 for any other key.
    function _flagOfKey(key) {
        switch (key) {
        case Qt.Key_Control:
            return _isMac ? Qt.MetaModifier : Qt.ControlModifier;
        case Qt.Key_Meta:
        case Qt.Key_Super_L:
        case Qt.Key_Super_R:
            return _isMac ? Qt.ControlModifier : Qt.MetaModifier;
        case Qt.Key_Alt:
            return Qt.AltModifier;
        case Qt.Key_Shift:
            return Qt.ShiftModifier;
        }
        return 0;
    }

    // The modifiers held once `event` is through: the event's flags may or may not count the
    // modifier key the event itself presses or releases, so that key is settled here.
    function _heldModifiers(event, pressed) {
        let flags = event.modifiers;
        const own = _flagOfKey(event.key);
        flags = pressed ? (flags | own) : (flags & ~own);
        const mods = [];
        const control = _isMac ? Qt.MetaModifier : Qt.ControlModifier;
        const meta = _isMac ? Qt.ControlModifier : Qt.MetaModifier;
        if (flags & control)
            mods.push(Qt.Key_Control);
        if (flags & meta)
            mods.push(Qt.Key_Meta);
        if (flags & Qt.AltModifier)
            mods.push(Qt.Key_Alt);
        if (flags & Qt.ShiftModifier)
            mods.push(Qt.Key_Shift);
        return mods;
    }

    implicitHeight: Theme.size.inputHeightSm
    implicitWidth: Theme.s(156)
    radius: Theme.radius.sm
    color: Theme.controls.inputBg
    border.color: capturing ? Theme.controls.inputBorderFocus : Theme.controls.inputBorder
    border.width: capturing ? 2 : 1
    activeFocusOnTab: false

    Behavior on color {
        ColorAnimation {
            duration: Theme.controls.inputAnimationDuration
        }
    }
    Behavior on border.color {
        ColorAnimation {
            duration: Theme.controls.inputAnimationDuration
        }
    }

    onCurrentHotkeyChanged: parseHotkey(currentHotkey)
    Component.onCompleted: parseHotkey(currentHotkey)
    Component.onDestruction: cancelCapture()
    onActiveFocusChanged: if (!activeFocus)
        cancelCapture()
    onVisibleChanged: if (!visible)
        cancelCapture()
    onEnabledChanged: if (!enabled)
        cancelCapture()
    onHostWindowActiveChanged: if (!hostWindowActive)
        cancelCapture()

    Keys.onPressed: event => {
        if (!capturing)
            return;
        modifiers = _heldModifiers(event, true);
        event.accepted = true;
    }
    Keys.onReleased: event => {
        if (!capturing)
            return;
        modifiers = _heldModifiers(event, false);
        event.accepted = true;
    }

    Connections {
        target: PlatformHotkeys
        enabled: root.capturing
        function onKeyRecorded(hotkey) {
            if (!root.capturing)
                return;
            root.hotkeyChanged(hotkey);
            root.capturing = false;
            root.parseHotkey(root.currentHotkey);
        }
        function onKeyRecordingCanceled() {
            root.cancelCapture();
        }
    }

    MouseArea {
        objectName: "captureArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root._startCapture()
    }

    Row {
        anchors.centerIn: parent
        spacing: Theme.spacing.xs

        Repeater {
            model: root.capturing && root.modifiers.length === 0 ? [] : root._chips

            Rectangle {
                objectName: "keyChip"
                required property var modelData
                readonly property string chipText: modelData.text
                height: Theme.s(16)
                width: Math.max(Theme.s(16), chipLabel.implicitWidth + Theme.spacing.sm)
                radius: Theme.radius.xxs
                color: Theme.colors.surfaceRaised
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined

                Text {
                    id: chipLabel
                    anchors.centerIn: parent
                    text: parent.modelData.text
                    font: Theme.typography.labelSmall
                    color: Theme.colors.foreground
                    textFormat: Text.PlainText
                }
            }
        }

        Text {
            objectName: "recordPrompt"
            visible: root.unset
            text: qsTr("Record shortcut")
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundMuted
        }

        Text {
            id: pressPrompt
            objectName: "pressPrompt"
            visible: root.capturing && root.modifiers.length === 0
            text: qsTr("Press keys…")
            font: Theme.typography.bodySmall
            color: Theme.colors.foreground

            SequentialAnimation on opacity {
                running: pressPrompt.visible
                loops: Animation.Infinite
                alwaysRunToEnd: false
                NumberAnimation {
                    to: 0.3
                    duration: 500
                }
                NumberAnimation {
                    to: 1.0
                    duration: 500
                }
            }
            onVisibleChanged: if (!visible)
                opacity = 1.0
        }
    }

    component CircleButton: Rectangle {
        id: circle
        signal activated
        width: Theme.s(16)
        height: Theme.s(16)
        radius: width / 2
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing.xs
        anchors.verticalCenter: parent.verticalCenter
        color: circleArea.containsMouse ? Theme.colors.surfaceHover : "transparent"

        Text {
            anchors.centerIn: parent
            text: "✕"
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundSubtle
        }
        MouseArea {
            id: circleArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: circle.activated()
        }
    }

    CircleButton {
        objectName: "clearButton"
        visible: !root.capturing && root.currentHotkey !== ""
        onActivated: root.hotkeyChanged("")
    }

    CircleButton {
        objectName: "stopButton"
        visible: root.capturing
        onActivated: root.cancelCapture()
    }

    // While recording, a press anywhere else in the window ends the recording; the press still
    // reaches what is under it, so a click into another field starts that one at once.
    Item {
        parent: root.Window.contentItem
        anchors.fill: parent
        z: 100000
        visible: root.capturing
        enabled: root.capturing

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: mouse => {
                const scene = mapToItem(null, mouse.x, mouse.y);
                const local = root.mapFromItem(null, scene.x, scene.y);
                mouse.accepted = false;
                if (local.x < 0 || local.y < 0 || local.x > root.width || local.y > root.height)
                    root.cancelCapture();
            }
        }
    }
}
