pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The half-disc colour wheel: the left quarter picks the hue, the right one how pale, grey,
// dark or saturated the colour is for that hue. Drawn per pixel by a shader; picks evaluate
// the same formulas through ColorWheelHelper and are reported by signal, never applied here.
Item {
    id: root

    property color selectedColor: "#FF0000"
    property point indicatorPosition: Qt.point(-1, -1)
    property real wheelPercentage: 0.8
    property bool hasEmittedReady: false
    property int activeQuarter: -1
    property bool isDragging: false
    property bool wasDragging: false
    property real lastKnownHue: 0.0
    readonly property real hueIndicatorPadding: 2.0
    readonly property real selectedHue: {
        const hsl = ColorUtil.getHsl(selectedColor);
        if (activeQuarter === 1 || hsl.s === 0)
            return lastKnownHue;
        const hue = hsl.h / 360;
        return _wrapsBack(hue) ? lastKnownHue : hue;
    }

    readonly property real _padRadians: hueIndicatorPadding * Math.PI / 180
    readonly property real _cx: wheelCanvas.width / 2
    readonly property real _cy: wheelCanvas.height
    readonly property real _radius: wheelCanvas.width / 2
    readonly property real _extendedRadius: width / 2

    signal colorSelectedAtPosition(color selectedColor, point position)
    signal wheelPressed
    signal sampleGridReady

    implicitWidth: Theme.s(180)
    implicitHeight: Theme.s(90)

    // A jump from the top of the hue range to its bottom keeps the old hue.
    function _wrapsBack(hue) {
        return lastKnownHue > 0.9 && hue < 0.1;
    }

    function getWheelColorAt(x, y, centerX, centerY, radius, selectedHue) {
        const c = ColorWheelHelper.getWheelColorAt(x, y, centerX, centerY, radius, selectedHue, _padRadians);
        return c.valid ? c : null;
    }

    function getPixelColor(x, y) {
        return getWheelColorAt(x, y, _cx, _cy, _radius, selectedHue);
    }

    function getPositionForColor(color) {
        const p = ColorWheelHelper.getWheelPositionForColor(color, _cx, _cy, _radius, selectedHue);
        return p.x < 0 ? null : {
            x: p.x,
            y: p.y
        };
    }

    function _angleOf(x, y) {
        let a = Math.atan2(y - _cy, x - _cx);
        if (a < 0)
            a += 2 * Math.PI;
        return a;
    }

    function _pickHue(x, y) {
        const start = Math.PI + _padRadians;
        const end = 1.5 * Math.PI - _padRadians;
        const n = Math.min(Math.max((_angleOf(x, y) - start) / (end - start), 0), 0.999);
        lastKnownHue = n;
        const hsl = ColorUtil.getHsl(selectedColor);
        colorSelectedAtPosition(ColorUtil.fromHsl(n * 360, hsl.s, hsl.l, selectedColor.a), Qt.point(-1, -1));
    }

    // The pointer's target in the right quarter, kept 2 px inside the rim, right of the gap
    // strip and above the bottom line.
    function _rightTarget(x, y) {
        const dx = x - _cx;
        const dy = y - _cy;
        const d = Math.sqrt(dx * dx + dy * dy);
        const a = _angleOf(x, y);
        const gapEdge = _cx + 2;
        const bottomEdge = _cy - 1;
        const inside = (a >= 1.5 * Math.PI && a <= 2 * Math.PI) || (a >= 0 && a <= 0.01);
        if (d > _radius - 2 && inside)
            return Qt.point(_cx + (_radius - 2) * Math.cos(a), _cy + (_radius - 2) * Math.sin(a));
        if (x < gapEdge)
            return Qt.point(gapEdge, Math.min(Math.max(y, _cy - _radius + 2), bottomEdge));
        if (y > bottomEdge)
            return Qt.point(Math.min(Math.max(x, gapEdge), _cx + _radius - 2), bottomEdge);
        return Qt.point(x, y);
    }

    function _pickShade(x, y) {
        let target = _rightTarget(x, y);
        let color = null;
        const white = Qt.point(_cx + 2, _cy);
        const black = Qt.point(_cx + _radius, _cy);
        if (Math.hypot(target.x - white.x, target.y - white.y) <= 4) {
            target = white;
            color = Qt.rgba(1, 1, 1, 1);
        } else if (Math.hypot(target.x - black.x, target.y - black.y) <= 4) {
            target = black;
            color = Qt.rgba(0, 0, 0, 1);
        } else {
            color = getPixelColor(target.x, target.y);
        }
        if (color === null)
            return;
        colorSelectedAtPosition(Qt.rgba(color.r, color.g, color.b, selectedColor.a), target);
    }

    function _quarterAtItemPoint(mouseX, mouseY) {
        return ColorWheelHelper.getQuarterAt(mouseX - wheelCanvas.x, mouseY - wheelCanvas.y, _cx, _cy, _radius, _extendedRadius);
    }

    onSelectedColorChanged: {
        if (activeQuarter === 1)
            return;
        const hsl = ColorUtil.getHsl(selectedColor);
        if (hsl.s > 0 && !_wrapsBack(hsl.h / 360))
            lastKnownHue = hsl.h / 360;
    }

    Component.onCompleted: {
        const hsl = ColorUtil.getHsl(selectedColor);
        if (hsl.s > 0)
            lastKnownHue = hsl.h / 360;
    }

    component HalfDisc: Shape {
        id: disc
        property real discRadius: 0
        property color topColor
        property real middlePosition: 0.72
        property color middleColor
        property color bottomColor
        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true

        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: 0
                y2: disc.height
                GradientStop {
                    position: 0.0
                    color: disc.topColor
                }
                GradientStop {
                    position: disc.middlePosition
                    color: disc.middleColor
                }
                GradientStop {
                    position: 1.0
                    color: disc.bottomColor
                }
            }
            PathAngleArc {
                centerX: disc.width / 2
                centerY: disc.height
                radiusX: disc.discRadius
                radiusY: disc.discRadius
                startAngle: 180
                sweepAngle: 180
            }
        }
    }

    HalfDisc {
        objectName: "backgroundBorder"
        discRadius: root.width / 2
        topColor: Theme.colors.colorWheelHighlight
        middlePosition: 0.72
        middleColor: Theme.colors.colorWheelBGBorder
        bottomColor: Theme.colors.colorWheelBGBorderSubtle
    }

    HalfDisc {
        objectName: "backgroundFront"
        discRadius: (root.width - 2) / 2
        topColor: Theme.colors.colorWheelBG2
        middlePosition: 0.61
        middleColor: Theme.colors.colorWheelBG1
        bottomColor: Theme.colors.colorWheelBG
    }

    HalfDisc {
        objectName: "wheelCanvasBorder"
        discRadius: root._radius + 1
        topColor: Theme.colors.colorWheelBG
        middlePosition: 0.72
        middleColor: Theme.colors.colorWheelBG1
        bottomColor: Theme.colors.accent
    }

    ShaderEffect {
        id: wheelCanvas
        objectName: "wheelCanvas"
        width: root.width * root.wheelPercentage
        height: root.height * root.wheelPercentage
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        property real selectedHue: root.selectedHue
        property real centerX: width / 2
        property real centerY: height
        property real radius: width / 2
        property real huePadding: root._padRadians
        vertexShader: "qrc:/shaders/ui/shaders/colorwheel.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/colorwheel.frag.qsb"

        Component.onCompleted: {
            if (!root.hasEmittedReady) {
                root.hasEmittedReady = true;
                root.sampleGridReady();
            }
        }
    }

    Item {
        id: hueIndicator
        objectName: "hueIndicator"
        readonly property real theta: (180 + root.hueIndicatorPadding + root.lastKnownHue * (90 - 2 * root.hueIndicatorPadding)) * Math.PI / 180
        readonly property real a: Theme.s(3)
        readonly property real b: Theme.s(2)
        readonly property real needleLength: wheelCanvas.height / 2
        readonly property color lightSide: ColorUtil.fromHsl(root.lastKnownHue * 360, 100, 85, 100)
        readonly property color darkSide: ColorUtil.fromHsl(root.lastKnownHue * 360, 100, 25, 100)
        x: wheelCanvas.x + root._cx + root._radius * Math.cos(theta)
        y: wheelCanvas.y + root._cy + root._radius * Math.sin(theta)
        width: 0
        height: 0
        transformOrigin: Item.TopLeft
        rotation: theta * 180 / Math.PI + 90

        Behavior on x {
            enabled: root.activeQuarter === -1
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
        Behavior on y {
            enabled: root.activeQuarter === -1
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
        Behavior on rotation {
            enabled: root.activeQuarter === -1
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }

        Repeater {
            objectName: "hueHandles"
            model: 6
            Rectangle {
                required property int index
                x: -3 * Theme.s(1) + index * Theme.s(1)
                y: -Theme.s(5) - Theme.s(8)
                width: Theme.s(1)
                height: Theme.s(8)
                color: index % 2 === 0 ? "white" : "black"
                opacity: 0.2
            }
        }

        Shape {
            preferredRendererType: Shape.CurveRenderer
            antialiasing: true

            ShapePath {
                id: hueIndicatorTop
                objectName: "hueIndicatorTop"
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: Theme.colors.background
                startX: -hueIndicator.a
                startY: 0
                PathCubic {
                    x: hueIndicator.a
                    y: 0
                    control1X: -0.2 * hueIndicator.a
                    control1Y: -0.2 * hueIndicator.a
                    control2X: 0.2 * hueIndicator.a
                    control2Y: -0.2 * hueIndicator.a
                }
                PathLine {
                    x: 0
                    y: hueIndicator.b
                }
                PathLine {
                    x: -hueIndicator.a
                    y: 0
                }
            }
        }

        // The needle: a light half on the lower-hue side and a dark half on the higher-hue side.
        Shape {
            id: hueIndicatorHighlight
            objectName: "hueIndicatorHighlight"
            preferredRendererType: Shape.CurveRenderer
            antialiasing: true

            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: hueIndicator.lightSide
                startX: 0
                startY: hueIndicator.b
                PathLine {
                    x: 0
                    y: hueIndicator.needleLength
                }
                PathLine {
                    x: -hueIndicator.a
                    y: 0
                }
                PathLine {
                    x: 0
                    y: hueIndicator.b
                }
            }

            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: hueIndicator.darkSide
                startX: 0
                startY: hueIndicator.b
                PathLine {
                    x: 0
                    y: hueIndicator.needleLength
                }
                PathLine {
                    x: hueIndicator.a
                    y: 0
                }
                PathLine {
                    x: 0
                    y: hueIndicator.b
                }
            }
        }
    }

    ColorButton {
        id: colorIndicator
        objectName: "colorIndicator"
        visible: root.indicatorPosition.x >= 0
        x: wheelCanvas.x + root.indicatorPosition.x - width / 2
        y: wheelCanvas.y + root.indicatorPosition.y - height / 2
        color: Qt.rgba(root.selectedColor.r, root.selectedColor.g, root.selectedColor.b, 1)
        showAlpha: false
        outlineColor: Theme.colors.foreground
        enabled: false
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        Behavior on x {
            enabled: root.activeQuarter === -1
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
        Behavior on y {
            enabled: root.activeQuarter === -1
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
    }

    MouseArea {
        id: rootMouseArea
        objectName: "rootMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor

        // A pick at a point of the item; a drag stays with the quarter it started in.
        function updateColorFromPosition(mouseX, mouseY) {
            const x = mouseX - wheelCanvas.x;
            const y = mouseY - wheelCanvas.y;
            let quarter = root.activeQuarter;
            if (quarter === -1)
                quarter = ColorWheelHelper.getQuarterAt(x, y, root._cx, root._cy, root._radius, root._extendedRadius);
            if (quarter === 0)
                root._pickHue(x, y);
            else if (quarter === 1)
                root._pickShade(x, y);
        }

        onPressed: mouse => {
            root.wheelPressed();
            root.isDragging = true;
            root.wasDragging = false;
            root.activeQuarter = root._quarterAtItemPoint(mouse.x, mouse.y);
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return;
            root.wasDragging = true;
            rootMouseArea.updateColorFromPosition(mouse.x, mouse.y);
        }
        onReleased: mouse => {
            root.activeQuarter = -1;
            if (!root.wasDragging)
                rootMouseArea.updateColorFromPosition(mouse.x, mouse.y);
            root.isDragging = false;
            const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
            if (stack)
                stack.endDragSession();
        }
    }
}
