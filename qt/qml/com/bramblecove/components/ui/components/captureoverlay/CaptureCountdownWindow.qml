import QtQuick
import QtQuick.Window
import com.bramblecove.components

// The small window that carries a delayed capture's countdown: centred near the top of the
// screen the capture overlay covers, laid out from that screen's own geometry so that it comes
// up at the destination screen's density while the overlay migrates. The host fills it.
Window {
    id: root

    required property rect screenGeometry
    property size panelSize: Qt.size(200, 240)
    property real topMargin: 48

    width: panelSize.width
    height: panelSize.height

    function placeOnScreen() {
        if (screenGeometry.width <= 0 || screenGeometry.height <= 0)
            return;
        WindowGeometry.place(root, Qt.rect(screenGeometry.x + Math.round((screenGeometry.width - panelSize.width) / 2), screenGeometry.y + topMargin, panelSize.width, panelSize.height));
    }

    onScreenGeometryChanged: placeOnScreen()
    onPanelSizeChanged: placeOnScreen()
    onTopMarginChanged: placeOnScreen()
    onVisibleChanged: {
        if (visible)
            placeOnScreen();
    }
}
