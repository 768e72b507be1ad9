import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// Thin accent outlines of the spotlights, drawn only where a spotlight reaches beyond the
// exportable rectangle, so the accent colour can never reach an exported image. The outlines are
// vector paths cut by four fixed clip strips that together cover everything outside that
// rectangle within the reach of the visible outlines.
Item {
    id: root

    required property rect exportableBounds

    property ListModel outlineModel: ListModel {}
    // The entries as plain values, in the list's order, kept beside the model: a document of a
    // thousand spotlights looks an entry up, and bounds the visible ones, a thousand times as it
    // opens and as it closes, and the model's own entries are far slower to read. The guide
    // bounds are worked out again once for all the changes of one pass of the event loop.
    property var _ids: []
    property var _entries: []
    property int _visibleCount: 0
    property int _revision: 0

    readonly property bool hasActiveOutlines: _visibleCount > 0

    // The area the visible outlines can touch, grown by 2 for the stroke and its soft edge.
    readonly property rect guideBounds: {
        _revision;
        let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
        let any = false;
        for (const e of _entries) {
            if (!e.outlineVisible)
                continue;
            any = true;
            const theta = e.angle * Math.PI / 180;
            const c = Math.cos(theta), s = Math.sin(theta);
            const wx = e.boundsWidth * c, wy = e.boundsWidth * s;
            const hx = -e.boundsHeight * s, hy = e.boundsHeight * c;
            left = Math.min(left, e.boundsX + Math.min(0, wx) + Math.min(0, hx));
            top = Math.min(top, e.boundsY + Math.min(0, wy) + Math.min(0, hy));
            right = Math.max(right, e.boundsX + Math.max(0, wx) + Math.max(0, hx));
            bottom = Math.max(bottom, e.boundsY + Math.max(0, wy) + Math.max(0, hy));
        }
        if (!any)
            return Qt.rect(0, 0, 0, 0);
        return Qt.rect(left - 2, top - 2, right - left + 4, bottom - top + 4);
    }

    property bool _alive: true
    Component.onDestruction: _alive = false

    function _boundsChanged() {
        if (_alive)
            ++_revision;
    }

    // Top, bottom, left and right strips: disjoint, together the guide bounds minus the exportable
    // rectangle, so no part of an outline is drawn twice.
    readonly property var outsideRegions: {
        const b = guideBounds;
        const e = exportableBounds;
        const maxX = b.x + b.width;
        const maxY = b.y + b.height;
        const left = Math.max(b.x, Math.min(maxX, e.x));
        const top = Math.max(b.y, Math.min(maxY, e.y));
        const right = Math.max(b.x, Math.min(maxX, e.x + e.width));
        const bottom = Math.max(b.y, Math.min(maxY, e.y + e.height));
        const none = Qt.rect(0, 0, 0, 0);
        if (right <= left || bottom <= top)
            return [b, none, none, none];
        return [Qt.rect(b.x, b.y, b.width, top - b.y), Qt.rect(b.x, bottom, b.width, maxY - bottom), Qt.rect(b.x, top, left - b.x, bottom - top), Qt.rect(right, top, maxX - right, bottom - top)];
    }

    visible: hasActiveOutlines

    function findOutlineIndex(annotationId) {
        return _ids.indexOf(annotationId);
    }

    Connections {
        target: EditorEvents
        function onSpotlightMaskUpdated(annotationId, bounds, angle, shape, visible) {
            const entry = {
                annotationId: annotationId,
                boundsX: bounds.x,
                boundsY: bounds.y,
                boundsWidth: bounds.width,
                boundsHeight: bounds.height,
                angle: angle,
                shape: shape,
                outlineVisible: visible
            };
            const index = root.findOutlineIndex(annotationId);
            if (index >= 0) {
                const was = root._entries[index];
                if (was.boundsX === entry.boundsX && was.boundsY === entry.boundsY && was.boundsWidth === entry.boundsWidth && was.boundsHeight === entry.boundsHeight && was.angle === entry.angle && was.shape === entry.shape && was.outlineVisible === entry.outlineVisible)
                    return;
                root._visibleCount += (visible ? 1 : 0) - (was.outlineVisible ? 1 : 0);
                root._entries[index] = entry;
                root.outlineModel.set(index, entry);
            } else {
                root._ids.push(annotationId);
                root._entries.push(entry);
                root._visibleCount += visible ? 1 : 0;
                root.outlineModel.append(entry);
            }
            Qt.callLater(root._boundsChanged);
        }
        function onSpotlightMaskRemoved(annotationId) {
            const index = root.findOutlineIndex(annotationId);
            if (index < 0)
                return;
            root._visibleCount -= root._entries[index].outlineVisible ? 1 : 0;
            root._ids.splice(index, 1);
            root._entries.splice(index, 1);
            root.outlineModel.remove(index);
            Qt.callLater(root._boundsChanged);
        }
    }

    Component {
        id: outlinesComponent

        Item {
            Repeater {
                model: root.outlineModel

                delegate: Item {
                    id: outline
                    required property real boundsX
                    required property real boundsY
                    required property real boundsWidth
                    required property real boundsHeight
                    required property real angle
                    required property int shape
                    required property bool outlineVisible

                    x: boundsX
                    y: boundsY
                    width: boundsWidth
                    height: boundsHeight
                    visible: outlineVisible
                    transform: Rotation {
                        origin.x: 0
                        origin.y: 0
                        angle: outline.angle
                    }

                    Shape {
                        anchors.fill: parent
                        visible: outline.shape === 1
                        opacity: 0.5
                        preferredRendererType: Shape.CurveRenderer
                        antialiasing: true

                        ShapePath {
                            strokeColor: Theme.colors.accent
                            strokeWidth: 2
                            fillColor: "transparent"
                            startX: 0
                            startY: 0
                            PathLine {
                                x: outline.width
                                y: 0
                            }
                            PathLine {
                                x: outline.width
                                y: outline.height
                            }
                            PathLine {
                                x: 0
                                y: outline.height
                            }
                            PathLine {
                                x: 0
                                y: 0
                            }
                        }
                    }

                    Shape {
                        anchors.fill: parent
                        visible: outline.shape === 0
                        opacity: 0.5
                        preferredRendererType: Shape.CurveRenderer
                        antialiasing: true

                        ShapePath {
                            strokeColor: Theme.colors.accent
                            strokeWidth: 2
                            fillColor: "transparent"
                            PathAngleArc {
                                centerX: outline.width / 2
                                centerY: outline.height / 2
                                radiusX: outline.width / 2
                                radiusY: outline.height / 2
                                startAngle: 0
                                sweepAngle: 360
                            }
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: 4

        delegate: Item {
            id: region
            required property int index
            readonly property rect area: root.outsideRegions[index]

            x: area.x
            y: area.y
            width: area.width
            height: area.height
            clip: true
            visible: area.width > 0 && area.height > 0

            Loader {
                // Keeps canvas coordinates inside the clip.
                x: -region.x
                y: -region.y
                width: root.width
                height: root.height
                active: region.visible
                sourceComponent: outlinesComponent
            }
        }
    }
}
