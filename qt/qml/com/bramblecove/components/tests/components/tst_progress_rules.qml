import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "ProgressAndRules"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: windowComponent
        Window {
            width: 240
            height: 60
            visible: true
            property alias bar: bar
            property alias spinner: spinner
            IndeterminateProgressBar {
                id: bar
            }
            Spinner {
                id: spinner
                y: 20
            }
        }
    }
    Component {
        id: barComponent
        IndeterminateProgressBar {}
    }
    Component {
        id: spinnerComponent
        Spinner {}
    }
    Component {
        id: ruleComponent
        ThemedHRule {
            width: 100
        }
    }
    Component {
        id: dividerComponent
        VerticalDivider {}
    }

    function cleanup() {
        Theme.setThemeMode("dark");
    }

    function test_barGeometry() {
        const bar = createTemporaryObject(barComponent, testCase);
        compare(bar.implicitWidth, 200);
        compare(bar.implicitHeight, 4);
        compare(Helpers.findNamed(bar, "indicator").width, 60);
        bar.width = 120;
        compare(Helpers.findNamed(bar, "indicator").width, 36);
    }

    function test_indicatorsStopWithTheirWindow() {
        const window = createTemporaryObject(windowComponent, testCase);
        tryCompare(window, "visible", true);
        const slide = Helpers.findNamed(window.bar, "slideAnimation");
        const turn = Helpers.findNamed(window.spinner, "turnAnimation");
        tryCompare(slide, "running", true);
        tryCompare(turn, "running", true);
        window.visible = false;
        verify(window.bar.visible, "the item itself still reports itself visible");
        compare(slide.running, false);
        compare(turn.running, false);
        window.visible = true;
        tryCompare(slide, "running", true);
    }

    function test_minimisingStopsTheSpinnerOnly() {
        const window = createTemporaryObject(windowComponent, testCase);
        const slide = Helpers.findNamed(window.bar, "slideAnimation");
        const turn = Helpers.findNamed(window.spinner, "turnAnimation");
        tryCompare(turn, "running", true);
        window.showMinimized();
        if (window.visibility !== Window.Minimized)
            skip("this display does not minimise windows");
        compare(turn.running, false);
        compare(slide.running, true);
    }

    function test_barWithFalseFlagStandsStill() {
        const window = createTemporaryObject(windowComponent, testCase);
        window.bar.running = false;
        compare(Helpers.findNamed(window.bar, "slideAnimation").running, false);
        compare(Helpers.findNamed(window.bar, "indicator").x, 0);
    }

    function test_spinnerStroke_data() {
        return [
            {
                tag: "8",
                size: 8,
                stroke: 1.5
            },
            {
                tag: "16",
                size: 16,
                stroke: 1.6
            },
            {
                tag: "40",
                size: 40,
                stroke: 4
            }
        ];
    }
    function test_spinnerStroke(data) {
        const spinner = createTemporaryObject(spinnerComponent, testCase, {
            width: data.size,
            height: data.size
        });
        fuzzyCompare(Helpers.findNamed(spinner, "ring").strokeWidth, data.stroke, 0.0001);
    }

    function test_ruleLines_data() {
        return [
            {
                tag: "tall",
                height: 6
            },
            {
                tag: "implicit",
                height: 2
            },
            {
                tag: "squeezed",
                height: 1
            }
        ];
    }
    function test_ruleLines(data) {
        const rule = createTemporaryObject(ruleComponent, testCase, {
            height: data.height
        });
        const top = rule.children[0];
        const bottom = rule.children[1];
        compare(top.y, 0);
        compare(bottom.y, data.height - 1);
        compare(top.height + bottom.height, 2);
        compare(top.color, Theme.colors.borderSubtle);
        compare(bottom.color, Theme.colors.surfaceRaised);
        Theme.setThemeMode("light");
        compare(top.color, Theme.lightTheme.borderSubtle);
        compare(bottom.color, Theme.lightTheme.surfaceRaised);
    }

    function test_dividerTakesItsHeightFromItsUser() {
        const divider = createTemporaryObject(dividerComponent, testCase);
        compare(divider.width, 2);
        compare(divider.height, 0);
        divider.height = 30;
        compare(divider.children[0].height, 30);
        compare(divider.children[1].x, 1);
        compare(divider.children[0].color, Theme.colors.foreground);
        compare(divider.children[0].opacity, 0.1);
    }
}
