.pragma library

// The last step of every editor close. It settles the document first (a background save keeps
// it open in the document manager until the save ends; otherwise it is closed now, unsaved
// changes discarded) and only then prepares, hides and hands the window back to the window
// manager. Nothing after the first step touches the document: the manager's post-save handling
// may delete it while the window is being hidden.
function finish(editor, document, documents, windows, backgroundSave) {
    if (document && documents) {
        if (backgroundSave === true)
            documents.detachEditorDocument(document)
        else
            documents.closeDocument(document)
    }
    document = null
    windows.prepareEditorForHide()
    editor.visible = false
    windows.destroyEditorWindow()
}
