import QtQuick
import QtQuick as QQ
import com.bramblecove.components

// The dark one-line hint over live screen content: fixed translucent black with white text,
// whatever the theme, so it reads on any desktop. `busy` adds a slim progress bar under the
// text. It sizes itself to its content; hosts only position it.
Rectangle {
    id: root

    property alias text: label.text
    property bool busy: false

    implicitWidth: Math.max(label.implicitWidth, busy ? Theme.s(120) : 0) + Theme.s(20)
    implicitHeight: label.implicitHeight + (busy ? Theme.s(3) + Theme.spacing.xs : 0) + Theme.s(10)
    width: implicitWidth
    height: implicitHeight
    radius: Theme.s(6)
    color: Qt.rgba(0, 0, 0, 0.65)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.2)

    Text {
        id: label
        objectName: "hintText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Theme.s(5)
        textFormat: QQ.Text.PlainText
        maximumLineCount: 1
        color: "white"
        font.pixelSize: Theme.s(13)
        font.weight: Font.Medium
    }

    IndeterminateProgressBar {
        objectName: "hintProgress"
        visible: root.busy
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: label.bottom
        anchors.topMargin: Theme.spacing.xs
        width: Theme.s(120)
        height: Theme.s(3)
    }
}
