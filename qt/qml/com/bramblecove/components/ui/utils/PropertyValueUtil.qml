pragma Singleton
import QtQuick

// Value rules shared by the option controls.
QtObject {
    function _isSet(value) {
        return value !== undefined && value !== null && value !== ""
    }

    // The colour a colour row shows: its value, else the definition's default, else red.
    function getColorDefault(controlValue, propertyDef) {
        if (_isSet(controlValue)) {
            if (typeof controlValue === "string")
                return Qt.color(controlValue)
            if (typeof controlValue === "object" && typeof controlValue.toString === "function")
                return Qt.color(controlValue.toString())
            return Qt.color(controlValue)
        }
        if (propertyDef && _isSet(propertyDef["default"]))
            return Qt.color(String(propertyDef["default"]))
        return Qt.color("#FF0000")
    }
}
