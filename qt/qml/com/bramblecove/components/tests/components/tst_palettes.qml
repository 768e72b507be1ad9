import QtQuick
import QtTest
import com.bramblecove.components

TestCase {
    name: "Palettes"

    readonly property var presetNames: ["cyan", "blue", "purple", "pink", "red", "orange", "amber", "yellow", "lime", "green", "teal"]

    function test_roles_data() {
        return [
            {
                tag: "dark surfacePressed",
                dark: true,
                role: "surfacePressed",
                value: "#21211f"
            },
            {
                tag: "dark surfaceRaised",
                dark: true,
                role: "surfaceRaised",
                value: "#444442"
            },
            {
                tag: "dark menuBarBGSubtle",
                dark: true,
                role: "menuBarBGSubtle",
                value: "#222220"
            },
            {
                tag: "dark menuBarBGBorder",
                dark: true,
                role: "menuBarBGBorder",
                value: "#2a2a28"
            },
            {
                tag: "dark menuBarBGBorderSubtle",
                dark: true,
                role: "menuBarBGBorderSubtle",
                value: "#0f0f0f"
            },
            {
                tag: "dark colorWheelBG2",
                dark: true,
                role: "colorWheelBG2",
                value: "#4a4a48"
            },
            {
                tag: "dark warningForeground is surface",
                dark: true,
                role: "warningForeground",
                value: "#30302e"
            },
            {
                tag: "dark warningText is warning",
                dark: true,
                role: "warningText",
                value: "#f59e0b"
            },
            {
                tag: "light background",
                dark: false,
                role: "background",
                value: "#eae8e0"
            },
            {
                tag: "light surfacePressed literal",
                dark: false,
                role: "surfacePressed",
                value: "#edece4"
            },
            {
                tag: "light warningForeground is foreground",
                dark: false,
                role: "warningForeground",
                value: "#0c0c0c"
            },
            {
                tag: "light warningText",
                dark: false,
                role: "warningText",
                value: "#a34a07"
            },
            {
                tag: "light menuBarBGSubtle is background",
                dark: false,
                role: "menuBarBGSubtle",
                value: "#eae8e0"
            },
            {
                tag: "light colorWheelBGBorder",
                dark: false,
                role: "colorWheelBGBorder",
                value: "#646962"
            }
        ];
    }
    function test_roles(data) {
        const palette = data.dark ? Theme.darkTheme : Theme.lightTheme;
        compare(String(palette[data.role]), data.value);
    }

    function test_accentPresetNamesAndOrder() {
        for (const palette of Theme.allThemes) {
            compare(palette.accentPresets.map(p => p.name), presetNames);
            compare(palette.accentPresets[10].accent, "#14B8A6");
            compare(palette.accentPresets[0].foreground, "#E0FCFF");
        }
        verify(Theme.allThemes[0] === Theme.darkTheme);
    }

    function test_defaultAccentIsCyan() {
        for (const palette of Theme.allThemes) {
            compare(String(palette.accent), "#1680a6");
            compare(String(palette.accentHover), "#00eaff");
            compare(String(palette.accentActive), "#00b2ff");
            compare(String(palette.borderFocus), String(palette.accent));
        }
    }

    function test_accentBindingsFollow() {
        const light = Theme.lightTheme;
        const dark = Theme.darkTheme;
        const saved = [String(light.accent), String(light.accentForeground), String(dark.accent), String(dark.accentForeground)];
        light.accent = "#14B8A6";
        light.accentForeground = "#CCFBF1";
        dark.accentForeground = "#CCFBF1";
        compare(String(light.borderFocus), "#14b8a6");
        compare(String(light.toolbarIconSelected), "#ccfbf1");
        compare(String(dark.toolbarIconSelected), String(dark.foreground));
        light.accent = saved[0];
        light.accentForeground = saved[1];
        dark.accent = saved[2];
        dark.accentForeground = saved[3];
    }

    Item {
        id: glowHost
        width: 20
        height: 20
        layer.enabled: true
    }

    function test_effects() {
        const darkGlow = Theme.darkTheme.strongGlow.createObject(glowHost);
        const lightGlow = Theme.lightTheme.strongGlow.createObject(glowHost);
        const shadow = Theme.darkTheme.shadowStrong.createObject(glowHost);
        compare(darkGlow.shadowOpacity, 0.75);
        compare(lightGlow.shadowOpacity, 1);
        compare(darkGlow.shadowColor, Theme.colors.accentHover);
        compare(shadow.shadowVerticalOffset, Theme.s(2));
        compare(shadow.shadowBlur, 0.65);
        darkGlow.destroy();
        lightGlow.destroy();
        shadow.destroy();
    }
}
