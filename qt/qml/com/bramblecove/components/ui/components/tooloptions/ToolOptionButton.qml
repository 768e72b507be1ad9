import QtQuick
import com.bramblecove.components

// An action button of the tool options panel.
ToolOptionControlBase {
    id: root

    property string text: "Action"

    signal clicked

    implicitWidth: Theme.s(67)

    ThemedButton {
        anchors.fill: parent
        text: root.text
        font: Theme.typography.labelSmall
        onClicked: root.clicked()
    }
}
