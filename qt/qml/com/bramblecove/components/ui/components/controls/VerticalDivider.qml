import QtQuick
import com.bramblecove.components

// The faint 2-px vertical divider between groups of controls in a row.
Item {
    implicitWidth: 2

    Rectangle {
        x: 0
        width: 1
        height: parent.height
        color: Theme.colors.foreground
        opacity: 0.1
    }

    Rectangle {
        x: 1
        width: 1
        height: parent.height
        color: Theme.colors.background
        opacity: 0.1
    }
}
