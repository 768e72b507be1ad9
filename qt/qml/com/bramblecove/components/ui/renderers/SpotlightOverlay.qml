import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The spotlight dimming: collects the cut-outs that spotlight renderers publish, draws them white
// into one mask texture and paints the document's spotlight colour over the artboard wherever
// the mask is empty. Idle, with no texture, while no spotlight is visible.
Item {
    id: root

    required property Document document
    // The artboard in canvas coordinates; the host places the overlay exactly on it.
    required property rect dimensions

    property ListModel maskModel: ListModel {}
    // The rows' ids, the rows as plain values and whether each covers the whole artboard, in the
    // rows' order, kept beside the model: a document of a thousand spotlights looks a row up, and
    // counts the visible ones, a thousand times as it opens and as it closes, and the model's own
    // rows are far slower to read.
    property var _ids: []
    property var _rows: []
    property var _covers: []
    property int _visibleCount: 0
    // Visible rows whose cut-out covers the whole artboard: the mask is then white all over, and
    // one rectangle draws it instead of every shape (each of which the mask draws over its whole
    // texture when it is that large).
    property int _coveringCount: 0
    readonly property bool hasActiveSpotlights: _visibleCount > 0

    visible: hasActiveSpotlights

    function findMaskIndex(annotationId) {
        return _ids.indexOf(annotationId);
    }

    // Whether the cut-out of a row (canvas coordinates) covers every point of the artboard: its
    // four corners, turned into the cut-out's own frame, lie inside its shape, which is convex.
    function _coversArtboard(row) {
        const d = dimensions;
        if (d.width <= 0 || d.height <= 0 || row.boundsWidth <= 0 || row.boundsHeight <= 0)
            return false;
        const a = -row.angle * Math.PI / 180;
        const c = Math.cos(a), s = Math.sin(a);
        const hw = row.boundsWidth / 2, hh = row.boundsHeight / 2;
        for (const [px, py] of [[d.x, d.y], [d.x + d.width, d.y], [d.x, d.y + d.height], [d.x + d.width, d.y + d.height]]) {
            const dx = px - row.boundsX, dy = py - row.boundsY;
            const x = dx * c - dy * s, y = dx * s + dy * c;
            if (row.shape === 1) {
                if (x < 0 || y < 0 || x > row.boundsWidth || y > row.boundsHeight)
                    return false;
            } else if (row.shape === 0) {
                const ex = (x - hw) / hw, ey = (y - hh) / hh;
                if (ex * ex + ey * ey > 1)
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // Puts `row` (or nothing) at `index` in the kept values and their counts.
    function _keep(index, row) {
        const was = _rows[index];
        const covers = !!row && row.maskVisible && _coversArtboard(row);
        _visibleCount += (row && row.maskVisible ? 1 : 0) - (was && was.maskVisible ? 1 : 0);
        _coveringCount += (covers ? 1 : 0) - (_covers[index] ? 1 : 0);
        _rows[index] = row;
        _covers[index] = covers;
    }

    function _sameRow(a, b) {
        return a.boundsX === b.boundsX && a.boundsY === b.boundsY && a.boundsWidth === b.boundsWidth && a.boundsHeight === b.boundsHeight && a.angle === b.angle && a.shape === b.shape && a.maskVisible === b.maskVisible;
    }

    onDimensionsChanged: {
        for (let i = 0; i < _rows.length; ++i)
            _keep(i, _rows[i]);
    }

    Connections {
        target: EditorEvents
        function onSpotlightMaskUpdated(annotationId, bounds, angle, shape, visible) {
            const row = {
                annotationId: annotationId,
                boundsX: bounds.x,
                boundsY: bounds.y,
                boundsWidth: bounds.width,
                boundsHeight: bounds.height,
                angle: angle,
                shape: shape,
                maskVisible: visible
            };
            const index = root.findMaskIndex(annotationId);
            if (index >= 0) {
                if (root._sameRow(root._rows[index], row))
                    return;
                root._keep(index, row);
                root.maskModel.set(index, row);
                return;
            }
            root._ids.push(annotationId);
            root._rows.push(null);
            root._covers.push(false);
            root._keep(root._ids.length - 1, row);
            root.maskModel.append(row);
        }
        function onSpotlightMaskRemoved(annotationId) {
            const index = root.findMaskIndex(annotationId);
            if (index < 0)
                return;
            root._keep(index, null);
            root._ids.splice(index, 1);
            root._rows.splice(index, 1);
            root._covers.splice(index, 1);
            root.maskModel.remove(index);
        }
    }

    // No layer here: the capture below has a fixed size, a layer would add an artboard-sized one.
    Item {
        id: maskContent
        objectName: "spotlightMaskContent"
        anchors.fill: parent

        // The cut-outs one by one, while none of them covers the whole artboard.
        Item {
            anchors.fill: parent
            visible: root._coveringCount === 0

            Repeater {
                model: root.maskModel

                delegate: Item {
                    id: maskDelegate
                    required property real boundsX
                    required property real boundsY
                    required property real boundsWidth
                    required property real boundsHeight
                    required property real angle
                    required property int shape
                    required property bool maskVisible

                    x: boundsX - root.dimensions.x
                    y: boundsY - root.dimensions.y
                    width: boundsWidth
                    height: boundsHeight
                    visible: maskVisible
                    transform: Rotation {
                        origin.x: 0
                        origin.y: 0
                        angle: maskDelegate.angle
                    }

                    Rectangle {
                        anchors.fill: parent
                        visible: maskDelegate.shape === 1
                        color: "white"
                    }

                    Shape {
                        anchors.fill: parent
                        visible: maskDelegate.shape === 0
                        preferredRendererType: Shape.CurveRenderer
                        antialiasing: true
                        smooth: true
                        vendorExtensionsEnabled: true

                        ShapePath {
                            strokeColor: "transparent"
                            strokeWidth: 0
                            fillColor: "white"

                            PathAngleArc {
                                centerX: maskDelegate.boundsWidth / 2
                                centerY: maskDelegate.boundsHeight / 2
                                radiusX: maskDelegate.boundsWidth / 2
                                radiusY: maskDelegate.boundsHeight / 2
                                startAngle: 0
                                sweepAngle: 360
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "spotlightWholeCutOut"
            anchors.fill: parent
            visible: root._coveringCount > 0
            color: "white"
        }
    }

    ShaderEffectSource {
        id: maskSource
        objectName: "spotlightMaskSource"
        anchors.fill: parent
        sourceItem: root.hasActiveSpotlights ? maskContent : null
        live: true
        hideSource: true
        visible: false
        format: ShaderEffectSource.RGBA
        textureSize: Qt.size(2048, 2048)
    }

    ShaderEffect {
        anchors.fill: parent
        property var mask: maskSource
        property color color: root.document ? root.document.spotlightColor : Qt.rgba(0, 0, 0, 0.7)
        vertexShader: "qrc:/shaders/ui/shaders/spotlightmask.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/spotlightmask.frag.qsb"
    }
}
