import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.bramblecove.components

// The updater's own window: the offer of a verified update (its notes, where its package was
// downloaded, and the choice to install it with the package installer, skip it or be reminded
// later), or the answer to a check the user asked for. It shows whenever the updater has
// something to say and comes forward when asked again; closing it puts an offer off.
ApplicationWindow {
    id: updateWindow
    objectName: "softwareUpdateWindow"

    readonly property bool _offer: UpdatePrompt.kind === UpdatePrompt.Offer

    title: qsTr("Software Update")
    width: Theme.s(560)
    height: _offer ? Theme.s(480) : Theme.s(190)
    minimumWidth: Theme.s(420)
    minimumHeight: _offer ? Theme.s(360) : Theme.s(170)
    color: Theme.colors.background
    font: Theme.defaultFont
    visible: UpdatePrompt.kind !== UpdatePrompt.Hidden

    // In the middle of the screen the user works on, clear of the folder and panels at its edges.
    onVisibleChanged: if (visible)
        WindowGeometry.centerAt(updateWindow, PlatformWindows.cursorPosition())

    onClosing: event => {
        event.accepted = false;
        UpdatePrompt.close();
    }

    Connections {
        target: UpdatePrompt
        function onChanged() {
            if (UpdatePrompt.kind === UpdatePrompt.Hidden)
                return;
            notesScroll.contentItem.contentY = 0;
            updateWindow.raise();
            updateWindow.requestActivate();
        }
    }

    Shortcut {
        sequence: "Escape"
        onActivated: UpdatePrompt.close()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacing.xl
        spacing: Theme.spacing.md

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing.md
            ThemedIconLoader {
                Layout.preferredWidth: Theme.s(40)
                Layout.preferredHeight: Theme.s(40)
                Layout.alignment: Qt.AlignTop
                source: "qrc:/qt/qml/com/bramblecove/components/icons/quillmark.qml"
                iconHeight: Theme.s(40)
                iconColor: Theme.colors.foregroundSubtle
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing.xs
                Text {
                    objectName: "updateHeadline"
                    Layout.fillWidth: true
                    text: updateWindow._offer ? qsTr("A new version of Quillora is available") : UpdatePrompt.kind === UpdatePrompt.UpToDate ? qsTr("You're up to date") : UpdatePrompt.kind === UpdatePrompt.Unavailable ? qsTr("This copy of Quillora doesn't check for updates") : qsTr("The update check did not succeed")
                    font: Theme.typography.headlineSmall
                    color: Theme.colors.foreground
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "updateSummary"
                    Layout.fillWidth: true
                    text: updateWindow._offer ? qsTr("Quillora %1 is available; you have %2. Its package has been downloaded and its signature verified.").arg(UpdatePrompt.version).arg(UpdatePrompt.currentVersion) : UpdatePrompt.message
                    textFormat: Text.PlainText
                    font: Theme.typography.bodyMedium
                    color: Theme.colors.foregroundSubtle
                    wrapMode: Text.WordWrap
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: updateWindow._offer
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.borderSubtle
            radius: Theme.radius.sm

            ThemedScrollView {
                id: notesScroll
                anchors.fill: parent
                anchors.margins: 1
                Text {
                    objectName: "updateNotes"
                    width: notesScroll.availableWidth
                    padding: Theme.spacing.md
                    textFormat: Text.RichText
                    renderType: Text.QtRendering
                    wrapMode: Text.WordWrap
                    font.family: Theme.defaultFont.family
                    font.pixelSize: Theme.typography.bodyMedium.pixelSize
                    color: Theme.colors.foreground
                    linkColor: Theme.colors.accent
                    text: UpdatePrompt.notes !== "" ? UpdatePrompt.notes : qsTr("This release comes without notes.")
                    onLinkActivated: link => Qt.openUrlExternally(link)
                }
            }
        }

        TextEdit {
            objectName: "updateDownloadPath"
            Layout.fillWidth: true
            visible: updateWindow._offer
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            text: qsTr("Downloaded to %1. Installing is the package manager's work: Install Update opens the package in your package installer, and Quillora quits so that it can be replaced.").arg(UpdatePrompt.downloadPath)
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundMuted
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing.sm
            ThemedButton {
                objectName: "skipButton"
                visible: updateWindow._offer
                text: qsTr("Skip This Version")
                onClicked: UpdatePrompt.skip()
            }
            Item {
                Layout.fillWidth: true
            }
            ThemedButton {
                objectName: "remindButton"
                visible: updateWindow._offer
                text: qsTr("Remind Me Later")
                onClicked: UpdatePrompt.remindLater()
            }
            ThemedButton {
                objectName: "installButton"
                visible: updateWindow._offer
                variant: ThemedButton.Variant.Accent
                text: qsTr("Install Update")
                onClicked: UpdatePrompt.install()
            }
            ThemedButton {
                objectName: "okButton"
                visible: !updateWindow._offer
                variant: ThemedButton.Variant.Accent
                text: qsTr("OK")
                onClicked: UpdatePrompt.close()
            }
        }
    }
}
