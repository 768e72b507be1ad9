import QtQuick
import com.bramblecove.components

// Narration without the robot: a section's lines are typed one at a time into the speech
// bubble, a beat after the section opens. Continue completes a line still typing, else moves
// line by line and, after the last line, asks for the next step; Back goes back line by line
// and from a first line to the previous step, where the narration opens at its last line.
QtObject {
    id: narration

    // The lines of the current section, and whether the scene is running (the delay before
    // the narration opens holds while it is not).
    property var lines: []
    property int step: 0
    property bool sceneActive: true
    property SpeechBubble caption

    property int currentLine: -1
    property bool _startAtLastLine: false
    readonly property int lineCount: step > 0 ? lines.length : 0
    readonly property bool onLastLine: lines.length > 0 && currentLine >= lines.length - 1

    signal nextStepRequested()
    signal previousStepRequested()

    function totalWalkMs(cycles) { return 0 }
    function startWalk(cycles) {}

    function playLine(index) {
        currentLine = index
        caption.play([{ say: lines[index].text }])
    }

    function openNarration() {
        _delay.stop()
        if (lines.length > 0)
            playLine(_startAtLastLine ? lines.length - 1 : 0)
        _startAtLastLine = false
    }

    function advance() {
        if (currentLine < 0) {
            openNarration()
            return
        }
        if (caption.typing) {
            caption.skip()
            return
        }
        if (currentLine < lines.length - 1) {
            playLine(currentLine + 1)
            return
        }
        nextStepRequested()
    }

    function retreat() {
        if (currentLine > 0) {
            playLine(currentLine - 1)
            return
        }
        if (step > 1)
            _startAtLastLine = true
        previousStepRequested()
    }

    // A new step starts without a line; a section's narration opens a beat later.
    onStepChanged: {
        currentLine = -1
        if (step >= 1)
            _delay.restart()
        else
            _delay.stop()
    }

    readonly property PausableTimer _delay: PausableTimer {
        interval: 350
        paused: running && !narration.sceneActive
        onTriggered: narration.openNarration()
    }
}
