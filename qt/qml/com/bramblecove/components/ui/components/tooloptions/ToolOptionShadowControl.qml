import QtQuick
import com.bramblecove.components

// A whole drop shadow: opacity and blur sliders and the angle-and-distance dial side by side.
// Every change leaves as the current shadow with the changed fields laid over it; the colour
// is carried through unchanged.
Item {
    id: root

    property var value: ({})

    signal edited(var newValue)
    signal editingFinished

    readonly property var _shadow: {
        if (typeof value === "string") {
            try {
                const parsed = JSON.parse(value);
                if (parsed && typeof parsed === "object")
                    return parsed;
            } catch (e) {}
            return {
                opacity: 35,
                angle: 90,
                blur: 90,
                distance: 15,
                color: "#000000"
            };
        }
        return value && typeof value === "object" ? value : ({});
    }
    readonly property int _opacity: _field("opacity", 35)
    readonly property real _blur: _field("blur", 90)
    readonly property real _distance: _field("distance", 15)
    readonly property real _angle: _field("angle", 90)

    implicitWidth: opacitySlider.width + blurSlider.width + 2 * Theme.spacing.xs + dial.width
    implicitHeight: opacitySlider.implicitHeight

    function _field(key, fallback) {
        const v = _shadow[key];
        return v === undefined || v === null ? fallback : Number(v);
    }

    // The fields are copied by name: a Shadow value from the document has no own keys.
    function _emit(updates) {
        const next = {};
        for (const key of ["opacity", "angle", "blur", "distance", "color"]) {
            if (_shadow[key] !== undefined && _shadow[key] !== null)
                next[key] = _shadow[key];
        }
        for (const key in updates)
            next[key] = updates[key];
        edited(next);
    }

    ToolOptionSlider {
        id: opacitySlider
        objectName: "opacitySlider"
        x: 0
        width: Theme.s(110)
        height: root.height
        iconComponent: root._shadowIcon
        from: 0
        to: 100
        stepSize: 1
        value: root._opacity
        onEdited: newValue => root._emit({
                opacity: Math.floor(newValue + 0.5)
            })
        onEditingFinished: root.editingFinished()
    }

    ToolOptionSlider {
        id: blurSlider
        objectName: "blurSlider"
        x: opacitySlider.width + Theme.spacing.xs
        width: Theme.s(110)
        height: root.height
        iconComponent: root._dropIcon
        from: 0
        to: 100
        stepSize: 1
        value: root._blur
        onEdited: newValue => root._emit({
                blur: newValue
            })
        onEditingFinished: root.editingFinished()
    }

    ToolOptionAngleDial {
        id: dial
        objectName: "angleDial"
        x: opacitySlider.width + blurSlider.width + 2 * Theme.spacing.xs
        height: root.height
        width: height
        maxDistance: 100
        value: ({
                degrees: root._angle,
                distance: root._distance
            })
        onEdited: newValue => root._emit({
                angle: newValue.degrees,
                distance: newValue.distance
            })
    }

    readonly property Component _shadowIcon: Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/icons/shadow.qml")
    readonly property Component _dropIcon: Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/icons/drop.qml")
}
