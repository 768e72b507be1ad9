import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The application-level quit prompt, for a quit that can come while the editor is hidden or
// absent. Whoever hosts it creates it on first need, calls showPrompt() and dismissPrompt() and
// carries out the answer the window emits. Hidden, never destroyed, between prompts.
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

    signal saveForQuitRequested()
    signal quitConfirmed(bool discard)
    signal quitCancelled()

    function showPrompt() { saveDialog.requestExit() }
    function dismissPrompt() { saveDialog.dismiss() }

    onVisibleChanged: {
        if (visible)
            CrossPlatformManager.applyWindowRole(quitWindow, CrossPlatformManager.WindowRole.Dialog)
    }

    onClosing: close => {
        close.accepted = false
        saveDialog.dismiss()
        quitWindow.quitCancelled()
        quitWindow.hide()
    }

    SaveCloseDialog {
        id: saveDialog
        objectName: "quitSaveDialog"
        documents: DocumentManager
        quitting: true
        dim: false

        onAboutToShow: {
            quitWindow.show()
            quitWindow.raise()
            quitWindow.requestActivate()
        }
        onSaveRequested: quitWindow.saveForQuitRequested()
        onExitRequested: discard => quitWindow.quitConfirmed(discard)
        onCancelled: {
            quitWindow.quitCancelled()
            quitWindow.hide()
        }
    }
}
