import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// A transport bar for an animation view's linear timeline: elapsed time, play/pause, a
// scrubber and the remaining time, on the tool bar's background. It drives the target only
// through playing, currentFrame, frameCount and fps, so any object with those works.
Item {
    id: root

    property var target: null
    readonly property bool _hasTimeline: !!target && target.frameCount > 0
    readonly property real _fps: target && target.fps > 0 ? target.fps : 0
    readonly property real _currentSeconds: _fps > 0 ? target.currentFrame / _fps : 0
    readonly property real _totalSeconds: _fps > 0 ? target.frameCount / _fps : 0

    implicitHeight: Theme.s(34)

    function _fmt(s) {
        const t = Math.max(0, Math.floor(s));
        const minutes = Math.floor(t / 60);
        const seconds = t % 60;
        return (minutes < 10 ? "0" : "") + minutes + ":" + (seconds < 10 ? "0" : "") + seconds;
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius.sm
        gradient: Gradient {
            GradientStop {
                position: 0.3
                color: Theme.colors.menuBarBGBorder
            }
            GradientStop {
                position: 1.0
                color: Theme.colors.menuBarBGBorderSubtle
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: Theme.radius.sm
        gradient: Gradient {
            GradientStop {
                position: 0.0
                color: Theme.colors.menuBarBGSubtle
            }
            GradientStop {
                position: 1.0
                color: Theme.colors.menuBarBG
            }
        }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing.md
        anchors.rightMargin: Theme.spacing.md
        spacing: Theme.spacing.sm

        Text {
            id: elapsedText
            objectName: "elapsedText"
            width: Theme.s(40)
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: root._fmt(root._currentSeconds)
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foreground
        }

        Item {
            id: playToggle
            objectName: "playToggle"
            width: Theme.s(20)
            height: Theme.s(20)
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool _playing: !!root.target && root.target.playing

            ThemedIconLoader {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: playToggle._playing ? 0 : Theme.s(1)
                width: Theme.s(12)
                height: Theme.s(13)
                source: playToggle._playing ? "qrc:/qt/qml/com/bramblecove/components/icons/pause.qml" : "qrc:/qt/qml/com/bramblecove/components/icons/play.qml"
                iconColor: Theme.colors.foreground
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: {
                    if (root.target)
                        root.target.playing = !root.target.playing;
                }
            }
        }

        Slider {
            id: scrubBar
            objectName: "scrubBar"
            width: parent.width - elapsedText.width - playToggle.width - remainingText.width - 3 * parent.spacing
            height: parent.height
            enabled: root._hasTimeline
            from: 0
            to: Math.max(1, root.target ? root.target.frameCount : 1)
            stepSize: 1
            value: root.target ? root.target.currentFrame : 0

            property bool wasPlaying: false

            onPressedChanged: {
                if (!root.target)
                    return;
                if (pressed) {
                    wasPlaying = root.target.playing;
                    root.target.playing = false;
                } else {
                    root.target.playing = wasPlaying;
                }
            }
            onMoved: {
                if (root.target)
                    root.target.currentFrame = Math.round(value);
            }

            background: Item {
                x: scrubBar.leftPadding
                y: scrubBar.topPadding + (scrubBar.availableHeight - height) / 2
                width: scrubBar.availableWidth
                height: Theme.s(4)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.alpha(Theme.colors.foreground, 0.22)
                }
                Rectangle {
                    width: scrubBar.visualPosition * parent.width
                    height: parent.height
                    radius: height / 2
                    color: Theme.colors.accent
                }
            }

            handle: Rectangle {
                x: scrubBar.leftPadding + scrubBar.visualPosition * (scrubBar.availableWidth - width)
                y: scrubBar.topPadding + (scrubBar.availableHeight - height) / 2
                width: Theme.s(12)
                height: Theme.s(12)
                radius: width / 2
                color: Theme.colors.accentForeground
                border.width: 1
                border.color: Theme.colors.accent
            }
        }

        Text {
            id: remainingText
            objectName: "remainingText"
            width: Theme.s(40)
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: "-" + root._fmt(root._totalSeconds - root._currentSeconds)
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foregroundMuted
        }
    }
}
