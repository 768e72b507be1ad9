import QtQuick
import QtTest
import QtQuick.Controls.Basic
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "TabBarAndScrollView"
    width: 500
    height: 400
    visible: true
    when: windowShown

    readonly property var tabs: [
        {
            id: "general",
            label: "General",
            icon: Qt.resolvedUrl("fixtures/bitmap64x32.png"),
            iconSelected: Qt.resolvedUrl("fixtures/bitmap64x32.png")
        },
        {
            id: "about",
            label: "OK"
        },
        {
            id: "appearance",
            label: "A label wider than the icon box"
        }
    ]

    Component {
        id: tabBarComponent
        ThemedTabBar {
            width: 500
            model: testCase.tabs
        }
    }
    Component {
        id: scrollComponent
        ThemedScrollView {
            width: 200
            height: 100
            property alias block: block
            Rectangle {
                id: block
                width: parent ? parent.width : 0
                implicitHeight: 101
                color: "gray"
            }
        }
    }

    SignalSpy {
        id: spy
        signalName: "tabSelected"
    }

    function cleanup() {
        Theme.uiScale = 1.0;
        mouseMove(testCase, 499, 399);
    }

    function cells(bar) {
        const result = [];
        const stack = [bar];
        while (stack.length) {
            const item = stack.shift();
            if (item.objectName === "cell")
                result.push(item);
            for (let i = 0; i < item.children.length; ++i)
                stack.push(item.children[i]);
        }
        return result;
    }

    function test_tabWidths_data() {
        return [
            {
                tag: "1.0",
                scale: 1.0,
                width: 79
            },
            {
                tag: "2.0",
                scale: 2.0,
                width: 95
            }
        ];
    }
    function test_tabWidths(data) {
        Theme.uiScale = data.scale;
        const bar = createTemporaryObject(tabBarComponent, testCase);
        const all = cells(bar);
        compare(all.length, 3);
        compare(all[1].width, data.width);
        compare(Helpers.findNamed(all[0], "iconImage").width, 63, "the icon box is never scaled");
    }

    function test_selectionDoesNotMoveNeighbours() {
        const bar = createTemporaryObject(tabBarComponent, testCase);
        const all = cells(bar);
        const x2 = all[2].mapToItem(bar, 0, 0).x;
        bar.currentId = "about";
        compare(all[2].mapToItem(bar, 0, 0).x, x2);
        compare(Helpers.findNamed(all[1], "label").font.bold, true);
        bar.currentId = "nothing";
        verify(!all[0].isSelected && !all[1].isSelected && !all[2].isSelected);
    }

    function test_tapsReportEvenTheSelectedTab() {
        const bar = createTemporaryObject(tabBarComponent, testCase, {
            currentId: "about"
        });
        spy.clear();
        spy.target = bar;
        const all = cells(bar);
        mouseClick(all[1]);
        mouseClick(all[1]);
        compare(spy.count, 2);
        compare(spy.signalArguments[1][0], "about");
        compare(bar.currentId, "about");
    }

    function test_hoverFadesInTheSelectedIconButKeepsTheWeight() {
        const bar = createTemporaryObject(tabBarComponent, testCase);
        const cell = cells(bar)[0];
        const selectedImage = Helpers.findNamed(cell, "iconSelectedImage");
        const label = Helpers.findNamed(cell, "label");
        compare(selectedImage.opacity, 0);
        mouseMove(cell, 10, 10);
        tryCompare(selectedImage, "opacity", 1);
        tryCompare(label, "color", Theme.colors.foreground);
        compare(label.font.bold, false);
    }

    function test_iconReloadEpoch() {
        const bar = createTemporaryObject(tabBarComponent, testCase);
        const image = Helpers.findNamed(cells(bar)[0], "iconImage");
        compare(image.source, Qt.resolvedUrl("fixtures/bitmap64x32.png"));
        bar.iconReloadEpoch = 1;
        compare(String(image.source), String(Qt.resolvedUrl("fixtures/bitmap64x32.png")) + "?v=1");
        compare(String(Helpers.findNamed(cells(bar)[1], "iconImage").source), "");
    }

    function test_scrollBarAndGutter_data() {
        return [
            {
                tag: "1 px over",
                extra: 1,
                bar: false
            },
            {
                tag: "2 px over",
                extra: 2,
                bar: true
            }
        ];
    }
    function test_scrollBarAndGutter(data) {
        const view = createTemporaryObject(scrollComponent, testCase);
        view.block.implicitHeight = view.availableHeight + data.extra;
        const bar = Helpers.findNamed(view, "verticalBar");
        compare(bar.policy === ScrollBar.AlwaysOn, data.bar);
        compare(view.rightPadding, data.bar ? bar.implicitWidth + 6 : 0);
        compare(view.block.width, data.bar ? 200 - bar.implicitWidth - 6 : 200);
        compare(view.contentWidth, view.availableWidth, "nothing to scroll sideways");
        view.height = 300;
        compare(bar.policy, ScrollBar.AlwaysOff, "content that fits gives the gutter back");
        compare(view.block.width, 200);
    }

    function test_mouseWheelScrollsAndStopsAtTheEnd() {
        const view = createTemporaryObject(scrollComponent, testCase);
        view.block.implicitHeight = 400;
        compare(view.contentItem.boundsBehavior, Flickable.StopAtBounds);
        view.contentItem.boundsBehavior = Flickable.OvershootBounds;
        mouseWheel(view, 50, 50, 0, -120 * 10);
        tryVerify(() => view.contentItem.contentY > 0, 2000, "the wheel still scrolls the content");
        compare(view.contentItem.boundsBehavior, Flickable.StopAtBounds, "a mouse wheel after a touchpad gesture restores the hard stop");
        tryCompare(view.contentItem, "contentY", 400 - view.availableHeight);
    }
}
