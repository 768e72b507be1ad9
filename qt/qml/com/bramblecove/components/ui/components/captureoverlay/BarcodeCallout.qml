import QtQuick
import QtQuick as QQ
import com.bramblecove.components

// The callout of one decoded QR or bar code over its host's content: a clear box hugging the
// code with an accent stroke and an optional animated glow band, and a card with the payload,
// Copy and (for web links) Open, under an accent tab naming the format. The host makes the
// callout fill its own coordinate space and passes every rectangle in it; `chromeScale` keeps
// card, stroke, inset and band at a constant size when the host's content is zoomed.
//
// Only the two buttons take presses: everything else lets them through to the host.
Item {
    id: root

    property rect codeRect: Qt.rect(0, 0, 0, 0)
    property string text: ""
    property string format: ""
    property url actionUrl: ""
    property rect clampRect: Qt.rect(0, 0, width, height)
    property real chromeScale: 1.0
    property bool glowEnabled: false
    property real glowPadding: Theme.s(18)
    property color glowColor: Theme.colors.accent
    property real cardShiftX: 0
    property real cardShiftY: 0
    property bool copied: false

    readonly property bool isUrl: root.actionUrl.toString() !== ""
    readonly property bool hovered: boxHover.hovered || cardHover.hovered
    readonly property real boxInset: Theme.spacing.xs * chromeScale
    readonly property real boxRadius: Theme.radius.sm * chromeScale
    readonly property rect boxRect: Qt.rect(codeRect.x - boxInset, codeRect.y - boxInset, codeRect.width + 2 * boxInset, codeRect.height + 2 * boxInset)
    readonly property rect cardRect: Qt.rect(_cardX, _cardBaseY + cardShiftY, _scaledW, _scaledH)
    readonly property real cardBaseY: _cardBaseY
    readonly property real cardBelowY: _belowY

    signal copyRequested(string payload)
    signal openRequested(url target)

    // Placement, in host units (see cardRect).
    readonly property real _scaledW: cardAnchor.width * chromeScale
    readonly property real _scaledH: cardAnchor.height * chromeScale
    readonly property real _gap: Theme.spacing.xs * chromeScale
    readonly property real _margin: Theme.spacing.sm * chromeScale
    readonly property real _aboveY: boxRect.y - _gap - _scaledH
    readonly property real _belowY: boxRect.y + boxRect.height + _gap
    readonly property bool _fitsAbove: _aboveY >= clampRect.y + _margin
    readonly property bool _fitsBelow: _belowY + _scaledH <= clampRect.y + clampRect.height - _margin
    readonly property real _cardBaseY: _fitsAbove ? _aboveY : (_fitsBelow ? _belowY : boxRect.y + _gap)
    readonly property real _cardX: {
        const minX = clampRect.x + _margin;
        const maxX = clampRect.x + clampRect.width - _scaledW - _margin;
        return Math.max(minX, Math.min(boxRect.x + boxRadius + cardShiftX, maxX));
    }

    // The payload, with the password of a Wi-Fi code and the key of a one-time-password code
    // masked: Copy still hands over the whole payload.
    readonly property string _shownText: _masked(root.text)

    function _masked(payload) {
        const mask = "\u2022".repeat(8);
        const head = payload.trim().toLowerCase();
        if (head.startsWith("wifi:"))
            return payload.replace(/([:;]P:)((?:\\.|[^;\\])*)/gi, (m, key, value) => value ? key + mask : m);
        if (head.startsWith("otpauth:"))
            return payload.replace(/([?&]secret=)([^&#]*)/gi, (m, key, value) => value ? key + mask : m);
        return payload;
    }
    // A link never hides its host: everything up to the end of the authority stays visible and
    // only what follows may be elided.
    readonly property string _linkHead: {
        if (!isUrl)
            return "";
        const t = _shownText;
        const schemeEnd = t.indexOf("://");
        if (schemeEnd < 0)
            return t;
        const rest = t.substring(schemeEnd + 3);
        const cut = rest.search(/[\/?#]/);
        return cut < 0 ? t : t.substring(0, schemeEnd + 3 + cut);
    }

    // The widest the payload may be, in card units, for the card and its buttons to stay
    // inside the clamp rectangle.
    readonly property real _payloadRoom: Math.max(0, (clampRect.width - 2 * _margin) / Math.max(chromeScale, 0.0001) - 2 * Theme.spacing.xs - copyButton.width - Theme.spacing.xs - (openButton.visible ? openButton.width + Theme.spacing.xs : 0))
    // A link whose head is wider than that room shows its user part elided, so that the host
    // stays in sight: "scheme://…@host" and what follows.
    readonly property int _userEnd: {
        if (!isUrl || _linkHead === "")
            return -1;
        const schemeEnd = _linkHead.indexOf("://");
        return schemeEnd < 0 ? -1 : _linkHead.lastIndexOf("@");
    }
    readonly property bool _userElided: _userEnd > _linkHead.indexOf("://") + 3 && Math.ceil(linkHeadMetrics.advanceWidth) > _payloadRoom
    readonly property string _payloadText: _userElided ? _shownText.substring(0, _linkHead.indexOf("://") + 3) + "\u2026" + _shownText.substring(_userEnd) : _shownText
    readonly property real _headWidth: Math.ceil(_userElided ? shortHeadMetrics.advanceWidth : linkHeadMetrics.advanceWidth)

    QQ.TextMetrics {
        id: linkHeadMetrics
        font: Theme.typography.bodySmall
        text: root._linkHead + "\u2026"
    }

    QQ.TextMetrics {
        id: shortHeadMetrics
        font: Theme.typography.bodySmall
        text: root._userEnd > 0 ? root._linkHead.substring(0, root._linkHead.indexOf("://") + 3) + "\u2026" + root._linkHead.substring(root._userEnd) + "\u2026" : ""
    }

    ShaderEffect {
        id: glow
        objectName: "glow"
        z: 0
        readonly property real pad: root.glowPadding * root.chromeScale
        visible: root.glowEnabled
        x: root.boxRect.x - pad
        y: root.boxRect.y - pad
        width: root.boxRect.width + 2 * pad
        height: root.boxRect.height + 2 * pad

        property real time
        property real glowIntensity: root.hovered ? 1.0 : 0.85
        property real glowPadding: pad
        property real cornerRadius: root.boxRadius
        property size resolution: Qt.size(width, height)
        property point selRectPos: Qt.point(pad, pad)
        property size selRectSize: Qt.size(root.boxRect.width, root.boxRect.height)
        property color glowColor: root.glowColor

        vertexShader: "qrc:/shaders/ui/shaders/codescanglow.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/codescanglow.frag.qsb"

        NumberAnimation on time {
            from: 0
            to: 12
            duration: 12000
            loops: Animation.Infinite
            running: glow.visible
        }
    }

    Rectangle {
        id: box
        objectName: "box"
        z: 1
        x: root.boxRect.x
        y: root.boxRect.y
        width: root.boxRect.width
        height: root.boxRect.height
        radius: root.boxRadius
        color: "transparent"
        border.width: Math.max(1, Math.round(2 * root.chromeScale))
        border.color: root.hovered ? Theme.colors.accentHover : Theme.colors.accent

        Behavior on border.color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.Linear
            }
        }

        HoverHandler {
            id: boxHover
        }
    }

    Item {
        id: cardAnchor
        objectName: "cardAnchor"
        z: 2
        readonly property real tabOverlap: 1
        readonly property bool tabShown: root.format !== ""
        x: root.cardRect.x
        y: root.cardRect.y
        width: Math.max(card.width, tab.x + tab.width)
        height: (tabShown ? tab.height - tabOverlap : 0) + card.height
        scale: root.chromeScale
        transformOrigin: Item.TopLeft

        Rectangle {
            id: tab
            objectName: "tab"
            z: 1
            x: Theme.radius.sm
            y: 0
            visible: cardAnchor.tabShown
            width: cardAnchor.tabShown ? tabText.implicitWidth + 2 * Theme.spacing.xs : 0
            height: cardAnchor.tabShown ? tabText.implicitHeight + 2 * Theme.spacing.xxs + cardAnchor.tabOverlap : 0
            radius: Theme.radius.xs
            color: Theme.colors.accent

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: Math.min(parent.radius, parent.height)
                color: parent.color
            }

            QQ.Text {
                id: tabText
                objectName: "tabText"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -cardAnchor.tabOverlap / 2
                text: root.format
                textFormat: QQ.Text.PlainText
                font: Theme.typography.labelTiny
                color: Theme.colors.accentForeground
            }
        }

        Rectangle {
            id: card
            objectName: "card"
            y: cardAnchor.tabShown ? tab.height - cardAnchor.tabOverlap : 0
            width: row.width + 2 * Theme.spacing.xs
            height: row.height + 2 * Theme.spacing.xxs
            radius: Theme.radius.sm
            color: Theme.colors.surfaceRaised
            border.width: 1
            border.color: Theme.colors.border
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong

            HoverHandler {
                id: cardHover
            }

            Row {
                id: row
                anchors.centerIn: parent
                spacing: Theme.spacing.xs

                QQ.Text {
                    id: payload
                    objectName: "payload"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root._shownText !== ""
                    text: root._payloadText
                    textFormat: QQ.Text.PlainText
                    font: Theme.typography.bodySmall
                    maximumLineCount: 1
                    wrapMode: QQ.Text.NoWrap
                    elide: root.isUrl ? QQ.Text.ElideRight : QQ.Text.ElideMiddle
                    width: Math.min(implicitWidth, root._payloadRoom, root.isUrl ? Math.max(Theme.s(320), root._headWidth) : Theme.s(320))
                }

                TextButton {
                    id: copyButton
                    objectName: "copyButton"
                    anchors.verticalCenter: parent.verticalCenter
                    size: TextButton.Size.Small
                    padding: Theme.spacing.xs
                    text: root.copied ? qsTr("Copied") : qsTr("Copy")
                    onClicked: {
                        root.copied = true;
                        copiedTimer.restart();
                        root.copyRequested(root.text);
                    }
                }

                TextButton {
                    id: openButton
                    objectName: "openButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.isUrl
                    size: TextButton.Size.Small
                    padding: Theme.spacing.xs
                    text: qsTr("Open")
                    onClicked: root.openRequested(root.actionUrl)
                }
            }
        }
    }

    Timer {
        id: copiedTimer
        objectName: "copiedTimer"
        interval: 1200
        onTriggered: root.copied = false
    }
}
