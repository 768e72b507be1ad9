import QtQuick
import com.bramblecove.components

// Loads the module's component `typeName` when the build has it, with `properties` as its
// initial values (required ones included), and writes them again on every change of the map.
Loader {
    id: root

    property string typeName: ""
    property var properties: ({})

    function _apply() {
        if (!item) {
            const c = typeName !== "" ? ModuleComponents.component(typeName) : null;
            if (c)
                setSource(c.url, properties);
            return;
        }
        for (const key in properties)
            item[key] = properties[key];
    }

    onPropertiesChanged: _apply()
    onTypeNameChanged: _apply()
    Component.onCompleted: _apply()
}
