import QtQml

// Spacing on a 4-pixel grid, scaled with the interface scale (halves round upwards).
QtObject {
    property real uiScale: 1.0

    function s(value) {
        return Math.floor(value * uiScale + 0.5);
    }

    readonly property int none: 0
    readonly property int xxs: s(2)
    readonly property int xs: s(4)
    readonly property int sm: s(8)
    readonly property int md: s(12)
    readonly property int lg: s(16)
    readonly property int xl: s(20)
    readonly property int xxl: s(24)
    readonly property int xxxl: s(32)
    readonly property int huge: s(48)
}
