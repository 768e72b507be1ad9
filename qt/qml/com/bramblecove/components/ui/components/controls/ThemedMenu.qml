import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The system's menu: a fixed-width rimmed panel with the strong shadow that fades and grows in.
Menu {
    id: root

    width: Theme.s(160)
    padding: Theme.s(4)

    background: RimmedPanel {
        implicitWidth: root.width
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"
                from: 0.0
                to: 1.0
                duration: 50
                easing.type: Easing.OutQuad
            }
            NumberAnimation {
                property: "scale"
                from: 0.95
                to: 1.0
                duration: 50
                easing.type: Easing.OutQuad
            }
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1.0
            to: 0.0
            duration: 50
            easing.type: Easing.InQuad
        }
    }
}
