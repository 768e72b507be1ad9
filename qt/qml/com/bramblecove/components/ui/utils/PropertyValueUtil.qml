pragma Singleton
import QtQuick
import com.bramblecove.components

// Value rules shared by the option controls.
QtObject {
    function _isSet(value) {
        return value !== undefined && value !== null && value !== "";
    }

    // The colour a colour row shows: its value, else the definition's default, else red.
    function getColorDefault(controlValue, propertyDef) {
        if (_isSet(controlValue)) {
            if (typeof controlValue === "string")
                return ColorUtil.fromString(controlValue);
            if (typeof controlValue === "object" && typeof controlValue.toString === "function")
                return ColorUtil.fromString(controlValue.toString());
            return controlValue;
        }
        if (propertyDef && _isSet(propertyDef["default"]))
            return ColorUtil.fromString(String(propertyDef["default"]));
        return ColorUtil.fromString("#FF0000");
    }
}
