import QtQuick
import com.bramblecove.components

// The robot's lines, shown as a caption over the stage. `play` takes the steps of a line
// (`say` a text, `hide`, or `call` a function) and shows the last text said.
Rectangle {
    id: speech

    readonly property bool typing: false
    property string _text: ""

    signal finished()
    signal tapped()
    signal linkActivated(string link)

    function play(steps) {
        for (const step of steps) {
            if (step.say !== undefined)
                _text = step.say
            else if (step.hide)
                opacity = 0
            else if (step.call)
                step.call()
        }
        if (_text !== "")
            opacity = 1
        finished()
    }
    function skip() {}
    function hide() { opacity = 0 }
    function hideNow() {
        opacity = 0
        _text = ""
    }

    width: Math.min(Theme.s(420), speechText.implicitWidth + 2 * Theme.spacing.lg)
    height: speechText.implicitHeight + 2 * Theme.spacing.md
    radius: Theme.radius.md
    color: Qt.rgba(1, 1, 1, 0.94)
    opacity: 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Theme.animation.fast } }

    Text {
        id: speechText
        anchors.fill: parent
        anchors.margins: Theme.spacing.md
        anchors.leftMargin: Theme.spacing.lg
        anchors.rightMargin: Theme.spacing.lg
        text: speech._text
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        color: "#141414"
        linkColor: ColorUtil.darken(Theme.colors.accent, 10)
        font: Theme.typography.bodySmall
        onLinkActivated: link => speech.linkActivated(link)
    }
}
