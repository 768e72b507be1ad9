import QtQuick
import com.bramblecove.components

// Dims the editor and swallows every mouse event while its content is rendered for a copy,
// export, drag-out, share or pin. It fades in on the render thread, so a quick export shows
// only a faint dimming and the fade keeps moving while the grab blocks the GUI thread; it goes
// at once when the render ends.
Item {
    id: root

    anchors.fill: parent
    visible: EditorSession.isExporting
    opacity: 0

    MouseArea {
        anchors.fill: parent
        enabled: EditorSession.isExporting
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onPressed: mouse => mouse.accepted = true
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
        opacity: 0.6
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.md

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Exporting Image"
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
        }

        IndeterminateProgressBar {
            anchors.horizontalCenter: parent.horizontalCenter
            running: EditorSession.isExporting
        }
    }

    OpacityAnimator {
        target: root
        from: 0
        to: 1
        duration: 300
        easing.type: Easing.Linear
        running: EditorSession.isExporting
    }

    onVisibleChanged: {
        if (!visible)
            opacity = 0;
    }
}
