pragma Singleton
import QtQuick
import com.bramblecove.components

// Sizes, colours and fonts of the whole interface: the scale function s(), the token groups,
// the active palette `colors` and the shared control conventions. Mode, scale and accent
// preset follow the settings store; the theme never writes settings back.
QtObject {
    id: root

    property FontLoader archivoFont: FontLoader {
        source: "qrc:/qt/qml/com/bramblecove/components/assets/Archivo-VF.ttf"
    }
    property FontLoader interFont: FontLoader {
        source: "qrc:/qt/qml/com/bramblecove/components/assets/Inter-VF.ttf"
    }
    property FontLoader interItalicFont: FontLoader {
        source: "qrc:/qt/qml/com/bramblecove/components/assets/Inter-Italic-VF.ttf"
    }

    property string themeMode: "auto"
    property real uiScale: 1.0
    readonly property bool systemIsDark: Application.styleHints.colorScheme === Qt.ColorScheme.Dark
    property string currentTheme: "light"
    readonly property DarkTheme darkTheme: DarkTheme {}
    readonly property LightTheme lightTheme: LightTheme {}
    readonly property var allThemes: [darkTheme, lightTheme]
    property var colors: darkTheme
    readonly property bool isDark: currentTheme === "dark"
    readonly property font defaultFont: Qt.font({
        family: archivoFont.name,
        pixelSize: s(14),
        weight: Font.Normal
    })

    readonly property SpacingTokens spacing: SpacingTokens {
        uiScale: root.uiScale
    }
    readonly property RadiusTokens radius: RadiusTokens {
        uiScale: root.uiScale
    }
    readonly property TypographyTokens typography: TypographyTokens {
        uiScale: root.uiScale
        fontFamily: root.archivoFont.status === FontLoader.Ready ? root.archivoFont.name : "Archivo"
    }
    readonly property SizeTokens size: SizeTokens {
        uiScale: root.uiScale
    }
    readonly property AnimationTokens animation: AnimationTokens {}
    readonly property ElevationTokens elevation: ElevationTokens {
        uiScale: root.uiScale
        isDark: root.isDark
    }

    // What the form button, the text inputs and the tool-option buttons share.
    readonly property QtObject controls: QtObject {
        readonly property color buttonBg: root.colors.surface
        readonly property color buttonBgHover: root.colors.surfaceHover
        readonly property color buttonBgPressed: root.colors.surfacePressed
        readonly property color buttonBorder: root.colors.border
        readonly property real buttonBorderWidth: 1
        readonly property real buttonRadius: root.radius.xs
        readonly property color buttonText: root.colors.foreground
        readonly property int buttonAnimationDuration: 100
        readonly property color inputBg: root.colors.background
        readonly property color inputBgDisabled: root.colors.surfacePressed
        readonly property color inputBorder: root.colors.border
        readonly property color inputBorderFocus: root.colors.borderFocus
        readonly property real inputBorderWidth: 1
        readonly property real inputRadius: root.radius.xs
        readonly property color inputText: root.colors.foreground
        readonly property color inputTextDisabled: root.colors.foregroundDisabled
        readonly property int inputAnimationDuration: 100
    }

    // value × uiScale, rounded to the nearest integer with halves upwards.
    function s(value) {
        return Math.floor(value * uiScale + 0.5);
    }

    // A stored mode the theme does not know reads as "auto".
    function _knownMode(mode) {
        return mode === "dark" || mode === "light" ? mode : "auto";
    }

    function setThemeMode(mode) {
        if (mode === "auto" || mode === "dark" || mode === "light")
            themeMode = mode;
    }

    function setUiScale(scale) {
        uiScale = Math.max(0.5, Math.min(2.0, scale));
    }

    function updateCurrentTheme() {
        const resolved = themeMode === "auto" ? (systemIsDark ? "dark" : "light") : themeMode;
        if (resolved !== currentTheme) {
            currentTheme = resolved;
            Logger.debug("Theme", "currentTheme updated to: " + JSON.stringify(currentTheme));
        }
    }

    function _findAccentPreset(palettes, name) {
        const presets = palettes.accentPresets;
        if (name) {
            for (let i = 0; i < presets.length; ++i) {
                if (presets[i].name === name)
                    return presets[i];
            }
        }
        return presets[0];
    }

    function _applyAccentPreset() {
        const name = SettingsManager ? String(SettingsManager.accentColor) : "";
        for (const palette of allThemes) {
            const preset = _findAccentPreset(palette, name);
            palette.accent = preset.accent;
            palette.accentHover = preset.hover;
            palette.accentActive = preset.active;
            palette.accentForeground = preset.foreground;
        }
    }

    onThemeModeChanged: {
        Logger.debug("Theme", "themeMode changed to: " + JSON.stringify(themeMode));
        updateCurrentTheme();
    }

    onSystemIsDarkChanged: {
        if (themeMode !== "auto")
            return;
        Logger.debug("Theme", "system theme changed, systemIsDark: " + JSON.stringify(systemIsDark));
        updateCurrentTheme();
    }

    onCurrentThemeChanged: {
        Logger.debug("Theme", "Updating colors for theme: " + JSON.stringify(currentTheme));
        colors = currentTheme === "light" ? lightTheme : darkTheme;
    }

    Component.onCompleted: {
        if (!SettingsManager) {
            updateCurrentTheme();
            colors = currentTheme === "light" ? lightTheme : darkTheme;
            return;
        }
        Logger.info("Theme", "Loading theme settings from SettingsManager");
        themeMode = _knownMode(SettingsManager.themeMode);
        uiScale = SettingsManager.uiScale;
        updateCurrentTheme();
        colors = currentTheme === "light" ? lightTheme : darkTheme;
        _applyAccentPreset();

        Logger.debug("Theme", "Connecting to SettingsManager signals...");
        SettingsManager.themeModeChanged.connect(function () {
            Logger.debug("Theme", "Received themeModeChanged signal from SettingsManager");
            Logger.debug("Theme", "New theme mode from SettingsManager: " + JSON.stringify(SettingsManager.themeMode));
            root.themeMode = root._knownMode(SettingsManager.themeMode);
        });
        SettingsManager.uiScaleChanged.connect(function () {
            Logger.debug("Theme", "Received uiScaleChanged signal from SettingsManager");
            Logger.debug("Theme", "New UI scale from SettingsManager: " + JSON.stringify(SettingsManager.uiScale));
            root.uiScale = SettingsManager.uiScale;
        });
        SettingsManager.accentColorChanged.connect(function () {
            root._applyAccentPreset();
        });
        Logger.debug("Theme", "Signal connections established");
    }
}
