import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// The window is 400 × 600, so the popover's parent (the window's overlay) is too.
TestCase {
    id: testCase
    name: "ToolPopover"
    width: 400
    height: 600
    visible: true
    when: windowShown

    Item {
        id: anchor
        x: 30 - width / 2
        y: 500
        width: 40
        height: 24
    }

    Component {
        id: popoverComponent
        ToolPopover {
            id: popover
            property alias block: block
            Rectangle {
                id: block
                width: 184
                height: 184
                color: "gray"
            }
        }
    }

    function cleanup() {
        Theme.uiScale = 1.0;
    }

    function openPopover(properties) {
        const popover = createTemporaryObject(popoverComponent, testCase, properties);
        popover.open();
        tryCompare(popover, "opened", true);
        return popover;
    }

    function tail(popover) {
        return Helpers.findNamed(popover.background, "tail");
    }

    function test_tokensAtScaleOne() {
        const popover = openPopover({
            anchorItem: anchor
        });
        compare(popover.padding, 8);
        compare(popover.anchorGap, 6);
        compare(popover.windowMargin, 8);
        compare(tail(popover).width, 12);
        compare(tail(popover).height, 6);
        compare(popover.background.radius, 4);
        compare(popover.width, 200);
        compare(popover.height, 200);
    }

    function test_flipsToTheSideWithRoom() {
        const popover = openPopover({
            anchorItem: anchor,
            placement: ToolPopover.Placement.Below,
            constrainToWindow: true
        });
        compare(popover.effectivePlacement, ToolPopover.Placement.Above);
        compare(popover.y, 294);
        compare(tail(popover).y, popover.height - 1);
        compare(tail(popover).rotation, 0);
    }

    function test_slidesAlongTheEdgeWithTheTailOnTheAnchor() {
        const popover = openPopover({
            anchorItem: anchor,
            constrainToWindow: true
        });
        compare(popover.x, 8);
        compare(tail(popover).x, 16);
        compare(popover.x + tail(popover).x + tail(popover).width / 2, 30);
    }

    function test_unconstrainedNeitherFlipsNorClamps() {
        const popover = openPopover({
            anchorItem: anchor,
            placement: ToolPopover.Placement.Below
        });
        compare(popover.effectivePlacement, ToolPopover.Placement.Below);
        compare(popover.x, 30 - 100);
        compare(popover.y, 500 + 24 + 6);
        compare(tail(popover).x, (200 - 12) / 2);
        compare(tail(popover).rotation, 180);
        compare(tail(popover).y, 1 - 6);
    }

    function test_tooWideSitsAtTheLeftMargin() {
        const popover = openPopover({
            anchorItem: anchor,
            constrainToWindow: true
        });
        popover.block.width = 500;
        compare(popover.x, 8);
    }

    function test_withoutAnchor_data() {
        return [
            {
                tag: "free",
                constrained: false,
                x: 0,
                y: 0
            },
            {
                tag: "constrained",
                constrained: true,
                x: 8,
                y: 8
            }
        ];
    }
    function test_withoutAnchor(data) {
        const popover = openPopover({
            constrainToWindow: data.constrained
        });
        compare(popover.x, data.x);
        compare(popover.y, data.y);
    }

    function test_growingContentStaysOnTheAnchor() {
        const popover = openPopover({
            anchorItem: anchor
        });
        const bottomBefore = popover.y + popover.height;
        popover.block.height = 250;
        compare(popover.y + popover.height, bottomBefore, "above the anchor it grows upwards");
        compare(popover.x + popover.width / 2, 30);
    }

    function test_scaleChangeWhileOpenRemeasures() {
        const popover = openPopover({
            anchorItem: anchor
        });
        anchor.y = 450;
        Theme.uiScale = 1.5;
        compare(popover.y, 450 - popover.height - Theme.s(6));
        anchor.y = 500;
    }

    function test_escapeCloses() {
        const popover = openPopover({
            anchorItem: anchor,
            focus: true
        });
        keyClick(Qt.Key_Escape);
        tryCompare(popover, "visible", false);
    }
}
