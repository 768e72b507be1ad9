import QtQuick
import com.bramblecove.components

// The panel behind menus, popups, dialogs and toasts: a one-pixel rim lit from above (a gradient
// from a lighter to a darker shade of the background) around a body of the background colour,
// under the strong shadow. Whatever it holds is laid over the body.
Item {
    id: root

    property real radius: Theme.radius.xs

    layer.enabled: true
    layer.effect: Theme.colors.shadowStrong

    Rectangle {
        objectName: "rim"
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            GradientStop {
                position: 0.3
                color: ColorUtil.lighten(Theme.colors.background, 5)
            }
            GradientStop {
                position: 1.0
                color: ColorUtil.darken(Theme.colors.background, 5)
            }
        }
    }

    Rectangle {
        objectName: "body"
        anchors.fill: parent
        anchors.margins: 1
        radius: root.radius
        color: Theme.colors.background
    }
}
