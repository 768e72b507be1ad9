import QtQuick
import com.bramblecove.components

// A row of small icon buttons over a fixed list of options, any subset of which may be on.
// Options that share a group switch each other off, and tapping the option of a group that is
// on switches the group off. The control never keeps a selection of its own: it shows
// `currentValue` and reports each tap as the selection it asks for.
ToolOptionControlBase {
    id: root

    property var options: []
    property var currentValue: []

    signal edited(var newValue)

    implicitHeight: Theme.s(22)
    implicitWidth: buttons.implicitWidth + 2 * Theme.spacing.xs

    function _listOf(value) {
        return value && typeof value === "object" && typeof value.length === "number" ? Array.prototype.slice.call(value) : [];
    }

    function _text(value) {
        return value === undefined || value === null ? "" : String(value);
    }

    function _groupOf(option) {
        return option ? _text(option.group) : "";
    }

    function _isSelected(index) {
        return _listOf(currentValue).some(entry => Number(entry) === index);
    }

    function _removeFirst(list, index) {
        const at = list.findIndex(entry => Number(entry) === index);
        if (at >= 0)
            list.splice(at, 1);
    }

    // The selection a tap on option `index` asks for, from the shown selection.
    function _selectionAfterTap(index) {
        const all = _listOf(options);
        const selection = _listOf(currentValue);
        const group = _groupOf(all[index]);
        if (group !== "") {
            for (let j = 0; j < all.length; ++j) {
                if (j !== index && _groupOf(all[j]) === group)
                    _removeFirst(selection, j);
            }
        }
        if (selection.some(entry => Number(entry) === index))
            _removeFirst(selection, index);
        else
            selection.push(index);
        return selection;
    }

    function _tap(index) {
        const described = _listOf(options).map(option => ({
                    label: _text(option ? option.label : ""),
                    icon: _text(option ? option.icon : ""),
                    group: _groupOf(option)
                }));
        edited({
            indices: _selectionAfterTap(index),
            options: described
        });
    }

    Flow {
        id: buttons
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing.xs

        Repeater {
            model: root._listOf(root.options)

            Rectangle {
                id: button

                required property var modelData
                required property int index
                readonly property bool selected: root._isSelected(index)
                readonly property string iconPath: modelData && modelData.icon ? String(modelData.icon) : ""

                objectName: "toggleButton" + index
                width: Theme.s(22) - 2 * Theme.spacing.xs
                height: width
                color: selected ? Theme.colors.accent : hover.hovered ? Theme.colors.surfaceHover : Theme.colors.surface

                Behavior on color {
                    ColorAnimation {
                        duration: 100
                    }
                }

                ThemedIconLoader {
                    anchors.centerIn: parent
                    visible: button.iconPath !== ""
                    source: button.iconPath !== "" ? "qrc:/qt/qml/com/bramblecove/components/" + button.iconPath : ""
                    iconColor: button.selected ? Theme.colors.accentForeground : Theme.colors.foregroundSubtle
                }

                HoverHandler {
                    id: hover
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: root._tap(button.index)
                }
            }
        }
    }
}
