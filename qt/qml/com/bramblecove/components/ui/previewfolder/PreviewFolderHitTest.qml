import QtQuick
import com.bramblecove.components

// Which part of the folder the global cursor is over. The window lets mouse events through
// everywhere but over what it shows, so hover cannot come from the window's own events: it is
// worked out here from the cursor the global mouse monitor reports.
QtObject {
    id: hitTest

    property PreviewFolderLayout layout: PreviewFolderLayout {}
    property var screen: null
    property string folderState: "condensed"
    property point cursor: Qt.point(0, 0)
    property bool hasCursor: false
    property bool disabled: false
    // While a share panel or the delete confirmation is up, the folder holds its hover.
    property bool held: false

    // The cards, for the one under the cursor; `mapRoot` is the item they are laid out in,
    // at `windowOrigin` on the desktop.
    property Repeater cards
    property Item mapRoot
    property point windowOrigin: Qt.point(0, 0)

    function inside(p, r) {
        return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
    }

    // What the areas are without a screen; made once, as the Qt object is gone when the
    // bindings below run a last time while the engine is torn down at quit.
    readonly property rect _noHoverRect: Qt.rect(-1, -1, 0, 0)
    readonly property rect _noUiHitRect: Qt.rect(-9999, -9999, 0, 0)

    // Where hovering slides the cards out: the folder and its cards at rest.
    readonly property rect hoverRect: {
        if (!screen)
            return _noHoverRect;
        const g = layout.graphicGlobalOrigin(screen);
        const span = layout.mirrorSpan(0, Math.max(layout.condensedCardRelX, layout.rolloverCardRelX) + layout.cardWidth);
        return Qt.rect(g.x + span[0], g.y - layout.cardHeight / 2, span[1] - span[0], layout.folderHeight + layout.cardHeight / 2);
    }

    // Where the window takes the mouse: what it shows in the current state.
    readonly property rect uiHitRect: {
        if (!screen || folderState === "incoming")
            return _noUiHitRect;
        const g = layout.graphicGlobalOrigin(screen);
        let right;
        if (folderState === "expanded")
            right = layout.rolloverCardRelX + layout.cardWidth + layout.expandedMaxXOffset;
        else if (folderState === "rollover")
            right = layout.rolloverCardRelX + layout.cardWidth;
        else
            right = layout.condensedCardRelX + layout.cardWidth;
        const topMargin = folderState === "expanded" ? layout.fanLift + layout.cardHeight / 2 : Theme.s(20);
        const span = layout.mirrorSpan(-Theme.s(9), right + Theme.s(9));
        return Qt.rect(g.x + span[0], g.y - topMargin, span[1] - span[0], layout.folderHeight + topMargin);
    }

    readonly property bool hovered: {
        if (disabled)
            return false;
        if (held)
            return true;
        if (!hasCursor)
            return false;
        return inside(cursor, hoverRect);
    }

    // The topmost card under the cursor, or -1.
    readonly property int topHoveredCardIndex: {
        if (disabled || !hasCursor || !cards)
            return -1;
        const px = cursor.x - windowOrigin.x;
        const py = cursor.y - windowOrigin.y;
        const n = Math.min(cards.count, layout.expandedCardCount);
        for (let i = 0; i < n; ++i) {
            const card = cards.itemAt(i);
            if (!card)
                continue;
            void card.x;
            void card.y;
            void card.rotation;
            // Through the card's rotation: a point in a turned card's bounding box but outside
            // the card is not on it.
            const p = mapRoot.mapToItem(card, px, py);
            if (p.x >= 0 && p.x <= card.width && p.y >= 0 && p.y <= card.height)
                return i;
        }
        return -1;
    }
}
