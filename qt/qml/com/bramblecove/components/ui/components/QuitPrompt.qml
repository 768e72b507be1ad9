import QtQuick
import com.bramblecove.components

// The card that makes the hold-to-quit gesture visible: a tap of Ctrl+Q only shows and hides
// it, holding the keys for 1.5 s arms it ("Release to Quit"), and letting go then starts the
// same quit flow as the tray's quit item. It follows the platform's quit-gesture signals by
// itself; it never takes the focus.
Window {
    id: quitPrompt

    property bool armed: false

    width: Theme.s(280)
    height: Theme.s(96)
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false
    opacity: 0

    Behavior on opacity {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutQuad
        }
    }

    Timer {
        id: hideTimer
        interval: 140
        onTriggered: quitPrompt.visible = false
    }

    // The screen holding a point of the virtual desktop; the right and bottom edges belong to
    // the neighbour. Off every screen: the first one.
    function _screenForPoint(px, py) {
        const screens = Qt.application.screens;
        for (let i = 0; i < screens.length; ++i) {
            const screen = screens[i];
            const left = screen.virtualX !== undefined ? screen.virtualX : 0;
            const top = screen.virtualY !== undefined ? screen.virtualY : 0;
            if (px >= left && px < left + screen.width && py >= top && py < top + screen.height)
                return screen;
        }
        return screens.length > 0 ? screens[0] : null;
    }

    function showPrompt() {
        armed = false;
        hideTimer.stop();
        const point = PlatformWindows ? PlatformWindows.cursorPosition() : Qt.point(0, 0);
        const screen = _screenForPoint(point.x, point.y);
        if (screen) {
            x = screen.virtualX + Math.floor((screen.width - width) / 2);
            y = screen.virtualY + Math.floor((screen.height - height) / 2);
        }
        visible = true;
        opacity = 1;
    }

    onVisibleChanged: {
        if (visible)
            WindowGeometry.shapeToCard(quitPrompt, Qt.rect(0, 0, width, height), Theme.radius.md);
    }

    function hidePrompt() {
        opacity = 0;
        hideTimer.restart();
    }

    Connections {
        target: PlatformApplication
        ignoreUnknownSignals: true
        function onQuitGestureStarted() {
            quitPrompt.showPrompt();
            if (AnalyticsService)
                AnalyticsService.recordEvent(AnalyticsEvents.uiAction, {
                    [AnalyticsEvents.keyAction]: AnalyticsEvents.valQuitGestureStarted
                });
        }
        function onQuitGestureArmed() {
            quitPrompt.armed = true;
        }
        function onQuitGestureCanceled() {
            quitPrompt.hidePrompt();
        }
        function onQuitGestureConfirmed() {
            quitPrompt.hidePrompt();
            if (AnalyticsService)
                AnalyticsService.recordEvent(AnalyticsEvents.uiAction, {
                    [AnalyticsEvents.keyAction]: AnalyticsEvents.valQuitGestureConfirmed
                });
            if (WindowManager)
                WindowManager.triggerEditorClose(true);
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
        radius: Theme.radius.md
        border.width: 1
        border.color: Theme.colors.border

        Row {
            anchors.centerIn: parent
            spacing: Theme.spacing.md

            Loader {
                width: Theme.s(40)
                height: Theme.s(40)
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qt/qml/com/bramblecove/components/icons/quillmark.qml"
                onLoaded: item.color = Theme.colors.foreground
            }

            Text {
                objectName: "quitPromptHeadline"
                anchors.verticalCenter: parent.verticalCenter
                text: quitPrompt.armed ? qsTr("Release to Quit") : qsTr("Hold Ctrl+Q to Quit")
                font: Theme.typography.headlineSmall
                color: Theme.colors.foreground
            }
        }
    }
}
