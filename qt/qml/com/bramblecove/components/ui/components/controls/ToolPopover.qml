import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import com.bramblecove.components

// The themed popover: a bordered panel with a small tail that points at the item that opened
// it, placed above (or below) that anchor. Constrained to the window it flips to the opposite
// side when that has more room and slides along the edges, the tail still pointing at the
// anchor's centre.
Popup {
    id: root

    enum Placement {
        Above = 0,
        Below = 1
    }

    default property alias content: contentLayout.data
    property color backgroundColor: Theme.colors.background
    property Item anchorItem: null
    property real anchorGap: Theme.s(6)
    property int placement: ToolPopover.Placement.Above
    property bool constrainToWindow: false
    readonly property real windowMargin: Theme.spacing.sm
    readonly property int effectivePlacement: {
        if (!constrainToWindow || !parent)
            return placement;
        const roomAbove = _anchorY - anchorGap - windowMargin;
        const roomBelow = parent.height - _anchorY - _anchorH - anchorGap - windowMargin;
        if (placement === ToolPopover.Placement.Below && height > roomBelow && roomAbove > roomBelow)
            return ToolPopover.Placement.Above;
        if (placement === ToolPopover.Placement.Above && height > roomAbove && roomBelow > roomAbove)
            return ToolPopover.Placement.Below;
        return placement;
    }

    // The anchor's top-centre point and height in the parent's coordinates, as last measured.
    property real _anchorX: 0
    property real _anchorY: 0
    property real _anchorH: 0
    readonly property bool _below: effectivePlacement === ToolPopover.Placement.Below

    function updateAnchor() {
        if (!anchorItem || !parent || !anchorItem.Window.window)
            return;
        const point = anchorItem.mapToItem(parent, anchorItem.width / 2, 0);
        _anchorX = point.x;
        _anchorY = point.y;
        _anchorH = anchorItem.height;
    }

    function _clamp(value, extent, size) {
        return Math.max(windowMargin, Math.min(value, extent - size - windowMargin));
    }

    parent: Overlay.overlay
    padding: Theme.spacing.sm
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    modal: false
    clip: false
    enter: null
    exit: null

    x: {
        const ideal = anchorItem ? _anchorX - width / 2 : 0;
        return constrainToWindow && parent ? _clamp(ideal, parent.width, width) : ideal;
    }
    y: {
        let value = 0;
        if (anchorItem)
            value = _below ? _anchorY + _anchorH + anchorGap : _anchorY - height - anchorGap;
        return constrainToWindow && parent ? _clamp(value, parent.height, height) : value;
    }

    onAboutToShow: updateAnchor()
    onAnchorItemChanged: updateAnchor()
    Component.onCompleted: updateAnchor()

    Connections {
        target: root.opened && root.anchorItem ? root.anchorItem.Window.window : null
        function onWidthChanged() {
            root.updateAnchor();
        }
        function onHeightChanged() {
            root.updateAnchor();
        }
    }

    Connections {
        target: root.opened ? Theme : null
        function onUiScaleChanged() {
            root.updateAnchor();
        }
    }

    contentItem: Item {
        id: contentLayout
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }

    background: Rectangle {
        id: panel
        color: root.backgroundColor
        radius: Theme.radius.xs
        border.width: 1
        border.color: Theme.colors.border

        Item {
            id: tail
            objectName: "tail"
            width: Theme.s(12)
            height: Theme.s(6)
            x: root.constrainToWindow ? Math.max(Theme.spacing.sm, Math.min(root._anchorX - root.x - width / 2, panel.width - width - Theme.spacing.sm)) : (panel.width - width) / 2
            y: root._below ? 1 - height : panel.height - 1
            rotation: root._below ? 180 : 0

            Shape {
                id: tailFill
                anchors.fill: parent
                preferredRendererType: Shape.CurveRenderer
                antialiasing: true

                ShapePath {
                    fillColor: root.backgroundColor
                    strokeColor: "transparent"
                    strokeWidth: 0
                    startX: 0
                    startY: 0
                    PathLine {
                        x: tail.width / 2
                        y: tail.height
                    }
                    PathLine {
                        x: tail.width
                        y: 0
                    }
                    PathLine {
                        x: 0
                        y: 0
                    }
                }
            }

            Shape {
                id: tailBorder
                anchors.fill: parent
                preferredRendererType: Shape.CurveRenderer
                antialiasing: true

                ShapePath {
                    fillColor: "transparent"
                    strokeColor: Theme.colors.border
                    strokeWidth: 1
                    capStyle: ShapePath.RoundCap
                    startX: 0
                    startY: 0
                    PathLine {
                        x: tail.width / 2
                        y: tail.height
                    }
                }

                ShapePath {
                    fillColor: "transparent"
                    strokeColor: Theme.colors.border
                    strokeWidth: 1
                    capStyle: ShapePath.RoundCap
                    startX: tail.width
                    startY: 0
                    PathLine {
                        x: tail.width / 2
                        y: tail.height
                    }
                }
            }
        }
    }
}
