pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.bramblecove.components

// A popover that composes a hotkey without pressing it: four modifier toggles and a list of
// base keys, with Save and Cancel. It works from the keyboard as well as the mouse. Its
// working copy is set afresh from currentHotkey each time it opens; only Save reports a text.
ToolPopover {
    id: root

    property string currentHotkey: ""
    readonly property var keyChoices: {
        const keys = [];
        for (let c = 65; c <= 90; ++c)
            keys.push(String.fromCharCode(c));
        for (let d = 0; d <= 9; ++d)
            keys.push(String(d));
        for (let f = 1; f <= 12; ++f)
            keys.push("F" + f);
        keys.push("Space", "Enter", "Tab", "Backspace", "Delete", "Home", "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down");
        // The Print Screen key takes a global shortcut wherever the system leaves it free.
        if (Qt.platform.os !== "osx")
            keys.push("Print");
        return keys;
    }
    readonly property bool _isMac: Qt.platform.os === "osx" || Qt.platform.os === "macos"
    readonly property var _modifierTable: [
        {
            part: "Ctrl",
            face: _isMac ? "⌃" : "Ctrl",
            name: qsTr("Control")
        },
        {
            part: "Meta",
            face: _isMac ? "⌘" : qsTr("Super"),
            name: _isMac ? qsTr("Command") : qsTr("Super")
        },
        {
            part: "Alt",
            face: _isMac ? "⌥" : "Alt",
            name: _isMac ? qsTr("Option") : qsTr("Alt")
        },
        {
            part: "Shift",
            face: "⇧",
            name: qsTr("Shift")
        }
    ]
    property var _toggled: [false, false, false, false]
    property bool _closingFromKeyboard: false
    property bool _openedFromKeyboard: false
    readonly property string chosenKey: keyBox.currentIndex >= 0 ? keyChoices[keyBox.currentIndex] : ""

    signal shortcutChosen(string hotkey)
    signal dismissed(bool keyboard)

    function keyLabel(key) {
        switch (key) {
        case "":
            return "…";
        case "Space":
            return "␣";
        case "Enter":
            return "↵";
        case "Tab":
            return "⇥";
        case "Backspace":
            return "⌫";
        case "Delete":
            return "⌦";
        case "Home":
            return "↖";
        case "End":
            return "↘";
        case "PageUp":
            return "⇞";
        case "PageDown":
            return "⇟";
        case "Left":
            return "←";
        case "Right":
            return "→";
        case "Up":
            return "↑";
        case "Down":
            return "↓";
        case "Print":
            return "PrtSc";
        }
        return key;
    }

    function keyName(key) {
        switch (key) {
        case "PageUp":
            return qsTr("Page Up");
        case "PageDown":
            return qsTr("Page Down");
        case "Print":
            return qsTr("Print Screen");
        }
        return key;
    }

    function openForInput(keyboard) {
        _openedFromKeyboard = keyboard;
        open();
    }

    function dismiss(keyboard) {
        _closingFromKeyboard = keyboard;
        close();
    }

    function setToggle(index, on) {
        const next = _toggled.slice();
        next[index] = on;
        _toggled = next;
    }

    function composedHotkey() {
        const parts = [];
        for (let i = 0; i < _modifierTable.length; ++i) {
            if (_toggled[i])
                parts.push(_modifierTable[i].part);
        }
        parts.push(chosenKey);
        return parts.join("+");
    }

    function save(keyboard) {
        if (chosenKey === "")
            return;
        shortcutChosen(composedHotkey());
        dismiss(keyboard);
    }

    placement: ToolPopover.Placement.Below
    constrainToWindow: true
    padding: Theme.spacing.md
    focus: true

    onAboutToShow: {
        _closingFromKeyboard = false;
        const parts = String(currentHotkey).split("+");
        _toggled = [parts.indexOf("Ctrl") >= 0, parts.indexOf("Meta") >= 0 || parts.indexOf("Cmd") >= 0, parts.indexOf("Alt") >= 0, parts.indexOf("Shift") >= 0];
        keyBox.currentIndex = keyChoices.indexOf(parts[parts.length - 1]);
        updateAnchor();
    }
    onOpened: {
        if (_openedFromKeyboard)
            modifierRepeater.itemAt(0).forceActiveFocus(Qt.TabFocusReason);
        else
            chooserColumn.forceActiveFocus(Qt.PopupFocusReason);
    }
    onAboutToHide: keyBox.popup.close()
    onClosed: dismissed(_closingFromKeyboard)

    ColumnLayout {
        id: chooserColumn
        width: Theme.s(212)
        spacing: Theme.spacing.md
        focus: true

        Keys.onEscapePressed: event => {
            event.accepted = true;
            root.dismiss(true);
        }

        Text {
            text: qsTr("Choose shortcut keys")
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
        }

        Row {
            spacing: Theme.spacing.sm

            Repeater {
                id: modifierRepeater
                model: root._modifierTable

                AbstractButton {
                    id: toggle
                    required property var modelData
                    required property int index
                    objectName: "modifierToggle"
                    width: Theme.s(36)
                    height: Theme.s(36)
                    padding: 0
                    checkable: true
                    checked: root._toggled[index]
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: modelData.name
                    onToggled: root.setToggle(index, checked)
                    Keys.onEscapePressed: event => {
                        event.accepted = true;
                        root.dismiss(true);
                    }

                    background: null
                    contentItem: ShortcutKeycap {
                        label: toggle.modelData.face
                        selected: toggle.checked
                        pressed: toggle.down
                        hovered: toggle.hovered
                        focused: toggle.visualFocus
                        animateStates: root.opened
                    }

                    ThemedToolTip {
                        visible: toggle.hovered && root.opened
                        text: toggle.modelData.name
                    }
                }
            }

            ThemedComboBox {
                id: keyBox
                objectName: "keyBox"
                width: Theme.s(36)
                height: Theme.s(36)
                padding: 0
                model: root.keyChoices.map(key => root.keyName(key))
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTr("Shortcut key")
                Accessible.description: root.chosenKey !== "" ? root.keyName(root.chosenKey) : ""
                indicator: null
                background: null
                popupMinWidth: Theme.s(144)
                popupMaxWidth: Theme.s(144)
                // The key list scrolls: it is as tall as its keys up to a height that fits beside
                // the chooser, with a bar to drag.
                popup: Popup {
                    id: keyPopup
                    y: keyBox.height + Theme.s(2)
                    x: 0
                    width: Theme.s(144)
                    height: Math.min(Theme.s(240), keyList.contentHeight + topPadding + bottomPadding, keyBox.Window.height - topMargin - bottomMargin)
                    padding: 1
                    // Kept inside the window: flipped above the key or moved up where the
                    // room below is short.
                    topMargin: Theme.spacing.sm
                    bottomMargin: Theme.spacing.sm

                    contentItem: ThemedScrollView {
                        id: keyScroll
                        ScrollBar.vertical.contentItem: Rectangle {
                            implicitWidth: Theme.s(4)
                            radius: width / 2
                            color: keyScroll.ScrollBar.vertical.pressed ? Theme.colors.foregroundSubtle : Theme.colors.foregroundMuted
                        }

                        contentItem: ListView {
                            id: keyList
                            objectName: "keyList"
                            clip: true
                            model: keyPopup.visible ? keyBox.delegateModel : null
                            currentIndex: keyBox.highlightedIndex
                            flickableDirection: Flickable.VerticalFlick
                            boundsBehavior: Flickable.DragAndOvershootBounds
                        }
                    }

                    background: Rectangle {
                        color: Theme.colors.surface
                        border.width: 1
                        border.color: Theme.colors.border
                        radius: Theme.radius.xs
                    }
                }
                delegate: ThemedMenuItem {
                    id: keyRow
                    required property int index
                    // The list is the scroll view less the bar's gutter.
                    width: ListView.view ? keyList.width : Theme.s(144)
                    text: keyBox.textAt(index)
                    highlighted: keyBox.highlightedIndex === index
                    hoverEnabled: true
                    background: Rectangle {
                        radius: Theme.radius.xs
                        color: keyRow.highlighted || keyRow.hovered ? Theme.colors.surfaceHover : "transparent"
                    }
                }
                contentItem: ShortcutKeycap {
                    label: root.keyLabel(root.chosenKey)
                    dropdown: true
                    pressed: keyBox.pressed
                    hovered: keyBox.hovered
                    focused: keyBox.activeFocus || keyBox.popup.visible
                    animateStates: root.opened
                }
                Keys.onEscapePressed: event => {
                    event.accepted = true;
                    if (keyBox.popup.visible) {
                        keyBox.popup.close();
                        keyBox.forceActiveFocus(Qt.TabFocusReason);
                    } else {
                        root.dismiss(true);
                    }
                }

                ThemedToolTip {
                    visible: keyBox.hovered && root.opened && !keyBox.popup.visible
                    text: root.chosenKey === "" ? qsTr("Choose a key") : root.keyName(root.chosenKey)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing.sm

            ChooserButton {
                objectName: "saveButton"
                text: qsTr("Save")
                style: ButtonBase.Style.Emphasized
                enabled: root.chosenKey !== ""
                onActivated: keyboard => root.save(keyboard)
                onEscapePressed: root.dismiss(true)
            }
            Item {
                Layout.fillWidth: true
            }
            ChooserButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onActivated: keyboard => root.dismiss(keyboard)
                onEscapePressed: root.dismiss(true)
            }
        }
    }

    // A text button that takes tab focus and answers Space, Return and Enter on release.
    component ChooserButton: TextButton {
        id: chooserButton
        signal activated(bool keyboard)
        signal escapePressed
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: activated(true)
        onClicked: activated(false)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                event.accepted = true;
        }
        Keys.onReleased: event => {
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return;
            event.accepted = true;
            if (!event.isAutoRepeat && enabled)
                activated(true);
        }
        Keys.onEscapePressed: event => {
            event.accepted = true;
            chooserButton.escapePressed();
        }

        Rectangle {
            anchors.fill: parent
            visible: chooserButton.activeFocus
            color: "transparent"
            radius: Theme.radius.xs
            border.width: 1
            border.color: Theme.colors.borderFocus
        }
    }
}
