import QtQuick
import com.bramblecove.components

// One saved capture in the preview folder: its stored thumbnail (or a notice when the document
// or the thumbnail cannot be read), a frame-count badge on hover, and the gestures: a click and
// a double-click are reported, and a drag carries the capture out as an image file, drawn anew
// at full resolution, while the card is still held.
// Hover is worked out from the global cursor, never from hover events: the folder's window
// lets the mouse through most of the time, and hover handlers would then stick.
Item {
    id: card

    property string capturePath: ""
    property int captureIndex: -1
    property int captureFrameCount: 0
    property string captureError: ""
    readonly property bool previewUnavailable: captureError !== "" || thumb.status === Image.Error
    property bool hoverUiActive: false
    property bool loadEnabled: true
    property point globalCursor: Qt.point(0, 0)
    property bool hasGlobalCursor: false
    property real windowOriginX: 0
    property real windowOriginY: 0
    property Item mapRoot: null
    property int hoveredIndex: -1
    property int cardIndex: -1

    // The cursor inside this card's own (rotated) outline, edges included.
    readonly property bool _cursorInside: {
        if (!hasGlobalCursor || !mapRoot)
            return false;
        // Re-evaluated when the card moves or turns.
        void x;
        void y;
        void rotation;
        void width;
        void height;
        const p = mapRoot.mapToItem(card, globalCursor.x - windowOriginX, globalCursor.y - windowOriginY);
        return p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height;
    }
    readonly property bool isHovered: _cursorInside && cardIndex === hoveredIndex

    signal clicked
    signal doubleClicked

    implicitWidth: Theme.s(153)
    implicitHeight: Theme.s(102)

    function _thumbnailSource() {
        if (!loadEnabled || capturePath === "")
            return "";
        return "image://capturehistory/" + encodeURIComponent(capturePath) + "?gen=" + CaptureHistoryModel.scanGeneration;
    }

    Rectangle {
        id: shadow
        anchors.fill: parent
        anchors.topMargin: Theme.s(2)
        radius: Theme.radius.sm
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    Rectangle {
        id: cardBody
        anchors.fill: parent
        radius: Theme.radius.sm
        color: Theme.colors.surface
        border.width: 1
        border.color: Qt.rgba(0.55, 0.55, 0.55, 0.6)

        Image {
            id: thumb
            objectName: "previewFolderCardThumbnail"
            anchors.fill: parent
            anchors.margins: Theme.s(2)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
            readonly property real _dpr: card.Window.window && card.Window.window.screen ? card.Window.window.screen.devicePixelRatio : 1
            sourceSize: Qt.size(Math.max(1, width * _dpr), Math.max(1, height * _dpr))
            source: card._thumbnailSource()
            visible: status === Image.Ready && card.captureError === ""
        }

        Column {
            id: unavailableNotice
            objectName: "previewFolderCardNotice"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -Theme.s(16)
            width: parent.width - Theme.s(12)
            spacing: Theme.spacing.xs
            visible: card.loadEnabled && card.previewUnavailable
            Accessible.role: Accessible.StaticText
            Accessible.name: card.captureError !== "" ? card.captureError : qsTr("Preview unavailable")

            ThemedIconLoader {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.s(28)
                height: Theme.s(28)
                source: "qrc:/qt/qml/com/bramblecove/components/icons/image_broken.qml"
                iconColor: Theme.colors.warningText
            }

            Text {
                width: parent.width
                text: card.captureError !== "" ? qsTr("Capture unavailable") : qsTr("Preview unavailable")
                textFormat: Text.PlainText
                font: Theme.typography.labelSmall
                color: Theme.colors.foregroundMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }

        Rectangle {
            id: frameBadge
            objectName: "previewFolderCardFrameBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.s(6)
            height: Theme.s(18)
            width: badgeRow.width + Theme.s(6) * 2
            radius: Theme.radius.xs
            color: Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, 0.78)
            visible: card.captureFrameCount > 1 && card.captureError === "" && thumb.status === Image.Ready && card.isHovered && card.hoverUiActive
            opacity: visible ? 1 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: 120
                }
            }

            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: Theme.s(4)

                ThemedIconLoader {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.s(11)
                    height: Theme.s(11)
                    source: "qrc:/qt/qml/com/bramblecove/components/icons/media_frames.qml"
                    iconColor: Theme.colors.foreground
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(card.captureFrameCount)
                    textFormat: Text.PlainText
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foreground
                }
            }
        }
    }

    MouseArea {
        id: gesture
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true

        property real pressX: 0
        property real pressY: 0
        property bool dragArmed: false
        property bool dragOccurred: false
        property bool doubleClickPending: false
        readonly property int dragThreshold: 6
        property bool renderAwaited: false

        onPressed: mouse => {
            pressX = mouse.x;
            pressY = mouse.y;
            dragArmed = true;
            dragOccurred = false;
        }
        onPositionChanged: mouse => {
            if (!dragArmed)
                return;
            if (Math.abs(mouse.x - pressX) < dragThreshold && Math.abs(mouse.y - pressY) < dragThreshold)
                return;
            dragArmed = false;
            dragOccurred = true;
            if (card.previewUnavailable || card.captureIndex < 0)
                return;
            // The capture drawn anew at full resolution goes out, once it is drawn.
            renderAwaited = true;
            ExportManager.renderDocumentToTempAsync(card.capturePath, {
                action: "drag"
            });
        }
        onReleased: mouse => {
            dragArmed = false;
            const open = doubleClickPending && contains(Qt.point(mouse.x, mouse.y)) && !dragOccurred;
            doubleClickPending = false;
            if (open)
                Qt.callLater(card.doubleClicked);
        }
        onCanceled: {
            dragArmed = false;
            doubleClickPending = false;
        }
        onClicked: {
            if (!dragOccurred)
                card.clicked();
        }
        onDoubleClicked: doubleClickPending = !dragOccurred
    }

    Connections {
        target: ExportManager
        enabled: gesture.renderAwaited
        function onDocumentRendered(context, tempPath) {
            if (context.action !== "drag")
                return;
            gesture.renderAwaited = false;
            // A card let go before its capture was drawn is no longer dragged.
            if (!tempPath || !gesture.pressed)
                return;
            const segmentation = {};
            segmentation[AnalyticsEvents.keySource] = AnalyticsEvents.valSourcePreviewFolder;
            AnalyticsService.recordEvent(AnalyticsEvents.dragExported, segmentation);
            // The folder's window never takes the focus: the drag starts from it by name.
            ExportManager.dragImageFile(tempPath, card.Window.window);
        }
    }
}
