import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The title strip's thin slider: a 2-pixel track with its filled part and a small round handle
// whose ring lights up in the foreground colour while the slider is hovered or pressed.
Slider {
    id: root

    leftPadding: 4
    rightPadding: 4
    focusPolicy: Qt.NoFocus

    background: Item {
        Rectangle {
            objectName: "track"
            x: 4
            y: (root.height - height) / 2
            width: root.width - 8
            height: 2
            radius: 1
            color: Theme.colors.surface
        }
        Rectangle {
            objectName: "fill"
            x: 4
            y: (root.height - height) / 2
            width: root.visualPosition * (root.width - 8)
            height: 2
            radius: 1
            color: Theme.colors.surfaceHover
        }
    }

    handle: Rectangle {
        x: root.leftPadding + root.visualPosition * (root.availableWidth - width)
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: 12
        height: 12
        radius: 9999
        color: Theme.colors.surfaceActive
        border.width: 1
        border.pixelAligned: true
        border.color: root.pressed || root.hovered ? Theme.colors.foreground : Theme.colors.borderStrong
        Behavior on border.color {
            ColorAnimation {
                duration: 100
            }
        }
    }
}
