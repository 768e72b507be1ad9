pragma ComponentBehavior: Bound
import QtQuick
import com.bramblecove.components

// A pill of equally wide segments, one per label, for a choice among a few values. A tap on
// another segment reports its label; the selection moves only when the user changes
// `currentValue` (as a rule by writing the setting it is bound to).
Rectangle {
    id: root

    property var options: []
    property string currentValue: ""

    signal valueChanged(string newValue)

    implicitHeight: Theme.size.inputHeightSm
    implicitWidth: segments.implicitWidth
    radius: Theme.radius.sm
    color: Theme.controls.inputBg
    border.width: 1
    border.color: Theme.controls.inputBorder

    Row {
        id: segments
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: root.options

            Rectangle {
                id: segment
                required property var modelData
                readonly property bool selected: modelData === root.currentValue

                width: segments.width / Math.max(1, root.options.length)
                height: segments.height
                radius: root.radius - 1
                color: selected ? Theme.colors.accent : "transparent"

                Behavior on color {
                    ColorAnimation {
                        duration: Theme.controls.inputAnimationDuration
                    }
                }

                Text {
                    anchors.centerIn: parent
                    text: segment.modelData
                    textFormat: Text.PlainText
                    font: Theme.typography.bodySmall
                    color: segment.selected ? Theme.colors.accentForeground : Theme.colors.foregroundSubtle
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: {
                        if (segment.modelData !== root.currentValue)
                            root.valueChanged(segment.modelData);
                    }
                }
            }
        }
    }
}
