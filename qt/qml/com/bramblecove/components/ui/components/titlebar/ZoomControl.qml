import QtQuick
import com.bramblecove.components

// The title strip's zoom controls: zoom out, a zoom slider, zoom in, the zoom as a percentage
// (a click goes back to 100 %) and the pixel size of what is being edited. The percentage
// counts screen pixels: 100 % shows the capture at the size it had on its screen. The control
// changes nothing itself: it asks on the event bus and follows the session's viewport.
Row {
    id: root

    property var captureModel: null
    property var windowAgent: null

    readonly property real dpr: captureModel ? captureModel.captureScaleFactor() : 1.0
    readonly property real screenPixelZoom: 1.0 / dpr
    readonly property real displayZoomPercent: Math.round(EditorSession.viewport.zoom * dpr * 100)

    spacing: 8

    TitleBarButton {
        id: zoomOutButton
        objectName: "zoomOutButton"
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        iconText: "\u2212"
        enabled: root.displayZoomPercent > EditorSession.viewport.minDisplayPercent * 100
        onClicked: EditorEvents.zoomOutRequested()
    }

    TitleBarSlider {
        id: zoomSlider
        objectName: "zoomSlider"
        anchors.verticalCenter: parent.verticalCenter
        width: 80
        height: 24
        from: EditorSession.viewport.minZoom
        to: EditorSession.viewport.maxZoom
        value: EditorSession.viewport.zoom
        live: true
        // Only a drag or a press on the track asks for a zoom; the value following the zoom
        // through its binding sends nothing.
        onValueChanged: {
            if (pressed)
                EditorEvents.setZoomToLevelRequested(value);
        }
    }

    TitleBarButton {
        id: zoomInButton
        objectName: "zoomInButton"
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        iconText: "+"
        enabled: root.displayZoomPercent < EditorSession.viewport.maxDisplayPercent * 100
        onClicked: EditorEvents.zoomInRequested()
    }

    TitleBarButton {
        id: zoomPercentButton
        objectName: "zoomPercentButton"
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.s(32)
        height: 14
        isTiny: true
        iconText: root.displayZoomPercent + "%"
        onClicked: EditorEvents.setZoomToLevelRequested(root.screenPixelZoom)
    }

    Text {
        objectName: "zoomSizeLabel"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(implicitWidth, Theme.s(80))
        // The artboard's size with a background (what is exported), else the selection's.
        text: {
            const doc = EditorSession.currentDocument;
            if (doc && doc.backgroundEnabled === true) {
                const a = doc.artboardRect;
                if (a && a.width > 0 && a.height > 0)
                    return qsTr("%1 × %2 px").arg(Math.round(a.width)).arg(Math.round(a.height));
            }
            if (root.captureModel) {
                const mask = root.captureModel.nativeSelectionMask;
                return qsTr("%1 × %2 px").arg(Math.round(mask.width)).arg(Math.round(mask.height));
            }
            return "";
        }
        visible: text !== ""
        font: Theme.typography.labelSmall
        color: Theme.colors.foregroundMuted
        horizontalAlignment: Text.AlignHCenter
    }

    Component.onCompleted: {
        if (!windowAgent)
            return;
        windowAgent.setHitTestVisible(zoomOutButton, true);
        windowAgent.setHitTestVisible(zoomSlider, true);
        windowAgent.setHitTestVisible(zoomPercentButton, true);
        windowAgent.setHitTestVisible(zoomInButton, true);
    }
}
