import QtQuick
import com.bramblecove.components

// A section heading of the onboarding: a band that runs in from the window's left edge, with
// up to two labels that are links when they have a URL; a click opens the link under the
// pointer.
Item {
    id: bandRoot

    property alias text: bandLabel.text
    property string url: ""
    property alias text2: bandLabel2.text
    property string url2: ""
    property string source: ""
    property string source2: ""
    readonly property bool twoLinks: text2 !== "" && url2 !== ""
    readonly property bool overSecond: twoLinks && bandMouse.containsMouse && bandMouse.mouseX - Theme.s(56) >= bandDivider.x

    readonly property url _linkGlyph: "qrc:/qt/qml/com/bramblecove/components/icons/external_link.qml"

    implicitWidth: bandRow.implicitWidth
    implicitHeight: bandRow.implicitHeight + 2 * Theme.spacing.xs

    Rectangle {
        id: bandRect
        x: -Theme.s(56)
        width: Theme.s(56) + bandRow.implicitWidth + Theme.spacing.lg
        height: bandRoot.height
        topRightRadius: Theme.radius.xxs
        bottomRightRadius: Theme.radius.xxs
        color: bandMouse.containsMouse ? Theme.colors.surfaceHover : Theme.colors.surface
        Behavior on color {
            ColorAnimation {
                duration: Theme.animation.fast
            }
        }

        MouseArea {
            id: bandMouse
            anchors.fill: parent
            enabled: bandRoot.url !== ""
            hoverEnabled: enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (bandRoot.overSecond)
                    WebsiteLinks.open(bandRoot.url2, bandRoot.source2);
                else
                    WebsiteLinks.open(bandRoot.url, bandRoot.source);
            }
        }
    }

    Row {
        id: bandRow
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.s(4)

        readonly property color firstInk: bandRoot.overSecond ? Theme.colors.foregroundMuted : Theme.colors.foreground
        readonly property color secondInk: bandRoot.twoLinks && bandMouse.containsMouse && !bandRoot.overSecond ? Theme.colors.foregroundMuted : Theme.colors.foreground

        Text {
            id: bandLabel
            font: Theme.typography.labelMedium
            color: bandRow.firstInk
            anchors.verticalCenter: parent.verticalCenter
        }
        OnboardingIcon {
            width: Theme.s(11)
            height: Theme.s(11)
            anchors.verticalCenter: parent.verticalCenter
            active: bandRoot.url !== ""
            visible: active
            icon: bandRoot._linkGlyph
            onLoaded: item.color = Qt.binding(() => bandRow.firstInk)
        }
        Text {
            id: bandDivider
            visible: bandRoot.twoLinks
            text: "|"
            leftPadding: Theme.s(4)
            rightPadding: Theme.s(4)
            font: Theme.typography.labelMedium
            color: Theme.colors.foregroundMuted
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: bandLabel2
            visible: bandRoot.twoLinks
            font: Theme.typography.labelMedium
            color: bandRow.secondInk
            anchors.verticalCenter: parent.verticalCenter
        }
        OnboardingIcon {
            width: Theme.s(11)
            height: Theme.s(11)
            anchors.verticalCenter: parent.verticalCenter
            active: bandRoot.twoLinks
            visible: active
            icon: bandRoot._linkGlyph
            onLoaded: item.color = Qt.binding(() => bandRow.secondInk)
        }
    }
}
