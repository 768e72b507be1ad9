import QtQuick
import QtQuick.Dialogs
import com.bramblecove.components

// The picker of the save directory: it opens on the current one and stores the folder chosen;
// cancelling changes nothing.
FolderDialog {
    title: qsTr("Select Save Directory")
    currentFolder: SettingsManager.saveDirectoryUrl
    onAccepted: SettingsManager.setSaveDirectoryFromUrl(selectedFolder)
}
