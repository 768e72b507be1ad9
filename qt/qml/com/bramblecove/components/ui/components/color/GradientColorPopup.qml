import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The colour chooser of a gradient stop: hue, saturation and lightness sliders, an optional
// alpha slider, and the colour typed as hex or as H, S, L. Unlike the selector's popup it owns
// its colour while it is open: every control writes `selectedColor` first and then reports it,
// so the controls stay where the user put them whatever the user does with the colour. It
// touches neither the command stack nor the colour history.
ToolPopover {
    id: root

    // Escape closes the popup only while the keyboard focus is inside it.
    focus: true

    property color selectedColor: "#ffffff"
    // false: no alpha slider, every colour it reports is opaque and hex takes six digits.
    property bool showAlpha: true
    property string inputMode: "Hex"
    readonly property var _rainbowStops: [
        {
            position: 0.000,
            color: "#ff0000"
        },
        {
            position: 0.166,
            color: "#ffff00"
        },
        {
            position: 0.333,
            color: "#00ff00"
        },
        {
            position: 0.500,
            color: "#00ffff"
        },
        {
            position: 0.666,
            color: "#0000ff"
        },
        {
            position: 0.833,
            color: "#ff00ff"
        },
        {
            position: 1.000,
            color: "#ff0000"
        }
    ]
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

    // A hidden popup keeps no field focused; a field's pending entry commits as it loses it.
    onVisibleChanged: {
        if (!visible)
            _clearInputFocus();
    }

    function _hsl() {
        return ColorUtil.getHsl(selectedColor);
    }

    function _clearInputFocus() {
        hexInput.focus = false;
        hueInput.focus = false;
        satInput.focus = false;
        lightInput.focus = false;
    }

    function _commitFromHsl(h, s, l) {
        selectedColor = ColorUtil.fromHsl(h, s, l, showAlpha ? selectedColor.a : 1);
        colorChanged(selectedColor);
    }

    function _setAlpha(a) {
        selectedColor = Qt.rgba(selectedColor.r, selectedColor.g, selectedColor.b, a);
        colorChanged(selectedColor);
    }

    // Eight digits carry the alpha first (AARRGGBB); six always make the colour opaque.
    function _commitHex() {
        if (_committing)
            return;
        _committing = true;
        const text = hexInput.text;
        if (text.length === 6 || (showAlpha && text.length === 8)) {
            const parsed = ColorUtil.fromHex(text);
            if (parsed.valid) {
                const alpha = showAlpha && text.length === 8 ? parsed.a : 1;
                selectedColor = Qt.rgba(parsed.r, parsed.g, parsed.b, alpha);
                colorChanged(selectedColor);
                colorCommitted(selectedColor);
            }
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
        const hsl = _hsl();
        _commitFromHsl(component === 0 ? value : hsl.h, component === 1 ? value : hsl.s, component === 2 ? value : hsl.l);
        colorCommitted(selectedColor);
        field.focus = false;
        field.text = String(field.readout);
        _committing = false;
    }

    // A press takes the focus from the fields; a release commits the colour, moved or not.
    function _sliderPressedChanged(pressed) {
        if (pressed)
            _clearInputFocus();
        else
            colorCommitted(selectedColor);
    }

    component PopupSlider: ToolColorSelectorSlider {
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.s(18)
    }

    // A field of H, S or L: its text follows `readout` while it has no focus.
    component HslField: TextInput {
        property int component: 0
        property int readout: 0
        numeric: true
        focus: false
        from: 0
        to: component === 0 ? 360 : 100
        decimals: 0
        stepSize: 1
        Layout.fillWidth: true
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
        onCanceled: text = String(readout)
    }

    Item {
        id: body
        readonly property var hsl: ColorUtil.getHsl(root.selectedColor)
        // A set width: the layout would otherwise take the narrow sum of its fields.
        implicitWidth: Theme.s(220)
        implicitHeight: contentColumn.implicitHeight

        MouseArea {
            anchors.fill: parent
            onPressed: mouse => {
                root._clearInputFocus();
                mouse.accepted = false;
            }
        }

        ColumnLayout {
            id: contentColumn
            objectName: "contentColumn"
            anchors.fill: parent
            spacing: Theme.spacing.sm

            PopupSlider {
                objectName: "hueSlider"
                onPressedChanged: root._sliderPressedChanged(pressed)
                from: 0
                to: 360
                stepSize: 1
                value: body.hsl.h
                gradientStops: root._rainbowStops
                handleColor: ColorUtil.fromHsl(value, 100, 50, 1)
                onMoved: root._commitFromHsl(value, body.hsl.s, body.hsl.l)
            }

            PopupSlider {
                objectName: "satSlider"
                onPressedChanged: root._sliderPressedChanged(pressed)
                from: 0
                to: 100
                stepSize: 1
                value: body.hsl.s
                leftColor: ColorUtil.fromHsl(body.hsl.h, 0, body.hsl.l, 1)
                rightColor: ColorUtil.fromHsl(body.hsl.h, 100, body.hsl.l, 1)
                handleColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
                onMoved: root._commitFromHsl(body.hsl.h, value, body.hsl.l)
            }

            PopupSlider {
                objectName: "lightSlider"
                onPressedChanged: root._sliderPressedChanged(pressed)
                from: 0
                to: 100
                stepSize: 1
                value: body.hsl.l
                leftColor: "#000000"
                middleColor: ColorUtil.fromHsl(body.hsl.h, body.hsl.s, 50, 1)
                rightColor: "#ffffff"
                handleColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
                onMoved: root._commitFromHsl(body.hsl.h, body.hsl.s, value)
            }

            PopupSlider {
                objectName: "alphaSlider"
                onPressedChanged: root._sliderPressedChanged(pressed)
                visible: root.showAlpha
                from: 0
                to: 1
                stepSize: 0.01
                value: root.selectedColor.a
                showAlphaBackground: true
                handleShowAlpha: true
                leftColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 0)
                rightColor: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
                handleColor: root.selectedColor
                onMoved: root._setAlpha(value)
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.s(24)
                spacing: Theme.spacing.xs

                ToolOptionComboBox {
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
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    validator: RegularExpressionValidator {
                        regularExpression: root.showAlpha ? /^#?[0-9A-Fa-f]{0,8}$/ : /^#?[0-9A-Fa-f]{0,6}$/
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
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: Theme.spacing.xs

                    HslField {
                        id: hueInput
                        objectName: "hueInput"
                        component: 0
                        readout: body.hsl.h
                        onAccepted: root._commitHsl(hueInput, 0)
                    }
                    HslField {
                        id: satInput
                        objectName: "satInput"
                        component: 1
                        readout: body.hsl.s
                        onAccepted: root._commitHsl(satInput, 1)
                    }
                    HslField {
                        id: lightInput
                        objectName: "lightInput"
                        component: 2
                        readout: body.hsl.l
                        onAccepted: root._commitHsl(lightInput, 2)
                    }
                }
            }
        }
    }
}
