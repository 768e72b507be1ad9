import QtQuick
import com.bramblecove.components

// A thin track with an accent segment sliding across it. The slide is a render-thread
// animator, so it keeps moving while the GUI thread is blocked by the work it reports; it
// runs only while the bar and its window are visible.
Item {
    id: root

    property bool running: visible

    implicitWidth: Theme.s(200)
    implicitHeight: Theme.s(4)
    clip: true

    onWidthChanged: {
        if (slideAnimation.running)
            slideAnimation.restart();
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surfaceActive
        radius: Theme.radius.xxs
    }

    Rectangle {
        id: indicator
        objectName: "indicator"
        width: root.width * 0.3
        height: root.height
        radius: Theme.radius.xxs
        color: Theme.colors.accent
    }

    XAnimator {
        id: slideAnimation
        objectName: "slideAnimation"
        target: indicator
        from: -indicator.width
        to: root.width
        duration: 1200
        easing.type: Easing.InOutQuad
        loops: Animation.Infinite
        running: root.running && root.visible && root.Window.window !== null && root.Window.window.visible
    }
}
