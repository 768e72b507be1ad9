import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "ToolbarButtons"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: textButtonComponent
        TextButton {
            x: 100
            y: 100
            text: "Copy"
        }
    }
    Component {
        id: iconButtonComponent
        IconButton {
            x: 100
            y: 100
            iconSource: Qt.resolvedUrl("fixtures/Icon14x11.qml")
        }
    }
    Component {
        id: infoButtonComponent
        InfoButton {
            x: 200
            y: 200
        }
    }

    SignalSpy {
        id: clickedSpy
        signalName: "clicked"
    }
    SignalSpy {
        id: pressedSpy
        signalName: "pressed"
    }

    function cleanup() {
        Theme.uiScale = 1.0;
        mouseMove(testCase, 5, 5);
    }

    function make(component, properties) {
        const button = createTemporaryObject(component, testCase, properties);
        clickedSpy.clear();
        pressedSpy.clear();
        clickedSpy.target = button;
        pressedSpy.target = button;
        return button;
    }

    function fill(button) {
        return Helpers.findNamed(button, "background").color;
    }

    function test_textButtonSizes() {
        const button = make(textButtonComponent);
        const label = Helpers.findNamed(button, "label");
        compare(button.height, 24);
        compare(button.width, label.implicitWidth + 16);
        compare(label.mapToItem(button, 0, 0).x, 8);
        const small = make(textButtonComponent, {
            size: TextButton.Size.Small
        });
        compare(small.height, 20);
        const withIcon = make(textButtonComponent, {
            iconSource: Qt.resolvedUrl("fixtures/Icon30x20.qml")
        });
        compare(withIcon.width, 21 + 8 + Helpers.findNamed(withIcon, "label").implicitWidth + 16);
    }

    function test_fills_data() {
        const c = () => Theme.colors;
        return [
            {
                tag: "plain",
                props: {
                    showBackground: false
                },
                rest: () => "transparent",
                hover: () => c().surfaceHover,
                press: () => c().surfaceActive
            },
            {
                tag: "standalone",
                props: {},
                rest: () => c().surface,
                hover: () => c().surfaceHover,
                press: () => c().surfaceActive
            },
            {
                tag: "sunken",
                props: {
                    sunken: true
                },
                rest: () => c().background,
                hover: () => c().surfacePressed,
                press: () => c().surface
            },
            {
                tag: "plain ignores sunken",
                props: {
                    showBackground: false,
                    sunken: true
                },
                rest: () => "transparent",
                hover: () => c().surfaceHover,
                press: () => c().surfaceActive
            },
            {
                tag: "selected",
                props: {
                    isSelected: true
                },
                rest: () => c().accent,
                hover: () => c().accent,
                press: () => c().accentActive
            }
        ];
    }
    function test_fills(data) {
        const button = make(textButtonComponent, data.props);
        tryVerify(() => Qt.colorEqual(fill(button), data.rest()));
        mouseMove(button, 5, 5);
        verify(button.isHovered);
        tryVerify(() => Qt.colorEqual(fill(button), data.hover()));
        compare(button.inkColor, Theme.colors.foreground);
        mousePress(button, 5, 5);
        tryVerify(() => Qt.colorEqual(fill(button), data.press()));
        mouseRelease(button, 5, 5);
        compare(clickedSpy.count, 1);
        compare(pressedSpy.count, 1);
    }

    function test_pressDragOutsideRelease() {
        const button = make(textButtonComponent);
        mousePress(button, 5, 5);
        compare(pressedSpy.count, 1);
        mouseMove(button, -50, -50);
        verify(!button.isHovered);
        verify(button.isPressed);
        compare(button.inkColor, Theme.colors.foreground);
        tryVerify(() => Qt.colorEqual(fill(button), Theme.colors.surfaceActive));
        mouseRelease(button, -50, -50);
        compare(clickedSpy.count, 0);
        verify(!button.isPressed);
        compare(button.inkColor, Theme.colors.foregroundSubtle);
    }

    function test_onlyTheLeftButton_data() {
        return [
            {
                tag: "right",
                button: Qt.RightButton
            },
            {
                tag: "middle",
                button: Qt.MiddleButton
            }
        ];
    }
    function test_onlyTheLeftButton(data) {
        const button = make(textButtonComponent);
        mouseClick(button, 5, 5, data.button);
        compare(clickedSpy.count + pressedSpy.count, 0);
        verify(!button.isPressed);
    }

    function test_withoutMouseHandlingNothingReacts() {
        const button = make(textButtonComponent, {
            handleMouseEvents: false
        });
        mouseMove(button, 5, 5);
        mouseClick(button, 5, 5);
        verify(!button.isHovered);
        compare(clickedSpy.count + pressedSpy.count, 0);
        compare(fill(button), Theme.colors.surface);
    }

    function test_disabled() {
        const button = make(textButtonComponent, {
            enabled: false,
            isSelected: true
        });
        compare(button.opacity, 0.5);
        mouseClick(button, 5, 5);
        compare(clickedSpy.count + pressedSpy.count, 0);
        const background = Helpers.findNamed(button, "background");
        compare(background.color, Theme.colors.accent);
        compare(background.border.color, Theme.colors.accentActive);
        verify(background.layer.enabled, "the glow stays on");
    }

    function test_emphasizedBadge() {
        const button = make(textButtonComponent, {
            style: ButtonBase.Style.Emphasized
        });
        const badge = Helpers.findNamed(button, "badge");
        verify(badge.visible);
        button.isSelected = true;
        verify(!badge.visible);
        button.isSelected = false;
        button.enabled = false;
        verify(badge.visible);
    }

    function test_iconButton() {
        const button = make(iconButtonComponent, {
            tooltip: "Pin"
        });
        compare(button.width, 30);
        compare(button.height, 30);
        mouseMove(button, 5, 5);
        // The tooltip shows after the pointer has rested a second.
        const toolTip = findToolTip(button);
        compare(toolTip.delay, 1000);
        tryCompare(toolTip, "opened", true, 3000);
        fuzzyCompare(toolTip.x, button.width + Theme.spacing.sm, 0.5);
        button.tooltipOnLeft = true;
        fuzzyCompare(toolTip.x + toolTip.implicitWidth, -Theme.spacing.sm, 0.5);
    }

    function findToolTip(owner) {
        for (let i = 0; i < owner.data.length; ++i) {
            const child = owner.data[i];
            if (child && child.delay !== undefined && child.timeout !== undefined)
                return child;
        }
        return null;
    }

    function test_infoButton() {
        Theme.uiScale = 2.0;
        const button = make(infoButtonComponent, {
            tooltipText: "A long explanation that certainly needs more than two hundred and fifty pixels to be shown on one line"
        });
        compare(button.width, 16);
        compare(button.height, 16);
        const toolTip = findToolTip(button);
        compare(toolTip.delay, 0);
        compare(toolTip.timeout, -1);
        mouseMove(button, 8, 8);
        tryCompare(toolTip, "opened", true);
        compare(toolTip.width, 250);
        mouseMove(testCase, 5, 5);
        tryCompare(toolTip, "visible", false);
    }
}
