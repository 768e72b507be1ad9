import QtQuick
import QtTest
import com.bramblecove.components

// The robot's face rig over its art: blink-through expression changes, rejected names, the
// gaze clamp, and holding still while the scene is away.
TestCase {
    id: testCase
    name: "FaceRig"
    width: 600
    height: 300
    visible: true
    when: windowShown

    Component {
        id: rigComponent
        FaceRig {
            idleBlinks: false
            property int swaps: 0
            property real lowestBlink: 1
            property var shownAtSwap: []
            on_ShownChanged: {
                swaps += 1;
                shownAtSwap.push(_blink);
            }
            on_BlinkChanged: lowestBlink = Math.min(lowestBlink, _blink)
        }
    }

    function make(props) {
        const rig = createTemporaryObject(rigComponent, testCase, props || {});
        // The first face shows at once, without a blink.
        compare(rig._shown, rig.expression);
        rig.swaps = 0;
        rig.shownAtSwap = [];
        return rig;
    }

    function test_theFaceOnScreenStartsNoBlink() {
        const rig = make({
            expression: "neutral happy"
        });
        rig.expression = "neutral happy";
        wait(100);
        compare(rig.swaps, 0);
        compare(rig._blink, 1);
    }

    // The art changes only at the shut moment, and a second name during the closing wins.
    function test_changesBlinkThroughAndTheNewestWins() {
        const rig = make();
        rig.expression = "happy";
        rig.expression = "delighted";
        tryCompare(rig, "_shown", "delighted");
        compare(rig.swaps, 1);
        compare(rig.shownAtSwap[0], 0.05);
        tryCompare(rig, "_blink", 1);
        compare(rig.lowestBlink, 0.05);
    }

    function test_unknownNamesAreRejected() {
        const rig = make();
        ignoreWarning(/\[FaceRig\] unknown expression: Happy$/);
        rig.expression = "Happy";
        wait(150);
        compare(rig.swaps, 0);
        compare(rig._shown, "neutral");
        rig.expression = "happy";
        tryCompare(rig, "_shown", "happy");
    }

    function test_gazeIsClamped_data() {
        return [
            {
                tag: "far right",
                lookX: 100,
                lookY: 0,
                gazeX: 48,
                gazeY: 0
            },
            {
                tag: "far up",
                lookX: 0,
                lookY: -50,
                gazeX: 0,
                gazeY: -32
            },
            {
                tag: "inside",
                lookX: 20,
                lookY: 10,
                gazeX: 20,
                gazeY: 10
            }
        ];
    }
    function test_gazeIsClamped(data) {
        const rig = make({
            sceneActive: false
        });
        rig.lookX = data.lookX;
        rig.lookY = data.lookY;
        // With the scene away the gaze moves at once.
        compare(rig._gazeX, data.gazeX);
        compare(rig._gazeY, data.gazeY);
    }

    function test_anAwaySceneHoldsTheBlink() {
        const rig = make();
        rig.expression = "star";
        tryVerify(() => rig._blink < 0.95);
        rig.sceneActive = false;
        const held = rig._blink;
        wait(300);
        compare(rig._blink, held);
        rig.sceneActive = true;
        tryCompare(rig, "_shown", "star");
        tryCompare(rig, "_blink", 1);
    }

    function test_idleLifeBlinksAndDarts() {
        const rig = make({
            idleBlinks: true
        });
        tryVerify(() => rig.lowestBlink < 0.1, 8000);
        tryVerify(() => rig._gazeX !== 0 || rig._gazeY !== 0, 8000);
        compare(rig.swaps, 0);
    }
}
