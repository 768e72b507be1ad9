import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The one-line text field of settings forms, with the theme's input colours, a border that
// takes the focus colour, and a themed Cut, Copy, Paste and Select All menu.
TextField {
    id: root

    implicitHeight: Theme.size.inputHeightSm
    leftPadding: Theme.spacing.sm
    rightPadding: Theme.spacing.sm
    topPadding: Theme.spacing.xs
    bottomPadding: Theme.spacing.xs

    color: enabled ? Theme.controls.inputText : Theme.controls.inputTextDisabled
    placeholderTextColor: Theme.colors.foregroundMuted
    selectionColor: Theme.colors.accent
    selectedTextColor: Theme.colors.accentForeground
    font: Theme.typography.bodyMedium
    renderType: Text.NativeRendering
    selectByMouse: true

    background: Rectangle {
        radius: Theme.controls.inputRadius
        color: root.enabled ? Theme.controls.inputBg : Theme.controls.inputBgDisabled
        border.width: Theme.controls.inputBorderWidth
        border.color: root.activeFocus ? Theme.controls.inputBorderFocus : Theme.controls.inputBorder

        Behavior on border.color {
            ColorAnimation {
                duration: Theme.controls.inputAnimationDuration
            }
        }
    }

    // The platform's context-menu gesture, a secondary click, opens the menu at the pointer.
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: contextMenu.popup()
    }

    ThemedMenu {
        id: contextMenu
        objectName: "contextMenu"

        ThemedMenuItem {
            objectName: "cut"
            text: qsTr("Cut")
            enabled: !root.readOnly && root.selectedText.length > 0
            onTriggered: root.cut()
        }
        ThemedMenuItem {
            objectName: "copy"
            text: qsTr("Copy")
            enabled: root.selectedText.length > 0
            onTriggered: root.copy()
        }
        ThemedMenuItem {
            objectName: "paste"
            text: qsTr("Paste")
            enabled: !root.readOnly
            onTriggered: root.paste()
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.colors.border
            }
        }
        ThemedMenuItem {
            objectName: "selectAll"
            text: qsTr("Select All")
            enabled: root.length > 0
            onTriggered: root.selectAll()
        }
    }
}
