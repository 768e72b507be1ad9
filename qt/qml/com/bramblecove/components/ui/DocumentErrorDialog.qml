import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// Tells the user that opening a document file failed. The window manager creates it on the
// first load error, sets its message and calls showPrompt(); it is hidden, never destroyed,
// between prompts, and a second error while it shows only replaces the message.
ApplicationWindow {
    id: errorWindow

    property string message: ""
    readonly property int shadowMargin: Theme.spacing.huge

    title: qsTr("Couldn't open capture")
    // Above every other window of ours (the preview folder and pinned images are kept above
    // all windows too): shown last, it is the topmost of them.
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    color: "transparent"
    font: Theme.defaultFont
    visible: false
    width: Math.ceil(prompt.width) + 2 * shadowMargin
    height: Math.ceil(prompt.implicitHeight) + 2 * shadowMargin

    function showPrompt() {
        errorWindow.show();
        errorWindow.raise();
        errorWindow.requestActivate();
        prompt.open();
    }

    onVisibleChanged: {
        if (visible)
            PlatformWindows.setWindowHasShadow(errorWindow, false);
    }

    onClosing: close => {
        close.accepted = false;
        prompt.close();
    }

    WindowShape {
        window: errorWindow
        items: [prompt.background]
    }

    ConfirmDialog {
        id: prompt
        objectName: "documentErrorPrompt"
        width: Theme.s(400)
        title: errorWindow.title
        message: errorWindow.message
        confirmText: qsTr("OK")
        cancelText: ""
        destructive: false
        dim: false
        onClosed: errorWindow.hide()
    }
}
