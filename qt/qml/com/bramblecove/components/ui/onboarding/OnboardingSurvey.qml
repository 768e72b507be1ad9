import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// "Where did you hear about us?": one chip per answer, the last one tapped is kept in the
// settings. The answer (or "unanswered") is reported once, when the terms are accepted.
ColumnLayout {
    id: survey

    readonly property var referralOptions: ["Twitter / X", "Reddit", "TikTok", "Instagram", "YouTube", "Hacker News", "Product Hunt", "Blog / Article", "Google Search", "AI Recommended", "Friend / Colleague", "Other"]
    readonly property string referralUnanswered: "unanswered"
    property bool _referralReported: false

    function recordReferralSource(source) {
        SettingsManager.onboardingReferralSource = source;
    }

    function reportReferralSource() {
        if (_referralReported)
            return;
        _referralReported = true;
        const properties = {};
        properties[AnalyticsEvents.keyValue] = SettingsManager.onboardingReferralSource !== "" ? SettingsManager.onboardingReferralSource : referralUnanswered;
        AnalyticsService.recordEvent(AnalyticsEvents.onboardingSurvey, properties);
    }

    spacing: Theme.spacing.sm

    SectionBand {
        text: qsTr("Where did you hear about us?")
    }
    Flow {
        Layout.preferredWidth: Theme.s(340)
        spacing: Theme.s(6)

        Repeater {
            model: survey.referralOptions
            delegate: Rectangle {
                id: chip

                required property string modelData
                readonly property bool selected: SettingsManager.onboardingReferralSource === modelData

                objectName: "referralChip"
                width: chipLabel.implicitWidth + Theme.s(20)
                height: Theme.s(24)
                radius: height / 2
                color: selected ? Theme.colors.accent : chipHover.hovered ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.08)
                border.width: selected ? 0 : 1
                border.color: Qt.rgba(1, 1, 1, 0.2)
                Behavior on color {
                    ColorAnimation {
                        duration: Theme.animation.fast
                    }
                }

                Text {
                    id: chipLabel
                    anchors.centerIn: parent
                    text: chip.modelData
                    font: Theme.typography.bodySmall
                    color: chip.selected ? Theme.colors.accentForeground : Qt.rgba(1, 1, 1, 0.85)
                }
                HoverHandler {
                    id: chipHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: survey.recordReferralSource(chip.modelData)
                }
            }
        }
    }
}
