import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "BarcodeCallout"
    width: 800
    height: 600
    visible: true
    when: windowShown

    property int beneathClicks: 0

    MouseArea {
        id: beneath
        anchors.fill: parent
        onClicked: testCase.beneathClicks++
    }

    Component {
        id: calloutComponent
        BarcodeCallout {
            x: 0
            y: 0
            width: testCase.width
            height: testCase.height
            codeRect: Qt.rect(300, 300, 100, 100)
            text: "hello"
            format: "QR Code"
        }
    }

    SignalSpy {
        id: copySpy
        signalName: "copyRequested"
    }
    SignalSpy {
        id: openSpy
        signalName: "openRequested"
    }

    function make(properties) {
        const callout = createTemporaryObject(calloutComponent, testCase, properties || {});
        copySpy.clear();
        openSpy.clear();
        copySpy.target = callout;
        openSpy.target = callout;
        testCase.beneathClicks = 0;
        return callout;
    }

    function named(callout, name) {
        return Helpers.findNamed(callout, name);
    }

    function cleanup() {
        Theme.uiScale = 1.0;
        mouseMove(testCase, 1, 1);
    }

    // Card placement against a 800x600 clamp area: gap 4 and margin 8 at scale 1, box inset 4
    // and radius 8.
    function test_placement_data() {
        return [
            {
                tag: "room above",
                code: Qt.rect(300, 300, 100, 100),
                where: "above",
                xs: "box"
            },
            {
                tag: "near the top",
                code: Qt.rect(300, 20, 100, 100),
                where: "below",
                xs: "box"
            },
            {
                tag: "fits neither",
                code: Qt.rect(300, 20, 100, 560),
                where: "inside",
                xs: "box"
            },
            {
                tag: "near the right edge",
                code: Qt.rect(760, 300, 30, 30),
                where: "above",
                xs: "max"
            },
            {
                tag: "near the left edge",
                code: Qt.rect(-10, 300, 30, 30),
                where: "above",
                xs: "min"
            },
        ];
    }

    function test_placement(data) {
        const callout = make({
            codeRect: data.code
        });
        const box = callout.boxRect;
        compare(box, Qt.rect(data.code.x - 4, data.code.y - 4, data.code.width + 8, data.code.height + 8));
        const card = callout.cardRect;
        verify(card.width > 0 && card.height > 0);
        const expectedY = data.where === "above" ? box.y - 4 - card.height : data.where === "below" ? box.y + box.height + 4 : box.y + 4;
        compare(card.y, expectedY);
        compare(callout.cardBaseY, expectedY);
        compare(callout.cardBelowY, box.y + box.height + 4);
        const expectedX = data.xs === "box" ? box.x + 8 : data.xs === "max" ? 800 - card.width - 8 : 8;
        compare(card.x, expectedX);
        // The drawn card sits where cardRect says.
        const anchor = named(callout, "cardAnchor");
        compare(anchor.x, card.x);
        compare(anchor.y, card.y);
    }

    function test_limitsCountAsFitting() {
        const callout = make();
        const h = callout.cardRect.height;
        // Top exactly on the margin: above.
        callout.codeRect = Qt.rect(300, 8 + h + 4 + 4, 100, 100);
        compare(callout.cardRect.y, 8);
        // One unit higher: below.
        callout.codeRect = Qt.rect(300, 8 + h + 4 + 4 - 1, 100, 100);
        compare(callout.cardRect.y, callout.cardBelowY);
        // Bottom exactly on the bottom limit while above does not fit: below.
        const boxH = 600 - 8 - h - 4 - (8 + h + 4 + 4 - 1) - 4;
        callout.codeRect = Qt.rect(300, 8 + h + 4 + 4 - 1, 100, boxH);
        compare(callout.cardRect.y + h, 600 - 8);
        callout.codeRect = Qt.rect(300, 8 + h + 4 + 4 - 1, 100, boxH + 1);
        compare(callout.cardRect.y, callout.boxRect.y + 4);
    }

    function test_shifts() {
        const callout = make({
            codeRect: Qt.rect(700, 300, 50, 50)
        });
        const baseY = callout.cardRect.y;
        const width = callout.cardRect.width;
        callout.cardShiftX = 400;
        compare(callout.cardRect.x, 800 - width - 8);
        callout.cardShiftX = -2000;
        compare(callout.cardRect.x, 8);
        callout.cardShiftX = 0;
        callout.cardShiftY = -1000;
        compare(callout.cardRect.y, baseY - 1000);
        compare(callout.cardBaseY, baseY);
    }

    function test_payloadShowsOneLiteralLine_data() {
        return [
            {
                tag: "markup",
                text: "<b>bold</b> &amp; <img src=x>",
                shown: "<b>bold</b> &amp; <img src=x>"
            },
            {
                tag: "line breaks",
                text: "first\nsecond\r\nthird",
                shown: "first\nsecond\r\nthird"
            },
            {
                tag: "wifi password",
                text: "WIFI:S:Harbour;T:WPA;P:lant\\;ern;H:false;;",
                shown: "WIFI:S:Harbour;T:WPA;P:\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022;H:false;;"
            },
            {
                tag: "wifi without password",
                text: "wifi:T:nopass;S:Cafe;P:;;",
                shown: "wifi:T:nopass;S:Cafe;P:;;"
            },
            {
                tag: "one-time password key",
                text: "otpauth://totp/Bank:me?secret=JBSWY3DPEHPK3PXP&issuer=Bank",
                shown: "otpauth://totp/Bank:me?secret=\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022&issuer=Bank"
            },
        ];
    }

    function test_payloadShowsOneLiteralLine(data) {
        const callout = make({
            text: data.text
        });
        const payload = named(callout, "payload");
        // The payload as shown before eliding: the link itself unless its user part gives way.
        compare(payload.text, data.shown !== "" ? data.shown : data.link);
        compare(payload.textFormat, Text.PlainText);
        compare(payload.lineCount, 1);
        mouseClick(named(callout, "copyButton"));
        compare(copySpy.count, 1);
        compare(copySpy.signalArguments[0][0], data.text);
    }

    function test_longPayloadIsElidedInTheMiddle() {
        const longText = "X".repeat(20) + "y".repeat(400) + "Z".repeat(20);
        const callout = make({
            text: longText
        });
        const payload = named(callout, "payload");
        compare(payload.width, 320);
        compare(payload.elide, Text.ElideMiddle);
        verify(payload.truncated);
        mouseClick(named(callout, "copyButton"));
        compare(copySpy.signalArguments[0][0], longText);
    }

    // A link keeps its host in sight and its card, buttons included, inside the clamp area: a
    // long path is elided after the host, a long user part before the host is elided itself,
    // and a host longer than the area is cut at the area's edge.
    function test_aLinksHostStaysInSight_data() {
        const longHost = "accounts." + "a-very-long-subdomain.".repeat(3) + "example.net";
        const hugeHost = "accounts." + "a-very-long-subdomain.".repeat(12) + "example.net";
        return [
            {
                tag: "long path",
                link: "https://" + longHost + "/" + "path/".repeat(60),
                head: "https://" + longHost + "\u2026",
                shown: ""
            },
            {
                tag: "long user part",
                link: "https://" + "someone.with.a.long.name".repeat(12) + "@example.net/welcome",
                head: "https://\u2026@example.net\u2026",
                shown: "https://\u2026@example.net/welcome"
            },
            {
                tag: "user part with a password",
                link: "ftp://" + "user".repeat(40) + ":" + "secret".repeat(40) + "@files.example.org:2121/x",
                head: "ftp://\u2026@files.example.org:2121",
                shown: "ftp://\u2026@files.example.org:2121/x"
            },
            {
                tag: "host longer than the area",
                link: "https://" + hugeHost + "/a",
                head: "",
                shown: ""
            }
        ];
    }

    function test_aLinksHostStaysInSight(data) {
        const callout = make({
            text: data.link,
            actionUrl: data.link,
            codeRect: Qt.rect(600, 300, 100, 100)
        });
        const payload = named(callout, "payload");
        // The payload as shown before eliding: the link itself unless its user part gives way.
        compare(payload.text, data.shown !== "" ? data.shown : data.link);
        compare(payload.elide, Text.ElideRight);
        if (data.head !== "") {
            const head = Qt.createQmlObject('import QtQuick; TextMetrics {}', testCase);
            head.font = payload.font;
            head.text = data.head;
            verify(payload.width >= head.advanceWidth, payload.width + " < " + head.advanceWidth);
            head.destroy();
        }
        const card = callout.cardRect;
        verify(card.x >= 0 && card.x + card.width <= testCase.width, JSON.stringify(card));
        for (const name of ["copyButton", "openButton"]) {
            const button = named(callout, name);
            const at = button.mapToItem(testCase, 0, 0);
            verify(at.x >= 0 && at.x + button.width <= testCase.width, name + " at " + at.x);
        }
        mouseClick(named(callout, "openButton"));
        compare(openSpy.count, 1);
    }

    function test_aShortLinkIsShownWhole() {
        const shortLink = make({
            text: "https://example.org/a",
            actionUrl: "https://example.org/a"
        });
        verify(!named(shortLink, "payload").truncated);
    }

    function test_cardParts() {
        const full = make({
            text: "payload",
            actionUrl: "https://example.org"
        });
        const noUrl = make({
            text: "payload"
        });
        const empty = make({
            text: ""
        });
        const noFormat = make({
            text: "payload",
            format: ""
        });
        const wideFormat = make({
            text: "",
            format: "A very long symbology name indeed"
        });

        verify(named(full, "openButton").visible);
        verify(!named(noUrl, "openButton").visible);
        compare(named(full, "card").width - named(noUrl, "card").width, named(full, "openButton").width + 4);

        // No payload: the buttons only, with no gap before Copy.
        compare(named(empty, "card").width, named(empty, "copyButton").width + 8);

        // No format: no tab, and the card's top is the anchor's top.
        compare(named(noFormat, "tab").height, 0);
        compare(named(noFormat, "card").y, 0);
        compare(noFormat.cardRect.height, named(noFormat, "card").height);
        const tab = named(noUrl, "tab");
        compare(named(noUrl, "card").y, tab.height - 1);
        compare(tab.x, 8);

        // A format wider than the card widens the footprint to the tab's right edge.
        const wideTab = named(wideFormat, "tab");
        verify(wideTab.x + wideTab.width > named(wideFormat, "card").width);
        compare(wideFormat.cardRect.width, wideTab.x + wideTab.width);
    }

    function test_copyLabelAndTimer() {
        const callout = make({
            codeRect: Qt.rect(770, 300, 20, 20)
        });
        const copy = named(callout, "copyButton");
        const widthAtRest = callout.cardRect.width;
        const xAtRest = callout.cardRect.x;
        mouseClick(copy);
        mouseClick(copy);
        compare(copySpy.count, 2);
        verify(callout.copied);
        compare(Helpers.findNamed(copy, "label").text, "Copied");
        // Held at the right limit, the wider card moves left by the difference.
        tryVerify(() => callout.cardRect.width > widthAtRest);
        const grown = callout.cardRect.width - widthAtRest;
        compare(callout.cardRect.x, xAtRest - grown);
        tryCompare(callout, "copied", false);
        compare(Helpers.findNamed(copy, "label").text, "Copy");
        tryCompare(callout.cardRect, "x", xAtRest);
    }

    function test_openEmitsTheUrl() {
        const callout = make({
            text: "https://example.org/x",
            actionUrl: "https://example.org/x"
        });
        mouseClick(named(callout, "openButton"));
        compare(openSpy.count, 1);
        compare(openSpy.signalArguments[0][0].toString(), "https://example.org/x");
        compare(copySpy.count, 0);
    }

    function test_pressesOutsideTheButtonsReachTheHost() {
        const callout = make();
        const card = callout.cardRect;
        mouseClick(testCase, 350, 350);                       // inside the box
        mouseClick(testCase, card.x + 2, card.y + card.height - 3); // the card's background
        compare(testCase.beneathClicks, 2);
        mouseClick(named(callout, "copyButton"));
        compare(testCase.beneathClicks, 2);
        compare(copySpy.count, 1);
    }

    function test_hoverAndGlow() {
        const callout = make({
            glowEnabled: true
        });
        const glow = named(callout, "glow");
        verify(glow.visible);
        compare(glow.x, callout.boxRect.x - 18);
        compare(glow.width, callout.boxRect.width + 36);
        compare(glow.glowIntensity, 0.85);
        mouseMove(testCase, 350, 350);
        tryCompare(callout, "hovered", true);
        compare(glow.glowIntensity, 1.0);
        const tab = named(callout, "tab");
        const tabPoint = tab.mapToItem(testCase, tab.width / 2, 2);
        mouseMove(testCase, tabPoint.x, tabPoint.y);
        tryCompare(callout, "hovered", false);

        const plain = make({
            glowEnabled: false
        });
        verify(!named(plain, "glow").visible);
    }

    function test_halfChromeScale() {
        const full = make();
        const half = make({
            chromeScale: 0.5
        });
        compare(named(half, "box").border.width, 1);
        compare(named(full, "box").border.width, 2);
        compare(half.boxInset, 2);
        compare(half.boxRadius, 4);
        compare(half.cardRect.width, full.cardRect.width / 2);
        compare(half.cardRect.height, full.cardRect.height / 2);
        compare(named(half, "cardAnchor").scale, 0.5);
        compare(half.cardRect.y, half.boxRect.y - 2 - half.cardRect.height);
    }
}
