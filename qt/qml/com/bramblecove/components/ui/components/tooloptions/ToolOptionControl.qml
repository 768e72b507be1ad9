import QtQuick
import com.bramblecove.components

// One row of the tool options panel: its factory's control, and the routing of every edit the
// user makes there to where the property lives (a named bus handler, the settings store, the
// document, or the current tool's defaults and the selected annotations).
Item {
    id: root

    property string propertyName: ""
    property var propertyDef: null
    property var controlValue: null
    property bool isDocumentProperty: false
    property bool isSettingsProperty: false
    readonly property alias control: factory.control
    readonly property string _type: propertyDef && propertyDef.type !== undefined ? String(propertyDef.type) : ""

    implicitWidth: factory.implicitWidth
    implicitHeight: factory.implicitHeight

    function _endDragSession() {
        const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
        if (stack)
            stack.endDragSession();
    }

    function _isDiscrete() {
        return _type === PropertyTypes.toggleGroupType || _type === PropertyTypes.boolType || _type === PropertyTypes.enumType;
    }

    function route(name, newValue) {
        const selection = EditorSession.selection;
        const selectedIds = selection && selection.selectedIds ? selection.selectedIds : [];
        const toolSelected = AnnotationToolManager.hasSelectedTool;
        if (!toolSelected && selectedIds.length === 0)
            return;
        const handler = propertyDef && propertyDef.handler ? String(propertyDef.handler) : "";
        if (handler !== "" && typeof EditorEvents[handler] === "function") {
            EditorEvents[handler](newValue);
            return;
        }
        if (isSettingsProperty) {
            SettingsManager[name] = newValue;
            return;
        }
        if (_isDiscrete())
            _endDragSession();
        if (isDocumentProperty) {
            EditorEvents.documentPropertyUpdateRequested(name, newValue);
            return;
        }
        if (toolSelected)
            EditorEvents.toolPropertyDefaultRequested(name, newValue);
        if (selectedIds.length > 0) {
            const properties = {};
            properties[name] = newValue;
            EditorEvents.annotationBatchUpdateRequested(selectedIds, properties);
        }
    }

    function _announceColor() {
        if (_type === PropertyTypes.colorType && controlValue !== undefined && controlValue !== null && controlValue !== "")
            EditorEvents.colorPropertyValueChanged(propertyName, controlValue);
    }

    onControlValueChanged: _announceColor()
    Component.onCompleted: _announceColor()

    ToolOptionControlFactory {
        id: factory
        anchors.fill: parent
        propertyName: root.propertyName
        propertyDef: root.propertyDef
        controlValue: root.controlValue
        onValueChanged: (name, newValue) => root.route(name, newValue)
        onEditingFinished: root._endDragSession()
    }
}
