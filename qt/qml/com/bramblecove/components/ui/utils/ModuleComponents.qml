pragma Singleton
import QtQml

// The module's components looked up by type name, for items the editor hosts whose file may not
// be part of this build yet: a name without a file gives null, and nothing is drawn in its place.
QtObject {
    property var _cache: ({})

    function component(typeName) {
        if (_cache[typeName] !== undefined)
            return _cache[typeName];
        const c = Qt.createComponent("com.bramblecove.components", typeName, Component.PreferSynchronous);
        const found = c && c.status === Component.Ready ? c : null;
        _cache[typeName] = found;
        return found;
    }
}
