import QtQuick
import com.bramblecove.components

// A card of the folder in its slot for the folder's state: tucked into the folder, slid out
// on hover, or fanned up the screen, moving between them with a little overshoot. Its action
// bar shows while the card is hovered, or while its share panel is up; a drag goes to the
// folder's actions.
PreviewFolderCard {
    id: card

    required property int index
    required property string path
    required property int frameCount
    required property string loadError

    property PreviewFolderLayout layout: PreviewFolderLayout {}
    property PreviewFolderActions actions
    property string folderState: "condensed"
    property string lastFolderState: "condensed"
    property bool animate: false
    property bool fanMotion: false
    property bool revealed: false

    readonly property bool _unfolding: folderState === "condensed" && lastFolderState !== "expanded"
    readonly property real baseY: layout.cardBaseY
    readonly property real condensedX: layout.chromeBaseX + layout.cardRelX(layout.condensedCardRelX)
    readonly property real rolloverX: layout.chromeBaseX + layout.cardRelX(layout.rolloverCardRelX)
    readonly property real expandedX: layout.chromeBaseX + layout.cardRelX(layout.expandedCardRelX(index))
    readonly property real expandedY: baseY - index * layout.expandedYStep

    width: layout.cardWidth
    height: layout.cardHeight
    capturePath: path
    captureIndex: index
    cardIndex: index
    captureFrameCount: frameCount
    captureError: loadError
    hoverUiActive: folderState === "rollover" || folderState === "expanded"
    visible: index < layout.expandedCardCount
    loadEnabled: index < layout.expandedCardCount
    z: 100 - index
    transformOrigin: Item.Center

    x: folderState === "expanded" ? expandedX : folderState === "condensed" ? condensedX : rolloverX
    y: folderState === "expanded" ? expandedY : baseY
    rotation: folderState === "expanded" ? (layout.mirrored ? -1 : 1) * index * layout.expandedRotationStep : (index === 0 ? 0 : Math.sin(index * 543.21 + 7.13) * 11)
    opacity: folderState === "incoming" ? (index === 0 && revealed ? 1 : 0) : 1

    Behavior on x {
        enabled: card.animate
        NumberAnimation {
            duration: 260
            easing.type: card._unfolding ? Easing.InBack : card.fanMotion ? Easing.OutBack : Easing.OutCubic
            easing.overshoot: card._unfolding ? 1.7 : 1.0
        }
    }
    Behavior on y {
        enabled: card.animate
        NumberAnimation {
            duration: 260
            easing.type: card.fanMotion ? Easing.OutBack : Easing.OutCubic
            easing.overshoot: 1.0
        }
    }
    Behavior on rotation {
        enabled: card.animate
        NumberAnimation {
            duration: 240
            easing.type: card.fanMotion ? Easing.OutBack : Easing.OutCubic
            easing.overshoot: 1.0
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: 180
            easing.type: Easing.OutQuad
        }
    }

    // Shown over the hovered card, and over the card whose share picker is open.
    readonly property bool _barShown: (isHovered || (actions && actions.sharing && actions.sharingCardIndex === index)) && (folderState === "rollover" || folderState === "expanded")

    PreviewFolderActionBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.s(7)
        visible: card._barShown
        opacity: visible ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 120
            }
        }
        captureError: card.captureError
        previewAvailable: !card.previewUnavailable
        globalCursor: card.globalCursor
        hasGlobalCursor: card.hasGlobalCursor
        windowOriginX: card.windowOriginX
        windowOriginY: card.windowOriginY
        mapRoot: card.mapRoot

        onEditRequested: card.actions.openCapture(card.capturePath)
        onCopyRequested: card.actions.copy(card.capturePath)
        onSaveRequested: card.actions.saveAs(card.capturePath)
        onShareRequested: pos => card.actions.share(card.index, card.capturePath, pos)
        onDeleteRequested: card.actions.deleteCapture(card.capturePath)
        onRevealRequested: card.actions.reveal(card.captureIndex)
    }
    onDragStarted: if (card.actions)
        card.actions.dragOut(card)
}
