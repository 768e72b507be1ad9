import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.bramblecove.components

// The legal step: the terms to review, the optional choices, the survey (not when only the
// terms are asked for), the notice that continuing accepts the terms, and the returning-user
// button. The footer's I agree button stands in `agreeSlot` while this step shows, so the
// slot is sized to it and reports where it is.
ColumnLayout {
    id: legalColumn

    property bool legalOnly: false
    property real agreeButtonWidth: 0
    property real agreeButtonHeight: 0
    property real agreeButtonRadius: 0
    readonly property alias survey: surveyBlock
    // The agree slot's place, in this column's parent's coordinates.
    readonly property point agreeSlotPosition: Qt.point(x + legalActions.x + agreeSlot.x, y + legalActions.y + agreeSlot.y)
    readonly property int _year: new Date().getFullYear()
    readonly property color ink: Qt.rgba(1, 1, 1, 0.75)

    signal returningUserChosen
    signal linkActivated(string link, string source)

    spacing: Theme.spacing.sm

    SectionBand {
        text: qsTr("Review")
    }
    Hyperlink {
        id: eulaLink
        prefix: qsTr("Our")
        label: qsTr("End User License Agreement")
        url: AppUrls.eulaUrl
        source: "legal"
        textColor: legalColumn.ink
    }
    Hyperlink {
        id: termsLink
        prefix: qsTr("Our")
        label: qsTr("Terms of Service")
        url: AppUrls.termsUrl
        source: "legal"
        textColor: legalColumn.ink
    }
    Hyperlink {
        prefix: qsTr("Our")
        label: qsTr("Privacy Policy")
        url: AppUrls.privacyUrl
        source: "legal"
        textColor: legalColumn.ink
    }

    Item {
        implicitHeight: Theme.spacing.xs
    }

    SectionBand {
        text: qsTr("Optional")
    }
    Row {
        spacing: Theme.spacing.xs
        ThemedCheckbox {
            id: usageDataCheck
            text: qsTr("Share usage data 🙏")
            textColor: legalColumn.ink
            checked: SettingsManager.analyticsEnabled
            onToggled: state => SettingsManager.analyticsEnabled = state
        }
        InfoButton {
            anchors.verticalCenter: parent.verticalCenter
            ink: Qt.rgba(1, 1, 1, 0.75)
            hoverFill: Qt.rgba(1, 1, 1, 0.12)
            tooltipText: [qsTr("Usage data tells us which features get used and where quillora crashes."), qsTr("It's tied to an ID for this computer."), qsTr("No screenshots or image content is ever collected."), qsTr("Sharing is enabled by default; you can turn it off here or anytime in Settings."), qsTr("Thank you for helping us fix the right bugs and build what you actually need!")].join(" ")
        }
    }
    ThemedCheckbox {
        id: startAtLoginCheck
        text: qsTr("Start at login")
        textColor: legalColumn.ink
        checked: SettingsManager.startWithSystem
        onToggled: state => SettingsManager.startWithSystem = state
    }

    OnboardingSurvey {
        id: surveyBlock
        visible: !legalColumn.legalOnly
        Layout.topMargin: Theme.spacing.md
    }

    Text {
        id: legalAcceptanceNotice
        Layout.topMargin: Theme.spacing.xxl
        Layout.preferredWidth: Theme.s(340)
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        text: qsTr("By continuing, you accept our <a href=\"%1\">EULA</a> and <a href=\"%2\">Terms of Service</a>.").arg(eulaLink.url).arg(termsLink.url)
        font: Theme.typography.bodySmall
        color: Qt.rgba(1, 1, 1, 0.85)
        linkColor: Theme.colors.accent
        onLinkActivated: link => {
            WebsiteLinks.open(link, "legal");
            legalColumn.linkActivated(link, "legal");
        }

        HoverHandler {
            cursorShape: legalAcceptanceNotice.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    RowLayout {
        id: legalActions
        Layout.topMargin: Theme.spacing.sm
        spacing: Theme.spacing.md

        Item {
            id: agreeSlot
            Layout.preferredWidth: legalColumn.agreeButtonWidth
            Layout.preferredHeight: legalColumn.agreeButtonHeight
        }

        Button {
            id: returningButton
            visible: !legalColumn.legalOnly
            text: qsTr("I'm a returning user")
            Layout.preferredHeight: legalColumn.agreeButtonHeight
            leftPadding: Theme.s(16)
            rightPadding: Theme.s(16)
            focusPolicy: Qt.StrongFocus
            onClicked: legalColumn.returningUserChosen()
            Keys.onReturnPressed: event => {
                if (!event.isAutoRepeat)
                    clicked();
                event.accepted = true;
            }
            Keys.onEnterPressed: event => {
                if (!event.isAutoRepeat)
                    clicked();
                event.accepted = true;
            }

            contentItem: Text {
                text: returningButton.text
                font: Theme.typography.labelMedium
                color: "#FFFFFF"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: legalColumn.agreeButtonRadius
                border.width: 1
                border.color: returningButton.visualFocus ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.35)
                color: returningButton.pressed ? Qt.rgba(1, 1, 1, 0.18) : returningHover.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
            }
            HoverHandler {
                id: returningHover
                cursorShape: Qt.PointingHandCursor
            }
        }
    }

    ColumnLayout {
        Layout.topMargin: Theme.spacing.xxxl
        spacing: 0

        OnboardingIcon {
            Layout.preferredWidth: Theme.s(90)
            Layout.preferredHeight: Theme.s(35)
            icon: "qrc:/qt/qml/com/bramblecove/components/icons/bramblecove_wordmark.qml"
            onLoaded: item.color = Qt.binding(() => Qt.rgba(1, 1, 1, 0.6))
        }
        Text {
            Layout.alignment: Qt.AlignRight
            text: "\u00A9 " + legalColumn._year
            font: Theme.typography.labelSmall
            color: Qt.rgba(1, 1, 1, 0.6)
        }
    }

    Item {
        Layout.fillHeight: true
    }
}
