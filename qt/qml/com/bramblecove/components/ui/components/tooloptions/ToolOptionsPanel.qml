import QtQuick
import com.bramblecove.components

// The strip below the tool bar with one control per row of the tool manager's properties
// model, in the model's order, on one line that never wraps; the panel grows instead.
Item {
    id: root

    property real minimumWidth: 0
    readonly property real _sidePadding: Theme.radius.sm + Theme.spacing.xs + 1

    implicitWidth: Math.max(minimumWidth, controlsRow.implicitWidth + 2 * _sidePadding)
    implicitHeight: controlsRow.implicitHeight + 2 * Theme.spacing.xs

    // The row's value for its control, picked by the row's type.
    function _valueFor(type, numberValue, colorValue, boolValue, stringValue) {
        switch (type) {
        case PropertyTypes.numberType:
        case PropertyTypes.enumType:
            return numberValue;
        case PropertyTypes.toggleGroupType:
            return stringValue ? stringValue : "[]";
        case PropertyTypes.colorType:
            return colorValue;
        case PropertyTypes.boolType:
            return boolValue;
        case PropertyTypes.artboardRectType:
        case PropertyTypes.shadowType:
        case PropertyTypes.backgroundFillType:
            return stringValue ? stringValue : null;
        case PropertyTypes.stringType:
            return stringValue;
        }
        return null;
    }

    // Swallows presses on the empty parts so they never reach the canvas, and takes the focus
    // from a control's text field, which commits what was typed there.
    MouseArea {
        objectName: "clickBlocker"
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
        onPressed: root.forceActiveFocus()
    }

    PanelBackground {
        anchors.fill: parent
    }

    Flow {
        id: controlsRow
        objectName: "controlsRow"
        x: (root.width - implicitWidth) / 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing.xs

        Repeater {
            model: AnnotationToolManager.propertiesModel

            ToolOptionControl {
                required property var model
                propertyName: model.name
                propertyDef: model.def !== undefined ? model.def : null
                isDocumentProperty: model.isDocumentProperty === true
                isSettingsProperty: model.isSettingsProperty === true
                controlValue: root._valueFor(model.type, model.numberValue, model.colorValue, model.boolValue, model.stringValue)
            }
        }
    }
}
