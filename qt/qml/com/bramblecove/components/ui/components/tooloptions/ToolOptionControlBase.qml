import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The frame of an option control: a rounded surface, an optional icon at the left, the
// control's own content beside it, and the hover tooltip (held back while a drop-down of the
// panel is open).
Item {
    id: root

    property Component iconComponent: null
    property string tooltip: ""
    default property alias content: contentArea.data
    property bool hovered: false

    implicitHeight: Theme.s(22)
    implicitWidth: row.implicitWidth + Theme.spacing.sm

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
        radius: Theme.radius.xxs
        opacity: root.hovered ? 0.9 : 1.0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacing.xs
        spacing: Theme.spacing.xs

        ThemedIconLoader {
            id: icon
            objectName: "iconSlot"
            visible: root.iconComponent !== null
            sourceComponent: root.iconComponent
            iconColor: Theme.colors.foregroundSubtle
            readonly property real _w: item && item.implicitWidth > 0 ? item.implicitWidth : 12
            readonly property real _h: item && item.implicitHeight > 0 ? item.implicitHeight : 12
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: Theme.s(_w * 12 / Math.max(_w, _h))
            Layout.preferredHeight: Theme.s(_h * 12 / Math.max(_w, _h))
        }

        FocusScope {
            id: contentArea
            objectName: "contentArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    HoverHandler {
        onHoveredChanged: root.hovered = hovered
    }

    ThemedToolTip {
        objectName: "toolTip"
        text: root.tooltip
        delay: 1000
        visible: root.hovered && root.tooltip !== "" && !EditorSession.toolOptionPopupOpen
    }
}
