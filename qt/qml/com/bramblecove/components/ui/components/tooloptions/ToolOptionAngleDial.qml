import QtQuick
import com.bramblecove.components

// A polar dial: the dot's direction from the centre is an angle (0 right, 90 down) and its
// distance from the centre a distance up to `maxDistance` at the edge. A drag sets both at
// once; Shift snaps the angle to multiples of 45 degrees. The dot only follows `value`.
Item {
    id: root

    property var value: ({})
    property real maxDistance: 100

    signal edited(var newValue)

    readonly property var _parsed: {
        if (typeof value === "string") {
            try {
                const parsed = JSON.parse(value);
                return parsed && typeof parsed === "object" ? parsed : ({});
            } catch (e) {
                return ({});
            }
        }
        return value && typeof value === "object" ? value : ({});
    }
    readonly property real _degrees: _parsed.degrees !== undefined && _parsed.degrees !== null ? Number(_parsed.degrees) : 90
    readonly property real _distance: _parsed.distance !== undefined && _parsed.distance !== null ? Number(_parsed.distance) : 0
    readonly property real _maxDotRadius: width / 2 - 3
    readonly property real _centerX: width / 2
    readonly property real _centerY: height / 2
    readonly property real _radians: _degrees * Math.PI / 180
    readonly property real _radialNorm: maxDistance > 0 ? Math.min(1, _distance / maxDistance) : 0
    readonly property real _dotX: _centerX + _maxDotRadius * _radialNorm * Math.cos(_radians)
    readonly property real _dotY: _centerY + _maxDotRadius * _radialNorm * Math.sin(_radians)

    implicitWidth: Theme.s(36)
    implicitHeight: Theme.s(36)

    function _endDragSession() {
        const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
        if (stack)
            stack.endDragSession();
    }

    // The angle and distance a pointer at (x, y) asks for.
    function _valueAt(x, y, snap) {
        const dx = x - _centerX;
        const dy = y - _centerY;
        let angle = Math.atan2(dy, dx) * 180 / Math.PI;
        if (snap)
            angle = Math.floor(angle / 45 + 0.5) * 45;
        const radial = Math.min(_maxDotRadius, Math.sqrt(dx * dx + dy * dy));
        const distance = _maxDotRadius > 0 ? radial / _maxDotRadius * maxDistance : 0;
        return {
            degrees: angle,
            distance: distance
        };
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
    }

    Rectangle {
        width: 3
        height: 3
        radius: 1.5
        x: root._centerX - 1.5
        y: root._centerY - 1.5
        color: Theme.colors.foregroundMuted
    }

    Rectangle {
        objectName: "dot"
        width: 6
        height: 6
        radius: 3
        x: root._dotX - 3
        y: root._dotY - 3
        color: Theme.colors.foreground
    }

    MouseArea {
        id: area

        property bool dragging: false

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        preventStealing: true

        function _update(mouse) {
            root.edited(root._valueAt(mouse.x, mouse.y, (mouse.modifiers & Qt.ShiftModifier) !== 0));
        }

        onPressed: mouse => {
            dragging = true;
            _update(mouse);
        }
        onPositionChanged: mouse => {
            if (dragging)
                _update(mouse);
        }
        onReleased: {
            dragging = false;
            root._endDragSession();
        }
        // A grab taken away by the window system ends the gesture like a release.
        onCanceled: {
            dragging = false;
            root._endDragSession();
        }
    }
}
