import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The caption buttons of a frameless window where the system draws none: the application
// menu (the editor's), minimise, maximise or restore, close. The buttons are registered with the window agent one event-loop turn after
// completion (the host sets its agent up in its own completion handler), so that the agent lets
// their clicks through instead of treating their area as caption. Hidden buttons take no room
// and are never registered.
Row {
    id: root

    property WindowAgent windowAgent: null
    property Window targetWindow: null
    property bool showMenuButton: true
    property bool showMinButton: true
    property bool showMaxButton: true

    spacing: 0
    height: parent ? parent.height : 40

    WindowsMenuButton {
        id: menuButton
        objectName: "menuButton"
        visible: root.showMenuButton
        targetWindow: root.targetWindow
    }

    WindowsButton {
        id: minimizeButton
        objectName: "minimizeButton"
        visible: root.showMinButton
        iconType: "minimize"
        onClicked: root.targetWindow.showMinimized()
    }

    WindowsButton {
        id: maximizeButton
        objectName: "maximizeButton"
        visible: root.showMaxButton
        iconType: "maximize"
        onClicked: {
            if (root.targetWindow.visibility === Window.Maximized)
                root.targetWindow.showNormal();
            else
                root.targetWindow.showMaximized();
        }
    }

    WindowsButton {
        id: closeButton
        objectName: "closeButton"
        iconType: "close"
        hoverColor: "#e81123"
        pressedColor: "#f1707a"
        onClicked: root.targetWindow.close()

        contentItem: Item {
            Shape {
                id: cross
                readonly property color strokeColor: closeButton.hovered || closeButton.pressed ? "white" : Theme.colors.foregroundSubtle
                anchors.centerIn: parent
                width: 10
                height: 10
                antialiasing: true
                preferredRendererType: Shape.CurveRenderer

                ShapePath {
                    strokeWidth: 1
                    strokeColor: cross.strokeColor
                    fillColor: "transparent"
                    startX: 0
                    startY: 0
                    PathLine {
                        x: 10
                        y: 10
                    }
                }
                ShapePath {
                    strokeWidth: 1
                    strokeColor: cross.strokeColor
                    fillColor: "transparent"
                    startX: 10
                    startY: 0
                    PathLine {
                        x: 0
                        y: 10
                    }
                }
            }
        }
    }

    // A call deferred this way still runs when the bar was destroyed meanwhile (its window torn
    // down): then there is nothing left to set up.
    Component.onCompleted: Qt.callLater(() => {
        if (!root)
            return;
        const agent = root.windowAgent;
        if (!agent) {
            // A host that hands in its window but no agent has passed an unqualified reference.
            if (Qt.platform.os !== "osx" && root.targetWindow)
                console.warn("WindowsControls: windowAgent is undefined — caption buttons will not respond. " + "Pass a qualified reference (e.g. someLoader.agent), not `windowAgent: windowAgent`.");
            return;
        }
        if (root.showMenuButton)
            agent.setHitTestVisible(menuButton, true);
        if (root.showMinButton) {
            agent.setSystemButton(WindowAgent.Minimize, minimizeButton);
            agent.setHitTestVisible(minimizeButton, true);
        }
        if (root.showMaxButton) {
            agent.setSystemButton(WindowAgent.Maximize, maximizeButton);
            agent.setHitTestVisible(maximizeButton, true);
        }
        agent.setSystemButton(WindowAgent.Close, closeButton);
        agent.setHitTestVisible(closeButton, true);
    })
}
