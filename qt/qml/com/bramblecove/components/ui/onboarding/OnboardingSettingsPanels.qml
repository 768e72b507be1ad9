import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.bramblecove.components

// The contents of the walkthrough's settings drawer: a filmstrip of one panel per section,
// each built the first time its section is current and kept, and under it the FAQ | Docs band
// of the steps after the monitor sections. Every control is the settings window's own for the
// same setting and writes straight to the settings store.
ColumnLayout {
    id: panels

    // The step whose panel shows, the window's step (which decides what is built) and the
    // last section that plays on the desk monitor.
    property int displayedStep: 0
    property int currentStep: 0
    property int lastMonitorStep: 4
    property int closingStep: 5
    // The closing step's panel, built ahead of its step once the catalogue has answered.
    property Component closingPanel: null
    property bool buildClosingPanelEarly: false
    property string faqUrl: ""
    property string docsUrl: ""

    // "Browse" of the save directory panel: the window opens its folder dialog.
    signal browseRequested

    readonly property Item filmstrip: strip

    spacing: Theme.spacing.md

    component PanelHeading: Text {
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }
    component PanelNote: Text {
        font: Theme.typography.bodySmall
        color: Qt.rgba(1, 1, 1, 0.8)
    }
    component Filler: Item {
        Layout.fillHeight: true
    }

    // One section's panel, built when its section first becomes current and kept after.
    component SectionLoader: Loader {
        required property int step
        property bool visited: false
        asynchronous: true
        active: panels.currentStep === step || visited
        onLoaded: visited = true
    }

    Item {
        id: strip
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true

        SectionLoader {
            anchors.fill: parent
            step: 1
            sourceComponent: StepPanel {
                objectName: "shortcutsPanel"
                step: 1
                current: panels.displayedStep
                spacing: Theme.spacing.sm

                PanelHeading {
                    text: qsTr("Capture Shortcuts")
                }
                Repeater {
                    model: [
                        {
                            label: qsTr("Region"),
                            id: HotkeyIds.regionCapture
                        },
                        {
                            label: qsTr("Window"),
                            id: HotkeyIds.windowCapture
                        },
                        {
                            label: qsTr("Screen"),
                            id: HotkeyIds.screenCapture
                        },
                        {
                            label: qsTr("OCR"),
                            id: HotkeyIds.ocrCapture
                        }
                    ]
                    delegate: OnboardingConfigRow {
                        required property var modelData
                        required property int index
                        Layout.topMargin: index === 0 ? Theme.spacing.sm : 0
                        label: modelData.label
                        labelWidth: Theme.s(56)
                        GlobalHotkeyField {
                            objectName: "onboardingHotkey_" + modelData.id
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            shortcutId: modelData.id
                            reserveWarningSpace: true
                        }
                    }
                }
                Row {
                    Layout.topMargin: Theme.spacing.sm
                    spacing: Theme.spacing.xs
                    OnboardingLightbulb {
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Find more shortcuts in")
                        font.family: Theme.typography.bodySmall.family
                        font.pixelSize: Theme.typography.bodySmall.pixelSize
                        font.italic: true
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                    Text {
                        objectName: "moreShortcutsLink"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Settings")
                        font.family: Theme.typography.bodySmall.family
                        font.pixelSize: Theme.typography.bodySmall.pixelSize
                        font.italic: true
                        font.underline: true
                        color: settingsLinkHover.hovered ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.7)
                        Accessible.role: Accessible.Link
                        Accessible.name: text
                        HoverHandler {
                            id: settingsLinkHover
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler {
                            onTapped: WindowManager.showSettingsAtTab(WindowManager.tabShortcuts)
                        }
                    }
                }
                Filler {}
            }
        }

        SectionLoader {
            anchors.fill: parent
            step: 2
            sourceComponent: StepPanel {
                objectName: "saveDirectoryPanel"
                step: 2
                current: panels.displayedStep
                spacing: Theme.spacing.md

                PanelHeading {
                    text: qsTr("Save Directory")
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing.sm
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: Theme.size.inputHeightSm
                        radius: Theme.radius.sm
                        color: Theme.controls.inputBg
                        border.color: Theme.controls.inputBorder
                        border.width: 1
                        Text {
                            objectName: "onboardingSaveDirectory"
                            anchors.fill: parent
                            anchors.leftMargin: Theme.s(10)
                            anchors.rightMargin: Theme.s(10)
                            verticalAlignment: Text.AlignVCenter
                            text: SettingsManager.saveDirectory
                            elide: Text.ElideMiddle
                            color: Theme.colors.foreground
                            font: Theme.typography.bodySmall
                        }
                    }
                    ThemedButton {
                        objectName: "onboardingBrowse"
                        text: qsTr("Browse")
                        onClicked: panels.browseRequested()
                    }
                }
                PanelHeading {
                    visible: Qt.platform.os === "osx"
                    Layout.topMargin: Theme.spacing.lg
                    text: qsTr("Finder Previews")
                }
                Text {
                    visible: Qt.platform.os === "osx"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("Thumbnail previews in Finder need permission.")
                    color: Qt.rgba(1, 1, 1, 0.75)
                    font: Theme.typography.bodySmall
                }
                ThemedButton {
                    visible: Qt.platform.os === "osx"
                    text: qsTr("Grant permission")
                    onClicked: WindowManager.showPermissionsWindow("extension")
                }
                Filler {}
            }
        }

        SectionLoader {
            anchors.fill: parent
            step: 3
            sourceComponent: StepPanel {
                objectName: "screenshotsPanel"
                step: 3
                current: panels.displayedStep
                spacing: Theme.spacing.lg

                PanelHeading {
                    text: qsTr("Screenshots")
                }
                OnboardingConfigRow {
                    label: qsTr("Capture window")
                    labelWidth: Theme.s(112)
                    infoTooltip: qsTr("quillora will store a burst of images for as long as the capture window's length when you hold down the mouse while taking a region capture. Longer windows use more disk space. Set to 0 to capture a single frame.")
                    ThemedSlider {
                        id: captureWindow
                        objectName: "onboardingCaptureWindow"
                        Layout.fillWidth: true
                        large: true
                        from: SettingsManager.minRollingWindowDuration
                        to: SettingsManager.maxRollingWindowDuration
                        stepSize: 1
                        snapMode: Slider.SnapAlways
                        value: SettingsManager.rollingWindowDuration
                        onPressedChanged: {
                            if (!pressed)
                                SettingsManager.rollingWindowDuration = value;
                        }
                    }
                    PanelNote {
                        objectName: "onboardingCaptureWindowReadout"
                        Layout.preferredWidth: Theme.s(24)
                        Layout.leftMargin: -Theme.spacing.xs
                        horizontalAlignment: Text.AlignLeft
                        text: captureWindow.value < 0.01 ? qsTr("Off") : qsTr("%1s").arg(Math.round(captureWindow.value))
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing.xs
                    PanelNote {
                        text: qsTr("After capture")
                    }
                    AfterCaptureControl {
                        Layout.fillWidth: true
                        stacked: true
                        labelColor: Qt.rgba(1, 1, 1, 0.8)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing.sm
                    PanelNote {
                        text: qsTr("Reticle Style (hover to preview)")
                    }
                    ReticleStylePicker {
                        Layout.fillWidth: true
                        labelColor: "#FFFFFF"
                        labelMutedColor: Qt.rgba(1, 1, 1, 0.7)
                    }
                }
                Filler {}
            }
        }

        SectionLoader {
            anchors.fill: parent
            step: 4
            sourceComponent: StepPanel {
                id: editorPanel
                objectName: "editorPanel"
                step: 4
                current: panels.displayedStep
                spacing: Theme.spacing.md

                // Labels and stored values of the theme modes, index for index.
                readonly property var options: [qsTr("Auto"), qsTr("Light"), qsTr("Dark")]
                readonly property var _modes: ["auto", "light", "dark"]

                PanelHeading {
                    text: qsTr("Editor")
                }
                OnboardingConfigRow {
                    label: qsTr("Accent")
                    AccentColorPicker {
                        Layout.preferredWidth: implicitWidth
                        Layout.preferredHeight: implicitHeight
                        swatchBorderColor: "#FFFFFF"
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                OnboardingConfigRow {
                    label: qsTr("UI scale")
                    ThemedSlider {
                        id: uiScale
                        objectName: "onboardingUiScale"
                        Layout.fillWidth: true
                        large: true
                        from: 0.75
                        to: 1.5
                        stepSize: 0.125
                        snapMode: Slider.SnapOnRelease
                        showNotches: true
                        value: SettingsManager.uiScale
                        // Applied on release: rescaling while dragging would move the handle
                        // away from under the pointer.
                        onPressedChanged: {
                            if (pressed)
                                return;
                            Theme.uiScale = value;
                            SettingsManager.uiScale = value;
                        }
                    }
                    PanelNote {
                        Layout.preferredWidth: Theme.s(34)
                        horizontalAlignment: Text.AlignRight
                        text: Math.round(uiScale.value * 100) + "%"
                    }
                }
                OnboardingConfigRow {
                    label: qsTr("Theme")
                    ThemedSegmentedControl {
                        objectName: "onboardingThemeMode"
                        Layout.fillWidth: true
                        options: editorPanel.options
                        currentValue: {
                            const index = editorPanel._modes.indexOf(SettingsManager.themeMode);
                            return editorPanel.options[index >= 0 ? index : 0];
                        }
                        onValueChanged: newValue => {
                            const index = editorPanel.options.indexOf(newValue);
                            if (index >= 0)
                                SettingsManager.themeMode = editorPanel._modes[index];
                        }
                    }
                }
                Filler {}
            }
        }

        Loader {
            id: closingLoader
            objectName: "closingPanelLoader"
            property bool visited: false
            anchors.fill: parent
            asynchronous: true
            active: panels.closingPanel !== null && (panels.currentStep === panels.closingStep || visited || panels.buildClosingPanelEarly)
            sourceComponent: panels.closingPanel
            onLoaded: visited = true
        }
    }

    SectionBand {
        Layout.bottomMargin: Theme.spacing.xs
        visible: panels.displayedStep > panels.lastMonitorStep
        text: qsTr("FAQ")
        url: panels.faqUrl
        source: "onboarding_faq"
        text2: qsTr("Docs")
        url2: panels.docsUrl
        source2: "onboarding_docs"
    }
}
