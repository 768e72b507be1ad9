import QtQuick
import QtTest
import com.bramblecove.components

// The confirm dialog's signals, the save-close prompt's faces and answers on real documents, and
// the toast list: eviction, keys, silenced keys and texts shown as typed.
TestCase {
    id: testCase
    name: "EditorPrompts"
    when: windowShown
    width: 800
    height: 600

    property var documents: []

    ConfirmDialog {
        id: confirm
    }
    SignalSpy {
        id: confirmedSpy
        target: confirm
        signalName: "confirmed"
    }
    SignalSpy {
        id: cancelledSpy
        target: confirm
        signalName: "cancelled"
    }
    SignalSpy {
        id: savedSpy
        target: confirm
        signalName: "saved"
    }

    SaveCloseDialog {
        id: prompt
        documents: testDocuments.manager
    }
    SignalSpy {
        id: exitSpy
        target: prompt
        signalName: "exitRequested"
    }

    ToastManager {
        id: toasts
        anchors.fill: parent
    }

    function init() {
        for (const spy of [confirmedSpy, cancelledSpy, savedSpy, exitSpy])
            spy.clear();
    }

    function cleanup() {
        confirm.close();
        prompt.dismiss();
        tryCompare(confirm, "visible", false);
        tryCompare(prompt, "visible", false);
        prompt.document = null;
        prompt.quitting = false;
        for (const doc of documents)
            testDocuments.release(doc);
        documents = [];
        while (toasts.toasts.count > 0)
            toasts.removeToast(0);
    }

    function newDocument(dirty) {
        const doc = testDocuments.create();
        documents.push(doc);
        if (dirty)
            doc.commandStack.addAnnotation("rectangle", {
                position: Qt.point(10, 10),
                endPoint: Qt.point(40, 30)
            }, []);
        return doc;
    }

    function buttonNamed(dialog, name) {
        return findChild(dialog.contentItem, name);
    }

    function clickButton(dialog, name) {
        const button = buttonNamed(dialog, name);
        verify(button && button.visible, name);
        mouseClick(button);
    }

    function test_confirm_dialog_ways_out_data() {
        return [
            {
                tag: "confirm",
                button: "confirmButton",
                confirmed: 1,
                cancelled: 1,
                saved: 0
            },
            {
                tag: "cancel",
                button: "cancelButton",
                confirmed: 0,
                cancelled: 2,
                saved: 0
            },
            {
                tag: "save",
                button: "saveButton",
                confirmed: 0,
                cancelled: 0,
                saved: 1
            }
        ];
    }

    function test_confirm_dialog_ways_out(data) {
        confirm.saveText = "Move to Trash";
        confirm.open();
        tryCompare(confirm, "opened", true);
        clickButton(confirm, data.button);
        if (data.button === "saveButton") {
            compare(savedSpy.count, 1);
            verify(confirm.visible);
            confirm.saveText = "";
            return;
        }
        tryCompare(confirm, "visible", false);
        tryCompare(cancelledSpy, "count", data.cancelled);
        compare(confirmedSpy.count, data.confirmed);
        compare(savedSpy.count, 0);
        confirm.saveText = "";
    }

    function test_confirm_dialog_escape_and_unticked_box() {
        confirm.showDontAskAgain = true;
        confirm.open();
        tryCompare(confirm, "opened", true);
        confirm.dontAskAgain = true;
        keyClick(Qt.Key_Escape);
        tryCompare(confirm, "visible", false);
        compare(cancelledSpy.count, 1);
        confirm.open();
        compare(confirm.dontAskAgain, false);
        compare(findChild(confirm.contentItem, "dontAskAgain").checked, false);
        confirm.showDontAskAgain = false;
    }

    function test_clean_document_exits_without_a_prompt() {
        prompt.document = newDocument(false);
        prompt.requestExit();
        compare(exitSpy.count, 1);
        compare(exitSpy.signalArguments[0][0], false);
        verify(!prompt.visible);
    }

    function test_faces_data() {
        return [
            {
                tag: "close with unsaved changes",
                quitting: false,
                dirty: 1,
                message: "You have unsaved changes.",
                save: "Save",
                confirmText: "Discard and close"
            },
            {
                tag: "quit with two dirty documents",
                quitting: true,
                dirty: 2,
                message: "You have unsaved changes.",
                save: "Save all",
                confirmText: "Discard and quit"
            },
            {
                tag: "quit with one",
                quitting: true,
                dirty: 1,
                message: "You have unsaved changes.",
                save: "Save",
                confirmText: "Discard and quit"
            }
        ];
    }

    function test_faces(data) {
        let doc = null;
        for (let i = 0; i < data.dirty; ++i)
            doc = newDocument(true);
        prompt.quitting = data.quitting;
        prompt.document = data.quitting ? null : doc;
        prompt.requestExit();
        tryCompare(prompt, "opened", true);
        compare(prompt.message, data.message);
        compare(prompt.saveText, data.save);
        compare(prompt.confirmText, data.confirmText);
        compare(prompt.cancelText, "Keep working");
        // A second request leaves the prompt as it is.
        prompt.requestExit();
        compare(exitSpy.count, 0);
        clickButton(prompt, "confirmButton");
        compare(exitSpy.count, 1);
        compare(exitSpy.signalArguments[0][0], true);
        tryCompare(prompt, "visible", false);
    }

    function test_switching_the_document_dismisses_the_prompt() {
        prompt.document = newDocument(true);
        prompt.requestExit();
        tryCompare(prompt, "opened", true);
        prompt.document = newDocument(false);
        tryCompare(prompt, "visible", false);
        compare(exitSpy.count, 0);
    }

    function test_toast_list() {
        for (let i = 1; i <= 6; ++i)
            EditorEvents.showToast("Toast " + i, "", EditorTypes.ToastState.Info, 0);
        compare(toasts.toasts.count, 5);
        compare(toasts.toasts.get(0).toastTitle, "Toast 2");
        compare(toasts.toasts.get(4).toastTitle, "Toast 6");
        compare(toasts.toasts.get(4).toastDuration, 5000);
        toasts.removeToast(7);
        compare(toasts.toasts.count, 5);
    }

    function test_keyed_and_silenced_toasts() {
        EditorEvents.showToast("Size Limit", "Too large", EditorTypes.ToastState.Warning, 3000, "testKey");
        EditorEvents.showToast("Size Limit", "Too large again", EditorTypes.ToastState.Warning, 3000, "testKey");
        EditorEvents.showToast("Plain", "", EditorTypes.ToastState.Info, -1);
        EditorEvents.showToast("Plain", "", EditorTypes.ToastState.Info, -1);
        compare(toasts.toasts.count, 3);
        compare(toasts.toasts.get(0).toastMessage, "Too large");
        SettingsManager.suppressToast("silencedKey");
        EditorEvents.showToast("Silenced", "", EditorTypes.ToastState.Info, 0, "silencedKey");
        compare(toasts.toasts.count, 3);
    }

    // Text that came from the user (an annotation's text, a file name in an error) shows as typed.
    function test_toast_texts_are_plain() {
        EditorEvents.showToast("<b>Title</b>", "<i>message</i> & <a href='x'>link</a>", EditorTypes.ToastState.Error, 0);
        const item = findChild(toasts, "toastMessage");
        verify(item);
        compare(item.textFormat, Text.PlainText);
        compare(item.text, "<i>message</i> & <a href='x'>link</a>");
        compare(findChild(toasts, "toastTitle").text, "<b>Title</b>");
        compare(findChild(toasts, "toastTitle").textFormat, Text.PlainText);
        compare(findChild(confirm.contentItem, "confirmMessage").textFormat, Text.PlainText);
    }

    function test_toast_default_titles_data() {
        return [
            {
                tag: "error",
                state: EditorTypes.ToastState.Error,
                title: "Error"
            },
            {
                tag: "unknown kind",
                state: 7,
                title: "Info"
            }
        ];
    }

    function test_toast_default_titles(data) {
        EditorEvents.showToast("", "", data.state, 0);
        compare(findChild(toasts, "toastTitle").text, data.title);
    }
}
