import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The navigation footer along the bottom of the walkthrough: the product mark and version, the
// step pager, Back, and the main button. On the legal step the main button reads I agree and
// stands in the legal step's agree slot (`agreeTarget`, in this footer's parent's
// coordinates); it glides down into the footer when the sections begin.
Rectangle {
    id: navFooter

    property int currentStep: 0
    property int stepCount: 0
    property bool framingTransition: false
    property bool sceneActive: true
    property bool ready: true
    property bool onLastLine: false
    property string nextSectionTitle: ""
    property bool windowVisible: true
    property point agreeTarget: Qt.point(0, 0)

    readonly property real advanceWidth: advanceButton.width
    readonly property real advanceHeight: advanceButton.height
    readonly property real advanceRadius: advanceButton.radius
    readonly property color ink: ColorUtil.darken(Theme.colors.accent, 15)

    signal stepRequested(int step)
    signal backRequested
    signal advanceRequested

    height: Theme.s(48)
    color: Theme.colors.accent

    Column {
        anchors.left: parent.left
        anchors.leftMargin: Theme.s(24)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.s(1)

        Row {
            spacing: Theme.s(7)
            OnboardingIcon {
                width: Theme.s(19)
                height: Theme.s(19)
                anchors.verticalCenter: parent.verticalCenter
                icon: "qrc:/qt/qml/com/bramblecove/components/icons/quillmark.qml"
                onLoaded: item.color = "#FFFFFF"
            }
            OnboardingIcon {
                width: Theme.s(96)
                height: Theme.s(18)
                anchors.verticalCenter: parent.verticalCenter
                icon: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_wordmark.qml"
                onLoaded: item.color = "#FFFFFF"
            }
        }
        Text {
            x: Theme.s(26)
            text: qsTr("Version %1").arg(SettingsManager.displayVersion)
            font: Theme.typography.labelSmall
            color: Qt.rgba(1, 1, 1, 0.85)
        }
    }

    OnboardingProgressBar {
        id: pagerRow
        anchors.centerIn: parent
        totalSteps: navFooter.stepCount + 1
        currentStep: navFooter.currentStep + 1
        enabled: navFooter.currentStep > 0
        dark: navFooter.ink
        light: "#FFFFFF"
        numberColor: navFooter.ink
        onStepClicked: step => navFooter.stepRequested(step - 1)
    }

    Button {
        id: backButton
        text: qsTr("Back")
        anchors.right: parent.right
        anchors.rightMargin: Theme.s(24) + advanceButton.width + Theme.s(12)
        anchors.verticalCenter: parent.verticalCenter
        width: backLabel.implicitWidth + Theme.s(24)
        height: advanceButton.height
        visible: navFooter.currentStep > 0
        enabled: visible && !navFooter.framingTransition
        opacity: enabled ? 1 : 0.5
        focusPolicy: Qt.StrongFocus
        onClicked: navFooter.backRequested()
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
            id: backLabel
            text: backButton.text
            font: Theme.typography.labelMedium
            color: "#FFFFFF"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.s(6)
            color: backButton.pressed ? Qt.rgba(1, 1, 1, 0.18) : backButton.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
            border.color: backButton.visualFocus ? "#FFFFFF" : "transparent"
            border.width: Theme.s(1)
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    Rectangle {
        id: advanceButton

        readonly property color restFill: ColorUtil.darken(Theme.colors.accent, 14)
        property real away: navFooter.currentStep === 0 ? 1 : 0
        Behavior on away {
            enabled: navFooter.windowVisible
            NumberAnimation {
                duration: 450
                easing.type: Easing.InOutQuad
            }
        }

        readonly property string label: {
            if (navFooter.currentStep === 0)
                return qsTr("I agree");
            if (!navFooter.onLastLine)
                return qsTr("Continue");
            if (navFooter.currentStep >= navFooter.stepCount)
                return qsTr("Start Capturing");
            return qsTr("Next: %1").arg(navFooter.nextSectionTitle);
        }

        anchors.right: parent.right
        anchors.rightMargin: Theme.s(24)
        anchors.verticalCenter: parent.verticalCenter
        height: Theme.s(32)
        width: advanceLabel.implicitWidth + Theme.s(32)
        radius: Theme.s(9)
        color: "transparent"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: advanceLabel.text
        Accessible.onPressAction: navFooter.advanceRequested()

        transform: Translate {
            x: advanceButton.away * (navFooter.agreeTarget.x - navFooter.x - advanceButton.x)
            y: advanceButton.away * (navFooter.agreeTarget.y - navFooter.y - advanceButton.y)
        }

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true;
                if (!event.isAutoRepeat)
                    navFooter.advanceRequested();
            }
        }

        OnboardingButtonMaterial {
            anchors.fill: parent
            cornerRadius: advanceButton.radius
            baseColor: advanceButton.restFill
            hovered: advHover.hovered
            pressed: advTap.pressed
            section: navFooter.currentStep
            sceneActive: navFooter.sceneActive
            ready: navFooter.currentStep === 0 || (navFooter.ready && navFooter.onLastLine)
        }
        Text {
            id: advanceLabel
            anchors.centerIn: parent
            text: advanceButton.label
            font: Theme.typography.labelMedium
            color: "#FFFFFF"
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -Theme.s(3)
            radius: advanceButton.radius + Theme.s(3)
            color: "transparent"
            border.color: "#FFFFFF"
            border.width: Theme.s(1)
            visible: advanceButton.activeFocus
        }
        HoverHandler {
            id: advHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            id: advTap
            onTapped: navFooter.advanceRequested()
        }
    }
}
