import QtQuick
import com.bramblecove.components

// A drop-down of named options in the tool options. The shown entry follows currentIndex; the
// user's choice leaves through edited(index) and itemSelected(index, text). Whether the list is
// open is mirrored into the session, which holds back every option tooltip meanwhile.
ToolOptionControlBase {
    id: root

    property var model: []
    property int currentIndex: 0

    signal edited(int index)
    signal itemSelected(int index, string value)

    implicitWidth: Theme.s(90)

    function _publishPopupState() {
        EditorSession.toolOptionPopupOpen = combo.popup.visible;
    }

    Component.onCompleted: _publishPopupState()

    ThemedComboBox {
        id: combo
        objectName: "comboBox"
        anchors.fill: parent
        implicitHeight: parent.height
        model: root.model
        currentIndex: root.currentIndex
        background: null
        leftPadding: 0
        rightPadding: 0
        onActivated: index => {
            if (index < 0 || index >= count)
                return;
            root.edited(index);
            root.itemSelected(index, textAt(index));
        }
    }

    Connections {
        target: combo.popup
        function onVisibleChanged() {
            root._publishPopupState();
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (combo.popup.visible)
                combo.popup.close();
            else
                combo.popup.open();
        }
    }
}
