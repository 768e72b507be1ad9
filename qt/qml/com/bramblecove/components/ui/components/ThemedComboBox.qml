pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Effects
import com.bramblecove.components

// A drop-down list with a themed box, caret and rows; its popup is as wide as the longest
// entry needs, within [popupMinWidth, popupMaxWidth], whatever the box's own width. The
// selection goes through the base control, so a user's currentIndex binding survives. The box
// and its rows show the control's `font` (a form sets the font of its other controls).
ComboBox {
    id: root

    font: Theme.typography.labelSmall

    property real popupMinWidth: Theme.s(75)
    property real popupMaxWidth: Theme.s(250)
    readonly property bool _hovered: hoverHandler.hovered

    implicitHeight: Theme.s(28)

    // Measured in the row font for every entry, since the list only creates the rows that fit.
    function _popupWidth() {
        let widest = 0;
        for (let i = 0; i < count; ++i) {
            metrics.text = textAt(i);
            widest = Math.max(widest, metrics.advanceWidth);
        }
        const total = widest + Theme.spacing.lg + Theme.spacing.md + 2 * popup.padding + 2;
        return Math.max(popupMinWidth, Math.min(popupMaxWidth, total));
    }

    TextMetrics {
        id: metrics
        font: root.font
    }

    HoverHandler {
        id: hoverHandler
    }

    background: Rectangle {
        color: root._hovered ? Theme.colors.surfaceHover : Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        radius: Theme.radius.xs
    }

    contentItem: Text {
        text: root.displayText
        textFormat: Text.PlainText
        font: root.font
        color: root._hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle
        verticalAlignment: Text.AlignVCenter
        leftPadding: Theme.spacing.xs
        rightPadding: root.indicator.width + 2 * Theme.spacing.xs
        elide: Text.ElideRight
    }

    indicator: Item {
        objectName: "caret"
        width: Theme.s(6)
        height: Theme.s(4)
        x: root.width - width - Theme.spacing.xs
        y: root.topPadding + (root.availableHeight - height) / 2
        rotation: root.popup.visible ? 180 : 0

        Behavior on rotation {
            NumberAnimation {
                duration: 100
            }
        }

        ThemedIconLoader {
            anchors.fill: parent
            source: "qrc:/qt/qml/com/bramblecove/components/icons/down_caret.qml"
            iconColor: Theme.colors.foregroundSubtle
        }
    }

    delegate: AbstractButton {
        id: row
        required property int index
        width: ListView.view ? ListView.view.width : 0
        height: Theme.s(24)
        leftPadding: Theme.spacing.lg
        rightPadding: Theme.spacing.md
        text: root.textAt(index)
        hoverEnabled: true
        Accessible.role: Accessible.ListItem
        readonly property bool isHighlighted: root.highlightedIndex === index

        background: Rectangle {
            color: row.isHighlighted ? Theme.colors.surfaceHover : "transparent"
        }

        contentItem: Text {
            text: row.text
            textFormat: Text.PlainText
            font: root.font
            color: row.isHighlighted ? Theme.colors.foreground : Theme.colors.foregroundSubtle
            verticalAlignment: Text.AlignVCenter
            renderType: Text.NativeRendering
            elide: Text.ElideRight
        }
    }

    popup: Popup {
        id: listPopup
        y: root.height + Theme.s(2)
        x: 0
        padding: 1
        implicitHeight: list.contentHeight + topPadding + bottomPadding
        onAboutToShow: width = root._popupWidth()

        contentItem: ListView {
            id: list
            clip: true
            implicitHeight: contentHeight
            // Filled only while this popup shows: a box that brings a popup of its own leaves
            // the rows to that one.
            model: listPopup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
        }

        background: Rectangle {
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.border
            radius: Theme.radius.xs
            layer.enabled: true
            layer.effect: MultiEffect {
                shadowEnabled: true
                shadowVerticalOffset: Theme.s(1)
                shadowHorizontalOffset: 0
                shadowBlur: 0.5
                shadowColor: Qt.rgba(0, 0, 0, 0.1)
                shadowScale: 1.0
            }
        }
    }
}
