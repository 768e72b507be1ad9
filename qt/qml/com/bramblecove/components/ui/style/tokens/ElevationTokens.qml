import QtQml

// Descriptive box-shadow texts; the shadows actually drawn are the palettes' effects.
QtObject {
    property real uiScale: 1.0
    property bool isDark: false

    function s(value) {
        return Math.floor(value * uiScale + 0.5);
    }
    function _shadow(offset, blur) {
        return "0 " + s(offset) + "px " + s(blur) + "px " + (isDark ? "rgba(0,0,0,0.4)" : "rgba(0,0,0,0.1)");
    }

    readonly property string low: _shadow(1, 2)
    readonly property string medium: _shadow(4, 8)
    readonly property string high: _shadow(8, 16)
}
