import QtQml

// Icon and control sizes, scaled with the interface scale.
QtObject {
    property real uiScale: 1.0

    function s(value) {
        return Math.floor(value * uiScale + 0.5);
    }

    readonly property int iconXs: s(12)
    readonly property int iconSm: s(16)
    readonly property int iconMd: s(20)
    readonly property int iconLg: s(24)
    readonly property int iconXl: s(32)
    readonly property int inputHeightSm: s(24)
    readonly property int inputHeightMd: s(36)
    readonly property int inputHeightLg: s(48)
    readonly property int minButtonWidth: s(80)
    readonly property int minInputWidth: s(200)
}
