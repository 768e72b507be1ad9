import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The speech bubble the walkthrough speaks through: an accent-coloured body with a tail toward
// `anchorPoint` that types one utterance at a time, lingering after sentence marks and commas.
// It takes the size of the whole utterance before the first letter shows, so nothing reflows
// while it types. `play` runs a queue of steps ({ say }, { wait }, { call }, { hide });
// `finished()` follows the last. A tap emits `tapped()` (never over a live link); the bubble
// itself never moves on by a tap. While `sceneActive` is false every timer and fade holds.
Item {
    id: bubble

    property point anchorPoint: Qt.point(0, 0)
    property string placement: "top"
    property real gap: Theme.s(6)
    property real topTipDx: -Theme.s(12)
    property real topTipDy: Theme.s(12)
    property real sideTipDy: Theme.s(16)
    property real minX: Theme.s(8)
    property real minY: 0
    property real maxY: Number.MAX_VALUE
    property real maxTextWidth: Theme.s(210)
    property real preferredCenterX: NaN
    property real cps: 28
    property bool sceneActive: true
    property real bgOpacity: 0.95
    readonly property color textColor: Theme.colors.accentForeground
    readonly property bool typing: typeTimer.running || _pendingText !== null

    signal finished
    signal tapped

    property var _segs: []
    property string _plain: ""
    property int _shown: 0
    property var _queue: []
    property int _qi: 0
    property var _pendingText: null
    property real _motionY: 0

    readonly property real _pad: Theme.s(14)
    readonly property real _swooshH: Theme.s(11)
    readonly property real _triW: Theme.s(16)
    readonly property real _triH: Theme.s(11)

    readonly property bool _side: placement === "left" || placement === "right"
    readonly property bool _centerSide: placement === "left" && isFinite(preferredCenterX)
    readonly property real _parentWidth: parent ? parent.width : Number.MAX_VALUE
    readonly property real _laneRight: Math.min(_parentWidth - Theme.s(8), placement === "left" ? _tip.x - _triH : Number.MAX_VALUE)
    readonly property real _laneLeft: Math.max(minX, 2 * preferredCenterX - _laneRight)
    readonly property real _laneTextWidth: Math.max(1, _laneRight - _laneLeft - 2 * _pad)
    readonly property real _captionTextWidth: Math.max(1, 2 * Math.min(anchorPoint.x - minX, _parentWidth - Theme.s(8) - anchorPoint.x) - 2 * _pad)
    readonly property real _wrapWidth: placement === "caption" ? Math.min(maxTextWidth, _captionTextWidth) : _centerSide ? Math.min(maxTextWidth, _laneTextWidth) : maxTextWidth

    readonly property point _tip: {
        if (placement === "left")
            return Qt.point(anchorPoint.x - gap, anchorPoint.y + sideTipDy);
        if (placement === "right")
            return Qt.point(anchorPoint.x + gap, anchorPoint.y + sideTipDy);
        if (placement === "caption")
            return Qt.point(anchorPoint.x, anchorPoint.y + gap);
        return Qt.point(anchorPoint.x + topTipDx, anchorPoint.y - gap + topTipDy);
    }
    readonly property real _sideTailCenterY: Math.max(Theme.s(16), Math.min(height - Theme.s(16), height / 2))
    readonly property point _tipLocal: {
        if (placement === "left")
            return Qt.point(width + _triH, _sideTailCenterY);
        if (placement === "right")
            return Qt.point(-_triH, _sideTailCenterY);
        if (placement === "caption")
            return Qt.point(width / 2, 0);
        return Qt.point(width - Theme.s(20.5), height + _swooshH - 1);
    }

    width: Math.ceil(meas.contentWidth) + 1 + 2 * _pad
    height: Math.ceil(meas.contentHeight) + 2 * _pad
    x: Math.max(minX, Math.min((parent ? parent.width : width) - width - Theme.s(8), _centerSide ? (_laneLeft + _laneRight - width) / 2 : _tip.x - _tipLocal.x))
    y: Math.min(maxY - height, Math.max(minY, _tip.y - _tipLocal.y)) + _motionY
    z: 10
    opacity: 0

    // ------------------------------------------------------------------ queue
    function say(text) {
        play([
            {
                say: text
            }
        ]);
    }

    function play(steps) {
        typeTimer.stop();
        waitTimer.stop();
        hideAnim.stop();
        appearAnim.stop();
        _pendingText = null;
        _queue = steps || [];
        _qi = 0;
        _next();
    }

    function skip() {
        if (_pendingText !== null) {
            hideAnim.stop();
            _showPendingText();
        }
        if (typeTimer.running) {
            typeTimer.stop();
            _shown = _plain.length;
            _next();
        }
    }

    function hide() {
        typeTimer.stop();
        waitTimer.stop();
        appearAnim.stop();
        _pendingText = null;
        hideAnim.restart();
    }

    function hideNow() {
        hideAnim.stop();
        appearAnim.stop();
        typeTimer.stop();
        waitTimer.stop();
        _queue = [];
        _qi = 0;
        _pendingText = null;
        opacity = 0;
        _motionY = 0;
    }

    function _next() {
        if (_qi >= _queue.length) {
            finished();
            return;
        }
        const step = _queue[_qi++];
        if (step.say !== undefined) {
            appearAnim.stop();
            _pendingText = String(step.say);
            if (opacity > 0)
                hideAnim.restart();
            else
                _showPendingText();
        } else if (step.wait !== undefined) {
            waitTimer.interval = Math.max(1, Math.floor(step.wait));
            waitTimer.restart();
        } else if (step.call !== undefined) {
            step.call();
            _next();
        } else if (step.hide !== undefined) {
            hide();
        } else {
            Logger.warn("SpeechBubble", "unknown step " + JSON.stringify(step));
            _next();
        }
    }

    function _showPendingText() {
        _segs = _parse(_pendingText);
        _plain = _segs.map(seg => seg.t).join("");
        _shown = 0;
        opacity = 0;
        _motionY = -Theme.s(6);
        appearAnim.restart();
        typeTimer.interval = Math.floor(1000 / cps);
        typeTimer.restart();
        _pendingText = null;
    }

    // ------------------------------------------------------------------ text
    // Bold, italic and link spans, flat; anything else is plain text.
    function _parse(text) {
        const segs = [];
        const span = /<b>([\s\S]*?)<\/b>|<i>([\s\S]*?)<\/i>|<a\s+href="([^"]*)"\s*>([\s\S]*?)<\/a>/g;
        let last = 0;
        let match;
        while ((match = span.exec(text)) !== null) {
            if (match.index > last)
                segs.push({
                    t: text.slice(last, match.index)
                });
            if (match[1] !== undefined)
                segs.push({
                    t: match[1],
                    b: true
                });
            else if (match[2] !== undefined)
                segs.push({
                    t: match[2],
                    i: true
                });
            else
                segs.push({
                    t: match[4],
                    href: match[3]
                });
            last = span.lastIndex;
        }
        if (last < text.length)
            segs.push({
                t: text.slice(last)
            });
        return segs.filter(seg => seg.t !== "" || seg.href !== undefined);
    }

    function _escape(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>");
    }

    function _cssColor(color) {
        const hex = v => ("0" + Math.round(v * 255).toString(16)).slice(-2);
        return "#" + hex(color.r) + hex(color.g) + hex(color.b);
    }

    // Bold is the static heavy face by its family name, not a weight request, which the
    // rich-text engine would match against the variable face's default instance.
    function _boldSpan(html) {
        return "<span style=\"font-family:'" + heavyFont.name + "'\">" + html + "</span>";
    }

    // The inner span puts the text colour over the rich-text engine's own link colour.
    function _linkSpan(html, href) {
        return "<a href=\"" + href.replace(/"/g, "&quot;") + "\"><span style=\"color:" + _cssColor(textColor) + "\">" + html + "</span></a>";
    }

    // One segment's revealed chunk in its spans; a link is live only once its whole label is
    // revealed, and underlined until then.
    function _styled(seg, chunk) {
        let html = _escape(chunk);
        if (seg.b)
            html = _boldSpan(html);
        if (seg.i)
            html = "<i>" + html + "</i>";
        if (seg.href !== undefined)
            html = chunk.length === seg.t.length ? _linkSpan(html, seg.href) : "<u>" + html + "</u>";
        return html;
    }

    // The utterance as it looks with its first `count` visible characters revealed.
    function _visibleText(count) {
        let out = "";
        let emitted = 0;
        for (const seg of _segs) {
            if (emitted >= count)
                break;
            const chunk = seg.t.slice(0, count - emitted);
            emitted += chunk.length;
            out += _styled(seg, chunk);
        }
        return out;
    }

    // ------------------------------------------------------------------ drawing
    FontLoader {
        id: heavyFont
        source: "qrc:/qt/qml/com/bramblecove/components/assets/Archivo-Heavy.ttf"
    }

    Text {
        id: measFree
        visible: false
        textFormat: Text.RichText
        font: Theme.typography.bodyMedium
        text: bubble._visibleText(bubble._plain.length)
    }
    Text {
        id: meas
        visible: false
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        font: Theme.typography.bodyMedium
        width: Math.min(bubble._wrapWidth, Math.ceil(measFree.implicitWidth) + 1)
        text: measFree.text
    }

    Item {
        id: chrome
        x: -bubble._triH
        width: bubble.width + 2 * bubble._triH + 1
        height: bubble.height + bubble._swooshH
        opacity: bubble.bgOpacity
        layer.enabled: true
        layer.samples: 4

        Rectangle {
            id: bg
            x: bubble._triH
            width: bubble.width
            height: bubble.height
            radius: Theme.s(12)
            color: Theme.colors.accent
        }
        Shape {
            id: tail
            visible: bubble.placement === "top"
            x: bubble._triH + bubble.width - Theme.s(38)
            y: bubble.height - 1
            width: Theme.s(18)
            height: Theme.s(11)
            preferredRendererType: Shape.CurveRenderer
            transform: Scale {
                origin.x: 9
                xScale: Theme.s(1)
                yScale: Theme.s(1)
            }
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillColor: Theme.colors.accent
                PathSvg {
                    path: "M17.5097 10.6778C11.1097 10.6778 1.01012 4.01112 0.0101246 0.177782C-0.389875 -0.222218 11.1764 0.177765 14.5097 0.177765C11.0097 5.67776 18.0097 10.6778 17.5097 10.6778Z"
                }
            }
        }
        Shape {
            id: sideTail
            visible: bubble._side
            x: bubble._triH
            width: bubble.width
            height: bubble.height
            preferredRendererType: Shape.CurveRenderer
            readonly property real dir: bubble.placement === "left" ? 1 : -1
            readonly property real baseX: bubble.placement === "left" ? bubble.width - 1 : 1
            readonly property real cy: bubble._sideTailCenterY
            function ax(t) {
                return baseX + dir * bubble._triH * t;
            }
            function ay(t) {
                return cy + bubble._triW * t;
            }
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillColor: Theme.colors.accent
                startX: sideTail.baseX
                startY: sideTail.cy - bubble._triW / 2
                PathCubic {
                    x: sideTail.ax(1)
                    y: sideTail.cy
                    control1X: sideTail.ax(0.38)
                    control1Y: sideTail.ay(-0.20)
                    control2X: sideTail.ax(0.80)
                    control2Y: sideTail.ay(-0.05)
                }
                PathCubic {
                    x: sideTail.baseX
                    y: sideTail.cy + bubble._triW / 2
                    control1X: sideTail.ax(0.80)
                    control1Y: sideTail.ay(0.05)
                    control2X: sideTail.ax(0.38)
                    control2Y: sideTail.ay(0.20)
                }
                PathLine {
                    x: sideTail.baseX
                    y: sideTail.cy - bubble._triW / 2
                }
            }
        }
    }

    Text {
        id: label
        objectName: "speechLabel"
        x: bubble._pad
        y: bubble._pad
        width: bubble.width - 2 * bubble._pad
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        font: Theme.typography.bodyMedium
        color: bubble.textColor
        text: bubble._visibleText(bubble._shown)
        onLinkActivated: link => Qt.openUrlExternally(link)
        HoverHandler {
            cursorShape: label.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    TapHandler {
        onTapped: {
            if (!label.hoveredLink)
                bubble.tapped();
        }
    }

    // ------------------------------------------------------------------ time
    PausableTimer {
        id: typeTimer
        repeat: true
        paused: running && !bubble.sceneActive
        onTriggered: {
            bubble._shown += 1;
            const mark = bubble._plain.charAt(bubble._shown - 1);
            const base = 1000 / bubble.cps;
            interval = Math.floor(base * (".!?".indexOf(mark) >= 0 ? 6 : mark === "," ? 3 : 1));
            if (bubble._shown >= bubble._plain.length) {
                stop();
                bubble._next();
            }
        }
    }
    PausableTimer {
        id: waitTimer
        paused: running && !bubble.sceneActive
        onTriggered: bubble._next()
    }
    ParallelAnimation {
        id: appearAnim
        paused: running && !bubble.sceneActive
        NumberAnimation {
            target: bubble
            property: "opacity"
            to: 1
            duration: 150
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: bubble
            property: "_motionY"
            to: 0
            duration: 150
            easing.type: Easing.OutCubic
        }
    }
    SequentialAnimation {
        id: hideAnim
        paused: running && !bubble.sceneActive
        ParallelAnimation {
            NumberAnimation {
                target: bubble
                property: "opacity"
                to: 0
                duration: 100
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: bubble
                property: "_motionY"
                to: Theme.s(6)
                duration: 100
                easing.type: Easing.OutCubic
            }
        }
        ScriptAction {
            script: {
                if (bubble._pendingText !== null)
                    bubble._showPendingText();
                else if (bubble._qi < bubble._queue.length)
                    bubble._next();
            }
        }
    }
}
