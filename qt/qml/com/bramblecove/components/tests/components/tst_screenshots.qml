import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// Saves the controls page in the light and dark themes as PNGs under the build folder.
TestCase {
    id: testCase
    name: "Screenshots"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: galleryComponent
        ControlsGallery {}
    }

    function cleanup() {
        Theme.setThemeMode("dark");
    }

    function test_controlsPage_data() {
        return [
            {
                tag: "light",
                mode: "light"
            },
            {
                tag: "dark",
                mode: "dark"
            }
        ];
    }
    function test_controlsPage(data) {
        Theme.setThemeMode(data.mode);
        const page = createTemporaryObject(galleryComponent, testCase);
        page.popover.open();
        page.menu.popup(20, 460);
        tryCompare(page.popover, "opened", true);
        wait(100);
        waitForRendering(page);
        const image = grabImage(page);
        const path = screenshotDir + "/controls-" + data.mode + ".png";
        image.save(path);
        compare(image.pixel(2, 2), Theme.colors.background);
        // A control drawn in this theme: the accent button's fill beside its label.
        const confirm = Helpers.findWhere(page, item => item instanceof ThemedButton && item.text === "Confirm");
        verify(confirm, "the accent button");
        const fill = Helpers.pixelOf(image, page, confirm, 6, confirm.height / 2);
        verify(Helpers.nearColor(fill, Theme.colors.accent, 0.03), fill + " is not " + Theme.colors.accent);
        verify(!Helpers.nearColor(Theme.colors.accent, Theme.colors.background, 0.1));
        page.popover.close();
    }
}
