import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The walkthrough window's own title strip: the title in the middle and, on platforms that
// draw their own, the close-only window controls. It is the agent's title bar, so the window
// is dragged by it.
Item {
    id: titleStrip

    property WindowAgent agent
    property Window targetWindow
    property string title: ""

    height: Qt.platform.os === "osx" ? 30 : 40

    Component.onCompleted: Qt.callLater(() => {
        if (titleStrip.agent)
            titleStrip.agent.setTitleBar(titleStrip);
    })

    Text {
        id: titleLabel
        anchors.centerIn: parent
        width: parent.width - Theme.s(192)
        text: titleStrip.title
        font: Theme.typography.labelMedium
        color: Theme.colors.foregroundMuted
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }

    // Until the shared controls row exists, a plain close button stands in for it.
    readonly property Component _controls: {
        const component = Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/ui/components/titlebar/WindowsControls.qml");
        return component.status === Component.Ready ? component : null;
    }
    Loader {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        active: Qt.platform.os !== "osx"
        sourceComponent: titleStrip._controls ? titleStrip._controls : fallbackClose
        onLoaded: {
            if (titleStrip._controls) {
                item.windowAgent = titleStrip.agent;
                item.targetWindow = titleStrip.targetWindow;
                item.showMenuButton = false;
                item.showMinButton = false;
                item.showMaxButton = false;
            } else if (titleStrip.agent) {
                titleStrip.agent.setHitTestVisible(item, true);
            }
        }
    }
    Component {
        id: fallbackClose
        AbstractButton {
            implicitWidth: 46
            Accessible.name: qsTr("Close")
            onClicked: titleStrip.targetWindow.close()
            background: Rectangle {
                color: parent.pressed ? "#c42b1c" : parent.hovered ? "#e81123" : "transparent"
            }
            contentItem: Text {
                text: "\u2715"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: parent.hovered ? "#FFFFFF" : Theme.colors.foregroundMuted
            }
        }
    }
}
