import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components
import QtQuick as QQ

// The standard push button of forms: takes focus by Tab and click, draws a border that shows
// the focus ring, and comes in a neutral, an accent and a warning variant.
Button {
    id: root

    enum Variant {
        Primary = 0,
        Accent = 1,
        Warning = 2
    }

    property int variant: ThemedButton.Variant.Primary
    property bool focusRingVisible: activeFocus

    implicitHeight: Theme.size.inputHeightSm
    horizontalPadding: Theme.spacing.md
    verticalPadding: Theme.spacing.xs
    focusPolicy: Qt.StrongFocus
    font: Theme.typography.bodyMedium

    HoverHandler {
        id: hoverHandler
    }

    background: Rectangle {
        radius: Theme.controls.buttonRadius
        border.width: Theme.controls.buttonBorderWidth
        color: {
            if (!root.enabled)
                return Theme.controls.buttonBgPressed;
            switch (root.variant) {
            case ThemedButton.Variant.Accent:
                return root.pressed ? Theme.colors.accentActive : hoverHandler.hovered ? Theme.colors.accentHover : Theme.colors.accent;
            case ThemedButton.Variant.Warning:
                return root.pressed ? Qt.darker(Theme.colors.warning, 1.15) : hoverHandler.hovered ? Qt.lighter(Theme.colors.warning, 1.1) : Theme.colors.warning;
            default:
                return root.pressed ? Theme.controls.buttonBgPressed : hoverHandler.hovered ? Theme.controls.buttonBgHover : Theme.controls.buttonBg;
            }
        }
        border.color: {
            if (root.focusRingVisible)
                return Theme.colors.borderFocus;
            switch (root.variant) {
            case ThemedButton.Variant.Warning:
                return Theme.colors.warning;
            case ThemedButton.Variant.Accent:
                return Theme.colors.accent;
            default:
                return Theme.controls.buttonBorder;
            }
        }

        Behavior on color {
            ColorAnimation {
                duration: Theme.controls.buttonAnimationDuration
            }
        }
        Behavior on border.color {
            ColorAnimation {
                duration: Theme.controls.buttonAnimationDuration
            }
        }
    }

    contentItem: QQ.Text {
        text: root.text
        textFormat: QQ.Text.PlainText
        font: root.font
        horizontalAlignment: QQ.Text.AlignHCenter
        verticalAlignment: QQ.Text.AlignVCenter
        renderType: QQ.Text.NativeRendering
        color: {
            if (!root.enabled)
                return Theme.colors.foregroundDisabled;
            switch (root.variant) {
            case ThemedButton.Variant.Warning:
                return Theme.colors.warningForeground;
            case ThemedButton.Variant.Accent:
                return Theme.colors.accentForeground;
            default:
                return Theme.controls.buttonText;
            }
        }
    }
}
