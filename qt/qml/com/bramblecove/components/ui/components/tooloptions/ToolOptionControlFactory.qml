import QtQuick
import com.bramblecove.components

// Loads the control of one option from its property definition and turns the control's edits
// into valueChanged(name, value). Every configuration is a binding, so a new value from the
// model reaches the control without recreating it.
Item {
    id: root

    property string propertyName: ""
    property var propertyDef: null
    property var controlValue: null
    readonly property alias control: loader.item
    readonly property bool _hasDef: propertyDef !== null && propertyDef !== undefined
    readonly property string _type: propertyDef && propertyDef.type !== undefined ? String(propertyDef.type) : ""
    readonly property var _options: _listOf(propertyDef ? propertyDef.options : undefined)
    readonly property Component _icon: {
        const path = propertyDef && propertyDef.icon ? String(propertyDef.icon) : "";
        if (path === "")
            return null;
        const component = Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/" + path);
        // An icon that does not load keeps its place in the control, empty.
        return component.status === Component.Ready ? component : emptyIcon;
    }

    signal valueChanged(string propertyName, var newValue)
    signal editingFinished

    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    function titleCaseToSpaced(str) {
        if (typeof str !== "string" || str === "")
            return str;
        return str.replace(/([a-z])(?=[A-Z])/g, "$1 ");
    }

    // Lists from a model row may arrive as sequences rather than arrays.
    function _listOf(value) {
        return value && typeof value === "object" && typeof value.length === "number" ? Array.prototype.slice.call(value) : [];
    }

    function _isSet(value) {
        return value !== undefined && value !== null;
    }

    function _objectValue() {
        return _isSet(controlValue) && controlValue !== "" ? controlValue : ({});
    }

    function _enumIndex() {
        if (!_isSet(controlValue))
            return 0;
        for (let i = 0; i < _options.length; ++i) {
            if (_options[i].value === controlValue)
                return i;
        }
        return 0;
    }

    function _toggleSelection() {
        const v = controlValue;
        if (!_isSet(v) || v === "")
            return [];
        if (typeof v === "string") {
            try {
                const parsed = JSON.parse(v);
                return Array.isArray(parsed) ? parsed : [];
            } catch (e) {
                return [];
            }
        }
        if (typeof v === "object" && typeof v.length === "number")
            return _listOf(v);
        if (typeof v === "object" && v.indices !== undefined)
            return _listOf(v.indices);
        return [];
    }

    function _componentFor(type) {
        switch (type) {
        case PropertyTypes.numberType:
            return sliderComponent;
        case PropertyTypes.colorType:
            return colorComponent;
        case PropertyTypes.boolType:
            return checkboxComponent;
        case PropertyTypes.enumType:
            return comboComponent;
        case PropertyTypes.toggleGroupType:
            return toggleGroupComponent;
        case PropertyTypes.artboardRectType:
            return dimensionComponent;
        case PropertyTypes.shadowType:
            return shadowComponent;
        case PropertyTypes.backgroundFillType:
            return backgroundFillComponent;
        }
        Logger.warn("ToolOptionControlFactory", "Unsupported property type: " + type);
        return null;
    }

    function _wire(item) {
        if (!item)
            return;
        const tip = propertyDef && propertyDef.tooltip ? String(propertyDef.tooltip) : "";
        if ("tooltip" in item && tip !== "")
            item.tooltip = tip;
        if (item.editingFinished)
            item.editingFinished.connect(root.editingFinished);
        if (_type === PropertyTypes.enumType) {
            item.edited.connect(index => {
                if (root._options.length > 0 && index >= 0 && index < root._options.length)
                    root.valueChanged(root.propertyName, root._options[index].value);
            });
        } else if (item.edited) {
            item.edited.connect(newValue => root.valueChanged(root.propertyName, newValue));
        }
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root._hasDef ? root._componentFor(root._type) : null
        onLoaded: root._wire(item)
    }

    Component {
        id: emptyIcon
        Item {}
    }

    Component {
        id: sliderComponent
        ToolOptionSlider {
            iconComponent: root._icon
            from: root.propertyDef && root.propertyDef.min !== undefined ? root.propertyDef.min : 0
            to: root.propertyDef && root.propertyDef.max !== undefined ? root.propertyDef.max : 100
            value: root._isSet(root.controlValue) ? root.controlValue : 0
        }
    }

    Component {
        id: colorComponent
        ToolOptionColorButton {
            implicitHeight: Theme.s(22)
            value: PropertyValueUtil.getColorDefault(root.controlValue, root.propertyDef)
        }
    }

    Component {
        id: checkboxComponent
        ToolOptionCheckbox {
            label: root.propertyDef && root.propertyDef.displayName ? root.propertyDef.displayName : ""
            value: root._isSet(root.controlValue) ? root.controlValue : false
        }
    }

    Component {
        id: toggleGroupComponent
        ToolOptionToggleGroup {
            iconComponent: root._icon
            options: root._options
            currentValue: root._toggleSelection()
        }
    }

    Component {
        id: dimensionComponent
        ToolOptionDimensionInput {
            value: root._objectValue()
        }
    }

    Component {
        id: shadowComponent
        ToolOptionShadowControl {
            value: root._objectValue()
        }
    }

    Component {
        id: backgroundFillComponent
        ToolOptionBackgroundFillControl {
            value: root._objectValue()
        }
    }

    Component {
        id: comboComponent
        ToolOptionComboBox {
            iconComponent: root._icon
            model: root._options.map(option => root.titleCaseToSpaced(option.label))
            currentIndex: root._enumIndex()
        }
    }
}
