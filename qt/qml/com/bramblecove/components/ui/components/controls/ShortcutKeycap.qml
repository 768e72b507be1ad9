import QtQuick
import com.bramblecove.components

// A raised key face: a base that shows as the key's side and a face that sinks when pressed,
// in the accent colours when selected, with an optional drop-down caret. It only draws; its
// host binds the states to its own control.
Item {
    id: root

    property string label: ""
    property string iconName: ""
    property bool selected: false
    property bool pressed: false
    property bool hovered: false
    property bool focused: false
    property bool dropdown: false
    property bool animateStates: true
    property font labelFont: Theme.typography.labelSmall
    property real iconHeight: Theme.s(13)
    readonly property color ink: selected ? Theme.colors.accentForeground : Theme.colors.foreground
    readonly property bool _animate: animateStates && visible

    implicitWidth: Theme.s(36)
    implicitHeight: Theme.s(36)

    Rectangle {
        id: base
        anchors.fill: parent
        radius: Theme.radius.sm
        color: root.selected ? Qt.darker(Theme.colors.accent, 1.2) : Theme.colors.borderStrong
        Behavior on color {
            enabled: root._animate
            ColorAnimation {
                duration: Theme.animation.fast
                easing.type: Theme.animation.easing
            }
        }
    }

    Rectangle {
        id: face
        objectName: "keycapFace"
        width: parent.width
        height: parent.height - Theme.s(2)
        y: root.pressed ? Theme.s(2) : (root.selected ? Theme.s(1) : 0)
        radius: Theme.radius.sm
        color: root.selected ? (root.pressed ? Theme.colors.accentActive : (root.hovered ? Qt.lighter(Theme.colors.accent, 1.1) : Theme.colors.accent)) : (root.pressed ? Theme.colors.surfacePressed : (root.hovered ? Theme.colors.surfaceHover : Theme.colors.surface))
        border.width: root.focused ? 2 : 1
        border.color: root.focused ? Theme.colors.borderFocus : (root.selected ? Theme.colors.accentActive : Theme.colors.border)

        Behavior on y {
            enabled: root._animate
            NumberAnimation {
                duration: root.pressed ? 80 : Theme.animation.fast
                easing.type: Theme.animation.easing
            }
        }
        Behavior on color {
            enabled: root._animate
            ColorAnimation {
                duration: Theme.animation.fast
                easing.type: Theme.animation.easing
            }
        }

        Text {
            objectName: "keycapLabel"
            visible: root.iconName === ""
            anchors.centerIn: parent
            anchors.verticalCenterOffset: root.dropdown ? -Theme.s(2) : 0
            text: root.label
            font: root.labelFont
            color: root.ink
            textFormat: Text.PlainText
            Behavior on color {
                enabled: root._animate
                ColorAnimation {
                    duration: Theme.animation.fast
                    easing.type: Theme.animation.easing
                }
            }
        }

        ThemedIconLoader {
            visible: root.iconName !== ""
            anchors.centerIn: parent
            source: root.iconName !== "" ? "qrc:/qt/qml/com/bramblecove/components/icons/" + root.iconName + ".qml" : ""
            iconHeight: root.iconHeight
            iconColor: root.ink
        }

        ThemedIconLoader {
            visible: root.dropdown
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.s(3)
            source: "qrc:/qt/qml/com/bramblecove/components/icons/down_caret.qml"
            iconHeight: Theme.s(3)
            iconColor: root.ink
        }
    }
}
