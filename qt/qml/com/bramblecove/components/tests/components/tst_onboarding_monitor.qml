import QtQuick
import QtTest
import com.bramblecove.components

// The desk monitor's screen playing the shipped animation file: the resting frame, a section's
// machine with its progress and seen latch, the reload when the section ends, view-model
// pushes with their warnings, spine derivation and the static burst.
TestCase {
    id: testCase
    name: "OnboardingMonitor"
    width: 300
    height: 300
    visible: true
    when: windowShown

    readonly property url monitorFile: "qrc:/qt/qml/com/bramblecove/components/assets/monitor_texture.riv"

    Component {
        id: monitorComponent
        OnboardingMonitor {
            textureSize: 256
        }
    }

    // The monitors stay for the whole run, emptied after each test: in the application one
    // lives as long as its window, and the player is never taken out of a running window.
    property var made: []

    function make(props) {
        const monitor = monitorComponent.createObject(testCase, props || {});
        made.push(monitor);
        const player = findChild(monitor, "monitorRive");
        return {
            monitor: monitor,
            player: player
        };
    }

    function cleanup() {
        for (const monitor of made) {
            monitor.sceneActive = false;
            monitor.machine = "";
            monitor.source = "";
        }
        made = [];
    }

    function test_restsOnTheIntroFrame() {
        const s = make({
            source: monitorFile
        });
        tryVerify(() => s.player.animationNames.indexOf("intro") >= 0);
        compare(s.monitor.machine, "");
        verify(s.monitor.watched);
        compare(s.monitor.progress, 0);
        verify(!findChild(s.monitor, "monitorProgressBar").visible);
        verify(!s.player.playing);
        compare(s.monitor.x, -4 * 256);
        verify(s.monitor.visible);
    }

    function test_everySectionMachinePlays_data() {
        return ["shortcuts", "capture_history", "screenshots", "editor"].map(name => ({
                    tag: name,
                    machine: name
                }));
    }
    function test_everySectionMachinePlays(data) {
        const s = make({
            source: monitorFile,
            vm: {
                accentColor: "#ff3366"
            }
        });
        tryVerify(() => s.player.stateMachineNames.length === 4);
        s.player.speed = 6;
        s.monitor.machine = data.machine;
        tryVerify(() => s.monitor._chain.length > 0);
        tryVerify(() => s.monitor.progress > 0.05, 5000);
        verify(findChild(s.monitor, "monitorProgressBar").visible);
        verify(s.player.playing);
        compare(String(s.player.viewModel.props.accentColor), "#ff3366");
        // Played through: a tail that loops wraps, one that does not reaches its end.
        tryVerify(() => s.monitor.watched, 10000);
        // A tail that loops has just wrapped and fills again.
        verify(s.monitor._endLoops || s.monitor.progress > 0.9);
    }

    // Leaving a section rests the screen and reloads the file, so the next section starts
    // from the authored pose; the view-model values are pushed into the new instance.
    function test_endingASectionReloadsTheFile() {
        const s = make({
            source: monitorFile,
            machine: "editor",
            vm: {
                accentColor: "#22aa44",
                editorStep: 2
            }
        });
        tryVerify(() => s.player.viewModel !== null && s.player.stateMachine !== null);
        const before = s.player.viewModel;
        s.monitor.machine = "";
        compare(String(s.monitor._liveSource), "");
        tryCompare(s.monitor, "_liveSource", monitorFile);
        tryVerify(() => s.player.viewModel !== null && s.player.viewModel !== before);
        tryCompare(s.player.viewModel.props, "editorStep", 2);
        verify(s.monitor.watched);
        compare(s.monitor.progress, 0);
    }

    function test_namesTheFileLacksAreReported() {
        const s = make({
            source: monitorFile
        });
        tryVerify(() => s.player.stateMachineNames.length === 4);
        ignoreWarning(/no state machine "karaoke" — have: shortcuts, capture_history, screenshots, editor$/);
        s.monitor.machine = "karaoke";
        wait(0);
        verify(s.monitor.watched);
        compare(s.monitor.progress, 0);
        ignoreWarning(/no view-model property "volume" — have: accentColor, editorStep$/);
        s.monitor.vm = {
            volume: 3,
            accentColor: "#123456"
        };
        compare(String(s.player.viewModel.props.accentColor), "#123456");
    }

    function test_spineDerivation_data() {
        const t = (from, to) => ({
                    from: from,
                    to: to
                });
        return [
            {
                tag: "chain with a looping tail",
                graph: {
                    entry: "A",
                    states: ["A", "B", "C"],
                    transitions: [t("", "A"), t("A", "B"), t("B", "C"), t("C", "C")]
                },
                chain: ["A", "B", "C"],
                loop: "C"
            },
            {
                tag: "chain ending once",
                graph: {
                    entry: "A",
                    states: ["A", "B"],
                    transitions: [t("A", "B"), t("B", "")]
                },
                chain: ["A", "B"],
                loop: ""
            },
            {
                tag: "back to the start",
                graph: {
                    entry: "A",
                    states: ["A", "B"],
                    transitions: [t("A", "B"), t("B", "A")]
                },
                chain: ["A", "B"],
                loop: "B"
            },
            {
                tag: "empty graph",
                graph: ({}),
                chain: [],
                loop: ""
            }
        ];
    }
    function test_spineDerivation(data) {
        const s = make();
        const spine = s.monitor._deriveSpine(data.graph);
        compare(spine.chain, data.chain);
        compare(spine.loop, data.loop);
    }

    function test_branchingSpineIsRefused() {
        const s = make({
            machine: "forked"
        });
        ignoreWarning(/state machine "forked" isn't a simple spine \(state "A" branches\) — can't derive a sequence$/);
        const spine = s.monitor._deriveSpine({
            entry: "A",
            states: ["A", "B"],
            transitions: [
                {
                    from: "A",
                    to: "B"
                },
                {
                    from: "A",
                    to: "B"
                }
            ]
        });
        compare(spine.chain, []);
    }

    function test_staticBurstRisesAndFades() {
        const s = make({
            source: monitorFile
        });
        const fx = findChild(s.monitor, "monitorStatic");
        verify(!fx.visible);
        // The burst is short: what it shows at its height is noted as it passes, not polled.
        const peak = {
            amount: 0,
            visible: false,
            refreshing: false
        };
        const note = () => {
            if (fx.amount <= peak.amount)
                return;
            peak.amount = fx.amount;
            peak.visible = fx.visible;
            peak.refreshing = s.monitor.refreshing;
        };
        fx.amountChanged.connect(note);
        s.monitor.burstStatic();
        tryVerify(() => peak.amount > 0.5);
        verify(peak.visible);
        verify(peak.refreshing);
        tryCompare(fx, "amount", 0);
        verify(!fx.visible);
        fx.amountChanged.disconnect(note);
    }

    // The texture is grabbed again while a machine plays, also while its playhead stands
    // still, and at rest only when forced; never with refresh off.
    function test_refreshingRule_data() {
        return [
            {
                tag: "playing",
                machine: "shortcuts",
                speed: 1,
                refreshEnabled: true,
                forceRefresh: false,
                refreshing: true
            },
            {
                tag: "playing with the playhead still",
                machine: "shortcuts",
                speed: 0,
                refreshEnabled: true,
                forceRefresh: false,
                refreshing: true
            },
            {
                tag: "resting",
                machine: "",
                speed: 1,
                refreshEnabled: true,
                forceRefresh: false,
                refreshing: false
            },
            {
                tag: "forced while resting",
                machine: "",
                speed: 1,
                refreshEnabled: true,
                forceRefresh: true,
                refreshing: true
            },
            {
                tag: "refresh off while playing",
                machine: "shortcuts",
                speed: 1,
                refreshEnabled: false,
                forceRefresh: false,
                refreshing: false
            },
            {
                tag: "refresh off while forced",
                machine: "",
                speed: 1,
                refreshEnabled: false,
                forceRefresh: true,
                refreshing: false
            }
        ];
    }
    function test_refreshingRule(data) {
        const s = make({
            source: monitorFile,
            machine: data.machine,
            refreshEnabled: data.refreshEnabled,
            forceRefresh: data.forceRefresh
        });
        if (data.machine !== "")
            tryVerify(() => s.player.playing && s.monitor._stateTime > 0);
        else
            tryVerify(() => s.player.animationNames.indexOf("intro") >= 0);
        s.player.speed = data.speed;
        // The frames owed to the load and the machine's start run out first.
        tryCompare(s.monitor, "_refreshFrames", 0);
        compare(s.monitor.refreshing, data.refreshing);
    }

    // An inactive scene stops playback and holds the reload where it is.
    function test_inactiveSceneHolds() {
        const s = make({
            source: monitorFile,
            machine: "shortcuts"
        });
        tryVerify(() => s.player.playing);
        s.monitor.sceneActive = false;
        verify(!s.player.playing);
        verify(!s.monitor.refreshing);
        s.monitor.machine = "";
        wait(150);
        compare(String(s.monitor._liveSource), "");
        s.monitor.sceneActive = true;
        tryCompare(s.monitor, "_liveSource", monitorFile);
    }
}
