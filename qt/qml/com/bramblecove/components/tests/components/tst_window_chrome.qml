import QtQuick
import QtTest
import com.bramblecove.components

// The decorative title bar above the crop: its sizes follow its height, and its pixels show
// the buttons and glyphs in fixed colours whatever the theme.
TestCase {
    id: testCase
    name: "WindowChrome"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: chromeComponent
        WindowChromeRenderer {
            x: 0
            y: 0
        }
    }

    function make(style, width, height) {
        return createTemporaryObject(chromeComponent, testCase, {
            style: style,
            width: width,
            height: height
        });
    }

    function test_lightsSizes_data() {
        return [
            {
                tag: "ratio 1",
                h: 28,
                light: 12,
                gap: 8,
                margin: 20,
                border: 1,
                radius: 10
            },
            {
                tag: "ratio 1.5",
                h: 42,
                light: 18,
                gap: 12,
                margin: 30,
                border: 1,
                radius: 15
            },
            {
                tag: "ratio 3",
                h: 84,
                light: 36,
                gap: 24,
                margin: 60,
                border: 2,
                radius: 30
            }
        ];
    }
    function test_lightsSizes(data) {
        const chrome = make(0, 300, data.h);
        compare(chrome._macLightSize, data.light);
        compare(chrome._macLightGap, data.gap);
        compare(chrome._macLeftMargin, data.margin);
        compare(chrome._macBorderWidth, data.border);
        compare(chrome._macRadius, data.radius);
    }

    function test_winSizes_data() {
        return [
            {
                tag: "ratio 1",
                h: 32,
                cell: 46,
                icon: 10,
                stroke: 1
            },
            {
                tag: "ratio 1.5",
                h: 48,
                cell: 69,
                icon: 15,
                stroke: 2
            }
        ];
    }
    function test_winSizes(data) {
        const chrome = make(1, 300, data.h);
        compare(chrome._winButtonWidth, data.cell);
        compare(chrome._winIconSize, data.icon);
        compare(chrome._winIconStroke, data.stroke);
        const row = findChild(chrome, "winButtons");
        tryCompare(row, "width", 3 * data.cell);
        compare(row.x + row.width, 300);
    }

    function colorNear(actual, expected) {
        const e = Qt.color(expected);
        return Math.abs(actual.r - e.r) < 0.03 && Math.abs(actual.g - e.g) < 0.03 && Math.abs(actual.b - e.b) < 0.03;
    }

    function test_pixelsInBothThemes_data() {
        return [
            {
                tag: "macOS light",
                style: 0,
                mode: "light",
                h: 28,
                probes: [[26, 14, "#FF5F57"], [46, 14, "#FEBC2E"], [66, 14, "#28C840"], [150, 14, "#E2E2E2"], [150, 27, "#BFBFBF"]]
            },
            {
                tag: "macOS dark",
                style: 0,
                mode: "dark",
                h: 28,
                probes: [[26, 14, "#FF5F57"], [150, 27, "#BFBFBF"]]
            },
            {
                tag: "Windows",
                style: 1,
                mode: "dark",
                h: 32,
                probes: [[50, 16, "#202020"], [277, 16, "#FFFFFF"], [231, 16, "#202020"], [226, 16, "#FFFFFF"]]
            }
        ];
    }
    function test_pixelsInBothThemes(data) {
        Theme.setThemeMode(data.mode);
        const chrome = make(data.style, 300, data.h);
        waitForRendering(chrome);
        const image = grabImage(chrome);
        for (const probe of data.probes)
            verify(colorNear(image.pixel(probe[0], probe[1]), probe[2]), probe.join() + " was " + image.pixel(probe[0], probe[1]));
        Theme.setThemeMode("dark");
    }

    function test_otherStyleDrawsNothing() {
        const chrome = make(5, 300, 28);
        verify(!findChild(chrome, "macBg").visible);
        verify(!findChild(chrome, "winBg").visible);
    }
}
