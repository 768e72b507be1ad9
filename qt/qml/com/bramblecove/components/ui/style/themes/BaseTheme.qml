import QtQuick
import QtQuick.Effects
import com.bramblecove.components

// The complete palette with the dark values: every colour role of the interface, the shadow
// and glow effects of floating and selected elements, and the accent presets. A role written
// as another role is a live binding, so it follows the accent that Theme writes in.
QtObject {
    // Backgrounds
    property color background: "#1c1c1b"
    property color surface: "#30302e"
    property color surfaceHover: "#4c4c49"
    property color surfaceActive: "#626561"
    property color surfacePressed: ColorUtil.darken(surface, 6)
    property color surfaceRaised: ColorUtil.lighten(surface, 8)

    // Foregrounds
    property color foreground: "#fbfcf8"
    property color foregroundSubtle: "#9da29e"
    property color foregroundMuted: "#747672"
    property color foregroundDisabled: "#696c68"

    // Interactive elements; the four accent roles are overwritten by the accent preset.
    property color accent: "#1680A6"
    property color accentHover: "#00EAFF"
    property color accentActive: "#00B2FF"
    property color accentForeground: "#e0fcff"
    property color snapGuide: "#FF00FF"

    // Semantic colours
    property color danger: "#DC2626"
    property color dangerForeground: "#FFFFFF"
    property color warning: "#F59E0B"
    property color warningForeground: surface
    property color warningText: warning
    property color success: "#10B981"
    property color successForeground: "#FFFFFF"
    property color info: "#3B82F6"
    property color infoForeground: "#FFFFFF"

    // Borders and dividers
    property color border: "#434544"
    property color borderStrong: "#6c706e"
    property color borderSubtle: "#262624"
    property color borderFocus: accent
    property color divider: "#1A1A1A"

    // Effects, set by floating elements as their layer effect.
    property Component shadowStrong: Component {
        MultiEffect {
            shadowEnabled: true
            shadowColor: "black"
            shadowBlur: 0.65
            shadowVerticalOffset: Theme.s(2)
            shadowHorizontalOffset: 0
            shadowOpacity: 0.65
        }
    }
    property Component strongGlow: Component {
        MultiEffect {
            shadowEnabled: true
            shadowColor: Theme.colors.accentHover
            shadowBlur: 0.8
            shadowVerticalOffset: 0
            shadowHorizontalOffset: 0
            shadowOpacity: 0.75
        }
    }

    // Component-specific roles
    property color toolbarIconDefault: foreground
    property color toolbarIconSelected: foreground
    property color redactIconBase: "#808080"
    property color menuBarBG: background
    property color menuBarBGSubtle: ColorUtil.lighten(background, 2)
    property color menuBarBGBorder: ColorUtil.lighten(menuBarBG, 5)
    property color menuBarBGBorderSubtle: ColorUtil.darken(menuBarBG, 5)
    property color colorWheelBG: background
    property color colorWheelBG1: surface
    property color colorWheelBG2: ColorUtil.lighten(surface, 10)
    property color colorWheelBGBorder: surface
    property color colorWheelBGBorderSubtle: accent
    property color colorWheelHighlight: Qt.rgba(1, 1, 1, 0.4)
    property color permissionsInstructionsRowSelected: surfaceHover

    // Each entry is applied whole; the first is the default.
    readonly property var accentPresets: [
        {
            name: "cyan",
            accent: "#1680A6",
            hover: "#00EAFF",
            active: "#00B2FF",
            foreground: "#E0FCFF"
        },
        {
            name: "blue",
            accent: "#3B82F6",
            hover: "#60A5FA",
            active: "#2563EB",
            foreground: "#DBEAFE"
        },
        {
            name: "purple",
            accent: "#A855F7",
            hover: "#C084FC",
            active: "#9333EA",
            foreground: "#F3E8FF"
        },
        {
            name: "pink",
            accent: "#EC4899",
            hover: "#F472B6",
            active: "#DB2777",
            foreground: "#FCE7F3"
        },
        {
            name: "red",
            accent: "#EF4444",
            hover: "#F87171",
            active: "#DC2626",
            foreground: "#FEE2E2"
        },
        {
            name: "orange",
            accent: "#F97316",
            hover: "#FB923C",
            active: "#EA580C",
            foreground: "#FFEDD5"
        },
        {
            name: "amber",
            accent: "#F59E0B",
            hover: "#FBBF24",
            active: "#D97706",
            foreground: "#FEF3C7"
        },
        {
            name: "yellow",
            accent: "#EAB308",
            hover: "#FACC15",
            active: "#CA8A04",
            foreground: "#FEF9C3"
        },
        {
            name: "lime",
            accent: "#84CC16",
            hover: "#A3E635",
            active: "#65A30D",
            foreground: "#ECFCCB"
        },
        {
            name: "green",
            accent: "#10B981",
            hover: "#34D399",
            active: "#059669",
            foreground: "#D1FAE5"
        },
        {
            name: "teal",
            accent: "#14B8A6",
            hover: "#2DD4BF",
            active: "#0D9488",
            foreground: "#CCFBF1"
        }
    ]
}
