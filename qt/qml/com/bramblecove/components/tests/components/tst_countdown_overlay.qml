import QtQuick
import QtTest
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

TestCase {
    id: testCase
    name: "CountdownOverlay"
    width: 200
    height: 240
    visible: true
    when: windowShown

    Component {
        id: countdownComponent
        CountdownOverlay {
            width: 200
            height: 240
        }
    }

    SignalSpy {
        id: finishedSpy
        signalName: "finished"
    }

    function makeCountdown(properties) {
        const countdown = createTemporaryObject(countdownComponent, testCase, properties);
        finishedSpy.clear();
        finishedSpy.target = countdown;
        return countdown;
    }

    // Counts down from the duration one digit a tick, the card flipping to each new digit, and
    // fires once at zero; the flip from 2 to 1 ends with the clapper shown.
    function test_countsDownAndFinishesOnce() {
        const countdown = makeCountdown({
            durationSeconds: 3
        });
        const flipboard = Helpers.findNamed(countdown, "flipboard");
        const clapper = Helpers.findNamed(countdown, "clapper");
        countdown.running = true;
        compare(countdown.remaining, 3);
        compare(flipboard.currentDigit, 3);
        compare(flipboard.previousDigit, 3);
        tryCompare(countdown, "remaining", 2, 3000);
        compare(flipboard.currentDigit, 2);
        tryCompare(flipboard, "previousDigit", 2, 1000);
        tryCompare(countdown, "remaining", 1, 3000);
        verify(countdown.isFinalSecond);
        tryCompare(clapper, "shown", true, 1000);
        finishedSpy.wait(3000);
        compare(finishedSpy.count, 1);
        compare(countdown.remaining, 0);
        verify(!clapper.shown);
        verify(!Helpers.findNamed(countdown, "countdownTicker").running, "a stopped ticker fires no second time");
        compare(finishedSpy.count, 1);
    }

    // A one-second delay starts on the final second: no flip from 2, so no clapper.
    function test_oneSecondShowsNoClapper() {
        const countdown = makeCountdown({
            durationSeconds: 1
        });
        const clapper = Helpers.findNamed(countdown, "clapper");
        countdown.running = true;
        verify(countdown.isFinalSecond);
        finishedSpy.wait(3000);
        verify(!clapper.shown);
    }

    // Hovering pauses the count with the red "Cancel" card and hides the flaps; leaving resumes.
    function test_hoverPausesAndShowsCancel() {
        const countdown = makeCountdown({
            durationSeconds: 2
        });
        const ticker = Helpers.findNamed(countdown, "countdownTicker");
        countdown.running = true;
        countdown.hovered = true;
        verify(!ticker.running);
        verify(Helpers.findNamed(countdown, "cancelLabel").visible);
        verify(!Helpers.findNamed(countdown, "flipboard").visible);
        tryVerify(() => Qt.colorEqual(Helpers.findNamed(countdown, "countdownCard").color, Theme.colors.danger), 1000);
        verify(!ticker.running, "a stopped ticker counts nothing down");
        compare(countdown.remaining, 2);
        compare(finishedSpy.count, 0);
        countdown.hovered = false;
        verify(ticker.running);
        tryCompare(countdown, "remaining", 1, 3000);
    }

    // Stopping keeps the digit; a new start shows the whole duration at once, without a flip.
    function test_restartShowsTheNewFirstDigit() {
        const countdown = makeCountdown({
            durationSeconds: 2
        });
        const flipboard = Helpers.findNamed(countdown, "flipboard");
        countdown.running = true;
        tryCompare(countdown, "remaining", 1, 3000);
        countdown.running = false;
        compare(countdown.remaining, 1);
        countdown.durationSeconds = 4;
        countdown.running = true;
        compare(countdown.remaining, 4);
        compare(flipboard.currentDigit, 4);
        compare(flipboard.previousDigit, 4);
    }
}
