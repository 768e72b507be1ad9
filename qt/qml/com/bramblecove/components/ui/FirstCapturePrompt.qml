import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.bramblecove.components

// The small window that invites the user, as the walkthrough ends, to take a first screenshot
// with the region shortcut. It floats above the desktop without being modal; WindowManager
// takes it off the screen as soon as any capture starts, so it is never in the shot, and Escape
// and "Not now" close it too.
ApplicationWindow {
    id: prompt

    readonly property int shadowMargin: Theme.spacing.huge
    // The faces of the region-capture shortcut in display order: { glyph } or { icon }.
    readonly property var captureShortcutKeys: keyFacesOf(SettingsManager.hotkeys[HotkeyIds.regionCapture])

    title: qsTr("Take your first screenshot")
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"
    font: Theme.defaultFont
    visible: false
    width: Math.ceil(card.width) + 2 * shadowMargin
    height: Math.ceil(card.height) + 2 * shadowMargin

    // Modifiers in a fixed order whatever the stored order, then the key as stored.
    function keyFacesOf(sequence) {
        const text = sequence ? String(sequence) : "";
        if (text === "")
            return [];
        const parts = text.split("+").map(part => part.trim());
        const mac = Qt.platform.os === "osx";
        const faces = [];
        if (parts.indexOf("Ctrl") >= 0)
            faces.push({
                glyph: mac ? "\u2303" : "Ctrl"
            });
        if (parts.indexOf("Meta") >= 0 || parts.indexOf("Cmd") >= 0)
            faces.push({
                glyph: mac ? "\u2318" : "Super"
            });
        if (parts.indexOf("Alt") >= 0)
            faces.push({
                glyph: mac ? "\u2325" : "Alt"
            });
        if (parts.indexOf("Shift") >= 0)
            faces.push({
                glyph: "\u21E7"
            });
        const key = parts.find(part => ["Ctrl", "Meta", "Cmd", "Alt", "Shift"].indexOf(part) < 0);
        if (key)
            faces.push({
                glyph: key
            });
        return faces;
    }

    // Shows the prompt, unless there is no shortcut to teach.
    function showPrompt() {
        if (captureShortcutKeys.length === 0)
            return;
        show();
        raise();
        requestActivate();
    }

    // While it shows, pinned images leave the level above every window of ours.
    onVisibleChanged: {
        if (visible)
            PlatformWindows.setWindowHasShadow(prompt, false);
        PlatformWindows.setPromptShown(prompt, visible);
    }

    Shortcut {
        sequence: "Escape"
        onActivated: prompt.close()
    }

    WindowShape {
        window: prompt
        items: [card]
    }

    Rectangle {
        id: card
        objectName: "firstCaptureCard"
        x: prompt.shadowMargin
        y: prompt.shadowMargin
        width: Theme.s(360)
        height: content.implicitHeight + 2 * Theme.spacing.xl
        radius: Theme.radius.md
        color: Theme.colors.background
        border.width: 1
        border.color: Theme.colors.border
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: Theme.spacing.xl
            spacing: Theme.spacing.lg

            OnboardingIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Theme.s(106)
                Layout.preferredHeight: Theme.s(20)
                icon: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_logo_wordmark.qml"
                onLoaded: {
                    item.width = Qt.binding(() => width);
                    item.height = Qt.binding(() => height);
                    item.color = Qt.binding(() => Theme.colors.foreground);
                }
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: prompt.title
                font: Theme.typography.headlineSmall
                color: Theme.colors.foreground
            }
            Row {
                objectName: "firstCaptureKeys"
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacing.sm
                Repeater {
                    model: prompt.captureShortcutKeys
                    delegate: ShortcutKeycap {
                        required property var modelData
                        label: modelData.glyph || ""
                        iconName: modelData.icon || ""
                        labelFont: Theme.typography.headlineMedium
                        iconHeight: Theme.s(24)
                        animateStates: false
                        height: Theme.s(64)
                        width: Math.max(Theme.s(64), advance.advanceWidth + Theme.spacing.xl)
                        TextMetrics {
                            id: advance
                            font: Theme.typography.headlineMedium
                            text: modelData.glyph || ""
                        }
                    }
                }
            }
            Column {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacing.xs
                TextButton {
                    objectName: "firstCaptureNotNow"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Not now")
                    onClicked: prompt.close()
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Esc to cancel")
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foregroundSubtle
                }
            }
        }
    }
}
