import QtQuick
import QtQuick.Effects
import com.bramblecove.components

// The light palette. Roles that the dark palette derives with ColorUtil are literals here:
// darkening these low-saturation creams in lightness would drive them towards khaki.
BaseTheme {
    background: "#EAE8E0"
    surface: "#F9F8F3"
    surfaceHover: "#F0EFE8"
    surfaceActive: "#E4E9D8"
    surfacePressed: "#EDECE4"
    surfaceRaised: "#FFFFFF"

    foreground: "#0c0c0c"
    foregroundSubtle: "#5A5F5B"
    foregroundMuted: "#646962"
    foregroundDisabled: "#A8ADA6"

    warningForeground: foreground
    warningText: "#A34A07"

    border: "#D5D3C9"
    borderStrong: "#8E8C81"
    borderSubtle: "#E8E6DE"
    divider: "#DDDBD2"

    strongGlow: Component {
        MultiEffect {
            shadowEnabled: true
            shadowColor: Theme.colors.accentHover
            shadowBlur: 0.8
            shadowVerticalOffset: 0
            shadowHorizontalOffset: 0
            shadowOpacity: 1
        }
    }

    toolbarIconSelected: accentForeground
    redactIconBase: "#666666"
    menuBarBG: "#E1DFD6"
    menuBarBGSubtle: background
    menuBarBGBorder: "#EFEEE7"
    menuBarBGBorderSubtle: "#C9C6BA"
    colorWheelBG: surfaceHover
    colorWheelBG2: background
    colorWheelBGBorder: foregroundMuted
    colorWheelHighlight: Qt.rgba(0, 0, 0, 0.08)
    permissionsInstructionsRowSelected: "#E4E2D9"
}
