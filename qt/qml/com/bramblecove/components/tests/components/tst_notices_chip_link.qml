import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "NoticesChipAndLink"
    width: 500
    height: 400
    visible: true
    when: windowShown

    Component {
        id: bannerComponent
        Banner {
            width: 400
            text: "Keyboard access is off."
        }
    }
    Component {
        id: bannerWithActions
        Banner {
            width: 400
            text: "Keyboard access is off."
            ThemedButton {
                text: "Set up"
            }
            ThemedButton {
                text: "Request permission"
            }
        }
    }
    Component {
        id: pillComponent
        StatusPill {}
    }
    Component {
        id: chipComponent
        ThemedColorSelector {
            x: 50
            y: 50
        }
    }
    Component {
        id: linkComponent
        Hyperlink {
            x: 20
            y: 20
            prefix: "Our"
            label: "Terms of Service"
            url: "https://example.org/terms?a=1&b=\"2\""
            source: "legal"
        }
    }
    Component {
        id: pasteTarget
        TextEdit {}
    }

    SignalSpy {
        id: spy
    }

    function cleanup() {
        Theme.setThemeMode("dark");
        Theme.uiScale = 1.0;
        mouseMove(testCase, 499, 399);
    }

    function watch(target, signalName) {
        spy.clear();
        spy.target = target;
        spy.signalName = signalName;
    }

    function test_bannerTones_data() {
        return [
            {
                tag: "warning light",
                mode: "light",
                tone: "warning",
                fill: () => Theme.colors.warning,
                line: () => Theme.colors.warningText
            },
            {
                tag: "warning dark",
                mode: "dark",
                tone: "warning",
                fill: () => Theme.colors.warning,
                line: () => Theme.colors.warning
            },
            {
                tag: "danger",
                mode: "light",
                tone: "danger",
                fill: () => Theme.colors.danger,
                line: () => Theme.colors.danger
            },
            {
                tag: "info",
                mode: "light",
                tone: "info",
                fill: () => Theme.colors.accent,
                line: () => Theme.colors.accent
            },
            {
                tag: "unknown tone",
                mode: "light",
                tone: "notice",
                fill: () => Theme.colors.warning,
                line: () => Theme.colors.warning
            }
        ];
    }
    function test_bannerTones(data) {
        Theme.setThemeMode(data.mode);
        const banner = createTemporaryObject(bannerComponent, testCase, {
            tone: data.tone
        });
        compare(banner.border.color, data.line());
        const expectedFill = Qt.alpha(data.fill(), 0.12);
        verify(Qt.colorEqual(banner.color, expectedFill), banner.color + " " + expectedFill);
        compare(Helpers.findNamed(banner, "glyph").iconColor, data.line());
    }

    function test_bannerLayout() {
        const plain = createTemporaryObject(bannerComponent, testCase);
        const actions = Helpers.findNamed(plain, "actions");
        const message = Helpers.findNamed(plain, "message");
        compare(actions.width, 0);
        const glyph = Helpers.findNamed(plain, "glyph");
        compare(glyph.width, Theme.s(16), "a missing icon leaves its cell at full size");
        compare(message.x, glyph.x + glyph.width + Theme.spacing.sm);
        compare(plain.height, Math.max(Theme.s(16), message.implicitHeight) + 2 * Theme.spacing.md);
        const oneLine = plain.height;
        plain.text = "A long message that certainly wraps onto more than one line inside a banner of only four hundred pixels";
        tryVerify(() => plain.height > oneLine);
        compare(glyph.y, 0, "the glyph stays at the top");

        const withActions = createTemporaryObject(bannerWithActions, testCase);
        const row = Helpers.findNamed(withActions, "actions");
        compare(row.children.length, 2);
        verify(row.width > 0);
        const messageWith = Helpers.findNamed(withActions, "message");
        tryVerify(() => messageWith.width < message.width);
    }

    function test_pill() {
        const empty = createTemporaryObject(pillComponent, testCase);
        compare(empty.width, 2 * Theme.spacing.md);
        compare(empty.height, Theme.s(20));
        compare(empty.radius, empty.height / 2);
        Theme.uiScale = 1.5;
        compare(empty.height, 30);
        const pill = createTemporaryObject(pillComponent, testCase, {
            label: "Granted",
            tone: Theme.colors.success
        });
        compare(pill.border.color, Theme.colors.success);
        verify(Qt.colorEqual(pill.color, Qt.alpha(Theme.colors.success, 0.18)));
    }

    function test_chipSizeAndLayers() {
        const chip = createTemporaryObject(chipComponent, testCase);
        compare(chip.width, Theme.size.inputHeightSm);
        compare(chip.height, chip.width);
        chip.implicitHeight = Theme.s(22);
        compare(chip.width, 22);
        compare(Helpers.findNamed(chip, "colorDisc").width, 22 * 0.75);
        verify(Helpers.findNamed(chip, "checkerboard").visible);
        chip.showAlpha = false;
        verify(!Helpers.findNamed(chip, "checkerboard").visible);
        verify(!Helpers.findNamed(chip, "alphaBackdrop").visible);
    }

    function test_chipClicks() {
        const chip = createTemporaryObject(chipComponent, testCase);
        watch(chip, "clicked");
        mouseClick(chip, 1, 1);
        compare(spy.count, 1, "the square's corners count too");
        mousePress(chip, 12, 12);
        mouseMove(chip, 40, 40);
        mouseMove(chip, 80, 80);
        mouseRelease(chip, 80, 80);
        compare(spy.count, 1, "a drag past the threshold is no click");
    }

    function test_transparencyShowsCheckerboardOrRing() {
        const checked = createTemporaryObject(chipComponent, testCase, {
            color: "transparent",
            implicitHeight: 40
        });
        const bare = createTemporaryObject(chipComponent, testCase, {
            color: "transparent",
            implicitHeight: 40,
            showAlpha: false,
            x: 120
        });
        waitForRendering(bare);
        const withBoard = grabImage(checked).pixel(20, 20);
        const throughDisc = grabImage(bare).pixel(20, 20);
        const ring = grabImage(bare).pixel(2, 20);
        verify(!Qt.colorEqual(withBoard, throughDisc), "the checkerboard hides the ring behind the colour");
        verify(Math.abs(withBoard.r - withBoard.g) < 0.05 && Math.abs(withBoard.g - withBoard.b) < 0.05, "behind a transparent colour the chip is grey: background and checkerboard");
        verify(Math.abs(ring.r - ring.b) > 0.2 || Math.abs(ring.g - ring.b) > 0.2, "the rainbow ring is coloured");
    }

    function test_linkText() {
        const link = createTemporaryObject(linkComponent, testCase);
        const text = Helpers.findNamed(link, "linkText");
        compare(text.text, "Our <a href=\"https://example.org/terms?a=1&amp;b=&quot;2&quot;\">Terms of Service</a>");
        link.prefixFontSize = 4;
        compare(text.text.indexOf("<font size=\"4\">Our</font> "), 0);
        compare(text.color, Theme.colors.foregroundSubtle);
        compare(text.linkColor, Theme.colors.accent);
        Theme.setThemeMode("light");
        compare(text.linkColor, Theme.lightTheme.accent);
        compare(Helpers.findNamed(link, "glyph").iconColor, Theme.lightTheme.accent);
    }

    function linkPoint(text, onLink) {
        for (let x = 1; x < text.width; x += 2) {
            if ((text.linkAt(x, text.height / 2) !== "") === onLink)
                return x;
        }
        return -1;
    }

    function test_linkOpensOnceAndCopies() {
        const link = createTemporaryObject(linkComponent, testCase);
        const text = Helpers.findNamed(link, "linkText");
        watch(link, "opened");
        const onLink = linkPoint(text, true);
        verify(onLink > 0);
        mouseClick(text, onLink, text.height / 2);
        compare(spy.count, 1);
        mouseClick(Helpers.findNamed(link, "glyph"));
        compare(spy.count, 2);

        const menu = Helpers.findNamed(link, "contextMenu");
        mouseClick(text, linkPoint(text, false), text.height / 2, Qt.RightButton);
        // A menu opens in the click's release, before mouseClick returns.
        verify(!menu.visible, "a right click beside the link opens nothing");
        mouseClick(text, onLink, text.height / 2, Qt.RightButton);
        tryCompare(menu, "opened", true);
        compare(menu.count, 1);
        compare(menu.itemAt(0).text, "Copy Link");
        menu.itemAt(0).triggered();
        const target = createTemporaryObject(pasteTarget, testCase);
        target.paste();
        compare(target.text, link.url);
    }
}
