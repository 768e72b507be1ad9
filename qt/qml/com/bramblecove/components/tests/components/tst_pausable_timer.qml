import QtQuick
import QtTest
import com.bramblecove.components

// The animation-clock timer, measured against an animation of the same clock: a repeating
// timer keeps its period, a new interval applies from the next wait, a handler may stop or
// restart its own timer, and paused time does not count.
TestCase {
    id: testCase
    name: "PausableTimer"
    when: windowShown

    // Milliseconds of animation time since the clock started.
    property real clock: 0

    NumberAnimation {
        id: reference
        target: testCase
        property: "clock"
        from: 0
        to: 1000000
        duration: 1000000
    }

    Component {
        id: timerComponent
        PausableTimer {
            property int count: 0
            property var at: []
            onTriggered: {
                count += 1;
                at.push(testCase.clock);
            }
        }
    }

    // Ticks of the two animations come in either order: a reading may be a frame behind.
    readonly property real frame: 20

    function startClock() {
        reference.stop();
        clock = 0;
        reference.start();
    }

    function cleanup() {
        reference.stop();
    }

    // Over an interval that is no whole number of frames: the part of a frame by which a wait
    // ends late carries into the next wait rather than being lost at each of them.
    function test_aRepeatingTimerKeepsItsPeriod() {
        const timer = createTemporaryObject(timerComponent, testCase, {
            interval: 90,
            repeat: true
        });
        startClock();
        timer.start();
        tryVerify(() => testCase.clock >= 4500, 30000);
        const due = Math.floor(testCase.clock / 90);
        verify(timer.count >= due - 2 && timer.count <= due + 1, timer.count + " triggers in " + testCase.clock + " ms");
        verify(timer.running);
    }

    function test_aNewIntervalAppliesFromTheNextWait() {
        const timer = createTemporaryObject(timerComponent, testCase, {
            interval: 100,
            repeat: true
        });
        timer.triggered.connect(() => timer.interval = 300);
        startClock();
        timer.start();
        tryVerify(() => timer.count >= 3, 30000);
        verify(timer.at[0] >= 100 - frame, timer.at);
        verify(timer.at[1] - timer.at[0] >= 300 - frame, timer.at);
        verify(timer.at[2] - timer.at[1] >= 300 - frame, timer.at);
    }

    function test_aHandlerStopsItsRepeatingTimer() {
        const timer = createTemporaryObject(timerComponent, testCase, {
            interval: 50,
            repeat: true
        });
        timer.triggered.connect(() => timer.stop());
        startClock();
        timer.start();
        tryCompare(timer, "count", 1, 30000);
        tryVerify(() => testCase.clock >= timer.at[0] + 400, 30000);
        compare(timer.count, 1);
        verify(!timer.running);
    }

    function test_aHandlerRestartsItsSingleShotTimer() {
        const timer = createTemporaryObject(timerComponent, testCase, {
            interval: 100
        });
        timer.triggered.connect(() => {
            if (timer.count < 3)
                timer.restart();
        });
        startClock();
        timer.start();
        tryCompare(timer, "count", 3, 30000);
        verify(timer.at[1] - timer.at[0] >= 100 - frame && timer.at[2] - timer.at[1] >= 100 - frame, timer.at);
        tryVerify(() => testCase.clock >= timer.at[2] + 400, 30000);
        compare(timer.count, 3);
        verify(!timer.running);
    }

    function test_pausedTimeDoesNotCount() {
        const timer = createTemporaryObject(timerComponent, testCase, {
            interval: 400
        });
        startClock();
        timer.start();
        tryVerify(() => testCase.clock >= 200, 30000);
        timer.paused = true;
        const pausedAt = testCase.clock;
        tryVerify(() => testCase.clock >= pausedAt + 1000, 30000);
        compare(timer.count, 0);
        timer.paused = false;
        const resumedAt = testCase.clock;
        tryCompare(timer, "count", 1, 30000);
        // The rest of the wait, 400 ms less what ran before the pause, after the resume.
        verify(timer.at[0] - resumedAt >= 400 - pausedAt - 2 * frame, timer.at[0] + " after a resume at " + resumedAt);
        verify(!timer.running);
    }

    function test_anIntervalOfZeroStillWaits() {
        const timer = createTemporaryObject(timerComponent, testCase, {
            interval: 0
        });
        timer.start();
        tryCompare(timer, "count", 1, 30000);
        verify(!timer.running);
    }
}
