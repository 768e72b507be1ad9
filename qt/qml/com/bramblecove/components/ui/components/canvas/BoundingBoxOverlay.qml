import QtQuick
import com.bramblecove.components

// The selection box: an outline with eight resize handles and a rotation handle above the top
// edge. It works in its parent's coordinates and only reports proposed bounds and angles; the
// annotation canvas applies them.
Item {
    id: boundingBox

    property rect bounds: Qt.rect(0, 0, 0, 0)
    property bool isVisible: false
    property bool showRotationControls: true
    property bool showResizeHandles: true
    property int visibleHandles: 0xFF
    property real cursorRotation: 0
    property color strokeColor: Theme.colors.accentActive
    property real customAspectRatio: 0
    property bool constrainedByDefault: false
    property bool alwaysConstrained: false
    readonly property bool _shown: isVisible && (bounds.width > 0 || bounds.height > 0)
    property real strokeWidth: _shown ? Math.max(0.1, 1 / EditorSession.viewport.zoom) : 0
    property real handleSize: _shown ? 8 / EditorSession.viewport.zoom : 0
    property int activeHandle: EditorTypes.ResizeSource.None
    property rect dragOriginalBounds: Qt.rect(0, 0, 0, 0)
    property point rotationCenter: Qt.point(0, 0)
    property bool isConstrainedResize: false

    readonly property int handleNorth: 1
    readonly property int handleSouth: 2
    readonly property int handleEast: 4
    readonly property int handleWest: 8
    readonly property int handleNorthWest: 16
    readonly property int handleNorthEast: 32
    readonly property int handleSouthWest: 64
    readonly property int handleSouthEast: 128

    signal handlePressed(int handleType, point position, rect originalBounds)
    signal handleDragged(int handleType, point delta, rect newBounds)
    signal handleReleased(int handleType)
    signal rotatePressed(point centerPoint, real startAngle)
    signal rotateDragged(real angleDegrees, point centerPoint, real snapIncrement)
    signal rotateReleased

    visible: _shown
    x: bounds.width < 0.001 ? bounds.x - handleSize / 2 : bounds.x
    y: bounds.height < 0.001 ? bounds.y - handleSize / 2 : bounds.y
    width: Math.max(bounds.width, handleSize)
    height: Math.max(bounds.height, handleSize)
    opacity: _shown ? 1 : 0
    Behavior on opacity {
        enabled: boundingBox._shown
        NumberAnimation {
            duration: 150
            easing.type: Easing.OutQuad
        }
    }

    function isHandleVisible(handleFlag) {
        if (visibleHandles === 0)
            return showResizeHandles;
        return showResizeHandles && (visibleHandles & handleFlag) !== 0;
    }

    function resizeCursorFor(handleType) {
        const R = EditorTypes.ResizeSource;
        let base;
        switch (handleType) {
        case R.East:
            base = 0;
            break;
        case R.SouthEast:
            base = 45;
            break;
        case R.South:
            base = 90;
            break;
        case R.SouthWest:
            base = 135;
            break;
        case R.West:
            base = 180;
            break;
        case R.NorthWest:
            base = 225;
            break;
        case R.North:
            base = 270;
            break;
        case R.NorthEast:
            base = 315;
            break;
        default:
            return Qt.ArrowCursor;
        }
        let a = (base + cursorRotation) % 180;
        if (a < 0)
            a += 180;
        const step = Math.floor(a / 45 + 0.5) % 4;
        return [Qt.SizeHorCursor, Qt.SizeFDiagCursor, Qt.SizeVerCursor, Qt.SizeBDiagCursor][step];
    }

    function getEffectiveHandle(originalHandle, invertedX, invertedY) {
        const R = EditorTypes.ResizeSource;
        if (!invertedX && !invertedY)
            return originalHandle;
        // Columns: width negative only, height negative only, both negative.
        const table = {};
        table[R.NorthWest] = [R.NorthEast, R.SouthWest, R.SouthEast];
        table[R.North] = [R.North, R.South, R.South];
        table[R.NorthEast] = [R.NorthWest, R.SouthEast, R.SouthWest];
        table[R.East] = [R.West, R.East, R.West];
        table[R.SouthEast] = [R.SouthWest, R.NorthEast, R.NorthWest];
        table[R.South] = [R.South, R.North, R.North];
        table[R.SouthWest] = [R.SouthEast, R.NorthWest, R.NorthEast];
        table[R.West] = [R.East, R.West, R.East];
        const row = table[originalHandle];
        if (!row)
            return originalHandle;
        return row[invertedX && invertedY ? 2 : (invertedX ? 0 : 1)];
    }

    // The proposed bounds for a resize handle moved by (dx, dy) from its press point.
    function _resizedBounds(handle, dx, dy, constrained) {
        const R = EditorTypes.ResizeSource;
        const o = dragOriginalBounds;
        const ox = o.x, oy = o.y, ow = o.width, oh = o.height;
        const cx = ox + ow / 2, cy = oy + oh / 2;
        if (!constrained) {
            switch (handle) {
            case R.NorthWest:
                return Qt.rect(ox + dx, oy + dy, ow - dx, oh - dy);
            case R.North:
                return Qt.rect(ox, oy + dy, ow, oh - dy);
            case R.NorthEast:
                return Qt.rect(ox, oy + dy, ow + dx, oh - dy);
            case R.East:
                return Qt.rect(ox, oy, ow + dx, oh);
            case R.SouthEast:
                return Qt.rect(ox, oy, ow + dx, oh + dy);
            case R.South:
                return Qt.rect(ox, oy, ow, oh + dy);
            case R.SouthWest:
                return Qt.rect(ox + dx, oy, ow - dx, oh + dy);
            case R.West:
                return Qt.rect(ox + dx, oy, ow - dx, oh);
            default:
                return o;
            }
        }
        const r = customAspectRatio > 0 ? customAspectRatio : 1;
        let w, h;
        switch (handle) {
        case R.North:
            h = oh - dy;
            w = h * r;
            break;
        case R.South:
            h = oh + dy;
            w = h * r;
            break;
        case R.East:
            w = ow + dx;
            h = w / r;
            break;
        case R.West:
            w = ow - dx;
            h = w / r;
            break;
        default:
            {
                w = (handle === R.NorthWest || handle === R.SouthWest) ? ow - dx : ow + dx;
                h = (handle === R.NorthWest || handle === R.NorthEast) ? oh - dy : oh + dy;
                if (Math.abs(dx) > Math.abs(dy))
                    h = w / r;
                else
                    w = h * r;
            }
        }
        const maxW = SizeConstraints.maxAnnotationWidth;
        const maxH = SizeConstraints.maxAnnotationHeight;
        if (w > maxW || h > maxH) {
            const s = Math.min(maxW / w, maxH / h);
            w *= s;
            h *= s;
        }
        switch (handle) {
        case R.North:
            return Qt.rect(cx - w / 2, oy + oh - h, w, h);
        case R.South:
            return Qt.rect(cx - w / 2, oy, w, h);
        case R.East:
            return Qt.rect(ox, cy - h / 2, w, h);
        case R.West:
            return Qt.rect(ox + ow - w, cy - h / 2, w, h);
        case R.NorthWest:
            return Qt.rect(ox + ow - w, oy + oh - h, w, h);
        case R.NorthEast:
            return Qt.rect(ox, oy + oh - h, w, h);
        case R.SouthEast:
            return Qt.rect(ox, oy, w, h);
        case R.SouthWest:
            return Qt.rect(ox + ow - w, oy, w, h);
        default:
            return o;
        }
    }

    function _pressResize(handle, pressPoint) {
        activeHandle = handle;
        dragOriginalBounds = bounds;
        handlePressed(handle, pressPoint, bounds);
    }

    function _moveResize(handle, delta, shiftHeld) {
        if (activeHandle !== handle)
            return;
        const constrained = alwaysConstrained || (constrainedByDefault !== shiftHeld);
        isConstrainedResize = constrained;
        const nb = _resizedBounds(handle, delta.x, delta.y, constrained);
        const effective = getEffectiveHandle(handle, nb.width < 0, nb.height < 0);
        handleDragged(effective, delta, nb);
    }

    function _releaseResize(handle) {
        if (activeHandle !== handle)
            return;
        handleReleased(handle);
        activeHandle = EditorTypes.ResizeSource.None;
        dragOriginalBounds = Qt.rect(0, 0, 0, 0);
        isConstrainedResize = false;
    }

    function _angleTo(p) {
        return Math.atan2(p.y - rotationCenter.y, p.x - rotationCenter.x) * 180 / Math.PI;
    }

    function _pressRotate(pressPoint) {
        rotationCenter = Qt.point(x + width / 2, y + height / 2);
        rotationHandle.pressPosition = pressPoint;
        rotationHandle.pressAngle = _angleTo(pressPoint);
        activeHandle = EditorTypes.ResizeSource.Floating;
        rotatePressed(rotationCenter, rotationHandle.pressAngle);
    }

    function _moveRotate(point, shiftHeld) {
        if (activeHandle !== EditorTypes.ResizeSource.Floating)
            return;
        let turned = _angleTo(point) - rotationHandle.pressAngle;
        while (turned > 180)
            turned -= 360;
        while (turned < -180)
            turned += 360;
        rotateDragged(turned, rotationCenter, shiftHeld ? 45 : 0);
    }

    function _releaseRotate() {
        if (activeHandle !== EditorTypes.ResizeSource.Floating)
            return;
        rotateReleased();
        activeHandle = EditorTypes.ResizeSource.None;
        rotationHandle.pressPosition = Qt.point(0, 0);
    }

    Rectangle {
        id: outline
        anchors.fill: parent
        color: "transparent"
        border.color: boundingBox.strokeColor
        border.width: boundingBox.strokeWidth
        border.pixelAligned: false
    }

    component ResizeHandle: Item {
        id: handle
        required property int handleType
        required property int flag
        property point pressPosition: Qt.point(0, 0)
        z: 10
        width: boundingBox.handleSize
        height: boundingBox.handleSize
        visible: boundingBox.isHandleVisible(flag)

        ControlPoint {
            anchors.centerIn: parent
            type: EditorTypes.ControlPointType.Anchor
            handleColor: boundingBox.strokeColor
            handleSize: boundingBox.handleSize
        }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: boundingBox.resizeCursorFor(handle.handleType)
            function toParent(mouse) {
                return mapToItem(boundingBox.parent, mouse.x, mouse.y);
            }
            onPressed: mouse => {
                handle.pressPosition = toParent(mouse);
                boundingBox._pressResize(handle.handleType, handle.pressPosition);
            }
            onPositionChanged: mouse => {
                const p = toParent(mouse);
                boundingBox._moveResize(handle.handleType, Qt.point(p.x - handle.pressPosition.x, p.y - handle.pressPosition.y), (mouse.modifiers & Qt.ShiftModifier) !== 0);
            }
            onReleased: boundingBox._releaseResize(handle.handleType)
            // A grab taken away ends the resize as a release does, so no drag stays open.
            onCanceled: boundingBox._releaseResize(handle.handleType)
        }
    }

    ResizeHandle {
        handleType: EditorTypes.ResizeSource.NorthWest
        flag: boundingBox.handleNorthWest
        x: -width / 2
        y: -height / 2
    }
    ResizeHandle {
        handleType: EditorTypes.ResizeSource.NorthEast
        flag: boundingBox.handleNorthEast
        x: boundingBox.width - width / 2
        y: -height / 2
    }
    ResizeHandle {
        handleType: EditorTypes.ResizeSource.SouthWest
        flag: boundingBox.handleSouthWest
        x: -width / 2
        y: boundingBox.height - height / 2
    }
    ResizeHandle {
        handleType: EditorTypes.ResizeSource.SouthEast
        flag: boundingBox.handleSouthEast
        x: boundingBox.width - width / 2
        y: boundingBox.height - height / 2
    }
    ResizeHandle {
        handleType: EditorTypes.ResizeSource.North
        flag: boundingBox.handleNorth
        x: boundingBox.width / 2 - width / 2
        y: -height / 2
    }
    ResizeHandle {
        handleType: EditorTypes.ResizeSource.East
        flag: boundingBox.handleEast
        x: boundingBox.width - width / 2
        y: boundingBox.height / 2 - height / 2
    }
    ResizeHandle {
        handleType: EditorTypes.ResizeSource.South
        flag: boundingBox.handleSouth
        x: boundingBox.width / 2 - width / 2
        y: boundingBox.height - height / 2
    }
    ResizeHandle {
        handleType: EditorTypes.ResizeSource.West
        flag: boundingBox.handleWest
        x: -width / 2
        y: boundingBox.height / 2 - height / 2
    }

    Item {
        id: rotationHandle
        objectName: "rotationHandle"
        property point pressPosition: Qt.point(0, 0)
        property real pressAngle: 0
        z: 10
        width: boundingBox.handleSize
        height: boundingBox.handleSize
        x: boundingBox.width / 2 - width / 2
        y: boundingBox._shown ? -20 / EditorSession.viewport.zoom : 0
        visible: boundingBox.showRotationControls

        ControlPoint {
            anchors.centerIn: parent
            type: EditorTypes.ControlPointType.Curve
            handleColor: boundingBox.strokeColor
            handleSize: boundingBox.handleSize
        }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.PointingHandCursor
            onPressed: mouse => boundingBox._pressRotate(mapToItem(boundingBox.parent, mouse.x, mouse.y))
            onPositionChanged: mouse => boundingBox._moveRotate(mapToItem(boundingBox.parent, mouse.x, mouse.y), (mouse.modifiers & Qt.ShiftModifier) !== 0)
            onReleased: boundingBox._releaseRotate()
            onCanceled: boundingBox._releaseRotate()
        }
    }

    Rectangle {
        id: constraintDiagonal
        readonly property bool _nwse: {
            const R = EditorTypes.ResizeSource;
            const h = boundingBox.activeHandle;
            return h === R.NorthWest || h === R.SouthEast || h === R.North || h === R.South;
        }
        z: 0
        visible: boundingBox.isConstrainedResize && boundingBox.activeHandle !== EditorTypes.ResizeSource.None && boundingBox.activeHandle !== EditorTypes.ResizeSource.Floating
        color: boundingBox.strokeColor
        x: _nwse ? 0 : boundingBox.width
        y: 0
        width: Math.sqrt(boundingBox.width * boundingBox.width + boundingBox.height * boundingBox.height)
        height: boundingBox.strokeWidth
        transformOrigin: Item.TopLeft
        rotation: _nwse ? Math.atan2(boundingBox.height, boundingBox.width) * 180 / Math.PI : Math.atan2(boundingBox.height, -boundingBox.width) * 180 / Math.PI
    }
}
