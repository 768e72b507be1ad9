import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The fine colour controls: opacity (and, on request, hue, saturation and lightness) sliders
// and the colour typed as hex or as H, S, L. It never writes its own colour: every new colour
// is reported, and the user feeds it back into selectedColor. A slider's release ends the
// editor's drag session.
ToolPopover {
    id: root

    // Escape closes the popup only while the keyboard focus is inside it.
    focus: true

    property color selectedColor: "#FF0000"
    property string inputMode: "Hex"
    property bool showHslSliders: false
    readonly property bool colorInputFocused: hexInput.activeFocus || hueInput.activeFocus || satInput.activeFocus || lightInput.activeFocus
    readonly property var _hsl: ColorUtil.getHsl(selectedColor)
    readonly property string _hexText: ColorUtil.toHex(selectedColor, false, false)

    // Set while a commit takes the focus from its field, whose focus loss would commit again.
    property bool _committing: false

    signal colorChanged(color newColor)
    signal colorCommitted(color newColor)

    opacity: visible ? 1 : 0
    scale: visible ? 1 : 0.95

    Behavior on opacity {
        NumberAnimation {
            duration: 150
            easing.type: Easing.OutQuad
        }
    }
    Behavior on scale {
        NumberAnimation {
            duration: 150
            easing.type: Easing.OutQuad
        }
    }

    onVisibleChanged: {
        if (!visible)
            clearInputFocus();
    }

    function clearInputFocus() {
        hexInput.focus = false;
        hueInput.focus = false;
        satInput.focus = false;
        lightInput.focus = false;
    }

    function _endDragSession() {
        const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
        if (stack)
            stack.endDragSession();
    }

    function _emitEdit(newColor) {
        colorChanged(newColor);
    }

    function _commit(newColor) {
        colorChanged(newColor);
        colorCommitted(newColor);
    }

    function _hueColor(fraction) {
        return Qt.hsla(fraction, 1, 0.5, 1);
    }

    function _commitHex() {
        if (_committing)
            return;
        _committing = true;
        const text = hexInput.text;
        if (text.length === 6) {
            const parsed = ColorUtil.fromHex(text);
            if (parsed.valid)
                _commit(Qt.rgba(parsed.r, parsed.g, parsed.b, selectedColor.a));
        }
        hexInput.focus = false;
        hexInput.text = _hexText;
        _committing = false;
    }

    // component: 0 hue, 1 saturation, 2 lightness
    function _commitHsl(field, component) {
        if (_committing)
            return;
        _committing = true;
        const typed = Number(field.text);
        const value = field.text === "" || isNaN(typed) ? 0 : typed;
        const h = component === 0 ? value : _hsl.h;
        const s = component === 1 ? value : _hsl.s;
        const l = component === 2 ? value : _hsl.l;
        _commit(ColorUtil.fromHsl(h, s, l, selectedColor.a));
        field.focus = false;
        field.text = String(field.readout);
        _committing = false;
    }

    component PopupSlider: ToolColorSelectorSlider {
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.s(18)
        onPressedChanged: {
            if (pressed)
                root.clearInputFocus();
            else
                root._endDragSession();
        }
    }

    component HslField: TextInput {
        property int component: 0
        readonly property int readout: component === 0 ? root._hsl.h : component === 1 ? root._hsl.s : root._hsl.l
        numeric: true
        focus: false
        from: 0
        to: component === 0 ? 360 : 100
        decimals: 0
        stepSize: 1
        Layout.preferredWidth: Theme.s(30)
        Layout.fillHeight: true
        onReadoutChanged: {
            if (!activeFocus)
                text = String(readout);
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                text = String(readout);
        }
        Component.onCompleted: text = String(readout)
        onAccepted: root._commitHsl(this, component)
        onCanceled: text = String(readout)
    }

    Item {
        implicitWidth: contentColumn.implicitWidth
        implicitHeight: contentColumn.implicitHeight

        MouseArea {
            anchors.fill: parent
            onPressed: mouse => {
                root.clearInputFocus();
                mouse.accepted = false;
            }
        }

        ColumnLayout {
            id: contentColumn
            objectName: "contentColumn"
            anchors.fill: parent
            implicitWidth: Theme.s(200)
            spacing: Theme.spacing.sm

            PopupSlider {
                id: hueSlider
                objectName: "hueSlider"
                visible: root.showHslSliders
                from: 0
                to: 360
                stepSize: 1
                value: root._hsl.h
                gradientStops: [0, 1, 2, 3, 4, 5, 6].map(i => ({
                            position: i / 6,
                            color: root._hueColor(i / 6)
                        }))
                handleColor: root._hueColor(value / 360)
                onMoved: root._emitEdit(ColorUtil.fromHsl(value, root._hsl.s, root._hsl.l, root.selectedColor.a))
            }

            PopupSlider {
                id: satSlider
                objectName: "satSlider"
                visible: root.showHslSliders
                from: 0
                to: 100
                stepSize: 1
                value: root._hsl.s
                leftColor: ColorUtil.fromHsl(root._hsl.h, 0, root._hsl.l, 1)
                rightColor: ColorUtil.fromHsl(root._hsl.h, 100, root._hsl.l, 1)
                handleColor: ColorUtil.fromHsl(root._hsl.h, value, root._hsl.l, 1)
                onMoved: root._emitEdit(ColorUtil.fromHsl(root._hsl.h, value, root._hsl.l, root.selectedColor.a))
            }

            PopupSlider {
                id: lightSlider
                objectName: "lightSlider"
                visible: root.showHslSliders
                from: 0
                to: 100
                stepSize: 1
                value: root._hsl.l
                leftColor: ColorUtil.fromHsl(root._hsl.h, root._hsl.s, 0, 1)
                middleColor: ColorUtil.fromHsl(root._hsl.h, root._hsl.s, 50, 1)
                rightColor: ColorUtil.fromHsl(root._hsl.h, root._hsl.s, 100, 1)
                handleColor: ColorUtil.fromHsl(root._hsl.h, root._hsl.s, value, 1)
                onMoved: root._emitEdit(ColorUtil.fromHsl(root._hsl.h, root._hsl.s, value, root.selectedColor.a))
            }

            PopupSlider {
                id: opacitySlider
                objectName: "opacitySlider"
                from: 0
                to: 1
                stepSize: 0.01
                value: root.selectedColor.a
                showAlphaBackground: true
                handleShowAlpha: true
                leftColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 0)
                rightColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
                handleColor: root.selectedColor
                onMoved: root._emitEdit(Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, value))
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(24)
                spacing: Theme.spacing.xs

                ToolOptionComboBox {
                    id: modeComboBox
                    objectName: "modeComboBox"
                    Layout.preferredWidth: Theme.s(50)
                    Layout.fillHeight: true
                    model: ["Hex", "HSL"]
                    currentIndex: root.inputMode === "HSL" ? 1 : 0
                    onItemSelected: (index, value) => root.inputMode = value
                }

                TextInput {
                    id: hexInput
                    objectName: "hexInput"
                    visible: root.inputMode === "Hex"
                    focus: false
                    Layout.preferredWidth: 3 * Theme.s(30) + 2 * Theme.spacing.xs
                    Layout.fillHeight: true
                    validator: RegularExpressionValidator {
                        regularExpression: /^#?[0-9A-Fa-f]{0,6}$/
                    }
                    Component.onCompleted: text = root._hexText
                    onTextChanged: {
                        if (text.startsWith("#"))
                            text = text.substring(1);
                    }
                    onActiveFocusChanged: {
                        if (!activeFocus)
                            text = root._hexText;
                    }
                    onAccepted: root._commitHex()
                    onCanceled: text = root._hexText

                    Connections {
                        target: root
                        function on_HexTextChanged() {
                            if (!hexInput.activeFocus)
                                hexInput.text = root._hexText;
                        }
                    }
                }

                RowLayout {
                    objectName: "hslGroup"
                    visible: root.inputMode === "HSL"
                    Layout.preferredWidth: 3 * Theme.s(30) + 2 * Theme.spacing.xs
                    Layout.fillHeight: true
                    spacing: Theme.spacing.xs

                    HslField {
                        id: hueInput
                        objectName: "hueInput"
                        component: 0
                    }
                    HslField {
                        id: satInput
                        objectName: "satInput"
                        component: 1
                    }
                    HslField {
                        id: lightInput
                        objectName: "lightInput"
                        component: 2
                    }
                }
            }
        }
    }
}
