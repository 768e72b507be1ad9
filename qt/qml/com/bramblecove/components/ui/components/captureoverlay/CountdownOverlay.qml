import QtQuick
import QtQuick as QQ
import com.bramblecove.components

// The countdown of a delayed capture: a split-flap card that flips one digit a second and, on
// the final second, swings like a clapperboard. Hovering pauses the count and turns the card
// into a red "Cancel" button (the host handles the click). `finished` fires once at zero.
Item {
    id: root

    property int durationSeconds: 5
    property bool running: false
    property int remaining: durationSeconds
    property bool hovered: false
    readonly property bool isFinalSecond: running && remaining === 1 && !hovered
    // What it draws, for the shape of its window: the card and the clapper stick.
    readonly property var drawnItems: [card, clapper]

    signal finished()

    onRunningChanged: {
        if (running) {
            remaining = durationSeconds
            flipboard.reset()
        }
    }

    onRemainingChanged: flipboard.follow()

    onIsFinalSecondChanged: {
        if (!isFinalSecond)
            clapper.shown = false
    }

    Timer {
        id: ticker
        objectName: "countdownTicker"
        interval: 1000
        repeat: true
        running: root.running && !root.hovered
        onTriggered: {
            root.remaining -= 1
            if (root.remaining <= 0) {
                stop()
                root.finished()
            }
        }
    }

    Rectangle {
        id: card
        objectName: "countdownCard"
        anchors.centerIn: parent
        width: Math.min(root.width * 0.9, Theme.s(130))
        height: Math.min(root.height * 0.95, Theme.s(155))
        radius: Theme.s(20)
        clip: true
        color: root.hovered ? Theme.colors.danger : Theme.colors.background
        opacity: root.running ? 1 : 0
        transform: Rotation {
            id: cardSwing
            origin.x: 0
            origin.y: 0
            angle: 0
        }

        Behavior on color { ColorAnimation { duration: 140 } }
        Behavior on opacity { NumberAnimation { duration: 180 } }

        Text {
            objectName: "cancelLabel"
            anchors.centerIn: parent
            visible: root.hovered
            text: qsTr("Cancel")
            textFormat: QQ.Text.PlainText
            color: Theme.colors.dangerForeground
            font.family: Theme.typography.displayLarge.family
            font.weight: Font.Bold
            font.pixelSize: Theme.s(22)
        }

        Item {
            id: flipboard
            objectName: "flipboard"
            anchors.fill: parent
            visible: !root.hovered

            property int previousDigit: root.remaining
            property int currentDigit: root.remaining
            readonly property real foldThickness: Math.max(1, Theme.s(2))
            readonly property real halfHeight: Math.floor((card.height - foldThickness) / 2)
            readonly property real digitPixelSize: Theme.s(96)

            // A fresh start shows its first digit at once, without a flip.
            function reset() {
                flip.stop()
                previousDigit = root.remaining
                currentDigit = root.remaining
                topRotation.angle = 0
                bottomRotation.angle = 90
            }

            function follow() {
                if (!root.running || root.remaining === currentDigit)
                    return
                if (root.remaining === currentDigit - 1) {
                    currentDigit = root.remaining
                    flip.restart()
                } else {
                    reset()
                }
            }

            component DigitHalf: Item {
                property string half: "top"
                property int digit: 0
                readonly property bool isTop: half === "top"

                width: card.width
                height: flipboard.halfHeight
                x: 0
                y: isTop ? 0 : flipboard.halfHeight + flipboard.foldThickness
                clip: true

                Rectangle {
                    anchors.fill: parent
                    color: Theme.colors.background
                    topLeftRadius: parent.isTop ? card.radius : 0
                    topRightRadius: parent.isTop ? card.radius : 0
                    bottomLeftRadius: parent.isTop ? 0 : card.radius
                    bottomRightRadius: parent.isTop ? 0 : card.radius
                }
                Text {
                    id: digitText
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: (card.height - height) / 2 - parent.y
                    text: String(parent.digit)
                    textFormat: QQ.Text.PlainText
                    color: Theme.colors.foreground
                    font.family: Theme.typography.displayLarge.family
                    font.weight: Font.Bold
                    font.pixelSize: flipboard.digitPixelSize
                }
            }

            DigitHalf { half: "top"; digit: flipboard.currentDigit }
            DigitHalf { half: "bottom"; digit: flipboard.previousDigit }
            DigitHalf {
                objectName: "topFlap"
                half: "top"
                digit: flipboard.previousDigit
                transform: Rotation {
                    id: topRotation
                    axis { x: 1; y: 0; z: 0 }
                    origin.x: card.width / 2
                    origin.y: flipboard.halfHeight
                    angle: 0
                }
            }
            DigitHalf {
                objectName: "bottomFlap"
                half: "bottom"
                digit: flipboard.currentDigit
                transform: Rotation {
                    id: bottomRotation
                    axis { x: 1; y: 0; z: 0 }
                    origin.x: card.width / 2
                    origin.y: 0
                    angle: 90
                }
            }

            // The seam, above the four halves.
            Rectangle {
                x: 0
                y: flipboard.halfHeight
                width: card.width
                height: flipboard.foldThickness
                color: ColorUtil.darken(Theme.colors.background, 40)
            }

            SequentialAnimation {
                id: flip
                NumberAnimation {
                    target: topRotation; property: "angle"; from: 0; to: -90
                    duration: 140; easing.type: Easing.InQuad
                }
                NumberAnimation {
                    target: bottomRotation; property: "angle"; from: 90; to: 0
                    duration: 140; easing.type: Easing.OutQuad
                }
                ScriptAction {
                    script: {
                        flipboard.previousDigit = flipboard.currentDigit
                        topRotation.angle = 0
                        bottomRotation.angle = 90
                    }
                }
                onRunningChanged: {
                    if (!running && root.isFinalSecond) {
                        clapper.shown = true
                        impact.restart()
                    }
                }
            }
        }
    }

    // The clapper stick of the final second, over the card's top edge.
    Rectangle {
        id: clapper
        objectName: "clapper"
        property bool shown: false
        visible: shown
        width: card.width
        height: Theme.s(22)
        x: card.x
        y: card.y + Theme.s(10) - height
        color: Theme.colors.background
        radius: Theme.s(4)
        clip: true
        transform: Rotation {
            id: clapperSwing
            origin.x: 0
            origin.y: clapper.height
            angle: 0
        }

        Canvas {
            id: stripes
            anchors.fill: parent
            readonly property color stripeColor: Theme.colors.foreground
            onStripeColorChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            Component.onCompleted: requestPaint()
            Connections {
                target: clapper
                function onVisibleChanged() {
                    if (clapper.visible)
                        stripes.requestPaint()
                }
            }
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                ctx.clearRect(0, 0, width, height)
                var w = Math.max(Theme.s(6), width / 14)
                var dx = height * Math.tan(22 * Math.PI / 180)
                ctx.fillStyle = stripeColor
                for (var i = -dx - w; i < width + w; i += 2 * w) {
                    ctx.beginPath()
                    ctx.moveTo(i + dx, 0)
                    ctx.lineTo(i + dx + w, 0)
                    ctx.lineTo(i + w, height)
                    ctx.lineTo(i, height)
                    ctx.closePath()
                    ctx.fill()
                }
            }
        }
    }

    ParallelAnimation {
        id: impact
        SequentialAnimation {
            NumberAnimation {
                target: cardSwing; property: "angle"; from: 0; to: 8
                duration: 650; easing.type: Easing.InCirc
            }
            NumberAnimation {
                target: cardSwing; property: "angle"; from: 8; to: 0
                duration: 150; easing.type: Easing.OutExpo
            }
        }
        SequentialAnimation {
            NumberAnimation {
                target: clapperSwing; property: "angle"; from: 0; to: -20
                duration: 650; easing.type: Easing.InCirc
            }
            NumberAnimation {
                target: clapperSwing; property: "angle"; from: -20; to: 0
                duration: 150; easing.type: Easing.OutExpo
            }
        }
    }
}
