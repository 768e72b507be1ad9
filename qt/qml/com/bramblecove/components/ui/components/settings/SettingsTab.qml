import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// A page of the settings window: a scrolling column of rows, optionally capped in width and
// centred. A tap on empty form space takes focus from any text field of the page.
Item {
    id: root

    property alias spacing: column.spacing
    property real contentMaxWidth: 0
    default property alias content: column.data

    focus: true
    implicitHeight: column.implicitHeight

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    ThemedScrollView {
        id: scrollView
        anchors.fill: parent

        Item {
            width: scrollView.availableWidth
            implicitHeight: column.implicitHeight
            height: column.implicitHeight

            ColumnLayout {
                id: column
                width: root.contentMaxWidth > 0 ? Math.min(root.contentMaxWidth, parent.width) : parent.width
                x: (parent.width - width) / 2
                spacing: Theme.spacing.md

                // The scroll view's flickable may take the press before the page's handler sees it.
                TapHandler {
                    onTapped: root.forceActiveFocus()
                }
            }
        }
    }
}
