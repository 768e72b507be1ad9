import QtQuick
import com.bramblecove.components

// Where the folder and its cards stand on one screen: the folder graphic in a bottom corner,
// the cards tucked into it, slid out on hover and fanned up the screen, as many as fit below
// its top edge. Everything is in the window's coordinates, mirrored for the right-hand corner.
QtObject {
    id: layout

    property real screenWidth: 0
    property real screenHeight: 0
    property bool mirrored: false

    function round(v) {
        return Math.floor(v + 0.5);
    }
    readonly property int marginFromEdge: Theme.s(17)
    readonly property int folderWidth: Theme.s(136)
    readonly property int folderHeight: Theme.s(197)
    readonly property int cardHeight: round(folderHeight * 0.72)
    readonly property int cardWidth: round(cardHeight * 4 / 3)
    readonly property real folderBodyLeftFrac: 12 / 149
    readonly property real folderBodyRightFrac: 124 / 149
    readonly property real folderBodyBottomFrac: 191 / 216
    readonly property int rolloverTuckPx: Theme.s(8)
    readonly property int expandedYStep: cardHeight + Theme.s(3)
    readonly property int expandedXLinear: 0
    readonly property real expandedXQuadratic: Theme.s(3)
    readonly property real expandedRotationStep: 2.5
    readonly property int expandedCardCount: _computeExpandedCardCount()
    readonly property int expandedMaxXOffset: (expandedCardCount - 1) * expandedXLinear + (expandedCardCount - 1) * (expandedCardCount - 1) * expandedXQuadratic
    readonly property int fanLift: (expandedCardCount - 1) * expandedYStep + round(cardHeight / 2)
    readonly property int condensedCardRelX: round(folderBodyLeftFrac * folderWidth) + Theme.s(17)
    readonly property int rolloverCardRelX: round(folderBodyRightFrac * folderWidth) - rolloverTuckPx
    readonly property real chromeBaseX: mirrored ? screenWidth - folderWidth - marginFromEdge : marginFromEdge
    readonly property real chromeBaseY: screenHeight - folderHeight - marginFromEdge
    readonly property real bodyTop: chromeBaseY
    readonly property real bodyBottom: chromeBaseY + round(folderBodyBottomFrac * folderHeight)
    readonly property real cardBaseY: (bodyTop + bodyBottom) / 2 - cardHeight / 2

    function expandedCardRelX(index) {
        return rolloverCardRelX + index * expandedXLinear + index * index * expandedXQuadratic;
    }
    function cardRelX(leftLayoutRelX) {
        return mirrored ? folderWidth - leftLayoutRelX - cardWidth : leftLayoutRelX;
    }
    function mirrorSpan(left, right) {
        return mirrored ? [folderWidth - right, folderWidth - left] : [left, right];
    }

    function _computeExpandedCardCount() {
        if (screenHeight <= 0 || expandedYStep <= 0 || cardHeight <= 0)
            return 1;
        const limit = Theme.s(10);
        let count = 1;
        while (count < 50) {
            const angle = count * expandedRotationStep * Math.PI / 180;
            const boxHeight = cardHeight * Math.abs(Math.cos(angle)) + cardWidth * Math.abs(Math.sin(angle));
            const top = cardBaseY - count * expandedYStep;
            const rotatedTop = top + cardHeight / 2 - boxHeight / 2;
            if (rotatedTop < limit)
                break;
            count += 1;
        }
        return count;
    }

    // The folder graphic's position in global coordinates.
    function graphicGlobalOrigin(screen) {
        const sx = screen.virtualX !== undefined ? screen.virtualX : 0;
        const sy = screen.virtualY !== undefined ? screen.virtualY : 0;
        return Qt.point(mirrored ? sx + screen.width - folderWidth - marginFromEdge : sx + marginFromEdge, sy + screen.height - folderHeight - marginFromEdge);
    }
}
