import QtQuick
import com.bramblecove.components
import QtQuick as QQ

// A compact value chooser for a narrow bar: a trigger showing the current value as text which,
// when clicked, slides out a row of option chips to its right. It never stores a choice: the
// host changes currentValue (or displayText) and the label and highlighted chip follow.
Item {
    id: root

    required property var options
    required property var currentValue
    property string displayText: String(currentValue)
    property string maxWidthText: options && options.length > 0 ? options[0].text : ""
    property var compareValues: (a, b) => a === b
    property string tooltip: ""
    readonly property bool _lit: triggerMouseArea.containsMouse || popup.visible

    signal selected(var value)

    implicitWidth: widthMeasure.implicitWidth + 2 * Theme.spacing.xs
    implicitHeight: Theme.s(16)

    QQ.Text {
        id: widthMeasure
        visible: false
        text: root.maxWidthText
        font: Theme.typography.labelXxsCondensed
    }

    Rectangle {
        id: triggerButton
        objectName: "triggerButton"
        anchors.fill: parent
        radius: Theme.radius.xs
        color: "transparent"
        border.width: 1
        border.color: root._lit ? Theme.colors.surfaceHover : "transparent"

        Behavior on border.color {
            ColorAnimation {
                duration: 150
            }
        }

        Text {
            id: triggerText
            objectName: "triggerText"
            anchors.centerIn: parent
            text: root.displayText
            textFormat: QQ.Text.PlainText
            font: Theme.typography.labelXxsCondensed
            color: root._lit ? Theme.colors.foreground : Theme.colors.foregroundSubtle

            Behavior on color {
                ColorAnimation {
                    duration: 150
                }
            }
        }

        MouseArea {
            id: triggerMouseArea
            objectName: "triggerMouseArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: popup.visible ? popup.close() : popup.open()
        }

        OptionsPopup {
            id: popup
            objectName: "popup"
            options: root.options
            currentValue: root.currentValue
            compareValues: root.compareValues
            anchorWidth: triggerButton.width
            anchorHeight: triggerButton.height
            onSelected: value => root.selected(value)
        }

        ThemedToolTip {
            text: root.tooltip
            delay: 1000
            visible: triggerMouseArea.containsMouse && root.tooltip !== "" && !popup.visible
            x: triggerButton.width + Theme.spacing.sm
            y: (triggerButton.height - implicitHeight) / 2
        }
    }
}
