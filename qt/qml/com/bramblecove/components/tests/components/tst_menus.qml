import QtQuick
import QtTest
import com.bramblecove.components

TestCase {
    id: testCase
    name: "MenusAndToolTip"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: menuComponent
        ThemedMenu {
            ThemedMenuItem {
                text: "Copy Link"
            }
            ThemedMenuItem {
                text: "Select All"
            }
        }
    }
    Component {
        id: tipOwner
        Item {
            x: 100
            y: 100
            width: 80
            height: 20
            property alias tip: tip
            ThemedToolTip {
                id: tip
                text: "Pin the capture"
            }
        }
    }

    function cleanup() {
        Theme.uiScale = 1.0;
        Theme.setThemeMode("dark");
    }

    function test_menuGeometry_data() {
        return [
            {
                tag: "1.0",
                scale: 1.0,
                width: 160,
                padding: 4,
                itemW: 152,
                itemH: 28
            },
            {
                tag: "1.5",
                scale: 1.5,
                width: 240,
                padding: 6,
                itemW: 228,
                itemH: 42
            }
        ];
    }
    function test_menuGeometry(data) {
        Theme.uiScale = data.scale;
        const menu = createTemporaryObject(menuComponent, testCase);
        compare(menu.width, data.width);
        compare([menu.leftPadding, menu.topPadding, menu.rightPadding, menu.bottomPadding], [data.padding, data.padding, data.padding, data.padding]);
        const item = menu.itemAt(0);
        compare(item.implicitWidth, data.itemW);
        compare(item.implicitHeight, data.itemH);
    }

    function test_rimFollowsThePalette() {
        const menu = createTemporaryObject(menuComponent, testCase);
        const rim = menu.background.children[0];
        const stops = rim.gradient.stops;
        compare(stops[0].position, 0.3);
        compare(stops[0].color, ColorUtil.lighten(Theme.colors.background, 5));
        compare(stops[1].color, ColorUtil.darken(Theme.colors.background, 5));
        verify(ColorUtil.luminance(stops[0].color) > ColorUtil.luminance(stops[1].color));
        Theme.setThemeMode("light");
        compare(stops[0].color, ColorUtil.lighten(Theme.lightTheme.background, 5));
        compare(menu.background.children[1].color, Theme.lightTheme.background);
    }

    function test_onlyTheHoveredItemIsLit() {
        const menu = createTemporaryObject(menuComponent, testCase);
        menu.popup(10, 10);
        tryCompare(menu, "opened", true);
        const first = menu.itemAt(0);
        const second = menu.itemAt(1);
        mouseMove(second, 20, 10);
        tryCompare(second, "hovered", true);
        tryVerify(() => Qt.colorEqual(second.background.color, Theme.colors.accent));
        compare(first.background.color, Qt.rgba(0, 0, 0, 0));
        compare(second.contentItem.color, Theme.colors.foreground);
        menu.close();
    }

    // Labels may carry outside texts (file names, window titles): markup shows as written.
    function test_outsideTextsStayPlain_data() {
        return [
            {
                tag: "menu item",
                make: t => createTemporaryQmlObject("import com.bramblecove.components; ThemedMenuItem { text: '" + t + "' }", testCase),
                label: o => o.contentItem
            },
            {
                tag: "tooltip",
                make: t => createTemporaryQmlObject("import com.bramblecove.components; ThemedToolTip { text: '" + t + "' }", testCase),
                label: o => o.contentItem
            },
            {
                tag: "form button",
                make: t => createTemporaryQmlObject("import com.bramblecove.components; ThemedButton { text: '" + t + "' }", testCase),
                label: o => o.contentItem
            }
        ];
    }
    function test_outsideTextsStayPlain(data) {
        const marked = data.label(data.make("<b>shot</b>.png"));
        const plain = data.label(data.make("shot.png"));
        verify(marked.implicitWidth > plain.implicitWidth + 10, "the tags are shown, not applied");
    }

    function test_toolTipDefaultsAndPlace() {
        const owner = createTemporaryObject(tipOwner, testCase);
        const tip = owner.tip;
        compare(tip.timeout, 5000);
        compare(tip.delay, 0);
        tip.visible = true;
        tryCompare(tip, "opened", true);
        fuzzyCompare(tip.x, (owner.width - tip.width) / 2, 0.5);
        fuzzyCompare(tip.y, -tip.height - Theme.s(3), 0.5);
        tip.width = 40;
        fuzzyCompare(tip.x, 20, 0.5);
        compare(tip.background.border.color, Theme.colors.border);
        tip.visible = false;
    }
}
