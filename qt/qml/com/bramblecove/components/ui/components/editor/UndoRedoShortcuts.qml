import QtQuick
import com.bramblecove.components

// The application-wide Undo and Redo keys for one document's history; the editor carries the
// requests out. The editor and the settings window both place one, so each set is enabled only
// while its own window is the active one: two enabled shortcuts on one key would be ambiguous
// and neither would fire. A dialog of that window, a window of its own, holds the keys while it
// has the focus (the window's content has none then): its keys undo nothing behind it.
// A hidden window's set is off whatever its `active` says: a window closed while the focus sat
// in a window of its own is told no change of `active`, and its stale set would make every
// other window's keys ambiguous for good.
Item {
    id: root

    property Document document: null
    readonly property bool _windowActive: Window.window !== null && Window.window.visible && Window.window.active && Window.activeFocusItem !== null

    visible: false

    Shortcut {
        objectName: "undoShortcut"
        sequences: [StandardKey.Undo]
        context: Qt.ApplicationShortcut
        enabled: root._windowActive && root.document !== null && root.document.canUndo
        onActivated: EditorEvents.undoRequested()
    }

    Shortcut {
        objectName: "redoShortcut"
        // Both redo keys the editor's menu and users know, whatever the desktop's own binding.
        sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]
        context: Qt.ApplicationShortcut
        enabled: root._windowActive && root.document !== null && root.document.canRedo
        onActivated: EditorEvents.redoRequested()
    }
}
