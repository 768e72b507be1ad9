import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// One section's settings panel in a filmstrip of panels: the current one shows and takes input,
// the others wait to its sides. The legal step stands as if it were the first section.
ColumnLayout {
    required property int step
    required property int current
    property real slide: Theme.s(60)

    x: (step - Math.max(1, current)) * slide
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    opacity: step === current ? 1 : 0
    visible: opacity > 0.01
    enabled: visible
    Behavior on x {
        NumberAnimation {
            duration: Theme.animation.normal
            easing.type: Easing.OutCubic
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: Theme.animation.fast
        }
    }
}
