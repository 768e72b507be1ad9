import QtQuick
import QtQuick.Dialogs
import com.bramblecove.components

// A save dialog that opens in a folder with a file name proposed: the name shows in the name
// field, and Enter there saves as the Save button does.
FileDialog {
    id: dialog

    fileMode: FileDialog.SaveFile

    // Opens in `folder` (a URL) with `name` proposed, or with no name when `name` is empty. The
    // name is given before the dialog opens (its initial name for a native panel) and again once
    // it is up: a dialog shown again keeps the name it was closed with otherwise. With no name the
    // folder is given again once the dialog is up, as the panel opens in the working folder.
    function openIn(folder, name) {
        if (!name) {
            selectedFile = "";
            currentFolder = folder;
            open();
            currentFolder = folder;
            nameField.propose("");
            return;
        }
        const base = String(folder);
        const proposed = base + (base.endsWith("/") ? "" : "/") + encodeURIComponent(name);
        currentFolder = folder;
        selectedFile = proposed;
        open();
        selectedFile = proposed;
        nameField.propose(name);
    }

    SaveDialogNameField {
        id: nameField
        dialog: dialog
    }
}
