import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The application-level quit prompt, for a quit that can come while the editor is hidden or
// absent. The window manager creates it on first need and calls showPrompt() and
// dismissPrompt(); the answer goes back to the window manager. Hidden, never destroyed,
// between prompts.
ApplicationWindow {
    id: quitWindow

    readonly property int shadowMargin: Theme.spacing.huge
    readonly property bool waitingForSave: saveDialog.waitingForSave

    title: qsTr("Quit Quillora")
    // Above every other window of ours (the preview folder and pinned images are kept above
    // all windows too): shown last, it is the topmost of them.
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    color: "transparent"
    font: Theme.defaultFont
    visible: false
    width: Math.ceil(saveDialog.width) + 2 * shadowMargin
    height: Math.ceil(saveDialog.implicitHeight) + 2 * shadowMargin

    function showPrompt() {
        saveDialog.requestExit();
    }
    function dismissPrompt() {
        saveDialog.dismiss();
    }

    function _shapeToCard() {
        WindowGeometry.shapeToCard(quitWindow, Qt.rect(shadowMargin, shadowMargin, width - 2 * shadowMargin, height - 2 * shadowMargin), Theme.radius.sm);
    }

    onVisibleChanged: {
        if (visible) {
            PlatformWindows.setWindowHasShadow(quitWindow, false);
            _shapeToCard();
        }
    }
    onWidthChanged: if (visible)
        _shapeToCard()
    onHeightChanged: if (visible)
        _shapeToCard()

    onClosing: close => {
        close.accepted = false;
        saveDialog.dismiss();
        WindowManager.cancelQuit();
        quitWindow.hide();
    }

    SaveCloseDialog {
        id: saveDialog
        objectName: "quitSaveDialog"
        documents: DocumentManager
        quitting: true
        dim: false

        onAboutToShow: {
            quitWindow.show();
            quitWindow.raise();
            quitWindow.requestActivate();
        }
        // Drawn and faded in: from here its buttons take the pointer.
        onOpened: Logger.debug("QuitDialog", "Quit prompt open")
        onSaveRequested: WindowManager.saveDocumentsForQuit()
        onExitRequested: discard => WindowManager.confirmQuit(discard)
        onCancelled: {
            WindowManager.cancelQuit();
            quitWindow.hide();
        }
    }
}
