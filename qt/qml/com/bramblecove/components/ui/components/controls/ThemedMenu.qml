import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The system's menu: a fixed-width rimmed panel with the strong shadow that fades and grows in.
Menu {
    id: root

    width: Theme.s(160)
    padding: Theme.s(4)

    background: Item {
        implicitWidth: root.width
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius.xs
            gradient: Gradient {
                GradientStop { position: 0.3; color: ColorUtil.lighten(Theme.colors.background, 5) }
                GradientStop { position: 1.0; color: ColorUtil.darken(Theme.colors.background, 5) }
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: Theme.radius.xs
            color: Theme.colors.background
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 50; easing.type: Easing.OutQuad }
            NumberAnimation { property: "scale"; from: 0.95; to: 1.0; duration: 50; easing.type: Easing.OutQuad }
        }
    }

    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 50; easing.type: Easing.InQuad }
    }
}
