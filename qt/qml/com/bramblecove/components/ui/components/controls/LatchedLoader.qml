import QtQuick

// A Loader for parts few uses reach: its item is made the first time it is wanted and then kept,
// so nothing is made up front and nothing is made twice. The item's own bindings hide it when it
// is no longer wanted (a fade stays smooth); it goes only while `allowed` is false.
Loader {
    // True while the item is wanted; the first time makes it.
    property bool wanted: false
    // False lets the item go (the row it belongs to is not shown).
    property bool allowed: true
    property bool _made: false

    onWantedChanged: if (wanted)
        _made = true
    Component.onCompleted: if (wanted)
        _made = true
    active: allowed && _made
}
