import QtQuick

// Animation durations in milliseconds; never scaled.
QtObject {
    readonly property int instant: 0
    readonly property int fast: 150
    readonly property int normal: 250
    readonly property int slow: 350
    readonly property int verySlow: 500
    readonly property int easing: Easing.OutCubic
}
