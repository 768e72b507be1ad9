import QtQuick
import QtTest
import com.bramblecove.components

// The favourite and history arcs of the colour selector over the real settings store: slot
// geometry, a chip click as a discrete edit, adding through the "+" button and the history's
// add badge, removal through the hovered favourite's badge, and the six-entry limits.
TestCase {
    id: testCase
    name: "ColorArcs"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: selectorComponent
        ToolColorSelector {
            x: 80
            y: 250
        }
    }

    Component {
        id: arcsComponent
        ToolColorSelectorArcs {
            width: 240
            height: 90
        }
    }

    SignalSpy {
        id: announceSpy
        target: EditorEvents
        signalName: "colorSelectorColorChanged"
    }
    SignalSpy {
        id: addSpy
        target: EditorEvents
        signalName: "addFavoriteColorRequested"
    }

    property var savedFavorites: []
    property var savedHistory: []

    function initTestCase() {
        savedFavorites = SettingsManager.favoriteColors;
        savedHistory = SettingsManager.colorHistory;
    }

    function cleanupTestCase() {
        SettingsManager.favoriteColors = savedFavorites;
        SettingsManager.colorHistory = savedHistory;
    }

    function init() {
        SettingsManager.favoriteColors = [];
        SettingsManager.colorHistory = [];
        announceSpy.clear();
        addSpy.clear();
    }

    function makeSelector() {
        const selector = createTemporaryObject(selectorComponent, testCase, {
            selectedColor: "#336699"
        });
        const arcs = findChild(selector, "colorArcs");
        tryVerify(() => arcs.favoriteAnimationsReady);
        announceSpy.clear();
        return {
            selector: selector,
            arcs: arcs
        };
    }

    function test_slotGeometryAtScaleOne() {
        if (Theme.s(10) !== 10)
            skip("geometry table holds at interface scale 1");
        const arcs = createTemporaryObject(arcsComponent, testCase);
        fuzzyCompare(arcs.arcSpacing, 7.020, 0.001);
        fuzzyCompare(arcs.arcPadding, 3.510, 0.001);
        const first = arcs.arcPosition(180, 270, 0, 6);
        fuzzyCompare(first.x, 22.2, 0.1);
        fuzzyCompare(first.y, 84.0, 0.1);
        const last = arcs.arcPosition(180, 270, 6, 7);
        fuzzyCompare(last.x, 51.5, 0.1);
        fuzzyCompare(last.y, 19.9, 0.1);
        const mirrored = arcs.arcPosition(360, 270, 0, 6);
        fuzzyCompare(mirrored.x, 240 - 22.2, 0.1);
        fuzzyCompare(mirrored.y, 84.0, 0.1);
        compare(arcs.arcPosition(180, 270, 0, 0), Qt.point(0, 0));
    }

    function chipCentre(arcs, chip) {
        return arcs.mapFromItem(chip, chip.width / 2, chip.height / 2);
    }

    function test_chipClickIsADiscreteEditOfItsColour_data() {
        return [
            {
                tag: "favourite",
                chip: "favoriteChip1"
            },
            {
                tag: "history",
                chip: "historyChip1"
            }
        ];
    }
    function test_chipClickIsADiscreteEditOfItsColour(data) {
        SettingsManager.favoriteColors = ["#112233", "#445566"];
        SettingsManager.colorHistory = ["#AA0000", "#00BB00", "#0000CC"];
        const made = makeSelector();
        const chip = findChild(made.arcs, data.chip);
        mouseClick(chip);
        compare(announceSpy.count, 1);
        verify(Qt.colorEqual(made.selector.selectedColor, data.tag === "favourite" ? "#445566" : "#00BB00"));
        compare(SettingsManager.colorHistory, ["#AA0000", "#00BB00", "#0000CC"], "a click reorders nothing");
    }

    function test_plusButtonAddsTheCurrentColourUntilSixExist() {
        const made = makeSelector();
        const plus = findChild(made.arcs, "addFavoriteButton");
        compare(plus.opacity, 0.5);
        mouseClick(plus);
        compare(addSpy.count, 1);
        compare(addSpy.signalArguments[0][0], "#336699");
        // The editor window performs the addition; the new chip appears on the arc.
        SettingsManager.addFavoriteColor("#336699");
        tryVerify(() => findChild(made.arcs, "favoriteChip0") !== null);
        verify(Qt.colorEqual(findChild(made.arcs, "favoriteChip0").color, "#336699"));

        SettingsManager.favoriteColors = ["#000001", "#000002", "#000003", "#000004", "#000005", "#000006"];
        tryCompare(plus, "opacity", 0.2);
        mouseClick(plus);
        compare(addSpy.count, 1);
    }

    function test_hoveredFavouriteIsRemovedThroughItsBadge() {
        SettingsManager.favoriteColors = ["#000001", "#000002", "#000003", "#000004", "#000005"];
        const made = makeSelector();
        const arcs = made.arcs;
        const chip = findChild(arcs, "favoriteChip2");
        const centre = chipCentre(arcs, chip);
        mouseMove(arcs, centre.x, centre.y);
        tryCompare(arcs, "hoveredFavoriteIndex", 2);
        const badge = findChild(arcs, "sharedRemoveBtn");
        tryCompare(badge, "visible", true);
        mouseMove(badge, badge.width / 2, badge.height / 2);
        wait(250);
        verify(badge.visible, "the way onto the badge keeps it");
        mouseClick(badge, badge.width / 2, badge.height / 2);
        compare(arcs.removingFavoriteIndex, 2);
        verify(!badge.visible);
        tryCompare(SettingsManager, "favoriteColors", ["#000001", "#000002", "#000004", "#000005"]);
        compare(arcs.removingFavoriteIndex, -1);
    }

    function test_historyShowsSixAndItsAddBadgeAddsTheEntry() {
        const ten = [];
        for (let i = 0; i < 10; ++i)
            ten.push("#0000" + (10 + i));
        SettingsManager.colorHistory = ten;
        const made = makeSelector();
        const arcs = made.arcs;
        compare(findChild(arcs, "historyRepeater").count, 6);
        const marker = findChild(arcs, "historyInfoButton");
        verify(marker.visible);
        const sixth = arcs.arcPosition(360, 270, 6, 7);
        fuzzyCompare(marker.x + marker.width / 2, sixth.x, 0.01);

        const chip = findChild(arcs, "historyChip3");
        const centre = chipCentre(arcs, chip);
        mouseMove(arcs, centre.x, centre.y);
        tryCompare(arcs, "hoveredHistoryIndex", 3);
        const badge = findChild(arcs, "sharedHistoryAddBtn");
        tryCompare(badge, "visible", true);
        mouseClick(badge, badge.width / 2, badge.height / 2);
        compare(addSpy.count, 1);
        compare(addSpy.signalArguments[0][0], ten[3]);
        compare(arcs.hoveredHistoryIndex, 3, "the hover stays after the click");

        SettingsManager.favoriteColors = ["#000001", "#000002", "#000003", "#000004", "#000005", "#000006"];
        tryCompare(badge, "visible", false);
    }

    function test_noHistoryShowsNoMarker() {
        const made = makeSelector();
        verify(!findChild(made.arcs, "historyInfoButton").visible);
        compare(findChild(made.arcs, "historyRepeater").count, 0);
    }
}
