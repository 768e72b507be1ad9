import QtQuick
import QtQuick.Window
import com.bramblecove.components
import QtQuick as QQ

// The heads-up window of a scrolling capture: a live thumbnail of the stitched image, a status
// dot and text with the stitched height, advice when the selection will not stitch well, and
// Cancel and Done. It only reports on the scroll session and ends it; the application shows it
// when a session begins and hides it when the session ends. It never takes the focus and never
// appears in the grabs.
Window {
    id: hud

    visible: false
    color: "transparent"
    // Override-redirect on X11, as the overlay it floats above.
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint | (Qt.platform.os === "linux" ? Qt.BypassWindowManagerHint : 0)
    title: "__quillora_capture__"

    property int anchorScreenX: 0
    property int anchorScreenY: 0
    property int anchorScreenWidth: 800
    property double sessionGeneration: 0

    signal cancelRequested

    readonly property int _minReliableWidth: 400
    readonly property int _minReliableHeight: 300
    readonly property bool _hasSession: ScrollSession !== null
    readonly property int _stitchedHeight: _hasSession ? ScrollSession.stitchedHeight : 0
    readonly property int _feedback: _hasSession ? ScrollSession.feedback : EditorTypes.ScrollFeedback.Idle
    readonly property bool _shortSelectionWarning: _hasSession && ((ScrollSession.regionWidth > 0 && ScrollSession.regionWidth < _minReliableWidth) || (ScrollSession.regionHeight > 0 && ScrollSession.regionHeight < _minReliableHeight))
    readonly property bool _staticRegionWarning: _hasSession && ScrollSession.hasStaticRegion
    readonly property bool _anyWarning: _shortSelectionWarning || _staticRegionWarning
    readonly property real _mainHeight: Theme.s(132)
    readonly property real _pillGap: Theme.s(6)
    readonly property real _inset: Theme.spacing.md
    readonly property bool canFinish: _hasSession && _stitchedHeight > 0

    // Label and detail by the session's verdict; h is the stitched height.
    function _statusParts(feedback, h) {
        var F = EditorTypes.ScrollFeedback;
        switch (feedback) {
        case F.Capturing:
            return [qsTr("Capturing"), h > 0 ? qsTr("%1 px captured").arg(h) : ""];
        case F.TooFast:
            return [qsTr("Slow down"), h > 0 ? qsTr("%1 px captured, scroll slower").arg(h) : qsTr("too fast to align frames")];
        case F.NoNewContent:
            return [qsTr("No new content"), h > 0 ? qsTr("%1 px captured, keep scrolling or click Done").arg(h) : qsTr("keep scrolling")];
        case F.ReachedEnd:
            return [qsTr("Reached end"), h > 0 ? qsTr("%1 px captured, click Done to finish").arg(h) : qsTr("click Done to finish")];
        case F.SizeLimit:
            return [qsTr("Max size limit"), h > 0 ? qsTr("%1 px captured, click Done to finish").arg(h) : qsTr("click Done to finish")];
        default:
            return [qsTr("Scroll to capture"), h > 0 ? qsTr("%1 px captured").arg(h) : ""];
        }
    }

    function _dotColor(feedback) {
        var F = EditorTypes.ScrollFeedback;
        if (!_hasSession)
            return Theme.colors.foregroundMuted;
        switch (feedback) {
        case F.Capturing:
        case F.ReachedEnd:
            return Theme.colors.success;
        case F.TooFast:
        case F.SizeLimit:
            return Theme.colors.warning;
        default:
            return Theme.colors.foregroundMuted;
        }
    }

    width: _inset + Theme.s(70) + _inset + buttons.implicitWidth + _inset
    height: _anyWarning ? _mainHeight + _pillGap + warningPill.height : _mainHeight
    x: anchorScreenX + Math.floor((anchorScreenWidth - width) / 2 + 0.5)
    y: anchorScreenY + Theme.s(48)

    Component.onCompleted: PlatformWindows.recreateNativeWindowAfterHide(hud)

    onVisibleChanged: {
        if (!visible)
            return;
        sessionGeneration = Number(CaptureLifecycle.generation);
        PlatformWindows.excludeWindowFromCapture(hud);
        PlatformWindows.setWindowZOrder(hud, PlatformWindows.AboveOverlay);
        PlatformWindows.setWindowHidesOnDeactivate(hud, false);
        PlatformWindows.setWindowJoinsAllSpaces(hud, true);
        PlatformWindows.setWindowNonActivating(hud, true);
        hud.raise();
    }

    WindowShape {
        window: hud
        items: [panel, warningPill]
    }

    Rectangle {
        id: panel
        x: 0
        y: 0
        width: hud.width
        height: hud._mainHeight
        radius: Theme.s(14)
        color: Theme.colors.background
        border.width: 1
        border.color: Theme.colors.border

        Rectangle {
            id: thumbnailFrame
            x: hud._inset
            y: hud._inset
            width: Theme.s(70)
            height: parent.height - 2 * hud._inset
            radius: Theme.s(6)
            color: Theme.colors.background
            border.width: 1
            border.color: Theme.colors.border
            clip: true

            Image {
                id: preview
                objectName: "preview"
                anchors.fill: parent
                anchors.margins: 2
                fillMode: Image.PreserveAspectFit
                smooth: true
                asynchronous: true
                cache: false
                source: hud._hasSession && hud._stitchedHeight > 0 ? "image://scrollPreview/frame?v=" + ScrollSession.previewVersion : ""
                visible: source != ""
            }

            Text {
                anchors.centerIn: parent
                visible: !hud._hasSession || hud._stitchedHeight === 0
                text: "…"
                color: Theme.colors.foregroundMuted
                font.family: Theme.typography.labelSmall.family
                font.pixelSize: Theme.s(14)
            }
        }

        Item {
            id: pane
            x: thumbnailFrame.x + thumbnailFrame.width + hud._inset
            y: hud._inset
            width: parent.width - x - hud._inset
            height: parent.height - 2 * hud._inset

            Rectangle {
                id: dot
                x: 0
                y: Math.max(0, Math.floor((Theme.s(12) - Theme.s(8)) / 2) + 1)
                width: Theme.s(8)
                height: width
                radius: width / 2
                color: hud._dotColor(hud._feedback)
                Behavior on color {
                    ColorAnimation {
                        duration: 180
                    }
                }
            }

            Text {
                id: status
                objectName: "status"
                x: dot.width + Theme.s(8)
                y: 0
                width: pane.width - x
                wrapMode: QQ.Text.WordWrap
                textFormat: QQ.Text.StyledText
                color: Theme.colors.foreground
                font.family: Theme.typography.labelMedium.family
                font.pixelSize: Theme.s(12)
                text: {
                    if (!hud._hasSession)
                        return "<b>" + qsTr("Scroll to capture") + "</b>";
                    var parts = hud._statusParts(hud._feedback, hud._stitchedHeight);
                    return "<b>" + parts[0] + "</b>" + (parts[1] !== "" ? "<br>" + parts[1] : "");
                }
            }

            Row {
                id: buttons
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                spacing: Theme.s(6)

                TextButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    padding: Theme.spacing.md
                    onClicked: hud.cancelRequested()
                }
                TextButton {
                    objectName: "doneButton"
                    text: qsTr("Done")
                    padding: Theme.spacing.md
                    style: ButtonBase.Style.Emphasized
                    enabled: hud.canFinish
                    onClicked: ScrollSession.finalize(hud.sessionGeneration)
                }
            }
        }
    }

    Rectangle {
        id: warningPill
        objectName: "warningPill"
        visible: hud._anyWarning
        x: 0
        y: panel.height + hud._pillGap
        width: hud.width
        height: Math.max(Theme.s(14), warningLabel.implicitHeight) + 2 * Theme.s(10)
        radius: Theme.s(8)
        color: Theme.colors.warning

        Loader {
            id: warningIcon
            x: Theme.s(12)
            y: Theme.s(10) + Math.max(0, Math.floor((Theme.s(11) - Theme.s(14)) / 2))
            width: Theme.s(14)
            height: Theme.s(14)
            source: "qrc:/qt/qml/com/bramblecove/components/icons/warning.qml"
            onLoaded: {
                item.width = Theme.s(14);
                item.height = Theme.s(14);
                item.color = Qt.binding(() => Theme.colors.warningForeground);
            }
        }

        Text {
            id: warningLabel
            objectName: "warningLabel"
            x: warningIcon.x + warningIcon.width + Theme.s(8)
            y: Theme.s(10)
            width: warningPill.width - x - Theme.s(12)
            wrapMode: QQ.Text.WordWrap
            textFormat: QQ.Text.PlainText
            color: Theme.colors.warningForeground
            font.family: Theme.typography.labelSmall.family
            font.pixelSize: Theme.s(11)
            font.weight: Font.Medium
            text: {
                var lines = [];
                if (hud._shortSelectionWarning)
                    lines.push(qsTr("Small selection region: width <%1px or height <%2px may not stitch reliably. Try a larger region.").arg(hud._minReliableWidth).arg(hud._minReliableHeight));
                if (hud._staticRegionWarning)
                    lines.push(qsTr("Fixed content detected: reselect a region containing only moving content."));
                return lines.join("\n");
            }
        }
    }
}
