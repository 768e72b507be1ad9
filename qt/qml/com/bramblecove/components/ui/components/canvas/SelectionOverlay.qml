import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The control points of one annotation and the path through its anchor points, in the
// annotation's local coordinates. Feedback only: finding and dragging a point is the canvas's.
Item {
    id: overlay

    property var controlPoints: []
    property rect bounds: Qt.rect(0, 0, 0, 0)
    property real visualMargin: 0
    property bool showControlPointPath: true
    property color selectionColor: Theme.colors.accentActive
    property real controlPointSize: 8 / EditorSession.viewport.zoom
    property real pathStrokeWidth: Math.max(0.1, 1 / EditorSession.viewport.zoom)
    readonly property var anchorPoints: _pointsOfType(EditorTypes.ControlPointType.Anchor)
    readonly property var curvePoints: _pointsOfType(EditorTypes.ControlPointType.Curve)
    property string _pathElementKind: ""

    opacity: visible ? 1 : 0
    Behavior on opacity {
        enabled: overlay.visible
        NumberAnimation {
            duration: 150
            easing.type: Easing.OutQuad
        }
    }

    function _pointsOfType(type) {
        const points = controlPoints;
        if (!points || points.length === undefined)
            return [];
        const result = [];
        for (let i = 0; i < points.length; ++i) {
            if (points[i].type === type)
                result.push(points[i]);
        }
        return result;
    }

    function _mapped(p) {
        return Qt.point(p.x - bounds.x + visualMargin, p.y - bounds.y + visualMargin);
    }

    function updatePathElements() {
        if (!showControlPointPath || !shapePath || anchorPoints.length < 2)
            return;
        const anchors = anchorPoints.map(cp => _mapped(cp.position));
        const n = anchors.length;
        const kind = n === 2 ? (curvePoints.length > 0 ? "quad" : "line") : "cubic";
        const count = n === 2 ? 1 : n - 1;
        if (kind !== _pathElementKind || count !== shapePath.pathElements.length) {
            const old = [];
            for (let i = 0; i < shapePath.pathElements.length; ++i)
                old.push(shapePath.pathElements[i]);
            shapePath.pathElements = [];
            for (let i = 0; i < old.length; ++i)
                old[i].destroy();
            const template = kind === "quad" ? pathQuadComponent : kind === "line" ? pathLineComponent : pathCubicComponent;
            const created = [];
            for (let i = 0; i < count; ++i)
                created.push(template.createObject(shapePath));
            shapePath.pathElements = created;
            _pathElementKind = kind;
        }
        const elements = shapePath.pathElements;
        if (n === 2) {
            const e = anchors[1];
            elements[0].x = e.x;
            elements[0].y = e.y;
            if (kind === "quad") {
                const s = anchors[0];
                const b = _mapped(curvePoints[0].position);
                elements[0].controlX = 2 * b.x - (s.x + e.x) / 2;
                elements[0].controlY = 2 * b.y - (s.y + e.y) / 2;
            }
            return;
        }
        for (let i = 0; i < n - 1; ++i) {
            const p0 = anchors[Math.max(0, i - 1)];
            const p1 = anchors[i];
            const p2 = anchors[i + 1];
            const p3 = anchors[Math.min(n - 1, i + 2)];
            const el = elements[i];
            el.x = p2.x;
            el.y = p2.y;
            el.control1X = p1.x + (p2.x - p0.x) / 6;
            el.control1Y = p1.y + (p2.y - p0.y) / 6;
            el.control2X = p2.x - (p3.x - p1.x) / 6;
            el.control2Y = p2.y - (p3.y - p1.y) / 6;
        }
    }

    onAnchorPointsChanged: updatePathElements()
    onCurvePointsChanged: updatePathElements()
    onBoundsChanged: updatePathElements()
    Component.onCompleted: updatePathElements()

    Component {
        id: pathQuadComponent
        PathQuad {}
    }
    Component {
        id: pathLineComponent
        PathLine {}
    }
    Component {
        id: pathCubicComponent
        PathCubic {}
    }

    Shape {
        id: pathShape
        anchors.fill: parent
        visible: overlay.showControlPointPath && overlay.anchorPoints.length >= 2
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true
        vendorExtensionsEnabled: true

        ShapePath {
            id: shapePath
            strokeColor: overlay.selectionColor
            strokeWidth: overlay.pathStrokeWidth
            fillColor: "transparent"
            strokeStyle: ShapePath.SolidLine
            startX: overlay.anchorPoints.length > 0 ? overlay._mapped(overlay.anchorPoints[0].position).x : 0
            startY: overlay.anchorPoints.length > 0 ? overlay._mapped(overlay.anchorPoints[0].position).y : 0
        }
    }

    Repeater {
        model: overlay.visible && overlay.controlPoints ? overlay.controlPoints.length : 0
        ControlPoint {
            required property int index
            readonly property var cpData: overlay.controlPoints && index < overlay.controlPoints.length ? overlay.controlPoints[index] : null
            visible: cpData ? cpData.visible : true
            type: cpData ? cpData.type : EditorTypes.ControlPointType.Anchor
            handleColor: overlay.selectionColor
            handleSize: overlay.controlPointSize
            x: cpData ? cpData.position.x - overlay.bounds.x + overlay.visualMargin - handleSize / 2 : 0
            y: cpData ? cpData.position.y - overlay.bounds.y + overlay.visualMargin - handleSize / 2 : 0
        }
    }
}
