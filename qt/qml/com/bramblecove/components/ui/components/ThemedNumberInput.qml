import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// An integer input: a text field with two stepper arrows at its right edge. It holds the
// committed `value` within [from, to] and reports user changes through valueModified.
Item {
    id: root

    property int from: 0
    property int to: 100
    property int stepSize: 1
    property int value: 0

    signal valueModified(int value)

    implicitWidth: Theme.s(120)
    implicitHeight: Theme.size.inputHeightSm

    function clamp(v) {
        return Math.max(from, Math.min(to, v));
    }

    // The leading decimal integer of the text, or NaN ("-" and the empty text hold none).
    function _parse(raw) {
        const match = /^\s*-?\d+/.exec(raw);
        return match ? parseInt(match[0], 10) : NaN;
    }

    function _setValue(next) {
        if (next !== value) {
            value = next;
            valueModified(next);
        }
        field.text = String(value);
    }

    function commit(raw) {
        const parsed = _parse(raw);
        if (isNaN(parsed)) {
            field.text = String(value);
            return;
        }
        _setValue(clamp(parsed));
    }

    function step(delta) {
        _setValue(clamp(value + delta));
    }

    onValueChanged: {
        if (_parse(field.text) !== value)
            field.text = String(value);
    }

    component Stepper: Rectangle {
        id: stepper

        property bool chevronUp: true

        signal triggered

        radius: Theme.radius.xxs
        color: tapHandler.pressed ? Theme.colors.surfacePressed : hoverHandler.hovered ? Theme.colors.surfaceHover : "transparent"

        HoverHandler {
            id: hoverHandler
        }

        TapHandler {
            id: tapHandler
            onTapped: stepper.triggered()
        }

        Canvas {
            id: chevron
            anchors.centerIn: parent
            width: 8
            height: 5

            readonly property color ink: Theme.colors.foregroundSubtle
            onInkChanged: requestPaint()

            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = ink;
                ctx.lineWidth = 1.2;
                ctx.lineCap = "round";
                ctx.lineJoin = "round";
                ctx.beginPath();
                if (stepper.chevronUp) {
                    ctx.moveTo(0, height);
                    ctx.lineTo(width / 2, 0);
                    ctx.lineTo(width, height);
                } else {
                    ctx.moveTo(0, 0);
                    ctx.lineTo(width / 2, height);
                    ctx.lineTo(width, 0);
                }
                ctx.stroke();
            }
        }
    }

    ThemedTextField {
        id: field
        objectName: "field"
        anchors.fill: parent
        text: String(root.value)
        rightPadding: steppers.width + Theme.spacing.xs
        horizontalAlignment: Qt.AlignLeft
        validator: RegularExpressionValidator {
            regularExpression: /^-?\d*$/
        }

        onEditingFinished: root.commit(text)

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                event.accepted = true;
                root.step(event.key === Qt.Key_Up ? root.stepSize : -root.stepSize);
            }
        }
    }

    Column {
        id: steppers
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 1
        width: Theme.s(16)

        Stepper {
            objectName: "stepUp"
            width: steppers.width
            height: steppers.height / 2
            chevronUp: true
            onTriggered: root.step(root.stepSize)
        }

        Stepper {
            objectName: "stepDown"
            width: steppers.width
            height: steppers.height / 2
            chevronUp: false
            onTriggered: root.step(-root.stepSize)
        }
    }
}
