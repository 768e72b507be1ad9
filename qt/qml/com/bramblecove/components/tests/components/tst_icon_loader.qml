import QtQuick
import QtTest
import com.bramblecove.components

TestCase {
    id: testCase
    name: "ThemedIconLoader"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component {
        id: loaderComponent
        ThemedIconLoader {}
    }

    function make(properties) {
        return createTemporaryObject(loaderComponent, testCase, properties);
    }

    function cleanup() {
        Theme.setThemeMode("dark");
        Theme.uiScale = 1.0;
    }

    function test_sizes_data() {
        return [
            {
                tag: "iconHeight follows aspect",
                file: "fixtures/Icon30x20.qml",
                iconHeight: Theme.s(14),
                w: 21,
                h: 14
            },
            {
                tag: "natural size",
                file: "fixtures/Icon24.qml",
                iconHeight: -1,
                w: 24,
                h: 24
            },
            {
                tag: "bitmap at toolbar size",
                file: "fixtures/bitmap64x32.png",
                iconHeight: -1,
                w: 40,
                h: 20
            },
            {
                tag: "capital suffix is a component and fails",
                file: "fixtures/bitmap64x32.PNG",
                missing: true,
                iconHeight: -1,
                w: 0,
                h: 0
            },
            {
                tag: "failed component with iconHeight is square",
                file: "fixtures/missing.webp",
                missing: true,
                iconHeight: 12,
                w: 12,
                h: 12
            },
            {
                tag: "empty source",
                file: "",
                iconHeight: -1,
                w: 0,
                h: 0
            }
        ];
    }
    function test_sizes(data) {
        // The engine reports an icon it cannot load; the loader adds nothing of its own.
        if (data.missing)
            ignoreWarning(Qt.resolvedUrl(data.file) + ": No such file or directory");
        const loader = make({
            source: data.file ? Qt.resolvedUrl(data.file) : "",
            iconHeight: data.iconHeight
        });
        compare(loader.width, data.w);
        compare(loader.height, data.h);
    }

    function test_bitmapIsNotTintedOrSmoothed() {
        const loader = make({
            source: Qt.resolvedUrl("fixtures/bitmap64x32.png"),
            iconColor: "lime"
        });
        verify(loader.isImage);
        compare(loader.item.smooth, false);
        compare(loader.item.mipmap, false);
        compare(loader.item.status, Image.Ready);
    }

    function test_tintFollowsThemeWithoutReload() {
        Theme.setThemeMode("dark");
        const loader = make({
            source: Qt.resolvedUrl("fixtures/Icon24.qml")
        });
        const icon = loader.item;
        verify(icon);
        compare(icon.color, Theme.darkTheme.foreground);
        Theme.setThemeMode("light");
        verify(loader.item === icon);
        compare(icon.color, Theme.lightTheme.foreground);
    }

    function test_inlineComponentAndIconWithoutColour() {
        const loader = make({
            sourceComponent: Qt.createComponent(Qt.resolvedUrl("fixtures/NoColorIcon.qml"))
        });
        verify(loader.item);
        compare(loader.width, 10);
        loader.source = Qt.resolvedUrl("fixtures/bitmap64x32.png");
        verify(loader.isImage);
        compare(loader.width, 40);
    }
}
