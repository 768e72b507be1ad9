import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The Scan Codes overlay of one screen. From the start of a scan it dims its screen; when the
// screen's grab arrives it shows that frozen picture under the dimming; when the screen's codes
// are known it cuts one clear hole per code and puts a callout on each. A pill at the bottom
// tells this screen's progress. Escape, a click on empty space, Open, or the focus leaving for
// something other than a sibling overlay ends the scan on every screen.
//
// One window per screen, pooled by the window manager and driven by `CodeScanSession`.
Window {
    id: scanWindow

    property int screenIndex: -1
    property rect screenGeometry: Qt.rect(0, 0, 0, 0)
    property string phase: "capturing"
    property string backdropUrl: ""
    property var results: []
    property string failureText: ""
    readonly property bool busy: phase === "capturing" || phase === "scanning"
    readonly property real nativeScale: backdrop.sourceSize.width > 0 ? screenGeometry.width / backdrop.sourceSize.width : 1
    readonly property real _dockClearance: {
        // Follows the window's placement.
        const bottom = scanWindow.y + scanWindow.height;
        const avail = PlatformWindows.screenAvailableGeometry(scanWindow);
        if (!(avail.width > 0) || !(avail.height > 0))
            return 0;
        return Math.max(0, bottom - (avail.y + avail.height));
    }
    property bool _everActivated: false
    readonly property real _boxInset: Theme.spacing.xs
    readonly property real _boxRadius: Theme.radius.sm
    readonly property string _scrimPath: {
        const w = screenGeometry.width;
        const h = screenGeometry.height;
        const s = nativeScale;
        const inset = _boxInset;
        let path = "M0 0H" + w + "V" + h + "H0Z";
        const list = results || [];
        for (let i = 0; i < list.length; ++i) {
            const r = list[i].boundingRect;
            path += _roundedRectPath(r.x * s - inset, r.y * s - inset, r.width * s + 2 * inset, r.height * s + 2 * inset, _boxRadius);
        }
        return path;
    }

    visible: false
    color: "transparent"
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint | (Qt.platform.os === "linux" ? Qt.BypassWindowManagerHint : 0)
    title: "__quillora_capture__"

    function dismiss() {
        if (!scanWindow.visible)
            return;
        WindowManager.requestCodeScanDismiss();
    }

    function applyScreenGeometry() {
        WindowGeometry.coverScreen(scanWindow, screenIndex);
    }

    function updateWindowGeometry() {
        applyScreenGeometry();
    }

    // Out of screen captures, kept above everything, unmovable, on whatever the screen shows and
    // taking no activation from the application the user was in: what a capture overlay is to
    // the desktop. Before the window is shown, so that the capture exclusion is in place before
    // the screen is grabbed.
    function _applyPlatformOverrides() {
        PlatformWindows.applyWindowRole(scanWindow, PlatformWindows.WindowRole.CaptureOverlay);
    }

    function _roundedRectPath(x, y, w, h, r) {
        r = Math.max(0, Math.min(r, Math.min(w / 2, h / 2)));
        const arc = (dx, dy) => "a" + r + " " + r + " 0 0 1 " + dx + " " + dy;
        return "M" + (x + r) + " " + y + "h" + (w - 2 * r) + arc(r, r) + "v" + (h - 2 * r) + arc(-r, r) + "h" + (-(w - 2 * r)) + arc(-r, -r) + "v" + (-(h - 2 * r)) + arc(r, -r) + "z";
    }

    // Moves cards that would cover another code or an earlier card: below their own box, else
    // up, else down, in small steps, never off the top nor into the strip above the panel.
    function _resolveCardOverlaps() {
        const count = calloutRepeater.count;
        const step = Theme.spacing.sm;
        const topLimit = 0;
        const bottomLimit = screenGeometry.height - _dockClearance;
        const boxes = [];
        for (let i = 0; i < count; ++i) {
            const c = calloutRepeater.itemAt(i);
            boxes.push(c ? c.boxRect : Qt.rect(0, 0, 0, 0));
        }
        const placed = [];
        for (let i = 0; i < count; ++i) {
            const callout = calloutRepeater.itemAt(i);
            if (!callout)
                continue;
            callout.cardShiftX = 0;
            callout.cardShiftY = 0;
            const isClear = () => {
                const card = callout.cardRect;
                const meets = other => card.x < other.x + other.width && other.x < card.x + card.width && card.y < other.y + other.height && other.y < card.y + card.height;
                for (let p = 0; p < placed.length; ++p)
                    if (meets(placed[p]))
                        return false;
                for (let b = 0; b < boxes.length; ++b)
                    if (b !== i && meets(boxes[b]))
                        return false;
                return true;
            };
            let clear = isClear();
            if (!clear) {
                callout.cardShiftY = callout.cardBelowY - callout.cardBaseY;
                clear = isClear();
            }
            for (let k = 1; !clear && k <= 40; ++k) {
                const dy = -k * step;
                if (callout.cardBaseY + dy < topLimit)
                    break;
                callout.cardShiftY = dy;
                clear = isClear();
            }
            for (let k = 1; !clear && k <= 40; ++k) {
                const dy = k * step;
                if (callout.cardBaseY + dy + callout.cardRect.height > bottomLimit)
                    break;
                callout.cardShiftY = dy;
                clear = isClear();
            }
            if (!clear)
                callout.cardShiftY = 0;
            placed.push(callout.cardRect);
        }
    }

    Component.onCompleted: {
        _applyPlatformOverrides();
        PlatformWindows.recreateNativeWindowAfterHide(scanWindow);
    }

    onVisibleChanged: {
        if (visible) {
            phase = "capturing";
            backdropUrl = "";
            results = [];
            failureText = "";
            _everActivated = false;
            _applyPlatformOverrides();
            updateWindowGeometry();
            keyHandler.forceActiveFocus();
            const g = screenGeometry;
            const dpr = scanWindow.screen ? scanWindow.screen.devicePixelRatio : "?";
            Logger.debug("CodeScan", "screen " + screenIndex + " geometry " + g.x + "," + g.y + " " + g.width + "x" + g.height + " window " + scanWindow.x + "," + scanWindow.y + " " + scanWindow.width + "x" + scanWindow.height + " dpr " + dpr);
        } else {
            backdropUrl = "";
            results = [];
            _everActivated = false;
        }
    }

    onActiveChanged: {
        if (active) {
            _everActivated = true;
            return;
        }
        if (!visible || !_everActivated)
            return;
        Qt.callLater(() => {
            if (scanWindow.visible && !WindowManager.isAnyCodeScanWindowActive())
                scanWindow.dismiss();
        });
    }

    onResultsChanged: {
        if (results && results.length > 1)
            Qt.callLater(_resolveCardOverlaps);
    }

    Connections {
        target: CodeScanSession

        function onScreenBackdropReady(index, url) {
            if (index !== scanWindow.screenIndex || !scanWindow.visible)
                return;
            scanWindow.backdropUrl = url;
            scanWindow.phase = "scanning";
        }

        function onScreenResultsReady(index, list) {
            if (index !== scanWindow.screenIndex || !scanWindow.visible)
                return;
            scanWindow.results = list;
            scanWindow.phase = "done";
        }

        function onScreenScanFailed(index, reason) {
            if (index !== scanWindow.screenIndex || !scanWindow.visible)
                return;
            scanWindow.failureText = reason;
            scanWindow.phase = "failed";
        }
    }

    Image {
        id: backdrop
        objectName: "backdrop"
        z: 0
        x: 0
        y: 0
        width: scanWindow.screenGeometry.width
        height: scanWindow.screenGeometry.height
        visible: scanWindow.backdropUrl !== ""
        source: scanWindow.backdropUrl
        cache: false
        asynchronous: false
        fillMode: Image.Stretch
    }

    Loader {
        id: scrim
        objectName: "scrim"
        z: 1
        anchors.fill: parent
        active: scanWindow.visible
        opacity: scanWindow.visible ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 220
                easing.type: Easing.Linear
            }
        }

        sourceComponent: Shape {
            preferredRendererType: Shape.CurveRenderer

            ShapePath {
                strokeColor: "transparent"
                fillColor: Qt.rgba(0, 0, 0, 0.62)
                fillRule: ShapePath.OddEvenFill

                PathSvg {
                    path: scanWindow._scrimPath
                }
            }
        }
    }

    MouseArea {
        objectName: "clickCatcher"
        z: 2
        anchors.fill: parent
        onClicked: scanWindow.dismiss()
    }

    Repeater {
        id: calloutRepeater
        objectName: "calloutRepeater"
        model: scanWindow.results

        delegate: BarcodeCallout {
            required property var modelData
            z: 3
            x: 0
            y: 0
            width: scanWindow.screenGeometry.width
            height: scanWindow.screenGeometry.height
            codeRect: Qt.rect(modelData.boundingRect.x * scanWindow.nativeScale, modelData.boundingRect.y * scanWindow.nativeScale, modelData.boundingRect.width * scanWindow.nativeScale, modelData.boundingRect.height * scanWindow.nativeScale)
            text: modelData.text
            format: modelData.format
            actionUrl: modelData.url
            glowEnabled: true
            clampRect: Qt.rect(0, 0, scanWindow.screenGeometry.width, scanWindow.screenGeometry.height - scanWindow._dockClearance)

            onCopyRequested: payload => {
                BarcodeService.copyToClipboard(payload);
                CodeHistoryModel.record(payload, modelData.format);
                AnalyticsService.recordEvent(AnalyticsEvents.barcodeScanUsed, {
                    [AnalyticsEvents.keyAction]: AnalyticsEvents.valCopy,
                    [AnalyticsEvents.keySource]: "scan_overlay"
                });
            }
            onOpenRequested: target => {
                AnalyticsService.recordEvent(AnalyticsEvents.barcodeScanUsed, {
                    [AnalyticsEvents.keyAction]: AnalyticsEvents.valOpenUrl,
                    [AnalyticsEvents.keySource]: "scan_overlay"
                });
                CodeHistoryModel.record(modelData.text, modelData.format);
                // Through the desktop's opener, as the tray's remembered codes open: where nothing
                // opens links the user is told.
                CodeHistoryModel.openLink(target);
                scanWindow.dismiss();
            }
        }
    }

    HintPill {
        id: statusPill
        objectName: "statusPill"
        z: 4
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: scanWindow._dockClearance + Theme.s(40)
        busy: scanWindow.busy
        text: {
            switch (scanWindow.phase) {
            case "capturing":
                return qsTr("Capturing screen…");
            case "scanning":
                return qsTr("Scanning for codes…");
            case "failed":
                return scanWindow.failureText;
            }
            const n = scanWindow.results ? scanWindow.results.length : 0;
            if (n === 0)
                return qsTr("No codes on this screen · Esc to close");
            if (n === 1) {
                const copied = CodeScanSession.autoCopiedScreen === scanWindow.screenIndex;
                return copied ? qsTr("1 code found · copied to clipboard · Esc to close") : qsTr("1 code found · Esc to close");
            }
            return qsTr("%1 codes found · Esc to close").arg(n);
        }
    }

    Item {
        id: keyHandler
        objectName: "keyHandler"
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true;
                scanWindow.dismiss();
            }
        }
    }
}
