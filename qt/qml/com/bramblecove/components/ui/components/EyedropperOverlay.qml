pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Window
import com.bramblecove.components

// The eyedropper's loupe: a small always-on-top window that follows the cursor while
// EditorSession.eyedropperActive is on, showing the 7 × 7 points around it magnified and the
// colour under it. A left press anywhere on the screen, over other applications' windows too,
// picks that colour for the editor and ends the mode 150 ms later, once the same press has
// reached the canvas (which ignores it while the mode is on).
Window {
    id: root

    readonly property int _sampleRadius: 3
    readonly property int _gridExtent: 2 * _sampleRadius + 1
    readonly property int _gridCenterIndex: (_gridExtent * _gridExtent - 1) / 2
    readonly property real _sampleViewPx: Theme.s(63)
    readonly property real _cellSize: _sampleViewPx / _gridExtent

    property point _cursorPos: Qt.point(0, 0)
    property var _gridColors: []
    property point _lastSampled: Qt.point(-1, -1)
    readonly property bool _gridComplete: _gridColors.length === _gridExtent * _gridExtent
    readonly property bool _active: EditorSession.eyedropperActive

    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false
    opacity: 0
    width: _sampleViewPx + Theme.spacing.sm + swatchRow.implicitWidth + 2 * Theme.spacing.lg
    height: _sampleViewPx + 2 * Theme.spacing.lg

    function _applyPlatformOverrides() {
        PlatformWindows.setWindowHasShadow(root, false);
    }

    function _screenForPoint(x, y) {
        const screens = Qt.application.screens;
        if (!screens || screens.length === 0)
            return null;
        for (let i = 0; i < screens.length; ++i) {
            const s = screens[i];
            const left = s.virtualX !== undefined ? s.virtualX : 0;
            const top = s.virtualY !== undefined ? s.virtualY : 0;
            if (x >= left && x < left + s.width && y >= top && y < top + s.height)
                return {
                    x: left,
                    y: top,
                    width: s.width,
                    height: s.height
                };
        }
        const first = screens[0];
        return {
            x: first.virtualX !== undefined ? first.virtualX : 0,
            y: first.virtualY !== undefined ? first.virtualY : 0,
            width: first.width,
            height: first.height
        };
    }

    // Right of and below the cursor, flipped to the other side at a screen edge and kept on the
    // screen under the cursor, so that the panel never covers the sampled point.
    function _positionPanel() {
        const offset = Theme.s(20);
        let x = _cursorPos.x + offset;
        let y = _cursorPos.y + offset;
        const screen = _screenForPoint(_cursorPos.x, _cursorPos.y);
        if (screen) {
            if (x + width > screen.x + screen.width)
                x = _cursorPos.x - width - offset;
            if (y + height > screen.y + screen.height)
                y = _cursorPos.y - height - offset;
            x = Math.max(screen.x, Math.min(x, screen.x + screen.width - width));
            y = Math.max(screen.y, Math.min(y, screen.y + screen.height - height));
        }
        root.x = Math.round(x);
        root.y = Math.round(y);
    }

    function _samplesAt(x, y) {
        const result = PlatformCapture.sampleScreenColors(Math.round(x), Math.round(y), _sampleRadius);
        return result ? Array.prototype.slice.call(result).map(c => String(c)) : [];
    }

    function _sample() {
        if (!visible)
            return;
        if (_cursorPos.x === _lastSampled.x && _cursorPos.y === _lastSampled.y)
            return;
        _lastSampled = _cursorPos;
        const result = _samplesAt(_cursorPos.x, _cursorPos.y);
        if (result.length === _gridExtent * _gridExtent)
            _gridColors = result;
    }

    function _finish(hex) {
        if (hex)
            EditorEvents.eyedropperColorPicked(hex);
        _gridColors = [];
        deactivateTimer.restart();
    }

    on_ActiveChanged: {
        if (_active) {
            _cursorPos = PlatformWindows.cursorPosition();
            _positionPanel();
            PlatformWindows.setGlobalMouseTrackingEnabled(root, true);
            PlatformWindows.setGlobalMousePressTrackingEnabled(root, true);
            PlatformCapture.setEyedropperCursor(root, true);
            root.visible = true;
            fadeIn.restart();
            _sample();
        } else {
            root.visible = false;
            fadeIn.stop();
            root.opacity = 0;
            PlatformCapture.setEyedropperCursor(root, false);
            PlatformWindows.setGlobalMousePressTrackingEnabled(root, false);
            PlatformWindows.setGlobalMouseTrackingEnabled(root, false);
        }
    }
    onVisibleChanged: {
        if (visible)
            _applyPlatformOverrides();
    }
    Component.onCompleted: _applyPlatformOverrides()

    Connections {
        target: PlatformWindows
        function onGlobalMouseMoved(pos) {
            if (!root._active)
                return;
            root._cursorPos = pos;
            root._positionPanel();
        }
        function onGlobalMousePressed(pos) {
            if (!root._active)
                return;
            const result = root._samplesAt(pos.x, pos.y);
            root._finish(result.length === root._gridExtent * root._gridExtent ? result[root._gridCenterIndex] : "");
        }
    }

    NumberAnimation {
        id: fadeIn
        target: root
        property: "opacity"
        from: 0
        to: 1
        duration: 120
    }

    Timer {
        id: sampleTimer
        interval: 50
        repeat: true
        running: root.visible
        onTriggered: root._sample()
    }

    Timer {
        id: deactivateTimer
        interval: 150
        onTriggered: EditorSession.eyedropperActive = false
    }

    WindowShape {
        window: root
        items: [card]
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.fill: parent
        radius: Theme.radius.sm
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border

        Row {
            anchors.centerIn: parent
            spacing: Theme.spacing.sm

            Rectangle {
                id: loupe
                objectName: "loupe"
                width: root._sampleViewPx
                height: root._sampleViewPx
                radius: Theme.radius.xs
                color: "transparent"
                border.width: 1
                border.color: Theme.colors.border
                clip: true

                Repeater {
                    model: root._gridExtent * root._gridExtent

                    Rectangle {
                        required property int index
                        x: (index % root._gridExtent) * root._cellSize
                        y: Math.floor(index / root._gridExtent) * root._cellSize
                        width: root._cellSize
                        height: root._cellSize
                        color: index < root._gridColors.length ? root._gridColors[index] : "#000000"
                    }
                }

                Repeater {
                    model: root._gridExtent - 1

                    Rectangle {
                        required property int index
                        x: Math.round((index + 1) * root._cellSize)
                        width: 1
                        height: loupe.height
                        color: Theme.colors.border
                    }
                }

                Repeater {
                    model: root._gridExtent - 1

                    Rectangle {
                        required property int index
                        y: Math.round((index + 1) * root._cellSize)
                        height: 1
                        width: loupe.width
                        color: Theme.colors.border
                    }
                }

                Rectangle {
                    objectName: "centreFrame"
                    x: Math.round(root._sampleRadius * root._cellSize)
                    y: x
                    width: Math.round(root._cellSize)
                    height: width
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.colors.foreground
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacing.xs

                Row {
                    id: swatchRow
                    spacing: Theme.spacing.xs

                    Rectangle {
                        objectName: "swatch"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.s(18)
                        height: Theme.s(18)
                        radius: Theme.radius.xs
                        border.width: 1
                        border.color: Theme.colors.border
                        color: root._gridComplete ? root._gridColors[root._gridCenterIndex] : "#000000"
                    }

                    Text {
                        objectName: "hexText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root._gridComplete ? root._gridColors[root._gridCenterIndex] : "\u2014"
                        font: Theme.typography.labelMedium
                        color: Theme.colors.foreground
                    }
                }

                Text {
                    text: qsTr("Click to sample color")
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foregroundMuted
                }
            }
        }
    }
}
