import QtQuick
import QtTest
import Bramblecove.Rive
import com.bramblecove.components
import "../TestHelpers.js" as Helpers

// The transport bar over a stand-in target and over a real animation view.
TestCase {
    id: testCase
    name: "RiveTimelineControls"
    width: 480
    height: 520
    visible: true
    when: windowShown

    QtObject {
        id: fakeTarget
        property bool playing: false
        property int currentFrame: 0
        property int frameCount: 1140
        property int fps: 60
    }

    Component {
        id: barComponent
        RiveTimelineControls {
            width: 440
        }
    }

    Component {
        id: viewComponent
        RiveView {
            width: 480
            height: 480
            source: "qrc:/qt/qml/com/bramblecove/components/assets/onboarding.riv"
            playbackMode: RiveView.Animation
            animationName: "Recording"
            playing: false
        }
    }

    function named(item, name) {
        return Helpers.findNamed(item, name);
    }

    function init() {
        fakeTarget.playing = false;
        fakeTarget.currentFrame = 0;
        fakeTarget.frameCount = 1140;
        fakeTarget.fps = 60;
    }

    function test_times_data() {
        return [
            {
                tag: "start",
                frame: 0,
                elapsed: "00:00",
                remaining: "-00:19"
            },
            {
                tag: "one and a half seconds",
                frame: 90,
                elapsed: "00:01",
                remaining: "-00:17"
            },
            {
                tag: "last second",
                frame: 1110,
                elapsed: "00:18",
                remaining: "-00:00"
            },
        ];
    }
    function test_times(data) {
        const bar = createTemporaryObject(barComponent, testCase, {
            target: fakeTarget
        });
        fakeTarget.currentFrame = data.frame;
        compare(named(bar, "elapsedText").text, data.elapsed);
        compare(named(bar, "remainingText").text, data.remaining);
        compare(bar._fmt(6000), "100:00");
        compare(bar._fmt(-3), "00:00");
    }

    function test_noTargetDisablesTheScrubber() {
        const bar = createTemporaryObject(barComponent, testCase);
        const scrub = named(bar, "scrubBar");
        verify(!scrub.enabled);
        compare(scrub.to, 1);
        compare(named(bar, "elapsedText").text, "00:00");
        compare(named(bar, "remainingText").text, "-00:00");
        mouseClick(named(bar, "playToggle"));
    }

    function test_stateMachineTargetKeepsTheToggle() {
        fakeTarget.frameCount = 0;
        fakeTarget.fps = 0;
        const bar = createTemporaryObject(barComponent, testCase, {
            target: fakeTarget
        });
        verify(!named(bar, "scrubBar").enabled);
        mouseClick(named(bar, "playToggle"));
        verify(fakeTarget.playing);
        mouseClick(named(bar, "playToggle"));
        verify(!fakeTarget.playing);
    }

    function test_scrubbingPausesSeeksAndRestores_data() {
        return [
            {
                tag: "playing",
                playing: true
            },
            {
                tag: "paused",
                playing: false
            }
        ];
    }
    function test_scrubbingPausesSeeksAndRestores(data) {
        const bar = createTemporaryObject(barComponent, testCase, {
            target: fakeTarget
        });
        fakeTarget.playing = data.playing;
        const scrub = named(bar, "scrubBar");
        const y = scrub.height / 2;
        mousePress(scrub, scrub.leftPadding + 2, y);
        verify(!fakeTarget.playing);
        mouseMove(scrub, scrub.leftPadding + scrub.availableWidth / 2, y);
        verify(Math.abs(fakeTarget.currentFrame - 570) < 30, "seeked to " + fakeTarget.currentFrame);
        mouseRelease(scrub, scrub.leftPadding + scrub.availableWidth / 2, y);
        compare(fakeTarget.playing, data.playing);
    }

    function test_drivesARealView() {
        const view = createTemporaryObject(viewComponent, testCase);
        const bar = createTemporaryObject(barComponent, testCase, {
            target: view,
            y: 484
        });
        tryCompare(view, "frameCount", 1140);
        const scrub = named(bar, "scrubBar");
        // The view's figures reach bindings queued from the render thread.
        tryVerify(() => scrub.enabled);
        mouseClick(scrub, scrub.leftPadding + scrub.availableWidth * 0.75, scrub.height / 2);
        tryVerify(() => Math.abs(view.currentFrame - 855) < 30, 3000, "view at " + view.currentFrame);
        compare(named(bar, "elapsedText").text, bar._fmt(view.currentFrame / 60));
        mouseClick(named(bar, "playToggle"));
        verify(view.playing);
        const from = view.currentFrame;
        tryVerify(() => view.currentFrame > from + 5, 3000);
        mouseClick(named(bar, "playToggle"));
        verify(!view.playing);
    }
}
