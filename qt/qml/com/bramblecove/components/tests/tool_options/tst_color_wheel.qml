import QtQuick
import QtTest
import com.bramblecove.components

// The colour wheel at its own size: presses map to colours by quarter, the colour indicator's
// place maps back to the colour, and the wheel never changes the opacity.
TestCase {
    id: testCase
    name: "ColorWheel"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: wheelComponent
        ToolColorSelectorWheel {
            x: 20
            y: 20
        }
    }

    SignalSpy {
        id: pickSpy
        signalName: "colorSelectedAtPosition"
    }
    SignalSpy {
        id: pressSpy
        signalName: "wheelPressed"
    }

    function makeWheel(color) {
        const wheel = createTemporaryObject(wheelComponent, testCase, {
            selectedColor: color
        });
        pickSpy.clear();
        pressSpy.clear();
        pickSpy.target = wheel;
        pressSpy.target = wheel;
        return wheel;
    }

    // Canvas point of the wheel to the wheel item's own coordinates.
    function itemPoint(wheel, canvasX, canvasY) {
        const canvas = findChild(wheel, "wheelCanvas");
        return Qt.point(canvas.x + canvasX, canvas.y + canvasY);
    }

    function near(a, b, tolerance) {
        return Math.abs(a - b) <= tolerance;
    }

    // With the wheel at 180 by 90 its canvas is 144 by 72, centre (72, 72), radius 72.
    function test_clickPicksTheColourUnderThePointer_data() {
        const r = 72;
        return [
            {
                tag: "gap at the centre picks nothing",
                x: 72,
                y: 60,
                picks: false
            },
            {
                tag: "near the white corner snaps to white",
                x: 76,
                y: 71,
                picks: true,
                rgb: [1, 1, 1],
                at: [74, 72]
            },
            {
                tag: "near the black corner snaps to black",
                x: 141,
                y: 71,
                picks: true,
                rgb: [0, 0, 0],
                at: [144, 72]
            },
            {
                tag: "top of the right rim is the pure hue",
                x: 75,
                y: 2,
                picks: true,
                rgb: [1, 0.03, 0.03]
            },
            {
                tag: "middle of the right quarter",
                x: 72 + 2 + 0.6 * 70,
                y: 36,
                picks: true,
                rgb: [0.75, 0.25, 0.25]
            },
            {
                tag: "hue quarter halfway is cyan",
                x: 72 - 40 * Math.SQRT1_2,
                y: 72 - 40 * Math.SQRT1_2,
                picks: true,
                rgb: [0, 1, 1],
                at: [-1, -1]
            },
            {
                tag: "hue quarter rim near the top is the last hue",
                x: 71 - 1,
                y: 72 - r + 1,
                picks: true,
                at: [-1, -1]
            },
            {
                tag: "ring left of the wheel picks hue",
                x: -10,
                y: 68,
                picks: true,
                at: [-1, -1]
            },
            {
                tag: "ring right of the wheel picks nothing",
                x: 154,
                y: 68,
                picks: false
            }
        ];
    }
    function test_clickPicksTheColourUnderThePointer(data) {
        const wheel = makeWheel("#ff0000");
        const p = itemPoint(wheel, data.x, data.y);
        mouseClick(wheel, p.x, p.y);
        compare(pressSpy.count, 1);
        compare(wheel.isDragging, false);
        compare(wheel.activeQuarter, -1);
        compare(pickSpy.count, data.picks ? 1 : 0);
        if (!data.picks)
            return;
        const color = pickSpy.signalArguments[0][0];
        const position = pickSpy.signalArguments[0][1];
        compare(color.a, 1);
        if (data.rgb) {
            verify(near(color.r, data.rgb[0], 0.02) && near(color.g, data.rgb[1], 0.02) && near(color.b, data.rgb[2], 0.02), "picked " + color);
        }
        if (data.at) {
            compare(position.x, data.at[0]);
            compare(position.y, data.at[1]);
        }
    }

    function test_positionOfAColourPicksThatColourBack_data() {
        return [
            {
                tag: "pale red",
                color: Qt.rgba(1, 0.5, 0.5, 1)
            },
            {
                tag: "mid grey",
                color: Qt.rgba(0.5, 0.5, 0.5, 1)
            },
            {
                tag: "dark red",
                color: Qt.rgba(0.4, 0.1, 0.1, 1)
            }
        ];
    }
    function test_positionOfAColourPicksThatColourBack(data) {
        const wheel = makeWheel(data.color);
        const position = wheel.getPositionForColor(data.color);
        verify(position !== null);
        const back = wheel.getPixelColor(position.x, Math.min(position.y, 72 - 0.001));
        verify(back !== null);
        verify(near(back.r, data.color.r, 0.01) && near(back.g, data.color.g, 0.01) && near(back.b, data.color.b, 0.01), "read back " + back);
    }

    function test_pickKeepsTheOpacity_data() {
        return [
            {
                tag: "right quarter",
                x: 110,
                y: 30
            },
            {
                tag: "hue quarter",
                x: 40,
                y: 40
            }
        ];
    }
    function test_pickKeepsTheOpacity(data) {
        const wheel = makeWheel(Qt.rgba(1, 0, 0, 0.5));
        const p = itemPoint(wheel, data.x, data.y);
        mouseClick(wheel, p.x, p.y);
        compare(pickSpy.count, 1);
        compare(pickSpy.signalArguments[0][0].a, 0.5);
    }

    function test_dragStaysInTheQuarterItStartedIn() {
        const wheel = makeWheel("#ff0000");
        const start = itemPoint(wheel, 110, 30);
        const out = itemPoint(wheel, 20, 30);
        mousePress(wheel, start.x, start.y);
        compare(wheel.activeQuarter, 1);
        mouseMove(wheel, out.x, out.y);
        compare(pickSpy.count, 1);
        // Left of the gap the target slides along the strip 2 px right of the centre.
        compare(pickSpy.signalArguments[0][1].x, 74);
        mouseRelease(wheel, out.x, out.y);
        compare(pickSpy.count, 1);
        compare(wheel.activeQuarter, -1);
    }

    function test_hueIsKeptForGreysAndAcrossTheWrap_data() {
        return [
            {
                tag: "grey keeps the hue",
                from: "#00ff00",
                to: "#808080",
                hue: 120 / 360
            },
            {
                tag: "high hue to low hue keeps the old one",
                from: Qt.hsla(340 / 360, 1, 0.5, 1),
                to: Qt.hsla(20 / 360, 1, 0.5, 1),
                hue: 340 / 360
            },
            {
                tag: "low hue to high hue follows",
                from: Qt.hsla(20 / 360, 1, 0.5, 1),
                to: Qt.hsla(340 / 360, 1, 0.5, 1),
                hue: 340 / 360
            }
        ];
    }
    function test_hueIsKeptForGreysAndAcrossTheWrap(data) {
        const wheel = makeWheel(data.from);
        wheel.selectedColor = data.to;
        verify(near(wheel.selectedHue, data.hue, 0.003), "hue " + wheel.selectedHue);
        verify(near(wheel.lastKnownHue, data.hue, 0.003), "stored hue " + wheel.lastKnownHue);
    }

    function test_readySignalOnce() {
        const wheel = makeWheel("#ff0000");
        verify(wheel.hasEmittedReady);
    }
}
