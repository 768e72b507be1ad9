import QtQuick

// The tool options and colour selector test cases, run by their own runner with real documents
// (the components runner, which collects tst_*.qml files, has no documents to give them).
// The window takes the entry's size: room for the largest case.
Item {
    width: 900
    height: 600

    OptionFactory {}
    OptionRouting {}
    OptionControls {}
    ColorWheel {}
    ColorPopup {}
    ColorSelector {}
    ColorArcs {}
    Eyedropper {}
    ToolOptionsScreenshots {}
}
