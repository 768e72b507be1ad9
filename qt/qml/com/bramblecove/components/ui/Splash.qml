import QtQuick
import QtQuick.Effects
import QtQuick.Shapes
import com.bramblecove.components

// The brand card shown at every launch while the application starts, and again on demand. It
// stays at least 4 s from its first frame on the screen, fades out once start-up has set
// `ready`, and a click dismisses it at once; a replay (autoDismiss false) stays until clicked.
// Its colours are fixed: it shows before the rest of the interface, against fixed artwork.
// Whoever shows it leaves it out of captures (a capture taken while it is up shows the screen
// beneath it).
Window {
    id: splash

    readonly property int baseWidth: 1024
    readonly property int baseHeight: 680
    readonly property real maxScreenFraction: 0.45
    readonly property color brandOrange: "#fd8f56"
    readonly property color brandBlue: "#023c6e"
    readonly property color markColor: "#FFFFFF"
    readonly property int borderWidth: 5
    property bool ready: false
    property bool autoDismiss: true
    readonly property int minimumDisplayMs: 4000
    property bool minimumTimeElapsed: false
    property bool animating: false
    // Set once the first frame is on the screen: the capture overlay's hint pill is drawn beneath
    // the card from then until the fade.
    property bool drawsOverlayPanel: false
    // The minimum display time counts from the first frame on the screen, not from the show: a
    // start that is busy as the window maps draws that frame late, and the time before it is
    // no time the splash was seen.
    property bool _timingFromFirstFrame: false

    signal dismissed

    width: baseWidth
    height: baseHeight
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool
    color: "transparent"
    visible: false

    function showCentered() {
        fadeOut.stop();
        minimumTimer.stop();
        minimumTimeElapsed = false;
        const screens = Qt.application.screens;
        if (screens.length > 0) {
            const screen = screens[0];
            const fit = Math.min(1.0, screen.width * maxScreenFraction / baseWidth, screen.height * maxScreenFraction / baseHeight);
            width = Math.round(baseWidth * fit);
            height = Math.round(baseHeight * fit);
            x = screen.virtualX + Math.floor((screen.width - width) / 2);
            y = screen.virtualY + Math.floor((screen.height - height) / 2);
        }
        content.opacity = 1.0;
        animating = true;
        visible = true;
        WindowGeometry.shapeToCard(splash, Qt.rect(0, 0, width, height), 12);
        _timingFromFirstFrame = autoDismiss;
    }

    function dismiss() {
        if (!visible || fadeOut.running)
            return;
        _timingFromFirstFrame = false;
        minimumTimer.stop();
        animating = false;
        // Where no compositing manager blends the window with the screen, its fading pixels
        // would show darker and darker over black, not over the desktop: the card goes at once.
        if (!PlatformDesktop.compositingManagerRunning()) {
            splash.visible = false;
            splash.dismissed();
            return;
        }
        fadeOut.start();
    }

    function _maybeDismiss() {
        if (autoDismiss && ready && minimumTimeElapsed)
            dismiss();
    }

    onReadyChanged: _maybeDismiss()
    onMinimumTimeElapsedChanged: _maybeDismiss()

    Timer {
        id: minimumTimer
        objectName: "minimumTimer"
        interval: splash.minimumDisplayMs
        onTriggered: splash.minimumTimeElapsed = true
    }

    // Listens to the frames only until the first one after a show has been swapped.
    Connections {
        target: splash
        enabled: splash._timingFromFirstFrame || !splash.drawsOverlayPanel
        function onFrameSwapped() {
            if (splash._timingFromFirstFrame) {
                splash._timingFromFirstFrame = false;
                minimumTimer.start();
            }
            splash.drawsOverlayPanel = true;
        }
    }

    NumberAnimation {
        id: fadeOut
        target: content
        property: "opacity"
        from: 1.0
        to: 0.0
        duration: 200
        easing.type: Easing.Linear
        onFinished: {
            splash.visible = false;
            splash.dismissed();
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: splash.dismiss()
    }

    // The capture overlay's hint pill as its first frames draw it, beneath the card, where
    // nothing of it shows: the shader caches hold the programs the overlay's first frames use
    // before the first capture.
    HintPill {
        objectName: "overlayPanel"
        anchors.centerIn: parent
        text: "Space"
        visible: splash.drawsOverlayPanel && !fadeOut.running
    }

    Rectangle {
        id: content
        objectName: "splashCard"
        anchors.fill: parent
        radius: 12
        color: "#c8c3b8"
        layer.enabled: true
        layer.effect: MultiEffect {
            maskEnabled: true
            maskSource: mask
            maskThresholdMin: 0.5
            maskSpreadAtMin: 1.0
        }

        Image {
            anchors.fill: parent
            source: "qrc:/qt/qml/com/bramblecove/components/assets/loading_screen1.jpg"
            fillMode: Image.PreserveAspectCrop
            smooth: true
            cache: false
        }

        // The loading indicator: three thin bars pulsing one after the other.
        Row {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 32
            anchors.bottomMargin: 26
            spacing: 3

            Repeater {
                model: 3
                delegate: Rectangle {
                    id: bar
                    required property int index
                    width: Math.round(3 * (0.3 + Math.random() * 0.7))
                    height: 8
                    color: "#1a1a1a"

                    SequentialAnimation on opacity {
                        running: splash.animating
                        loops: Animation.Infinite
                        PauseAnimation {
                            duration: bar.index * 250
                        }
                        NumberAnimation {
                            from: 0.3
                            to: 1.0
                            duration: 300
                        }
                        NumberAnimation {
                            from: 1.0
                            to: 0.3
                            duration: 300
                        }
                        PauseAnimation {
                            duration: (2 - bar.index) * 250
                        }
                    }
                }
            }
        }

        // The maker's mark: orange glyphs inside a blue ring of constant offset.
        Item {
            width: splash.width * 0.158
            height: width * 38 / 97
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: splash.width * 0.038
            anchors.bottomMargin: splash.height * 0.055

            Loader {
                anchors.fill: parent
                source: "qrc:/qt/qml/com/bramblecove/components/icons/bramblecove_wordmark.qml"
                onLoaded: {
                    item.color = splash.brandBlue;
                    item.outlineColor = splash.brandBlue;
                    item.outlineWidth = 3.0;
                }
            }
            Loader {
                anchors.fill: parent
                source: "qrc:/qt/qml/com/bramblecove/components/icons/bramblecove_wordmark.qml"
                onLoaded: item.color = splash.brandOrange
            }
        }

        // The product panel: a trapezoid whose left edge leans in towards the bottom.
        Item {
            id: panel
            readonly property int lockupHeight: 36
            readonly property int topPadding: 12
            readonly property int bottomPadding: 14
            readonly property int rightPadding: 22
            readonly property int leftPadding: 18
            readonly property int gap: 2
            readonly property real slant: height * 0.226

            width: Math.max(lockup.width, version.implicitWidth) + leftPadding + rightPadding + slant
            height: topPadding + lockupHeight + gap + version.implicitHeight + bottomPadding
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: splash.height * 0.035

            Shape {
                anchors.fill: parent
                preferredRendererType: Shape.CurveRenderer
                antialiasing: true

                ShapePath {
                    strokeColor: "transparent"
                    strokeWidth: 0
                    fillColor: splash.brandOrange
                    startX: 0
                    startY: 0
                    PathLine {
                        x: panel.width
                        y: 0
                    }
                    PathLine {
                        x: panel.width
                        y: panel.height
                    }
                    PathLine {
                        x: panel.slant
                        y: panel.height
                    }
                    PathLine {
                        x: 0
                        y: 0
                    }
                }
            }

            Loader {
                id: lockup
                height: panel.lockupHeight
                width: panel.lockupHeight * 120 / 23
                anchors.right: parent.right
                anchors.rightMargin: panel.rightPadding
                anchors.top: parent.top
                anchors.topMargin: panel.topPadding
                source: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_logo_wordmark.qml"
                onLoaded: {
                    item.width = lockup.width;
                    item.height = lockup.height;
                    item.color = splash.markColor;
                }
            }

            Text {
                id: version
                anchors.right: lockup.right
                anchors.top: lockup.bottom
                anchors.topMargin: panel.gap
                text: SettingsManager.displayVersion
                font.family: Theme.interFont.name
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: splash.markColor
                renderType: Text.NativeRendering
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 11
            color: "transparent"
            border.width: splash.borderWidth
            border.color: splash.brandOrange
        }
    }

    Rectangle {
        id: mask
        anchors.fill: content
        radius: 12
        color: "white"
        visible: false
        layer.enabled: true
    }
}
