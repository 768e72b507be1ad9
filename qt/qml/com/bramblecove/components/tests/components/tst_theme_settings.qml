import QtQuick
import QtTest
import com.bramblecove.components

// The theme follows the settings store: mode, interface scale and accent preset.
TestCase {
    name: "ThemeFollowsSettings"

    function cleanup() {
        SettingsManager.themeMode = "dark";
        SettingsManager.uiScale = 1.0;
        SettingsManager.accentColor = "";
    }

    function test_modeFollowsTheStore() {
        SettingsManager.themeMode = "light";
        compare(Theme.themeMode, "light");
        compare(Theme.currentTheme, "light");
        verify(Theme.colors === Theme.lightTheme);
        SettingsManager.themeMode = "dark";
        compare(Theme.currentTheme, "dark");
        verify(Theme.colors === Theme.darkTheme);
    }

    function test_aModeTheThemeDoesNotKnowReadsAsAuto() {
        SettingsManager.themeMode = "sepia";
        compare(Theme.themeMode, "auto");
        compare(Theme.currentTheme, Theme.systemIsDark ? "dark" : "light");
        verify(Theme.colors === (Theme.isDark ? Theme.darkTheme : Theme.lightTheme));
    }

    function test_scaleFollowsTheStoreClamped() {
        SettingsManager.uiScale = 1.25;
        compare(Theme.uiScale, 1.25);
        compare(Theme.spacing.lg, 20);
        SettingsManager.uiScale = 3;
        compare(Theme.uiScale, 1.5, "the store clamps what it stores");
        compare(Theme.spacing.huge, 72);
    }

    function test_accentPresets_data() {
        return [
            {
                tag: "teal",
                name: "teal",
                accent: "#14b8a6",
                hover: "#2dd4bf",
                active: "#0d9488",
                fg: "#ccfbf1"
            },
            {
                tag: "capitalised falls back to cyan",
                name: "Blue",
                accent: "#1680a6",
                hover: "#00eaff",
                active: "#00b2ff",
                fg: "#e0fcff"
            },
            {
                tag: "unknown falls back to cyan",
                name: "magenta",
                accent: "#1680a6",
                hover: "#00eaff",
                active: "#00b2ff",
                fg: "#e0fcff"
            },
            {
                tag: "purple",
                name: "purple",
                accent: "#a855f7",
                hover: "#c084fc",
                active: "#9333ea",
                fg: "#f3e8ff"
            }
        ];
    }
    function test_accentPresets(data) {
        SettingsManager.accentColor = "green";
        SettingsManager.accentColor = data.name;
        for (const palette of Theme.allThemes) {
            compare(String(palette.accent), data.accent);
            compare(String(palette.accentHover), data.hover);
            compare(String(palette.accentActive), data.active);
            compare(String(palette.accentForeground), data.fg);
            compare(String(palette.borderFocus), data.accent);
        }
        compare(String(Theme.lightTheme.toolbarIconSelected), data.fg);
        compare(String(Theme.darkTheme.toolbarIconSelected), String(Theme.darkTheme.foreground));
    }

    function test_accentSurvivesThemeSwitch() {
        SettingsManager.themeMode = "light";
        SettingsManager.accentColor = "teal";
        SettingsManager.themeMode = "dark";
        compare(String(Theme.colors.accent), "#14b8a6");
        compare(Theme.controls.inputBorderFocus, Theme.colors.accent);
    }
}
