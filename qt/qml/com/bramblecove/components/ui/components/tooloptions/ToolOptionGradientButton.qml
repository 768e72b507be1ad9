import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import com.bramblecove.components

// The gradient of the artboard's background: a square preview that opens a popover with the
// twelve baked presets and the custom editor (algorithm, colour stops, rotation, scale, warp,
// grain, randomize). It keeps no gradient of its own: it shows the fill's fields it is given
// and reports each change as a partial update, closed by editingFinished() where one step ends.
Item {
    id: root

    property int preset: 0
    property var colors: GradientPresets.colorsFor(0)
    property int colorCount: 4
    property real scale: 1.0
    property real warp: 1.0
    property real grain: 0.015
    property real gradientRotation: 0.0
    property bool popoverOpen: false
    property int currentTab: 0

    signal edited(var updates)
    signal editingFinished

    readonly property var _harmonizedColors: {
        const baked = GradientPresets.presets[GradientPresets.harmonizedIndex].colors;
        if (!popoverOpen)
            return baked;
        const doc = EditorSession.currentDocument;
        const palette = doc && doc.captureModel ? doc.captureModel.harmonizedPalette : null;
        return palette && palette.length >= 4 ? palette : baked;
    }
    readonly property real _presetsWidth: Theme.s(29) * 4 + Theme.spacing.xxs * 3
    property real _presetsHeight: Theme.s(128)
    property real _customHeight: Theme.s(360)

    implicitHeight: Theme.s(22)
    implicitWidth: implicitHeight

    function _listOf(value) {
        return value && typeof value === "object" && typeof value.length === "number" ? Array.prototype.slice.call(value) : [];
    }

    function _colorName(c) {
        return ColorUtil.fromString(String(c)).toString();
    }

    function _naturalColorCountFor(algo) {
        return GradientPresets.colorsFor(algo).length;
    }

    function _colorVecAt(list, i) {
        const all = _listOf(list);
        if (i >= all.length)
            return Qt.vector4d(0, 0, 0, 1);
        const c = ColorUtil.fromString(String(all[i]));
        return Qt.vector4d(c.r, c.g, c.b, c.a);
    }

    function _colorsOf(index) {
        return index === GradientPresets.harmonizedIndex ? _harmonizedColors : GradientPresets.colorsFor(index);
    }

    function _applyPreset(index) {
        const bundle = GradientPresets.paramsFor(index);
        edited({
            presetIndex: index,
            gradientColors: _listOf(_colorsOf(index)).map(c => String(c)),
            noiseScale: bundle.scale,
            noiseIntensity: bundle.warp,
            gradientGrain: bundle.grain,
            gradientRotation: bundle.rotation !== undefined ? bundle.rotation : 0
        });
        editingFinished();
    }

    function _matchesCurrentPreset() {
        const bundle = GradientPresets.paramsFor(preset);
        const expected = _listOf(preset === GradientPresets.harmonizedIndex ? _harmonizedColors : bundle.colors);
        if (Math.abs(scale - bundle.scale) > 0.001 || Math.abs(warp - bundle.warp) > 0.001 || Math.abs(grain - bundle.grain) > 0.001)
            return false;
        if (Math.abs(gradientRotation - (bundle.rotation !== undefined ? bundle.rotation : 0)) > 0.5)
            return false;
        const shown = _listOf(colors);
        if (colors === undefined || colors === null || shown.length !== expected.length)
            return false;
        return shown.every((c, i) => _colorName(c) === _colorName(expected[i]));
    }

    function _customCyclePreset(direction) {
        const current = preset >= GradientPresets.harmonizedIndex ? 0 : preset;
        const algorithms = GradientPresets.harmonizedIndex;
        const next = (current + direction + algorithms) % algorithms;
        const n = _naturalColorCountFor(next);
        const list = _listOf(colors).slice(0, n).map(c => String(c));
        while (list.length < n)
            list.push(list.length > 0 ? list[list.length - 1] : "#888888");
        edited({
            presetIndex: next,
            gradientColors: list
        });
        editingFinished();
    }

    function _openColorPicker(slotItem, slotIndex) {
        const list = _listOf(colors);
        colorPopup.selectedColor = slotIndex < list.length ? String(list[slotIndex]) : "#ffffff";
        colorPopup._editingSlot = slotIndex;
        colorPopup.anchorItem = slotItem;
        colorPopup.visible = true;
    }

    function _randomize() {
        const algorithm = Math.floor(Math.random() * GradientPresets.harmonizedIndex);
        const scaleValue = 0.6 + Math.random() * 1.4;
        const warpValue = Math.random() * 2.0;
        const grainValue = Math.random() * 0.10;
        const rotation = Math.floor(Math.random() * 360);
        const h0 = Math.random();
        const schemes = [[0, 0.08, 0.5, 0.58, 0.33, 0.75], [0, 0.33, 0.66, 0.16, 0.5, 0.83], [0, 0.1, 0.2, 0.5, 0.6, 0.7]];
        const offsets = schemes[Math.min(2, Math.floor(Math.random() * 3))];
        const stops = offsets.map(o => {
            let hue = (h0 + o + (Math.random() - 0.5) * 0.05) % 1;
            if (hue < 0)
                hue += 1;
            return Qt.hsva(hue, 0.55 + Math.random() * 0.35, 0.55 + Math.random() * 0.35, 1).toString();
        });
        const round = (v, places) => Math.round(v * Math.pow(10, places)) / Math.pow(10, places);
        edited({
            presetIndex: algorithm,
            gradientColors: stops,
            noiseScale: round(scaleValue, 3),
            noiseIntensity: round(warpValue, 3),
            gradientGrain: round(grainValue, 4),
            gradientRotation: rotation
        });
        editingFinished();
        currentTab = 1;
    }

    onPopoverOpenChanged: {
        if (popoverOpen)
            currentTab = _matchesCurrentPreset() ? 0 : 1;
        else
            colorPopup.visible = false;
    }

    Connections {
        target: EditorEvents
        function onDismissPopupsRequested() {
            root.popoverOpen = false;
        }
    }

    // One gradient drawn by the background's own shader, so that a preview matches the artboard.
    component GradientPreview: ShaderEffect {
        property real cornerRadius: 0
        property var stops: []
        property vector2d size: Qt.vector2d(width, height)
        property real radius: cornerRadius
        property int preset: 0
        property int colorCount: 4
        property real scale: 1.0
        property real warp: 1.0
        property real grain: 0.015
        property real gradientRotation: 0.0
        property vector4d color0: root._colorVecAt(stops, 0)
        property vector4d color1: root._colorVecAt(stops, 1)
        property vector4d color2: root._colorVecAt(stops, 2)
        property vector4d color3: root._colorVecAt(stops, 3)
        property vector4d color4: root._colorVecAt(stops, 4)
        property vector4d color5: root._colorVecAt(stops, 5)
        vertexShader: "qrc:/shaders/ui/shaders/gradientnoise.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/gradientnoise.frag.qsb"
    }

    component ArrowButton: Rectangle {
        id: arrow
        property bool pointLeft: true
        signal clicked
        implicitWidth: Theme.s(20)
        implicitHeight: Theme.s(20)
        radius: Theme.radius.xs
        border.width: 1
        border.color: Theme.colors.border
        color: arrowHover.hovered ? Theme.colors.surfaceHover : Theme.colors.surface
        Behavior on color {
            ColorAnimation {
                duration: 100
            }
        }

        Shape {
            anchors.centerIn: parent
            width: Theme.s(4)
            height: Theme.s(5)
            preferredRendererType: Shape.CurveRenderer
            antialiasing: true
            ShapePath {
                fillColor: Theme.colors.foreground
                strokeColor: "transparent"
                strokeWidth: 0
                startX: arrow.pointLeft ? 0 : Theme.s(4)
                startY: Theme.s(5) / 2
                PathLine {
                    x: arrow.pointLeft ? Theme.s(4) : 0
                    y: 0
                }
                PathLine {
                    x: arrow.pointLeft ? Theme.s(4) : 0
                    y: Theme.s(5)
                }
                PathLine {
                    x: arrow.pointLeft ? 0 : Theme.s(4)
                    y: Theme.s(5) / 2
                }
            }
        }

        HoverHandler {
            id: arrowHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: arrow.clicked()
        }
    }

    component SliderRow: RowLayout {
        id: sliderRow
        property string label: ""
        property real value: 0
        property real from: 0
        property real to: 1
        property real stepSize: 0.01
        signal edited(real newValue)
        signal editingFinished
        spacing: Theme.spacing.xs

        Text {
            text: sliderRow.label
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foregroundMuted
            Layout.preferredWidth: Theme.s(50)
        }
        ToolOptionSlider {
            Layout.fillWidth: true
            value: sliderRow.value
            from: sliderRow.from
            to: sliderRow.to
            stepSize: sliderRow.stepSize
            onEdited: newValue => sliderRow.edited(newValue)
            onEditingFinished: sliderRow.editingFinished()
        }
    }

    Rectangle {
        objectName: "face"
        anchors.fill: parent
        radius: Theme.radius.xxs
        clip: true
        color: faceHover.hovered || root.popoverOpen ? Theme.colors.surfaceHover : Theme.colors.surface
        Behavior on color {
            ColorAnimation {
                duration: 100
            }
        }

        GradientPreview {
            objectName: "facePreview"
            anchors.fill: parent
            anchors.margins: 2
            cornerRadius: 2
            stops: root.colors
            preset: root.preset
            colorCount: root.colorCount
            scale: root.scale
            warp: root.warp
            grain: root.grain
            gradientRotation: root.gradientRotation
        }
    }

    HoverHandler {
        id: faceHover
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: root.popoverOpen = !root.popoverOpen
    }

    ToolPopover {
        id: popover
        objectName: "gradientPopover"
        anchorItem: root
        // Escape closes the popover only while the keyboard focus is inside it.
        focus: true
        visible: root.popoverOpen
        onClosed: root.popoverOpen = false
        // The popover stays centred on the button while the tab area changes width.
        onWidthChanged: updateAnchor()

        ColumnLayout {
            spacing: Theme.spacing.xs

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacing.xxs

                Repeater {
                    model: [qsTr("Presets"), qsTr("Custom")]

                    Rectangle {
                        required property string modelData
                        required property int index
                        readonly property bool checked: root.currentTab === index
                        objectName: "tab" + index
                        width: tabLabel.implicitWidth + 2 * Theme.s(8)
                        height: tabLabel.implicitHeight + 2 * Theme.s(4)
                        radius: Theme.radius.xs
                        color: checked ? Theme.colors.surfaceHover : "transparent"

                        Text {
                            id: tabLabel
                            anchors.centerIn: parent
                            text: parent.modelData
                            font: Theme.typography.labelSmallCondensed
                            color: parent.checked ? Theme.colors.foreground : Theme.colors.foregroundMuted
                        }
                        TapHandler {
                            onTapped: root.currentTab = parent.index
                        }
                    }
                }
            }

            Item {
                id: tabArea
                objectName: "tabArea"
                clip: true
                Layout.preferredWidth: root.currentTab === 0 ? root._presetsWidth : Theme.s(200)
                Layout.preferredHeight: root.currentTab === 0 ? root._presetsHeight : root._customHeight
                Behavior on Layout.preferredWidth {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.OutCubic
                    }
                }

                Grid {
                    id: presetsGrid
                    objectName: "presetsGrid"
                    visible: root.currentTab === 0
                    columns: 4
                    rowSpacing: Theme.spacing.xxs
                    columnSpacing: Theme.spacing.xxs
                    onImplicitHeightChanged: {
                        if (implicitHeight > 0)
                            root._presetsHeight = implicitHeight;
                    }

                    Repeater {
                        model: GradientPresets.count

                        Rectangle {
                            id: swatch
                            required property int index
                            readonly property var bundle: GradientPresets.paramsFor(index)
                            readonly property bool selected: index === root.preset
                            readonly property real borderWidth: selected ? 2 : 1
                            readonly property var stops: index === GradientPresets.harmonizedIndex ? root._harmonizedColors : bundle.colors
                            objectName: "swatch" + index
                            width: Theme.s(29)
                            height: Theme.s(29)
                            radius: Theme.radius.xs
                            color: "transparent"
                            clip: true
                            border.width: borderWidth
                            border.color: selected ? Theme.colors.accent : Theme.colors.border

                            GradientPreview {
                                anchors.fill: parent
                                anchors.margins: swatch.borderWidth
                                cornerRadius: Math.max(0, Theme.radius.xs - swatch.borderWidth)
                                stops: swatch.stops
                                preset: swatch.index
                                colorCount: swatch.stops && swatch.stops.length > 0 ? swatch.stops.length : 4
                                scale: swatch.bundle.scale
                                warp: swatch.bundle.warp
                                grain: swatch.bundle.grain
                                gradientRotation: swatch.bundle.rotation !== undefined ? swatch.bundle.rotation : 0
                            }

                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root._applyPreset(swatch.index)
                            }
                        }
                    }
                }

                ColumnLayout {
                    id: customEditor
                    objectName: "customEditor"
                    visible: root.currentTab === 1
                    width: tabArea.width
                    spacing: Theme.spacing.xs
                    onImplicitHeightChanged: {
                        if (implicitHeight > 0)
                            root._customHeight = implicitHeight;
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing.xs

                        ArrowButton {
                            objectName: "previousAlgorithm"
                            pointLeft: true
                            onClicked: root._customCyclePreset(-1)
                        }
                        Text {
                            objectName: "algorithmName"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: GradientPresets.nameFor(root.preset)
                            font: Theme.typography.labelMedium
                            color: Theme.colors.foreground
                        }
                        ArrowButton {
                            objectName: "nextAlgorithm"
                            pointLeft: false
                            onClicked: root._customCyclePreset(1)
                        }
                    }

                    Row {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Theme.spacing.xxs

                        Repeater {
                            model: root._naturalColorCountFor(root.preset)

                            Rectangle {
                                id: slot
                                required property int index
                                objectName: "colorSlot" + index
                                width: Theme.s(28)
                                height: Theme.s(22)
                                radius: Theme.radius.xs
                                border.width: 1
                                border.color: Theme.colors.border
                                color: {
                                    const list = root._listOf(root.colors);
                                    return index < list.length ? String(list[index]) : "#ffffff";
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: root._openColorPicker(slot, slot.index)
                                }
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.s(80)
                        radius: Theme.radius.xs
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.colors.border
                        clip: true

                        GradientPreview {
                            objectName: "livePreview"
                            anchors.fill: parent
                            anchors.margins: 1
                            cornerRadius: Math.max(0, Theme.radius.xs - 1)
                            stops: root.colors
                            preset: root.preset
                            colorCount: root.colorCount
                            scale: root.scale
                            warp: root.warp
                            grain: root.grain
                            gradientRotation: root.gradientRotation
                        }
                    }

                    SliderRow {
                        objectName: "rotationRow"
                        Layout.fillWidth: true
                        label: qsTr("Rotation")
                        from: 0
                        to: 360
                        stepSize: 1
                        value: root.gradientRotation
                        onEdited: v => root.edited({
                                gradientRotation: v
                            })
                        onEditingFinished: root.editingFinished()
                    }
                    SliderRow {
                        objectName: "scaleRow"
                        Layout.fillWidth: true
                        label: qsTr("Scale")
                        from: 0.3
                        to: 3.0
                        stepSize: 0.01
                        value: root.scale
                        onEdited: v => root.edited({
                                noiseScale: Math.round(v * 1000) / 1000
                            })
                        onEditingFinished: root.editingFinished()
                    }
                    SliderRow {
                        objectName: "warpRow"
                        Layout.fillWidth: true
                        label: qsTr("Warp")
                        from: 0
                        to: 3.0
                        stepSize: 0.01
                        value: root.warp
                        onEdited: v => root.edited({
                                noiseIntensity: Math.round(v * 1000) / 1000
                            })
                        onEditingFinished: root.editingFinished()
                    }
                    SliderRow {
                        objectName: "grainRow"
                        Layout.fillWidth: true
                        label: qsTr("Grain")
                        from: 0
                        to: 0.2
                        stepSize: 0.001
                        value: root.grain
                        onEdited: v => root.edited({
                                gradientGrain: Math.round(v * 10000) / 10000
                            })
                        onEditingFinished: root.editingFinished()
                    }

                    Rectangle {
                        id: randomizeButton
                        objectName: "randomizeButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.s(22)
                        radius: Theme.radius.xs
                        border.width: 1
                        border.color: Theme.colors.border
                        color: randomizeArea.pressed ? Theme.colors.surfacePressed : randomizeArea.containsMouse ? Theme.colors.surfaceHover : Theme.colors.surface
                        Behavior on color {
                            ColorAnimation {
                                duration: 100
                            }
                        }

                        Text {
                            anchors.centerIn: parent
                            text: "\u{1F3B2}  " + qsTr("Randomize")
                            font: Theme.typography.labelSmall
                            color: randomizeArea.pressed ? Theme.colors.accentHover : randomizeArea.containsMouse ? Theme.colors.accent : Theme.colors.foreground
                        }
                        MouseArea {
                            id: randomizeArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root._randomize()
                        }
                    }
                }
            }
        }
    }

    // The popup holds the stop's colour while it is open.
    GradientColorPopup {
        id: colorPopup
        objectName: "stopColorPopup"

        property int _editingSlot: -1

        showAlpha: false
        visible: false
        onClosed: {
            _editingSlot = -1;
            anchorItem = null;
        }
        onColorChanged: c => _writeColor(c)
        onColorCommitted: c => {
            _writeColor(c);
            if (_editingSlot >= 0)
                root.editingFinished();
        }

        function _writeColor(c) {
            if (_editingSlot < 0)
                return;
            const length = Math.max(root._naturalColorCountFor(root.preset), _editingSlot + 1);
            const list = root._listOf(root.colors).map(entry => String(entry));
            while (list.length < length)
                list.push(list.length > 0 ? list[list.length - 1] : "#ffffff");
            list.length = length;
            list[_editingSlot] = root._colorName(c);
            root.edited({
                gradientColors: list,
                colorCount: length
            });
        }
    }
}
