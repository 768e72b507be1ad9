import QtQuick
import com.bramblecove.components

// Places one composition row in the canvas: translated and rotated by its composition transform,
// so that its children are laid out in the annotation's local coordinates. It has no size and
// holds its children itself.
Item {
    id: wrapper

    required property bool visibleOnFrame
    required property string annotationId
    required property var annotation
    required property real annotationOpacity
    required property int annotationLayer
    required property var annotationTransform
    required property bool flipX
    required property bool flipY
    required property CompositionModel compositionModel

    readonly property real rotationAngle: annotationTransform ? Math.atan2(annotationTransform.m12, annotationTransform.m11) * 180 / Math.PI : 0
    readonly property rect annotationBounds: {
        if (!compositionModel || !annotation)
            return Qt.rect(0, 0, 100, 100);
        // The bounds query has no change signal: it is asked again on each change of the
        // geometry (reading the control points would make a list of them, one a stroke's sample).
        void _geometryChanges;
        return compositionModel.getLocalBounds(annotationId);
    }
    property int _geometryChanges: 0
    Connections {
        target: wrapper.annotation ? wrapper.annotation : null
        ignoreUnknownSignals: true
        function onGeometryChanged() {
            ++wrapper._geometryChanges;
        }
    }
    // The parts of the canvas whose annotations are drawn: around the artboard and around what
    // the view shows (either empty: no bound from it; both empty: all of the canvas). A row wholly
    // outside both, or not on the current frame, is not shown and its renderer is not made until
    // it is, unless the user is working with it (`held`), which draws it wherever it lies.
    // [around the artboard, around the view, what must be drawn now], as the canvas gives them.
    property var regions: [Qt.rect(0, 0, 0, 0), Qt.rect(0, 0, 0, 0), []]
    readonly property rect shownRegion: regions[0]
    readonly property rect viewRegion: regions[1]
    // The parts of the canvas that must be drawn now (the artboard, the view and a little around
    // it, the pan layer's part); empty ones bound nothing.
    readonly property var nearRegions: regions[2]
    property bool held: false
    // The bounds of the corners of `r`, each moved by (-fromX, -fromY), turned by `degrees` and
    // moved by (toX, toY).
    function _turnedBounds(r, degrees, fromX, fromY, toX, toY) {
        const a = degrees * Math.PI / 180;
        const c = Math.cos(a);
        const s = Math.sin(a);
        let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
        for (const [px, py] of [[r.x, r.y], [r.x + r.width, r.y], [r.x, r.y + r.height], [r.x + r.width, r.y + r.height]]) {
            const dx = px - fromX;
            const dy = py - fromY;
            const tx = toX + dx * c - dy * s;
            const ty = toY + dx * s + dy * c;
            minX = Math.min(minX, tx);
            maxX = Math.max(maxX, tx);
            minY = Math.min(minY, ty);
            maxY = Math.max(maxY, ty);
        }
        return Qt.rect(minX, minY, maxX - minX, maxY - minY);
    }
    // The local bounds turned about the wrapper's origin and moved with it, corner by corner.
    readonly property rect canvasBounds: _turnedBounds(annotationBounds, rotationAngle, 0, 0, x, y)
    // A rectangle of the canvas in the row's own coordinates: the bounds of its corners moved
    // and turned back (empty stays empty).
    function toLocal(region) {
        if (region.width <= 0 || region.height <= 0)
            return Qt.rect(0, 0, 0, 0);
        return _turnedBounds(region, -rotationAngle, x, y, 0, 0);
    }
    // The parts of the canvas that must be drawn now in the row's own coordinates, for a
    // renderer that makes only what is drawn.
    function localNearRegions() {
        return nearRegions.map(region => toLocal(region));
    }
    function _meets(region) {
        const r = canvasBounds;
        return r.x + r.width >= region.x && r.x <= region.x + region.width && r.y + r.height >= region.y && r.y <= region.y + region.height;
    }
    readonly property bool inShownRegion: {
        const aroundArtboard = shownRegion.width > 0 && shownRegion.height > 0;
        const aroundView = viewRegion.width > 0 && viewRegion.height > 0;
        if (!aroundArtboard && !aroundView)
            return true;
        return (aroundArtboard && _meets(shownRegion)) || (aroundView && _meets(viewRegion));
    }
    readonly property bool shown: visibleOnFrame && (inShownRegion || held)
    readonly property var spec: annotation ? annotation.spec() : null
    readonly property bool hasBoundingBox: !!spec && spec.showBoundingBox
    readonly property bool showSelection: {
        void EditorSession.selection.selectedIds;
        return EditorSession.selection.isSelected(annotationId);
    }
    readonly property bool isHovered: EditorSession.selection.hoveredId === annotationId
    readonly property bool boundingBoxVisible: {
        if (!EditorSession.showSelectionUI || !hasBoundingBox)
            return false;
        const creating = annotationId === EditorSession.drawing.activeCreatingAnnotationId;
        if (creating && spec.continuousDrawing)
            return false;
        const count = EditorSession.selection.selectedIds.length;
        if (showSelection && count === 1)
            return true;
        if (isHovered && count <= 1)
            return true;
        return creating;
    }

    visible: visibleOnFrame
    x: annotationTransform ? annotationTransform.m31 : 0
    y: annotationTransform ? annotationTransform.m32 : 0
    transform: Rotation {
        origin.x: 0
        origin.y: 0
        angle: wrapper.rotationAngle
    }
}
