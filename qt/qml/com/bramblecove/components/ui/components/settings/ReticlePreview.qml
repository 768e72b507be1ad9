pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Effects
import com.bramblecove.components

// One tile of the reticle style picker: a small mock desktop with a picture in the middle and
// the capture overlay's own reticle of `style` framing it. Hovering replays the selection
// being dragged out; at rest every tile shows the same composition.
Item {
    id: root

    property int style: SettingsManager.Simple
    property string label: ""
    property bool selected: false
    property color labelColor: Theme.colors.foreground
    property color labelMutedColor: Theme.colors.foregroundSubtle
    property string warningText: ""
    // Any still picture serves; the default is a small woodblock-print seascape.
    property url imageSource: "qrc:/qt/qml/com/bramblecove/components/assets/reticle_seascape.jpg"

    signal clicked

    readonly property real _outlineW: 2
    property real _grow: 1
    readonly property real _selBuffer: Theme.s(13)
    readonly property rect sel: Qt.rect(shot.x - _selBuffer, shot.y - _selBuffer, (shot.width + 2 * _selBuffer) * _grow, (shot.height + 2 * _selBuffer) * _grow)
    readonly property bool _hovered: hoverHandler.hovered

    implicitWidth: Theme.s(118)
    implicitHeight: previewBox.y + previewBox.height + _outlineW + Theme.spacing.xs + captionRow.implicitHeight

    HoverHandler {
        id: hoverHandler
    }
    TapHandler {
        onTapped: root.clicked()
    }

    SequentialAnimation {
        running: root._hovered
        loops: Animation.Infinite
        PropertyAction {
            target: root
            property: "_grow"
            value: 0
        }
        NumberAnimation {
            target: root
            property: "_grow"
            from: 0
            to: 1
            duration: 700
            easing.type: Easing.OutCubic
        }
        PauseAnimation {
            duration: 700
        }
        onRunningChanged: if (!running)
            root._grow = 1
    }

    Item {
        id: previewBox
        objectName: "previewBox"
        x: root._outlineW
        y: root._outlineW
        width: root.width - 2 * root._outlineW
        height: Math.round(width * 0.62)
        layer.enabled: true
        layer.effect: MultiEffect {
            maskEnabled: true
            maskSource: boxMask
            maskThresholdMin: 0.5
            maskSpreadAtMin: 1.0
        }

        Item {
            id: scene
            anchors.fill: parent

            Repeater {
                model: 14
                Rectangle {
                    required property int index
                    readonly property real band: Math.floor(previewBox.height / 14)
                    readonly property real ramp: 0.46 - 0.26 * (index / 13)
                    readonly property real v: index % 2 === 0 ? ramp : ramp * 0.82
                    y: index * band
                    width: previewBox.width
                    height: index === 13 ? previewBox.height - 13 * band : band
                    color: Qt.rgba(v, v, Math.min(1, v * 1.04), 1)
                }
            }

            // The picture, decoded small: up to eight tiles show it at once.
            Image {
                id: shot
                objectName: "shot"
                width: Math.round(previewBox.width * 0.5)
                height: Math.round(previewBox.height * 0.5)
                x: Math.round((previewBox.width - width) / 2)
                y: Math.round((previewBox.height - height) / 2)
                source: root.imageSource
                fillMode: Image.PreserveAspectCrop
                clip: true
                sourceSize.width: Theme.s(120)
                asynchronous: true
            }
        }

        SimpleReticle {
            objectName: "reticleSimple"
            anchors.fill: parent
            visible: root.style === SettingsManager.Simple
            selectionBounds: root.sel
        }

        ReticleGlowEffect {
            objectName: "reticleIntelligence"
            anchors.fill: parent
            visible: root.style === SettingsManager.Intelligence
            active: visible
            animating: root._hovered
            glowPadding: Theme.s(16)
            glowRadius: Theme.s(6)
            selectionBounds: root.sel
        }

        GlassReticle {
            objectName: "reticleGlass"
            anchors.fill: parent
            visible: root.style === SettingsManager.Glass
            sourceItem: scene
            selectionBounds: root.sel
        }

        RainbowReticle {
            objectName: "reticleRainbow"
            anchors.fill: parent
            visible: root.style === SettingsManager.Rainbow
            animating: root._hovered
            glowPadding: Theme.s(6)
            glowRadius: Theme.s(4)
            selectionBounds: root.sel
        }
    }

    Rectangle {
        id: boxMask
        width: previewBox.width
        height: previewBox.height
        radius: Theme.radius.xxs
        visible: false
        layer.enabled: true
    }

    Rectangle {
        objectName: "outline"
        readonly property real w: root.selected ? 2 : 1
        x: previewBox.x - w
        y: previewBox.y - w
        width: previewBox.width + 2 * w
        height: previewBox.height + 2 * w
        radius: Theme.radius.xxs + w
        color: "transparent"
        border.width: w
        border.color: root.selected ? Theme.colors.accent : (root._hovered ? Theme.colors.borderStrong : Theme.colors.border)
    }

    Row {
        id: captionRow
        y: previewBox.y + previewBox.height + root._outlineW + Theme.spacing.xs
        spacing: Theme.spacing.xs

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.s(12)
            height: Theme.s(12)
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: root.selected ? Theme.colors.accent : Theme.colors.borderStrong
            Rectangle {
                anchors.centerIn: parent
                width: root.selected ? Theme.s(6) : 0
                height: width
                radius: width / 2
                color: Theme.colors.accent
                Behavior on width {
                    NumberAnimation {
                        duration: 120
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
        Text {
            objectName: "caption"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: Theme.typography.labelMedium
            color: root.selected ? root.labelColor : root.labelMutedColor
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: root.warningText !== "" ? Theme.s(14) : 0
            height: Theme.s(14)
            visible: root.warningText !== ""
            ThemedIconLoader {
                anchors.fill: parent
                source: "qrc:/qt/qml/com/bramblecove/components/icons/warning.qml"
                iconColor: Theme.colors.warning
            }
            HoverHandler {
                id: warningHover
            }
            ThemedToolTip {
                text: root.warningText
                delay: 0
                timeout: -1
                visible: warningHover.hovered
            }
        }
    }
}
