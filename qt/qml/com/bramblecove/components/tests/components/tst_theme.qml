import QtQuick
import QtTest
import com.bramblecove.components

TestCase {
    name: "Theme"

    function cleanup() {
        Theme.uiScale = 1.0;
        Theme.themeMode = "auto";
        Theme.setThemeMode("dark");
    }

    function test_scaledTokens_data() {
        return [
            {
                tag: "0.75",
                scale: 0.75,
                values: [2, 3, 6, 9, 12, 15, 18, 24, 36]
            },
            {
                tag: "1.0",
                scale: 1.0,
                values: [2, 4, 8, 12, 16, 20, 24, 32, 48]
            },
            {
                tag: "1.25",
                scale: 1.25,
                values: [3, 5, 10, 15, 20, 25, 30, 40, 60]
            },
            {
                tag: "1.5",
                scale: 1.5,
                values: [3, 6, 12, 18, 24, 30, 36, 48, 72]
            }
        ];
    }
    function test_scaledTokens(data) {
        Theme.uiScale = data.scale;
        const sp = Theme.spacing;
        compare([sp.xxs, sp.xs, sp.sm, sp.md, sp.lg, sp.xl, sp.xxl, sp.xxxl, sp.huge], data.values);
        const r = Theme.radius;
        compare([r.xxs, r.xs, r.sm, r.md, r.lg, r.xl, r.xxl], data.values.slice(0, 7));
        compare([Theme.size.iconSm, Theme.size.inputHeightSm, Theme.size.iconXl, Theme.size.inputHeightLg], [data.values[4], data.values[6], data.values[7], data.values[8]]);
        compare([sp.none, r.none, r.full], [0, 0, 9999]);
        compare([Theme.animation.fast, Theme.animation.normal, Theme.animation.verySlow], [150, 250, 500]);
        compare(Theme.typography.bodyMedium.pixelSize, Theme.s(14));
        compare(Theme.defaultFont.pixelSize, Theme.s(14));
        compare(Theme.controls.buttonRadius, r.xs);
    }

    function test_scaleRounding_data() {
        return [
            {
                tag: "7 at 1.25",
                scale: 1.25,
                value: 7,
                expected: 9
            },
            {
                tag: "3 at 1.5 rounds half up",
                scale: 1.5,
                value: 3,
                expected: 5
            },
            {
                tag: "1 at 0.75",
                scale: 0.75,
                value: 1,
                expected: 1
            },
            {
                tag: "-3 at 1.5 rounds towards +inf",
                scale: 1.5,
                value: -3,
                expected: -4
            }
        ];
    }
    function test_scaleRounding(data) {
        Theme.uiScale = data.scale;
        compare(Theme.s(data.value), data.expected);
    }

    function test_setUiScaleClamps() {
        Theme.setUiScale(3);
        compare(Theme.uiScale, 2.0);
        Theme.setUiScale(0.1);
        compare(Theme.uiScale, 0.5);
        Theme.uiScale = 3;
        compare(Theme.uiScale, 3, "a direct assignment is not clamped");
    }

    function test_themeModeSwitchesPalette() {
        Theme.setThemeMode("light");
        compare(Theme.currentTheme, "light");
        verify(!Theme.isDark);
        verify(Theme.colors === Theme.lightTheme);
        compare(Theme.controls.buttonBg, Theme.lightTheme.surface);
        compare(Theme.elevation.medium, "0 4px 8px rgba(0,0,0,0.1)");
        Theme.setThemeMode("Dark");
        compare(Theme.themeMode, "light", "a mode spelt with a capital is ignored");
        Theme.setThemeMode("dark");
        compare(Theme.currentTheme, "dark");
        verify(Theme.colors === Theme.darkTheme);
        compare(Theme.elevation.low, "0 1px 2px rgba(0,0,0,0.4)");
        compare(Theme.controls.inputText, Theme.darkTheme.foreground);
    }

    function test_autoFollowsSystemAppearance() {
        Theme.setThemeMode("auto");
        compare(Theme.currentTheme, Theme.systemIsDark ? "dark" : "light");
        verify(Theme.colors === (Theme.systemIsDark ? Theme.darkTheme : Theme.lightTheme));
    }

    function test_typographyTokens_data() {
        return [
            {
                tag: "displayLarge",
                size: 48,
                weight: Font.Black,
                spacing: -2,
                wdth: 75,
                wght: 900
            },
            {
                tag: "headlineLarge",
                size: 32,
                weight: Font.Normal,
                spacing: -0.5,
                wdth: 87,
                wght: 400
            },
            {
                tag: "bodyMediumBold",
                size: 14,
                weight: Font.Bold,
                spacing: 0,
                wdth: 100,
                wght: 700
            },
            {
                tag: "labelSmallCondensed",
                size: 10,
                weight: Font.Normal,
                spacing: 0.2,
                wdth: 80,
                wght: 400
            },
            {
                tag: "displaySmall",
                size: 36,
                weight: Font.Medium,
                spacing: -1,
                wdth: 62,
                wght: 500
            }
        ];
    }
    function test_typographyTokens(data) {
        Theme.uiScale = 1.25;
        const f = Theme.typography[data.tag];
        compare(f.pixelSize, Theme.s(data.size));
        compare(f.weight, data.weight);
        // QFont keeps letter spacing in 1/64 px.
        fuzzyCompare(f.letterSpacing, data.spacing, 1 / 64);
        compare(f.variableAxes["wdth"], data.wdth);
        compare(f.variableAxes["wght"], data.wght);
        compare(f.family, Theme.typography.fontFamily);
    }

    function test_loggerLevelsAtTheDefault() {
        compare([Logger.Level.Debug, Logger.Level.Info, Logger.Level.Warning, Logger.Level.Error], [0, 1, 2, 3]);
        compare(Logger.currentLevel, Logger.Level.Info);
        verify(Logger.isLevelEnabled(Logger.Level.Warning));
        verify(!Logger.isLevelEnabled(Logger.Level.Debug));
        verify(!Logger.debugEnabled && Logger.infoEnabled && Logger.warnEnabled && Logger.errorEnabled);
    }

    function test_fontsLoadFromTheModule() {
        tryCompare(Theme.archivoFont, "status", FontLoader.Ready);
        tryCompare(Theme.interFont, "status", FontLoader.Ready);
        tryCompare(Theme.interItalicFont, "status", FontLoader.Ready);
        compare(Theme.typography.fontFamily, Theme.archivoFont.name);
        compare(Theme.defaultFont.family, Theme.archivoFont.name);
        verify(Theme.typography.code.family.length > 0);
    }
}
