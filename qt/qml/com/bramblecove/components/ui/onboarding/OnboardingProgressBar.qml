import QtQuick
import com.bramblecove.components

// The onboarding's step pager: one bead per step on a track, with a numbered badge that slides
// to the current step. A tap on another bead asks for that step.
Item {
    id: root

    property int totalSteps: 6
    property int currentStep: 1
    property color dark: "#1E5872"
    property color light: "#FFFFFF"
    property color numberColor: "#1E5872"

    signal stepClicked(int step)

    readonly property int _count: Math.max(1, totalSteps)
    readonly property real _pitch: Theme.s(26)
    readonly property real _bead: Theme.s(10)
    readonly property real _badge: Theme.s(20)

    implicitWidth: (_count - 1) * _pitch + _badge
    implicitHeight: _badge

    function _centreX(step) {
        return _badge / 2 + (Math.max(1, Math.min(_count, step)) - 1) * _pitch
    }

    Rectangle {
        id: track
        x: root._badge / 2
        width: (root._count - 1) * root._pitch
        height: Theme.s(4)
        radius: height / 2
        anchors.verticalCenter: parent.verticalCenter
        color: root.dark
    }

    Rectangle {
        id: thread
        x: root._badge / 2
        width: root._centreX(root.currentStep) - root._badge / 2
        height: Theme.s(2)
        radius: height / 2
        anchors.verticalCenter: parent.verticalCenter
        color: root.light
        Behavior on width { NumberAnimation { duration: Theme.animation.normal; easing.type: Easing.OutCubic } }
    }

    Repeater {
        model: root._count
        delegate: Rectangle {
            id: bead
            required property int index
            readonly property int step: index + 1
            x: root._centreX(step) - width / 2
            anchors.verticalCenter: parent.verticalCenter
            width: root._bead
            height: root._bead
            radius: width / 2
            color: step <= root.currentStep ? root.light : root.dark
            border.width: Theme.s(2)
            border.color: root.dark
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Step %1").arg(step)

            TapHandler {
                enabled: root.enabled && bead.step !== root.currentStep
                cursorShape: Qt.PointingHandCursor
                margin: Theme.s(6)
                onTapped: root.stepClicked(bead.step)
            }
        }
    }

    Rectangle {
        id: badge
        width: root._badge
        height: root._badge
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        x: root._centreX(root.currentStep) - width / 2
        color: root.light
        Behavior on x { NumberAnimation { duration: Theme.animation.normal; easing.type: Easing.OutCubic } }

        Text {
            anchors.centerIn: parent
            text: Math.max(1, Math.min(root._count, root.currentStep))
            font: Theme.typography.labelMedium
            color: root.numberColor
        }
    }
}
