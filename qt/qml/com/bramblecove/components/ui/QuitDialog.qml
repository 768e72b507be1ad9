import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The application-level quit prompt, for a quit that can come while the editor is hidden or
// absent. The window manager creates it on first need and calls showPrompt() and dismissPrompt()
// by name; the window only calls back into the window manager. Hidden, never destroyed, between
// prompts.
ApplicationWindow {
    id: quitWindow

    readonly property int shadowMargin: Theme.spacing.huge
    readonly property bool waitingForSave: saveDialog.waitingForSave

    title: qsTr("Quit Quillora")
    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    color: "transparent"
    font: Theme.defaultFont
    visible: false
    width: Math.ceil(saveDialog.width) + 2 * shadowMargin
    height: Math.ceil(saveDialog.implicitHeight) + 2 * shadowMargin

    function showPrompt() { saveDialog.requestExit() }
    function dismissPrompt() { saveDialog.dismiss() }

    function callWindowManager(name, argument) {
        if (typeof windowManager !== "undefined" && windowManager && typeof windowManager[name] === "function")
            windowManager[name](argument)
    }

    onVisibleChanged: {
        if (visible && typeof platformManager !== "undefined" && platformManager
                && typeof platformManager.setWindowHasShadow === "function")
            platformManager.setWindowHasShadow(quitWindow, false)
    }

    onClosing: close => {
        close.accepted = false
        saveDialog.dismiss()
        callWindowManager("cancelQuit")
        quitWindow.hide()
    }

    SaveCloseDialog {
        id: saveDialog
        objectName: "quitSaveDialog"
        documents: typeof documentManager !== "undefined" ? documentManager : null
        quitting: true
        dim: false

        onAboutToShow: {
            quitWindow.show()
            quitWindow.raise()
            quitWindow.requestActivate()
        }
        onSaveRequested: quitWindow.callWindowManager("saveDocumentsForQuit")
        onExitRequested: discard => quitWindow.callWindowManager("confirmQuit", discard)
        onCancelled: {
            quitWindow.callWindowManager("cancelQuit")
            quitWindow.hide()
        }
    }
}
