import QtQuick
import com.bramblecove.components

// The small window that keeps moving while the onboarding's scene is built and its shaders
// compile: a turning sparkle, quips taking turns, the preparation progress and a note. It is a
// window of its own with its own render thread, and every animation in it is an animator, so
// it runs on while the interface thread and the onboarding window's renderer are busy. Its
// place is kept by the frame follower, centred on the stage.
Window {
    id: loadingWindow
    objectName: "onboardingLoadingIndicator"

    property real progress: 0
    property real availableWidth: Theme.s(320)
    readonly property int percent: Math.floor(progress * 100)
    readonly property var quips: ["Bibbity Boppiting...", "Casting Magic Missile...", "Rolling for Initiative...", "Chomping Bytes...", "Polishing Pixels...", "Teaching Robots to Wave..."]

    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
    // Where no compositing manager blends a transparent window it would show black: it takes the
    // colour of the stage's cover then, which is all that lies behind it while it shows.
    color: PlatformDesktop.compositingManagerRunning() ? "transparent" : "#1c1c1b"
    width: Math.max(1, Math.min(Theme.s(320), availableWidth))
    height: Math.max(1, loadingContent.implicitHeight)

    Column {
        id: loadingContent
        width: loadingWindow.width
        spacing: Theme.spacing.md

        Text {
            id: sparkle
            objectName: "loadingSparkle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u2726"
            color: Theme.colors.accent
            font.family: Theme.defaultFont.family
            font.pixelSize: Theme.s(32)
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 6000
                loops: Animation.Infinite
                running: loadingWindow.visible
            }
        }

        Item {
            width: parent.width
            height: Theme.s(24)
            Repeater {
                model: loadingWindow.quips
                Text {
                    id: quip
                    required property int index
                    required property string modelData
                    anchors.centerIn: parent
                    text: modelData
                    font: Theme.typography.bodyMediumBold
                    color: "white"
                    opacity: 0
                    // Each quip's turn of 2 s in a 12 s round.
                    SequentialAnimation {
                        running: loadingWindow.visible
                        loops: Animation.Infinite
                        OpacityAnimator {
                            target: quip
                            from: 0
                            to: 0
                            duration: quip.index * 2000
                        }
                        OpacityAnimator {
                            target: quip
                            from: 0
                            to: 1
                            duration: 180
                        }
                        OpacityAnimator {
                            target: quip
                            from: 1
                            to: 1
                            duration: 1640
                        }
                        OpacityAnimator {
                            target: quip
                            from: 1
                            to: 0
                            duration: 180
                        }
                        OpacityAnimator {
                            target: quip
                            from: 0
                            to: 0
                            duration: (5 - quip.index) * 2000
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "loadingTrack"
            width: parent.width
            height: Theme.s(8)
            radius: height / 2
            color: "#393938"
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("Preparing scene")
            Accessible.description: qsTr("%1 percent complete").arg(loadingWindow.percent)
            Rectangle {
                objectName: "loadingFill"
                width: parent.width * loadingWindow.progress
                height: parent.height
                radius: height / 2
                color: Theme.colors.accent
            }
        }

        Text {
            objectName: "loadingLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Preparing scene \u00b7 %1%").arg(loadingWindow.percent)
            font: Theme.typography.labelMedium
            color: "#c5c5c4"
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Compiling Shaders. This might take some time on older machines.")
            font: Theme.typography.bodySmall
            color: "#c5c5c4"
        }
    }
}
