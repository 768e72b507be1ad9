import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// Every themed control on one page, for the screenshots of the light and dark themes.
Rectangle {
    id: page
    width: 900
    height: 700
    color: Theme.colors.background

    property alias popover: popover
    property alias popoverAnchor: popoverAnchor
    property alias menu: menu

    GridLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacing.xl
        columns: 2
        columnSpacing: Theme.spacing.xxl
        rowSpacing: Theme.spacing.lg

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 400
            spacing: Theme.spacing.md

            Text {
                text: "Headline medium"
                font: Theme.typography.headlineMedium
            }
            Text {
                text: "Body medium in the interface font"
                color: Theme.colors.foregroundSubtle
            }
            RowLayout {
                spacing: Theme.spacing.sm
                ThemedButton {
                    text: "Browse…"
                }
                ThemedButton {
                    text: "Confirm"
                    variant: ThemedButton.Variant.Accent
                }
                ThemedButton {
                    text: "Restart"
                    variant: ThemedButton.Variant.Warning
                }
                ThemedButton {
                    text: "Off"
                    enabled: false
                }
            }
            RowLayout {
                spacing: Theme.spacing.sm
                TextButton {
                    text: "Default"
                }
                TextButton {
                    text: "Small"
                    size: TextButton.Size.Small
                }
                TextButton {
                    text: "Emphasized"
                    style: ButtonBase.Style.Emphasized
                }
                TextButton {
                    text: "Selected"
                    isSelected: true
                }
                TextButton {
                    text: "Sunken"
                    sunken: true
                }
                IconButton {
                    iconSource: Qt.resolvedUrl("fixtures/Icon14x11.qml")
                }
                InfoButton {
                    tooltipText: "Explains the row"
                }
            }
            RowLayout {
                spacing: Theme.spacing.sm
                ThemedTextField {
                    Layout.preferredWidth: 160
                    text: "~/Pictures/quillora"
                }
                ThemedTextField {
                    Layout.preferredWidth: 120
                    placeholderText: "e-mail"
                }
                ThemedNumberInput {
                    value: 50
                    from: 1
                    to: 2000
                }
            }
            RowLayout {
                spacing: Theme.spacing.sm
                TextInput {
                    numeric: true
                    text: "1920"
                    focus: false
                }
                TextInput {
                    placeholderText: "hex"
                    focus: false
                }
                ThemedComboBox {
                    Layout.preferredWidth: 120
                    model: ["PNG", "WebP", "JPEG"]
                }
            }
            RowLayout {
                spacing: Theme.spacing.lg
                ThemedCheckbox {
                    text: "Checked"
                    checked: true
                }
                ThemedCheckbox {
                    text: "Unchecked"
                }
                ThemedCheckbox {
                    text: ""
                }
            }
            ThemedSegmentedControl {
                Layout.preferredWidth: 220
                options: ["Auto", "Light", "Dark"]
                currentValue: "Light"
            }
            ThemedSlider {
                Layout.preferredWidth: 260
                from: 0.75
                to: 1.5
                stepSize: 0.125
                value: 1.0
                showNotches: true
            }
            ThemedSlider {
                Layout.preferredWidth: 260
                large: true
                value: 0.6
            }
            ThemedHRule {
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: Theme.spacing.md
                IndeterminateProgressBar {
                    running: false
                }
                Spinner {
                    running: false
                }
                VerticalDivider {
                    Layout.preferredHeight: 24
                }
                Hyperlink {
                    prefix: "Our"
                    label: "Terms of Service"
                    url: "https://example.org/terms"
                    source: "legal"
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: Theme.spacing.md

            Banner {
                Layout.fillWidth: true
                text: "Keyboard access is off, so global shortcuts cannot reach Quillora."
                ThemedButton {
                    text: "Set up"
                }
                ThemedButton {
                    text: "Request"
                    variant: ThemedButton.Variant.Accent
                }
            }
            Banner {
                Layout.fillWidth: true
                tone: "info"
                iconName: "info"
                text: "A longer information message that wraps onto a second line because it does not fit the width of the strip."
            }
            Banner {
                Layout.fillWidth: true
                tone: "danger"
                iconName: "error"
                text: "Saving failed."
            }
            RowLayout {
                spacing: Theme.spacing.sm
                StatusPill {
                    label: "Granted"
                    tone: Theme.colors.success
                }
                StatusPill {
                    label: "Required"
                    tone: Theme.colors.danger
                }
                StatusPill {
                    label: "Optional"
                    tone: Theme.colors.warning
                }
                StatusPill {
                    label: "Optional"
                }
            }
            RowLayout {
                spacing: Theme.spacing.md
                ThemedColorSelector {
                    color: "#3B82F6"
                }
                ThemedColorSelector {
                    color: Qt.rgba(1, 0, 0, 0.5)
                }
                ThemedColorSelector {
                    color: Qt.rgba(1, 0, 0, 0.5)
                    showAlpha: false
                }
                ThemedColorSelector {
                    color: "transparent"
                }
                ThemedColorSelector {
                    implicitHeight: Theme.s(28)
                    color: Theme.colors.accent
                    showAlpha: false
                    selected: true
                }
            }
            ThemedTabBar {
                Layout.fillWidth: true
                currentId: "appearance"
                model: [
                    {
                        id: "general",
                        label: "General",
                        icon: Qt.resolvedUrl("fixtures/bitmap64x32.png")
                    },
                    {
                        id: "appearance",
                        label: "Appearance",
                        icon: Qt.resolvedUrl("fixtures/bitmap64x32.png")
                    },
                    {
                        id: "about",
                        label: "About",
                        icon: Qt.resolvedUrl("fixtures/bitmap64x32.png")
                    }
                ]
            }
            ThemedScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: 80
                Column {
                    width: parent ? parent.width : 0
                    Repeater {
                        model: 8
                        Text {
                            required property int index
                            text: "Scrolled line " + (index + 1)
                        }
                    }
                }
            }
            Item {
                Layout.preferredHeight: 90
                Layout.fillWidth: true
            }
            ThemedButton {
                id: popoverAnchor
                text: "Colour…"
            }
        }
    }

    ThemedMenu {
        id: menu
        ThemedMenuItem {
            text: "Copy Link"
        }
        ThemedMenuItem {
            text: "A label longer than the menu is wide, neither elided nor wrapped"
        }
        ThemedMenuItem {
            text: "Select All"
        }
    }

    ToolPopover {
        id: popover
        anchorItem: popoverAnchor
        Column {
            spacing: Theme.spacing.xs
            Text {
                text: "Tool popover"
                font: Theme.typography.labelMedium
            }
            ThemedSlider {
                width: 140
                value: 0.3
            }
        }
    }
}
