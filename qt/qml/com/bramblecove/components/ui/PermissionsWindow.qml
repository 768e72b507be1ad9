import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Bramblecove.Rive
import com.bramblecove.components

// What the application needs of the desktop, one numbered card per permission with its live
// state and a way to its settings, beside a how-to animation of the selected one under a
// transport bar. It enforces nothing: the user may close it at any time.
ApplicationWindow {
    id: permissionsWindow

    readonly property var permissions: [
        {
            key: "screen-recording",
            animation: "Recording",
            icon: "recording",
            title: qsTr("Screen Recording"),
            subtitle: qsTr("Required to capture your screen."),
            section: qsTr("Required")
        },
        {
            key: "accessibility",
            animation: "Accessibility",
            icon: "accessibility",
            title: PlatformPermissions.accessibilityPermissionName,
            subtitle: qsTr("Lets global capture shortcuts work."),
            section: qsTr("Highly Recommended")
        },
        {
            key: "extension",
            animation: "Extension",
            icon: "quicklook",
            title: qsTr("File Manager Previews"),
            subtitle: qsTr("Preview captures in the file manager — verify it's enabled."),
            section: qsTr("Optional")
        }
    ]
    property int selectedIndex: 0
    property string pendingFocusKey: ""
    readonly property color accentTint: Qt.alpha(Theme.colors.accent, 0.12)
    readonly property real settingsButtonWidth: settingsLabelMetrics.advanceWidth + Theme.spacing.xs + Theme.s(11) + Theme.spacing.lg

    title: qsTr("Permissions")
    width: 960
    minimumWidth: 960
    maximumWidth: 960
    height: 530
    minimumHeight: 530
    maximumHeight: 530
    color: Theme.colors.background
    font: Theme.defaultFont

    function _granted(key) {
        if (key === "screen-recording")
            return PlatformPermissions.screenRecordingGranted;
        if (key === "accessibility")
            return PlatformPermissions.accessibilityGranted;
        return false;
    }

    function _selectOnShow() {
        let index = -1;
        if (pendingFocusKey !== "") {
            index = permissions.findIndex(p => p.key === pendingFocusKey);
            pendingFocusKey = "";
        }
        if (index < 0)
            index = permissions.findIndex(p => !_granted(p.key));
        if (index >= 0)
            selectedIndex = index;
    }

    function _openSettingsFor(key, button) {
        if (key === "extension") {
            PlatformPermissions.openExtensionsSettings();
            return;
        }
        const origin = button.mapToGlobal(0, 0);
        PlatformPermissions.openPermissionPane(key, Qt.rect(origin.x, origin.y, button.width, button.height));
    }

    onVisibleChanged: {
        if (visible) {
            PlatformPermissions.startPermissionPolling();
            if (!PlatformPermissions.screenRecordingGranted)
                PlatformPermissions.requestScreenRecording();
            _selectOnShow();
        } else {
            PlatformPermissions.stopPermissionPolling();
        }
    }
    onSelectedIndexChanged: riveView.playing = false
    onClosing: WindowManager.notifyPermissionsDismissed()

    Component.onCompleted: {
        windowAgent.setup(permissionsWindow);
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark");
    }

    WindowAgent {
        id: windowAgent
    }

    Connections {
        target: Theme
        function onCurrentThemeChanged() {
            windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark");
        }
    }

    TextMetrics {
        id: settingsLabelMetrics
        font: Theme.typography.labelSmall
        text: qsTr("Open Settings")
    }

    component PermissionActionButton: Rectangle {
        id: actionButton
        property string text: ""
        signal clicked

        implicitWidth: actionRow.implicitWidth + Theme.spacing.lg
        implicitHeight: Theme.s(30)
        radius: Theme.radius.sm
        color: actionHover.hovered ? Theme.colors.surfaceHover : Theme.colors.background
        border.width: 1
        border.color: Theme.colors.foreground

        Row {
            id: actionRow
            anchors.centerIn: parent
            spacing: Theme.spacing.xs
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: actionButton.text
                font: Theme.typography.labelSmall
                color: Theme.colors.foreground
            }
            ThemedIconLoader {
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.s(11)
                height: Theme.s(11)
                source: "qrc:/qt/qml/com/bramblecove/components/icons/external_link.qml"
                iconColor: Theme.colors.foreground
            }
        }
        HoverHandler {
            id: actionHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: actionButton.clicked()
        }
    }

    component CornerMask: Shape {
        property int corner: 0
        readonly property real r: Theme.radius.md
        width: r
        height: r
        rotation: 90 * corner
        antialiasing: true
        preferredRendererType: Shape.CurveRenderer
        ShapePath {
            fillColor: Theme.colors.background
            strokeColor: "transparent"
            startX: 0
            startY: 0
            PathLine {
                x: r
                y: 0
            }
            PathArc {
                x: 0
                y: r
                radiusX: r
                radiusY: r
                direction: PathArc.Counterclockwise
            }
            PathLine {
                x: 0
                y: 0
            }
        }
    }

    // The title strip that hosts the window buttons and lets the background show through.
    Item {
        id: titleStrip
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
        }
        height: 30
        Component.onCompleted: Qt.callLater(() => windowAgent.setTitleBar(titleStrip))

        // Where the system draws no caption buttons of its own: close, as the walkthrough has.
        Loader {
            objectName: "permissionsCaptionControls"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            active: Qt.platform.os !== "osx"
            source: "qrc:/qt/qml/com/bramblecove/components/ui/components/titlebar/WindowsControls.qml"
            onLoaded: {
                item.windowAgent = windowAgent;
                item.targetWindow = permissionsWindow;
                item.showMenuButton = false;
                item.showMinButton = false;
                item.showMaxButton = false;
            }
        }
    }

    RowLayout {
        anchors {
            top: titleStrip.bottom
            left: parent.left
            right: parent.right
            bottom: parent.bottom
            leftMargin: Theme.spacing.xl
            rightMargin: Theme.spacing.xl
            bottomMargin: Theme.spacing.xl
        }
        spacing: Theme.spacing.xl
        focus: true

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.s(320)
            Layout.fillHeight: true
            spacing: Theme.spacing.lg

            ThemedIconLoader {
                Layout.preferredWidth: Theme.s(188)
                Layout.preferredHeight: Theme.s(36)
                source: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_logo_wordmark.qml"
                iconColor: Theme.colors.foreground
            }
            Text {
                text: qsTr("Set up permissions")
                font: Theme.typography.headlineMedium
                color: Theme.colors.foreground
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Quillora needs a few things from your desktop to capture and work with your screen.")
                font: Theme.typography.bodyMedium
                color: Theme.colors.foregroundSubtle
                wrapMode: Text.WordWrap
            }
            // Why the desktop refuses what is missing, and what to do about it.
            Text {
                objectName: "permissionInstructions"
                Layout.fillWidth: true
                visible: !PlatformPermissions.screenRecordingGranted || !PlatformPermissions.accessibilityGranted
                text: visible ? PlatformPermissions.getPermissionInstructions() : ""
                font: Theme.typography.bodySmall
                color: Theme.colors.foreground
                wrapMode: Text.WordWrap
            }

            Repeater {
                model: permissionsWindow.permissions
                delegate: ColumnLayout {
                    id: stepRow
                    required property var modelData
                    required property int index
                    objectName: "step_" + modelData.key
                    readonly property bool tracksStatus: modelData.key !== "extension"
                    readonly property bool granted: tracksStatus && permissionsWindow._granted(modelData.key)
                    readonly property bool selected: permissionsWindow.selectedIndex === index
                    readonly property color contentColor: granted ? Theme.colors.accentForeground : Theme.colors.foreground
                    readonly property color stepColor: granted ? Theme.colors.success : (selected ? Theme.colors.accent : Theme.colors.foregroundMuted)
                    readonly property bool isFirstOfSection: index === 0 || permissionsWindow.permissions[index - 1].section !== modelData.section

                    Layout.fillWidth: true
                    spacing: Theme.spacing.sm

                    StatusPill {
                        visible: stepRow.isFirstOfSection && stepRow.modelData.section === qsTr("Optional")
                        Layout.topMargin: stepRow.index === 0 ? 0 : Theme.spacing.sm
                        label: stepRow.modelData.section
                        tone: Theme.colors.surface
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing.md

                        Rectangle {
                            Layout.preferredWidth: Theme.s(24)
                            Layout.preferredHeight: Theme.s(24)
                            Layout.alignment: Qt.AlignVCenter
                            radius: width / 2
                            color: "transparent"
                            border.width: 1
                            border.color: stepRow.stepColor
                            Text {
                                anchors.centerIn: parent
                                text: stepRow.index + 1
                                font: Theme.typography.labelSmall
                                color: stepRow.stepColor
                            }
                        }

                        Rectangle {
                            id: card
                            objectName: "card_" + stepRow.modelData.key
                            Layout.fillWidth: true
                            Layout.preferredHeight: cardContent.implicitHeight + 2 * Theme.spacing.md
                            radius: Theme.radius.sm
                            color: stepRow.granted ? Theme.colors.success : (stepRow.selected ? permissionsWindow.accentTint : "transparent")
                            border.width: 1
                            border.color: stepRow.granted ? Theme.colors.success : Theme.colors.foregroundMuted

                            TapHandler {
                                onTapped: permissionsWindow.selectedIndex = stepRow.index
                            }

                            Rectangle {
                                visible: stepRow.selected
                                anchors.fill: parent
                                anchors.margins: -3
                                radius: card.radius + 3
                                color: "transparent"
                                border.width: 2
                                border.color: stepRow.granted ? Theme.colors.success : Theme.colors.accent
                            }

                            RowLayout {
                                id: cardContent
                                anchors.fill: parent
                                anchors.margins: Theme.spacing.md
                                spacing: Theme.spacing.md

                                ThemedIconLoader {
                                    Layout.preferredWidth: Theme.s(26)
                                    Layout.preferredHeight: Theme.s(26)
                                    Layout.alignment: Qt.AlignVCenter
                                    source: "qrc:/qt/qml/com/bramblecove/components/icons/permissions/" + stepRow.modelData.icon + ".qml"
                                    iconColor: stepRow.contentColor
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: Theme.s(2)
                                    Text {
                                        Layout.fillWidth: true
                                        text: stepRow.modelData.title
                                        font: Theme.typography.labelMedium
                                        color: stepRow.contentColor
                                        wrapMode: Text.WordWrap
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: stepRow.modelData.subtitle
                                        font: Theme.typography.labelSmall
                                        color: stepRow.granted ? stepRow.contentColor : Theme.colors.foregroundSubtle
                                        opacity: stepRow.granted ? 0.85 : 1.0
                                        wrapMode: Text.WordWrap
                                    }
                                }
                                Loader {
                                    active: stepRow.granted
                                    visible: active
                                    Layout.preferredWidth: Theme.s(22)
                                    Layout.preferredHeight: Theme.s(22)
                                    sourceComponent: ThemedIconLoader {
                                        objectName: "checkmark"
                                        source: "qrc:/qt/qml/com/bramblecove/components/icons/permissions/checkmark.qml"
                                        iconColor: Theme.colors.accentForeground
                                    }
                                }
                                PermissionActionButton {
                                    id: settingsButton
                                    objectName: "openSettings_" + stepRow.modelData.key
                                    visible: !stepRow.granted
                                    Layout.preferredWidth: permissionsWindow.settingsButtonWidth
                                    text: qsTr("Open Settings")
                                    onClicked: permissionsWindow._openSettingsFor(stepRow.modelData.key, settingsButton)
                                }
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 480
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: Theme.spacing.md

            Item {
                id: playerArea
                objectName: "playerArea"
                Layout.preferredWidth: 480
                Layout.preferredHeight: 480
                Layout.alignment: Qt.AlignHCenter
                property bool _controlsShown: true

                function _refreshControls() {
                    _controlsShown = true;
                    hideTimer.stop();
                    if (riveView.playing && !playerHover.hovered)
                        hideTimer.restart();
                }

                Timer {
                    id: hideTimer
                    interval: 700
                    onTriggered: playerArea._controlsShown = false
                }

                RiveView {
                    id: riveView
                    objectName: "riveView"
                    anchors.fill: parent
                    source: "qrc:/qt/qml/com/bramblecove/components/assets/onboarding.riv"
                    playbackMode: RiveView.Animation
                    animationName: permissionsWindow.permissions[permissionsWindow.selectedIndex].animation
                    fit: RiveView.Contain
                    playing: false
                    onPlayingChanged: playerArea._refreshControls()
                }

                CornerMask {
                    corner: 0
                    anchors.left: parent.left
                    anchors.top: parent.top
                }
                CornerMask {
                    corner: 1
                    anchors.right: parent.right
                    anchors.top: parent.top
                }
                CornerMask {
                    corner: 2
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                }
                CornerMask {
                    corner: 3
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                }

                HoverHandler {
                    id: playerHover
                    onHoveredChanged: playerArea._refreshControls()
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: riveView.playing = !riveView.playing
                }

                RiveTimelineControls {
                    objectName: "timelineControls"
                    target: riveView
                    anchors {
                        left: parent.left
                        right: parent.right
                        bottom: parent.bottom
                        margins: Theme.spacing.md
                    }
                    opacity: playerArea._controlsShown ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity {
                        NumberAnimation {
                            duration: 150
                            easing.type: Easing.Linear
                        }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }
}
