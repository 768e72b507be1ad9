import QtQuick
import com.bramblecove.components

// The shape of a window that draws a card, a pill or a panel on a transparent background.
// Where no compositing manager blends that background over the screen when the window shows,
// the server would show it black: the window is then shaped, frame by frame, to the outlines
// of those of `items` that are visible (turned and scaled as drawn, rounded by their
// `radius`), so that the desktop shows around them. With one, the window keeps its whole area
// for the drawn shadows, unless `inputOnItems` limits where it takes the mouse.
QtObject {
    id: shape
    objectName: "windowShape"

    property Window window: null
    // The items the window draws; the hidden and the fully transparent ones take no part.
    property var items: []
    // Whether the window takes the mouse only over those items, with a compositing manager too
    // (without one its shape already keeps the mouse from the rest).
    property bool inputOnItems: false
    property bool _shaped: false

    function reshape() {
        if (!window)
            return;
        WindowGeometry.shapeToItems(window, items, _shaped);
        if (inputOnItems)
            WindowGeometry.takeInputOver(window, items);
    }

    onItemsChanged: if (window && window.visible)
        reshape()

    readonly property Connections _follower: Connections {
        target: shape.window
        function onVisibleChanged() {
            if (!shape.window.visible)
                return;
            shape._shaped = !PlatformDesktop.compositingManagerRunning();
            shape.reshape();
        }
        // Unshaped and taking the mouse everywhere, the window has nothing to follow.
        function onAfterAnimating() {
            if (shape._shaped || shape.inputOnItems)
                shape.reshape();
        }
    }
}
