import QtQuick
import com.bramblecove.components
import QtQuick as QQ

// An inline link with an optional prefix and a trailing "opens a new page" glyph. A left click
// opens the address through the website links (tagged with `source` on the maker's own site)
// and then emits opened(); a right click on the link offers to copy the address.
Row {
    id: root

    property string prefix: ""
    property int prefixFontSize: 0
    property string label: ""
    property string url: ""
    property string source: ""
    property color textColor: Theme.colors.foregroundSubtle
    property color hyperlinkColor: Theme.colors.accent

    signal opened

    spacing: Theme.s(4)

    // The parts are text, not markup: they are escaped before they go into the styled text.
    function _escape(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
    }

    function _open() {
        WebsiteLinks.open(root.url, root.source);
        root.opened();
    }

    function _copy(text) {
        clipboardHelper.text = text;
        clipboardHelper.selectAll();
        clipboardHelper.copy();
    }

    Text {
        id: linkText
        objectName: "linkText"
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.StyledText
        font: Theme.typography.bodySmall
        color: root.textColor
        linkColor: root.hyperlinkColor
        text: {
            let prefixPart = "";
            if (root.prefix !== "") {
                prefixPart = root.prefixFontSize > 0 ? "<font size=\"" + root.prefixFontSize + "\">" + root._escape(root.prefix) + "</font>" : root._escape(root.prefix);
                prefixPart += " ";
            }
            return prefixPart + "<a href=\"" + root._escape(root.url) + "\">" + root._escape(root.label) + "</a>";
        }
        onLinkActivated: root._open()

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            cursorShape: linkText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: mouse => {
                if (linkText.linkAt(mouse.x, mouse.y) !== "")
                    contextMenu.popup();
            }
        }
    }

    ThemedIconLoader {
        objectName: "glyph"
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.s(11)
        height: Theme.s(11)
        source: "qrc:/qt/qml/com/bramblecove/components/icons/external_link.qml"
        iconColor: root.hyperlinkColor

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root._open()
        }
    }

    ThemedMenu {
        id: contextMenu
        objectName: "contextMenu"

        ThemedMenuItem {
            text: qsTr("Copy Link")
            onTriggered: root._copy(root.url)
        }
    }

    QQ.TextEdit {
        id: clipboardHelper
        visible: false
    }
}
