import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// A toast on screen shows, beside its title, the drawn icon of its kind in the kind's colour:
// the text-recognition toasts (success and warning) as every other.
TestCase {
    id: testCase
    name: "ToastItem"
    width: 480
    height: 160
    visible: true
    when: windowShown

    // As the editor raises them: through the bus, into the toast list.
    ToastManager {
        id: toasts
        anchors.fill: parent
    }

    function cleanup() {
        while (toasts.toasts.count > 0)
            toasts.removeToast(0);
    }

    function test_iconOfTheKind_data() {
        return [
            {
                tag: "success",
                state: EditorTypes.ToastState.Success,
                colour: Theme.colors.success
            },
            {
                tag: "info",
                state: EditorTypes.ToastState.Info,
                colour: Theme.colors.info
            },
            {
                tag: "warning",
                state: EditorTypes.ToastState.Warning,
                colour: Theme.colors.warningText
            },
            {
                tag: "error",
                state: EditorTypes.ToastState.Error,
                colour: Theme.colors.danger
            }
        ];
    }

    function test_iconOfTheKind(data) {
        EditorEvents.showToast("OCR", "3 lines copied to clipboard.", data.state, 60000);
        const icon = findChild(toasts, "toastIcon");
        verify(icon);
        let toast = icon;
        while (toast && toast.notificationType === undefined)
            toast = toast.parent;
        verify(icon);
        tryVerify(() => icon.item !== null);
        compare(icon.width, Theme.s(14));
        compare(icon.height, Theme.s(14));
        tryCompare(toast, "opacity", 1);
        wait(200);
        waitForRendering(toast);
        const image = grabImage(testCase);
        const origin = icon.mapToItem(testCase, 0, 0);
        let painted = 0;
        for (let x = 0; x < icon.width; ++x) {
            for (let y = 0; y < icon.height; ++y) {
                if (Helpers.nearColor(image.pixel(Math.round(origin.x + x), Math.round(origin.y + y)), data.colour, 0.12))
                    ++painted;
            }
        }
        verify(painted >= 8, "icon pixels in the kind's colour: " + painted);
        // The title starts after the icon and a gap, the message lines up with it.
        const title = findChild(toast, "toastTitle");
        verify(title.mapToItem(toast, 0, 0).x >= icon.mapToItem(toast, 0, 0).x + icon.width);
        compare(findChild(toast, "toastMessage").mapToItem(toast, 0, 0).x, title.mapToItem(toast, 0, 0).x);
    }
}
