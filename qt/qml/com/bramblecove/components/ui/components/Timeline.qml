import QtQuick
import com.bramblecove.components

// The frame timeline's place under the tool bar: as wide as its host asks and one strip of
// frames high. The tool bar container slides it in for the Timeline tool on a capture of
// several frames.
Item {
    id: root

    property real timelineWidth: 200

    implicitWidth: timelineWidth
    implicitHeight: Theme.s(36) + 2 * Theme.spacing.xs
    width: implicitWidth
    height: implicitHeight
}
