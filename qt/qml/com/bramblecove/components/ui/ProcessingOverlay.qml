import QtQuick
import QtQuick.Window
import com.bramblecove.components

// A small borderless card that says the application is busy. It moves while the GUI thread is
// blocked, since its only animation is the progress bar's render-thread animator. Cancelling
// is advisory: Escape emits `cancelled()` and whoever showed the overlay decides what to stop.
Window {
    id: overlay

    property string message: qsTr("Processing capture...")
    property bool cancellable: false

    signal cancelled

    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool
    color: "transparent"
    width: 280
    height: 90 + (cancellable ? Theme.spacing.md + hint.implicitHeight : 0)
    visible: true

    function _shapeToCard() {
        WindowGeometry.shapeToCard(overlay, Qt.rect(1, 1, width - 2, height - 2), Theme.radius.md);
    }
    onVisibleChanged: if (visible)
        _shapeToCard()
    onHeightChanged: if (visible)
        _shapeToCard()
    // It covers a composite capture while that is taken: never part of the picture.
    Component.onCompleted: {
        PlatformWindows.excludeWindowFromCapture(overlay);
        _shapeToCard();
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        color: Theme.colors.surface
        radius: Theme.radius.md
        border.width: 1
        border.color: Theme.colors.border

        Text {
            id: label
            anchors.top: parent.top
            anchors.topMargin: Theme.spacing.lg
            anchors.horizontalCenter: parent.horizontalCenter
            text: overlay.message
            textFormat: Text.PlainText
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
        }

        IndeterminateProgressBar {
            id: bar
            anchors.top: label.bottom
            anchors.topMargin: Theme.spacing.md
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Text {
            id: hint
            anchors.top: bar.bottom
            anchors.topMargin: Theme.spacing.md
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.cancellable
            text: qsTr("Press Esc to cancel")
            textFormat: Text.PlainText
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foregroundSubtle
        }
    }

    // Application-wide: the overlay never takes the keyboard, so a window shortcut never fires.
    Shortcut {
        sequence: "Escape"
        context: Qt.ApplicationShortcut
        enabled: overlay.cancellable
        onActivated: overlay.cancelled()
    }
}
