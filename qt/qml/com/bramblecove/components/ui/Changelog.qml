import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The whole release history, newest first: the changelog service renders it from the notes
// the application carries, in the window's own font family and body size with the theme's
// hairline colour for the rules between releases; the window shows it and opens its links.
// Created once; every opening starts at the top.
ApplicationWindow {
    id: changelogWindow
    objectName: "changelogWindow"

    title: qsTr("Changelog")
    width: Theme.s(620)
    height: Theme.s(700)
    minimumWidth: Theme.s(420)
    minimumHeight: Theme.s(320)
    color: Theme.colors.background
    font: Theme.defaultFont

    onVisibleChanged: {
        if (visible)
            scrollView.contentItem.contentY = 0;
    }

    Component.onCompleted: {
        windowAgent.setup(changelogWindow);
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

    header: Item {
        id: titleStrip
        height: Qt.platform.os === "osx" ? 30 : 40
        Component.onCompleted: Qt.callLater(() => windowAgent.setTitleBar(titleStrip))

        Row {
            anchors.centerIn: parent
            spacing: 6
            ThemedIconLoader {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                source: "qrc:/qt/qml/com/bramblecove/components/icons/quillmark.qml"
                iconColor: Theme.colors.foregroundMuted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: changelogWindow.title
                font: Theme.typography.labelMedium
                color: Theme.colors.foregroundMuted
            }
        }

        Loader {
            id: captionButtons
            // Inside the loaded controls their own windowAgent property would hide the window's.
            property WindowAgent agent: windowAgent
            anchors {
                right: parent.right
                top: parent.top
                bottom: parent.bottom
            }
            active: Qt.platform.os !== "osx"
            sourceComponent: WindowsControls {
                windowAgent: captionButtons.agent
                targetWindow: changelogWindow
                showMenuButton: false
            }
        }
    }

    ThemedScrollView {
        id: scrollView
        objectName: "changelogScroll"
        anchors.fill: parent

        Text {
            id: notes
            objectName: "changelogText"
            width: scrollView.availableWidth
            padding: Theme.spacing.xxl
            textFormat: Text.RichText
            renderType: Text.QtRendering
            wrapMode: Text.WordWrap
            font.family: Theme.defaultFont.family
            font.pixelSize: Theme.typography.bodyMedium.pixelSize
            color: Theme.colors.foreground
            linkColor: Theme.colors.accent
            text: ChangelogService.html(Theme.defaultFont.family, Theme.typography.bodyMedium.pixelSize, Theme.colors.borderSubtle)
            onLinkActivated: link => WebsiteLinks.open(link, "changelog")
        }
    }
}
