import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// A vertical scroll container: content never scrolls sideways, the vertical bar stays visible
// (with a gutter kept for it) whenever the content overflows by more than 1 px, and a mouse
// wheel stops hard at the ends while a touchpad keeps its elastic overscroll.
ScrollView {
    id: root

    contentWidth: availableWidth
    clip: true
    rightPadding: verticalBar.policy === ScrollBar.AlwaysOn ? verticalBar.implicitWidth + 6 : 0

    ScrollBar.vertical: ScrollBar {
        id: verticalBar
        objectName: "verticalBar"
        parent: root
        x: root.width - width
        y: root.topPadding
        height: root.availableHeight
        interactive: true
        policy: root.contentHeight > root.availableHeight + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    Component.onCompleted: {
        const flickable = contentItem as Flickable;
        if (flickable)
            flickable.boundsBehavior = Flickable.StopAtBounds;
    }

    // They only look at the device; the event goes on to the normal scrolling. The content item
    // is the view's flickable once the view is complete.
    WheelHandler {
        parent: root.contentItem
        target: null
        blocking: false
        acceptedDevices: PointerDevice.Mouse
        onWheel: (root.contentItem as Flickable).boundsBehavior = Flickable.StopAtBounds
    }

    WheelHandler {
        parent: root.contentItem
        target: null
        blocking: false
        acceptedDevices: PointerDevice.TouchPad
        onWheel: (root.contentItem as Flickable).boundsBehavior = Flickable.OvershootBounds
    }
}
