pragma Singleton
import QtQuick

// The property types of the tool options and the names of the model fields that hold their
// values; shared by the panel and the owner of the properties model.
QtObject {
    readonly property string numberType: "number"
    readonly property string colorType: "color"
    readonly property string boolType: "bool"
    readonly property string stringType: "string"
    readonly property string enumType: "enum"
    readonly property string pointType: "point"
    readonly property string variantType: "variant"
    readonly property string toggleGroupType: "toggleGroup"
    readonly property string artboardRectType: "artboardRect"
    readonly property string shadowType: "shadow"
    readonly property string backgroundFillType: "backgroundFill"

    readonly property string numberValue: "numberValue"
    readonly property string colorValue: "colorValue"
    readonly property string boolValue: "boolValue"
    readonly property string stringValue: "stringValue"
}
