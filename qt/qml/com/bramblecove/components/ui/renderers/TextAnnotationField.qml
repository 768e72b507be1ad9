import QtQuick
import QtQuick as QQ
import com.bramblecove.components

// The in-place plain-text field of the text and sticky-note renderers. Every change of its text
// goes to the document at once as an undoable command; Return commits the edit, Shift+Return
// breaks the line, Escape cancels it and restores, through the command stack, the text the edit
// began with. Its length limit counts UTF-16 code units and cuts between graphemes.
QQ.TextEdit {
    id: field

    property var annotation: null
    property string annotationId: ""
    property bool editing: false
    property int maxTextLength: 2500
    // The pixel size that sizes the caret.
    property real caretFontSize: 16
    property color caretColor: "#000000"
    // The text as it stood when the current edit began.
    property string originalText: ""
    property bool hasInitiallyFocused: false
    property int savedCursorPosition: 0
    // The last text that passed the length limit.
    property string previousText: ""
    // Whether the annotation would take a text; a text it refuses is never written and the field
    // returns to the accepted one.
    property var accepts: function (candidate) {
        return true;
    }

    readonly property DocumentCommandStack commandStack: EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null
    readonly property string annotationType: annotation ? annotation.type : ""

    textFormat: QQ.TextEdit.PlainText
    selectionColor: Theme.colors.accent
    selectByMouse: true
    cursorVisible: editing
    antialiasing: true
    smooth: true

    cursorDelegate: QQ.Rectangle {
        width: Math.max(2, Math.round(field.caretFontSize * 0.1))
        radius: Math.max(1, Math.round(field.caretFontSize * 0.04))
        color: field.caretColor
        visible: field.editing

        QQ.SequentialAnimation on opacity {
            running: field.editing
            loops: QQ.Animation.Infinite
            QQ.NumberAnimation {
                to: 0
                duration: 500
            }
            QQ.NumberAnimation {
                to: 1
                duration: 500
            }
        }
    }

    // Shows the document's text, whatever an earlier edit left in the field, and takes the focus.
    function beginEditing() {
        hasInitiallyFocused = false;
        savedCursorPosition = 0;
        originalText = annotation && annotation.text ? annotation.text : "";
        text = annotation ? annotation.text : "";
        forceActiveFocus();
    }

    function limitLength(candidate) {
        return annotation ? annotation.limitText(candidate, maxTextLength) : candidate.substring(0, maxTextLength);
    }

    // Once the edit ends the field gives up the keys: hidden, it would still hold the focus and
    // take the next letters typed, and the editor's shortcuts with them.
    onEditingChanged: {
        if (!editing && activeFocus)
            focus = false;
    }

    onActiveFocusChanged: {
        if (!editing)
            return;
        if (activeFocus) {
            if (!hasInitiallyFocused) {
                selectAll();
                cursorPosition = length;
                hasInitiallyFocused = true;
            } else {
                cursorPosition = savedCursorPosition;
            }
        } else {
            savedCursorPosition = cursorPosition;
        }
    }

    onTextChanged: {
        if (text.length > maxTextLength) {
            // Each correction changes the text again and runs this handler for the corrected text.
            text = previousText.length < maxTextLength ? limitLength(text) : previousText;
            cursorPosition = length;
            return;
        }
        previousText = text;
        if (!annotation || annotationId === "" || !commandStack || text === annotation.text)
            return;
        const candidate = text;
        if (accepts(candidate))
            commandStack.updateAnnotationProperty(annotationId, "text", candidate);
        if (annotation.text !== candidate) {
            const accepted = annotation.text;
            const position = cursorPosition;
            text = accepted;
            cursorPosition = Math.max(0, Math.min(accepted.length, position - (candidate.length - accepted.length)));
        }
    }

    // Puts the text in place of the selection, as a paste would.
    function insertPasted(pasted) {
        const start = selectionStart;
        remove(start, selectionEnd);
        insert(start, pasted);
        cursorPosition = Math.min(length, start + pasted.length);
    }

    QQ.Keys.onPressed: event => {
        if (event.matches(StandardKey.Paste)) {
            // Another program's text is read without holding the editor; it lands if the same
            // edit still runs.
            const pastedInto = annotationId;
            ClipboardPaste.readText(function (pasted) {
                if (field.editing && field.annotationId === pastedInto && pasted !== "")
                    field.insertPasted(pasted);
            });
            event.accepted = true;
        } else if (event.key === Qt.Key_A && (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))) {
            selectAll();
            event.accepted = true;
        } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ShiftModifier)) {
            const position = cursorPosition;
            insert(position, "\n");
            cursorPosition = position + 1;
            event.accepted = true;
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            EditorEvents.editFinished(annotationId, annotationType, annotation && annotation.text ? annotation.text : "", false);
            event.accepted = true;
        } else if (event.key === Qt.Key_Escape) {
            if (annotation && annotationId !== "") {
                // The restore is an undoable change like the typing it cancels, so the undo
                // history always matches what the document shows. It is a step of its own: merged
                // into the typing it would leave undo nothing of what was typed to bring back.
                if (commandStack) {
                    commandStack.endDragSession();
                    commandStack.updateAnnotationProperty(annotationId, "text", originalText);
                    commandStack.endDragSession();
                }
                originalText = annotation.text ? annotation.text : "";
            }
            EditorEvents.editFinished(annotationId, annotationType, originalText, true);
            event.accepted = true;
        }
    }
}
