import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The closing step's panel: the newsletter sign-up, the maker's social channels and the
// maker's other apps from the catalogue. The address is checked before anything is sent, the
// request is bounded in time, and neither the address nor the answer is logged.
StepPanel {
    id: closing
    objectName: "closingPanel"

    property QtObject catalog: null
    property string newsletterSignupUrl: ""
    property string newsletterSource: ""
    // { name, icon, url } per social channel, in order.
    property var socialLinks: []
    property int signupTimeoutMs: 10000

    property string signupState: "idle"
    readonly property bool emailLooksValid: looksLikeEmail(emailField.text)
    property var _signup: null
    // The request's ready states.
    readonly property int _headersReceived: 2
    readonly property int _done: 4

    spacing: Theme.spacing.md

    // One local part, one at sign and a domain with a full stop inside it.
    function looksLikeEmail(text) {
        const address = String(text).trim();
        if (address.length > 254)
            return false;
        const match = /^([^\s@]+)@([^\s@]+)$/.exec(address);
        return match !== null && match[2].slice(1, -1).indexOf(".") >= 0;
    }

    function submit() {
        if (!emailLooksValid || signupState === "busy")
            return;
        signupState = "busy";
        const request = new XMLHttpRequest(); // qmllint disable unqualified
        _signup = request;
        // The outcome is known with the status line; the body is never read.
        request.onreadystatechange = () => {
            if (!closing || request !== closing._signup || request.readyState < closing._headersReceived)
                return;
            closing._finishSignup(request, request.status);
        };
        request.open("POST", newsletterSignupUrl);
        request.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
        request.setRequestHeader("Accept", "application/json");
        request.send("email=" + encodeURIComponent(emailField.text.trim()) + "&source=" + encodeURIComponent(newsletterSource) + "&newsletter-confirm=");
        _signupDeadline.restart();
    }

    function _finishSignup(request, status) {
        _signup = null;
        _signupDeadline.stop();
        // Aborted after the request's own callback has returned, never from inside it.
        if (request.readyState !== _done)
            Qt.callLater(() => request.abort());
        const ok = status >= 200 && status <= 299;
        if (!ok)
            Logger.warn("Onboarding", "newsletter signup failed: HTTP " + status);
        signupState = ok ? "ok" : "error";
    }

    Timer {
        id: _signupDeadline
        interval: closing.signupTimeoutMs
        onTriggered: {
            if (closing._signup)
                closing._finishSignup(closing._signup, 0);
        }
    }

    Text {
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
        text: qsTr("Follow along with what we make")
    }
    Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: qsTr("Get close to the action and hear about what we're building next")
        color: Qt.rgba(1, 1, 1, 0.75)
        font: Theme.typography.bodySmall
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: Theme.s(360)
        spacing: Theme.spacing.sm
        visible: closing.signupState !== "ok"
        ThemedTextField {
            id: emailField
            objectName: "newsletterEmail"
            Layout.fillWidth: true
            placeholderText: qsTr("email")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            enabled: closing.signupState !== "busy"
            onAccepted: closing.submit()
            onTextEdited: {
                if (closing.signupState === "error")
                    closing.signupState = "idle";
            }
        }
        ThemedButton {
            objectName: "newsletterSubscribe"
            variant: ThemedButton.Variant.Accent
            text: closing.signupState === "busy" ? qsTr("Sending…") : qsTr("Subscribe")
            enabled: closing.emailLooksValid && closing.signupState !== "busy"
            onClicked: closing.submit()
        }
    }
    Text {
        objectName: "newsletterResult"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        visible: closing.signupState === "ok" || closing.signupState === "error"
        font: Theme.typography.bodySmall
        text: closing.signupState === "ok" ? qsTr("Check your email. We've sent you a link to confirm your address.") : qsTr("Something went wrong. Please try again or contact us.")
        color: closing.signupState === "ok" ? Theme.colors.success : Theme.colors.danger
    }
    TextButton {
        objectName: "newsletterAnother"
        visible: closing.signupState === "ok"
        text: qsTr("Add another email")
        onClicked: {
            emailField.clear();
            closing.signupState = "idle";
        }
    }
    Row {
        Layout.topMargin: Theme.spacing.xs
        spacing: Theme.spacing.sm
        Repeater {
            model: closing.socialLinks
            delegate: Item {
                id: socialCell
                required property var modelData
                width: Theme.s(28)
                height: Theme.s(28)
                opacity: socialHover.hovered ? 1 : 0.7
                Behavior on opacity {
                    NumberAnimation {
                        duration: Theme.animation.fast
                    }
                }
                Accessible.role: Accessible.Link
                Accessible.name: modelData.name
                ThemedIconLoader {
                    anchors.centerIn: parent
                    source: "qrc:/qt/qml/com/bramblecove/components/icons/" + socialCell.modelData.icon + ".qml"
                    iconHeight: Theme.s(20)
                    iconColor: "#FFFFFF"
                }
                HoverHandler {
                    id: socialHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: Qt.openUrlExternally(socialCell.modelData.url)
                }
            }
        }
    }
    StoreOtherProducts {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacing.md
        catalog: closing.catalog
        source: closing.newsletterSource
    }
    Item {
        Layout.fillHeight: true
    }
}
