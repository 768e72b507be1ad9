import QtQuick

// The interface's type scale: family, scaled pixel size, weight, letter spacing (not scaled)
// and the variable-font axes. The text uses the font's own line spacing.
QtObject {
    property real uiScale: 1.0
    property string fontFamily: "Archivo"

    function s(value) {
        return Math.floor(value * uiScale + 0.5);
    }
    function _font(size, weight, letterSpacing, wdth, wght) {
        return Qt.font({
            family: fontFamily,
            pixelSize: s(size),
            weight: weight,
            letterSpacing: letterSpacing,
            variableAxes: {
                "wdth": wdth,
                "wght": wght
            }
        });
    }

    readonly property font displayLarge: _font(48, Font.Black, -2, 75, 900)
    readonly property font displayMedium: _font(48, Font.Medium, -1, 62, 500)
    readonly property font headlineLarge: _font(32, Font.Normal, -0.5, 87, 400)
    readonly property font headlineMedium: _font(24, Font.DemiBold, 0, 100, 600)
    readonly property font headlineSmall: _font(20, Font.DemiBold, 0, 100, 600)
    readonly property font bodyLarge: _font(16, Font.Normal, 0, 100, 400)
    readonly property font bodyMedium: _font(14, Font.Normal, 0, 100, 400)
    readonly property font bodyMediumBold: _font(14, Font.Bold, 0, 100, 700)
    readonly property font bodySmall: _font(12, Font.Normal, 0, 100, 400)
    readonly property font bodySmallBold: _font(12, Font.Bold, 0, 100, 700)
    readonly property font labelLarge: _font(14, Font.DemiBold, 0.1, 100, 600)
    readonly property font labelMedium: _font(12, Font.DemiBold, 0.1, 100, 600)
    readonly property font labelSmall: _font(10, Font.Normal, 0.2, 100, 400)
    readonly property font labelSmallCondensed: _font(10, Font.Normal, 0.2, 80, 400)
    readonly property font labelXxsCondensed: _font(8, Font.Normal, 0.2, 80, 400)
    readonly property font labelTiny: _font(8, Font.Normal, 0.2, 100, 400)
    // The first installed of the code families, else the platform's generic monospace family.
    readonly property string _codeFamily: {
        const installed = Qt.fontFamilies();
        for (const family of ["Menlo", "Monaco", "Consolas"]) {
            if (installed.indexOf(family) >= 0)
                return family;
        }
        return "monospace";
    }

    readonly property font code: Qt.font({
        family: _codeFamily,
        pixelSize: s(13),
        weight: Font.Normal
    })
    readonly property font displaySmall: _font(36, Font.Medium, -1, 62, 500)
}
