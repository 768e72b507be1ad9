import QtQuick
import com.bramblecove.components

// The settings window's title strip: the window agent's drag area with the wordmark centred and,
// where the system draws no caption buttons of its own, minimise and close at its right.
Item {
    id: root

    required property var windowAgent
    required property var targetWindow

    implicitHeight: 30
    height: 30

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
    }

    Loader {
        anchors.centerIn: parent
        source: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_logo_wordmark.qml"
        onLoaded: {
            item.width = Qt.binding(() => Theme.s(69));
            item.height = Qt.binding(() => Theme.s(13));
            item.color = Qt.binding(() => Theme.colors.foreground);
            item.opacity = 0.25;
        }
    }

    Loader {
        objectName: "settingsCaptionControls"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        active: Qt.platform.os !== "osx"
        source: "qrc:/qt/qml/com/bramblecove/components/ui/components/titlebar/WindowsControls.qml"
        onLoaded: {
            // A strip loaded without its window (the module's own checks) has none to give.
            if (root.windowAgent)
                item.windowAgent = root.windowAgent;
            if (root.targetWindow)
                item.targetWindow = root.targetWindow;
            item.showMenuButton = false;
            item.showMaxButton = false;
        }
    }

    // The agent takes a title bar only after the window's own completion has set it up.
    Component.onCompleted: Qt.callLater(() => {
        if (root && root.windowAgent)
            root.windowAgent.setTitleBar(root);
    })
}
