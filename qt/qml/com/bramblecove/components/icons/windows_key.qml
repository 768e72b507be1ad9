// The Super key's face: four rounded panes in a two-by-two grid. Design grid 16 x 16.
import QtQuick

Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 16
    implicitHeight: 16
    transform: [
        Scale {
            xScale: root.width / 16
            yScale: root.height / 16
        }
    ]

    Rectangle {
        x: 1
        y: 1
        width: 6
        height: 6
        radius: 1
        color: root.color
    }
    Rectangle {
        x: 9
        y: 1
        width: 6
        height: 6
        radius: 1
        color: root.color
    }
    Rectangle {
        x: 1
        y: 9
        width: 6
        height: 6
        radius: 1
        color: root.color
    }
    Rectangle {
        x: 9
        y: 9
        width: 6
        height: 6
        radius: 1
        color: root.color
    }
}
