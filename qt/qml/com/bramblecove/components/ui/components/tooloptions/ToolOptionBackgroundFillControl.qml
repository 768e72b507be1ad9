import QtQuick
import com.bramblecove.components

// The artboard's whole background in one row: the fill type (solid, gradient, image, or none
// when no button is on), the control of that type, and the drop shadow while a background is
// on. It reads the fill from the current document rather than from the row's value, so that it
// lives on across fill changes and its parts slide in and out instead of being recreated.
Item {
    id: root

    property var value: ({})

    signal edited(var newValue)

    readonly property var _doc: EditorSession.currentDocument
    readonly property var _fill: _doc ? _doc.backgroundFill : ({
            type: -1
        })
    readonly property int _type: _fill && _fill.type !== undefined && _fill.type !== null ? _fill.type : -1
    readonly property bool _bgActive: _type >= 0
    property bool _initialized: false

    readonly property real _colorX: typeToggle.width + Theme.spacing.xs
    readonly property real _gradientX: _colorX + _after(colorWrapper)
    readonly property real _imageX: _gradientX + _after(gradientWrapper)
    readonly property real _shadowX: _imageX + _after(imageWrapper)

    readonly property var _fields: ["type", "solidColor", "gradientColors", "noiseScale", "noiseIntensity", "presetIndex", "gradientGrain", "gradientRotation", "imageMode", "imageAssetId"]

    implicitWidth: typeToggle.width + [colorWrapper, gradientWrapper, imageWrapper, shadowWrapper].reduce((sum, wrapper) => sum + (wrapper.width > 0 ? Theme.spacing.xs + wrapper.width : 0), 0)
    implicitHeight: typeToggle.implicitHeight

    function _after(wrapper) {
        return wrapper.width + (wrapper.width > 0 ? Theme.spacing.xs : 0);
    }

    function _field(name, fallback) {
        const v = _fill ? _fill[name] : undefined;
        return v === undefined || v === null ? fallback : v;
    }

    function _listOf(value) {
        return value && typeof value === "object" && typeof value.length === "number" ? Array.prototype.slice.call(value) : [];
    }

    // The document's fill with the changed fields laid over it, every field present.
    function _emit(updates) {
        const next = {};
        for (const name of _fields) {
            if (_fill && _fill[name] !== undefined)
                next[name] = name === "gradientColors" ? _listOf(_fill[name]) : _fill[name];
        }
        for (const key in updates)
            next[key] = updates[key];
        edited(next);
    }

    function _endSession() {
        const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
        if (stack)
            stack.endDragSession();
    }

    function _switchType(selection) {
        const indices = selection ? _listOf(selection.indices) : [];
        const newType = indices.length > 0 ? Number(indices[0]) : -1;
        if (newType === _type)
            return;
        if (newType === 1) {
            if (_listOf(_field("gradientColors", [])).length === 0) {
                const bundle = GradientPresets.paramsFor(0);
                _emit({
                    type: 1,
                    presetIndex: 0,
                    gradientColors: _listOf(bundle.colors),
                    noiseScale: bundle.scale,
                    noiseIntensity: bundle.warp,
                    gradientGrain: bundle.grain,
                    gradientRotation: bundle.rotation
                });
            } else {
                _emit({
                    type: 1
                });
            }
            if (_initialized)
                autoOpenGradientPopup.restart();
        } else {
            _emit({
                type: newType
            });
            if (newType === 2 && _initialized)
                autoOpenImagePopup.restart();
        }
        _endSession();
    }

    on_TypeChanged: {
        if (!_initialized)
            return;
        if (_type !== 1)
            gradientButton.popoverOpen = false;
        if (_type !== 2)
            imageButton.popoverOpen = false;
    }

    // Queued once complete, so that the initial bindings have settled before it turns true.
    Component.onCompleted: Qt.callLater(() => {
        if (!root)
            return;
        root._initialized = true;
    })

    Connections {
        target: EditorEvents
        function onColorSelectorColorChanged(newColor) {
            if (root._type === 0)
                root._emit({
                    solidColor: ColorUtil.toHex(newColor, true, true)
                });
        }
    }

    Timer {
        id: autoOpenGradientPopup
        interval: 160
        onTriggered: gradientButton.popoverOpen = true
    }

    Timer {
        id: autoOpenImagePopup
        interval: 160
        onTriggered: imageButton.popoverOpen = true
    }

    component Wrapper: Item {
        property bool shown: false
        property Item child: null
        y: 0
        height: root.height
        clip: true
        width: shown && child ? child.implicitWidth : 0
        opacity: shown ? 1 : 0
        Behavior on width {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
    }

    ToolOptionToggleGroup {
        id: typeToggle
        objectName: "typeToggle"
        x: 0
        width: implicitWidth
        height: root.height
        options: [
            {
                label: "Solid",
                icon: "icons/bg_solid.qml",
                group: "bgType"
            },
            {
                label: "Gradient",
                icon: "icons/bg_gradient.qml",
                group: "bgType"
            },
            {
                label: "Image",
                icon: "icons/bg_image.qml",
                group: "bgType"
            }
        ]
        currentValue: root._type >= 0 ? [root._type] : []
        onEdited: newValue => root._switchType(newValue)
    }

    Wrapper {
        id: colorWrapper
        objectName: "colorWrapper"
        x: root._colorX
        shown: root._type === 0
        child: solidColorButton

        ToolOptionColorButton {
            id: solidColorButton
            objectName: "solidColorButton"
            implicitHeight: Theme.s(22)
            height: parent.height
            value: root._field("solidColor", "#ffffff")
        }
    }

    Wrapper {
        id: gradientWrapper
        objectName: "gradientWrapper"
        x: root._gradientX
        shown: root._type === 1
        child: gradientButton

        ToolOptionGradientButton {
            id: gradientButton
            objectName: "gradientButton"
            implicitHeight: Theme.s(22)
            width: implicitWidth
            height: parent.height
            readonly property var _stored: root._listOf(root._field("gradientColors", []))
            preset: root._field("presetIndex", 0)
            colors: _stored.length > 0 ? _stored : GradientPresets.colorsFor(0)
            colorCount: _stored.length > 0 ? _stored.length : 4
            scale: root._field("noiseScale", 1.0)
            warp: root._field("noiseIntensity", 1.0)
            grain: root._field("gradientGrain", 0.015)
            gradientRotation: root._field("gradientRotation", 0.0)
            onEdited: updates => {
                const copy = {};
                for (const key in updates) {
                    if (key !== "colorCount")
                        copy[key] = updates[key];
                }
                root._emit(copy);
            }
            onEditingFinished: root._endSession()
        }
    }

    Wrapper {
        id: imageWrapper
        objectName: "imageWrapper"
        x: root._imageX
        shown: root._type === 2
        child: imageButton

        ToolOptionImageButton {
            id: imageButton
            objectName: "imageButton"
            implicitHeight: Theme.s(22)
            width: implicitWidth
            height: parent.height
            imageMode: root._field("imageMode", 0)
            imageAssetId: root._field("imageAssetId", "")
            onImageModeEdited: newMode => {
                root._emit({
                    imageMode: newMode
                });
                root._endSession();
            }
            onImageImported: assetId => {
                root._emit({
                    imageAssetId: assetId,
                    imageMode: 1
                });
                root._endSession();
            }
            onImageRemoved: {
                root._emit({
                    imageAssetId: "",
                    imageMode: 0
                });
                root._endSession();
            }
        }
    }

    Wrapper {
        id: shadowWrapper
        objectName: "shadowWrapper"
        x: root._shadowX
        shown: root._bgActive
        child: shadowControl

        ToolOptionShadowControl {
            id: shadowControl
            objectName: "shadowControl"
            width: implicitWidth
            height: parent.height
            value: root._doc ? root._doc.artboardShadow : ({})
            onEdited: newValue => EditorEvents.documentPropertyUpdateRequested("artboardShadow", newValue)
            onEditingFinished: root._endSession()
        }
    }
}
