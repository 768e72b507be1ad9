import QtQuick
import com.bramblecove.components

// The editor's toast list: listens to EditorEvents.toastRequested, keeps at most five toasts,
// oldest at the top, and stacks them in the top-right corner. It takes no mouse input itself,
// so everything outside the toasts stays clickable. A toast with a key is unique on screen and
// can be silenced for good ("toasts/suppressed/<key>" in the settings store).
Item {
    id: root

    readonly property int maxToasts: 5
    readonly property alias toasts: toastModel

    function addToast(title, message, state, duration, dismissKey) {
        const key = dismissKey ? String(dismissKey) : "";
        if (key !== "") {
            if (SettingsManager.isToastSuppressed(key))
                return;
            for (let i = 0; i < toastModel.count; ++i)
                if (toastModel.get(i).dismissKey === key)
                    return;
        }
        if (toastModel.count >= maxToasts)
            toastModel.remove(0);
        toastModel.append({
            toastTitle: title ? String(title) : "",
            toastMessage: message ? String(message) : "",
            toastState: state === undefined || state === null ? EditorTypes.ToastState.Info : state,
            toastDuration: duration > 0 ? duration : 5000,
            dismissKey: key
        });
    }

    function removeToast(index) {
        if (index >= 0 && index < toastModel.count)
            toastModel.remove(index);
    }

    ListModel {
        id: toastModel
    }

    Connections {
        target: EditorEvents
        function onToastRequested(title, message, state, duration, dismissKey) {
            root.addToast(title, message, state, duration, dismissKey);
        }
    }

    Column {
        id: stack
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Theme.spacing.lg
        anchors.rightMargin: Theme.spacing.lg
        spacing: Theme.spacing.sm

        add: Transition {
            ParallelAnimation {
                NumberAnimation {
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: 150
                }
                NumberAnimation {
                    property: "y"
                    from: -20
                    duration: 150
                    easing.type: Easing.OutQuad
                }
            }
        }
        move: Transition {
            NumberAnimation {
                property: "y"
                duration: 150
                easing.type: Easing.OutQuad
            }
        }

        Repeater {
            model: toastModel

            ToastItem {
                required property int index
                required property string toastTitle
                required property string toastMessage
                required property int toastState
                required property int toastDuration
                required dismissKey

                title: toastTitle
                message: toastMessage
                notificationType: toastState
                duration: toastDuration
                onDismissed: root.removeToast(index)
            }
        }
    }
}
