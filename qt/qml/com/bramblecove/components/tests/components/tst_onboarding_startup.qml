import QtQuick
import QtQuick3D
import QtTest
import com.bramblecove.components

// The staged scene start-up driven by hand: the test plays the frame bridge, answering the
// tickets it is asked for with chosen work times, over a small scene of Quick 3D models.
TestCase {
    id: testCase
    name: "OnboardingSceneStartup"

    // The scenes live in a node of their own, as the loaded ones do in their loaders.
    property Node holder: Node {}

    Component {
        id: startupComponent
        OnboardingSceneStartup {
            property var tickets: []
            property int loads: 0
            property int playbacks: 0
            onFrameRequested: ticket => tickets.push(ticket)
            onLoadRequested: loads += 1
            onPlaybackRequested: playbacks += 1
        }
    }

    // `count` visible cubes, each with its own base-colour map, and one hidden sphere.
    Component {
        id: sceneComponent
        Node {
            id: sceneRoot
            property int count: 0
            property alias hidden: hiddenModel
            Repeater3D {
                model: sceneRoot.count
                Model {
                    source: "#Cube"
                    materials: PrincipledMaterial {
                        baseColorMap: Texture {
                            source: "maps/cube" + index + ".png"
                        }
                    }
                }
            }
            Model {
                id: hiddenModel
                visible: false
                source: "#Sphere"
                materials: PrincipledMaterial {
                    baseColorMap: Texture {
                        source: "maps/hidden.png"
                    }
                }
            }
        }
    }

    function started() {
        const startup = createTemporaryObject(startupComponent, testCase);
        startup.active = true;
        startup.shellPresented = true;
        startup.indicatorPresented = true;
        compare(startup.loads, 1);
        return startup;
    }

    // Answers the last requested ticket with `workMs` and says how many entries that batch
    // handed over.
    function answer(startup, workMs) {
        const before = startup._cursor;
        startup.completeFrame(startup.tickets[startup.tickets.length - 1], workMs);
        return startup._cursor - before;
    }

    function test_startsOnlyOnceBothWindowsPresentedWhileActive_data() {
        return [
            {
                tag: "shell only",
                shell: true,
                indicator: false,
                active: true,
                loads: 0
            },
            {
                tag: "indicator only",
                shell: false,
                indicator: true,
                active: true,
                loads: 0
            },
            {
                tag: "both but inactive",
                shell: true,
                indicator: true,
                active: false,
                loads: 0
            },
            {
                tag: "both and active",
                shell: true,
                indicator: true,
                active: true,
                loads: 1
            }
        ];
    }
    function test_startsOnlyOnceBothWindowsPresentedWhileActive(data) {
        const startup = createTemporaryObject(startupComponent, testCase);
        startup.active = data.active;
        startup.shellPresented = data.shell;
        startup.indicatorPresented = data.indicator;
        compare(startup.loads, data.loads);
        compare(startup._started, data.loads === 1);
        if (data.shell && data.indicator && !data.active) {
            startup.active = true;
            compare(startup.loads, 1);
        }
    }

    // Fifteen entries: a texture per cube, the one built-in mesh they share and the cubes
    // themselves; the batch follows the work of the frame before it, never above four.
    function test_batchesFollowTheMeasuredWork_data() {
        return [
            {
                tag: "light frames",
                workMs: 5,
                batches: [1, 4, 4, 4, 2]
            },
            {
                tag: "heavy frames",
                workMs: 20,
                batches: [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]
            },
            {
                tag: "frames in the band",
                workMs: 10,
                batches: [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]
            }
        ];
    }
    function test_batchesFollowTheMeasuredWork(data) {
        const startup = started();
        const scene = createTemporaryObject(sceneComponent, holder, {
            count: 7
        });
        startup.prepare([scene], null);
        // 7 textures, one mesh, 7 models.
        compare(startup._queue.length, 15);
        compare(startup.phase, "preparing");
        const batches = [startup._cursor];
        while (startup.phase === "preparing")
            batches.push(answer(startup, data.workMs));
        compare(batches, data.batches);
        compare(startup.phase, "complete");
        answer(startup, data.workMs);
        compare(startup.phase, "revealing");
        verify(!startup.covered);
        answer(startup, data.workMs);
        compare(startup.phase, "ready");
        compare(startup.tickets.length, data.batches.length + 1);
    }

    function test_batchSizeRules_data() {
        return [
            {
                tag: "13 ms after 4 halves",
                before: 4,
                workMs: 13,
                after: 2
            },
            {
                tag: "13 ms after 1 keeps 1",
                before: 1,
                workMs: 13,
                after: 1
            },
            {
                tag: "10 ms keeps",
                before: 2,
                workMs: 10,
                after: 2
            },
            {
                tag: "7 ms sets 4",
                before: 1,
                workMs: 7,
                after: 4
            },
            {
                tag: "7 ms after 4 stays at 4",
                before: 4,
                workMs: 7,
                after: 4
            },
            {
                tag: "7 ms after 2 sets 4",
                before: 2,
                workMs: 7,
                after: 4
            },
            {
                tag: "12 ms keeps",
                before: 3,
                workMs: 12,
                after: 3
            },
            {
                tag: "8 ms keeps",
                before: 3,
                workMs: 8,
                after: 3
            }
        ];
    }
    function test_batchSizeRules(data) {
        const startup = started();
        const scene = createTemporaryObject(sceneComponent, holder, {
            count: 10
        });
        startup.prepare([scene], null);
        startup._batch = data.before;
        answer(startup, data.workMs);
        compare(startup._batch, data.after);
    }

    // Progress moves only with finished frames, never back, and is full when ready; the
    // preload lists are emptied then and playback is asked for once.
    function test_progressAndTheReadyState() {
        const startup = started();
        const scene = createTemporaryObject(sceneComponent, holder, {
            count: 2
        });
        compare(startup.progress, 0);
        startup.prepare([scene], null);
        // 2 textures, 1 mesh, 2 models, plus construction and the revealed frame.
        compare(startup.progress, 1 / 7);
        compare(startup.textures.length, 1);
        answer(startup, 5);
        compare(startup.progress, 2 / 7);
        compare(startup.textures.length, 2);
        compare(startup.meshes, ["#Cube"]);
        compare(startup.phase, "complete");
        answer(startup, 5);
        compare(startup.phase, "revealing");
        compare(startup.progress, 6 / 7);
        answer(startup, 5);
        compare(startup.phase, "ready");
        compare(startup.progress, 1);
        verify(!startup.covered);
        compare(startup.textures, []);
        compare(startup.meshes, []);
        compare(startup.playbacks, 1);
        answer(startup, 5);
        compare(startup.playbacks, 1);
    }

    function test_emptySceneRevealsAfterTwoFrames() {
        const startup = started();
        const scene = createTemporaryObject(sceneComponent, holder, {
            count: 0
        });
        startup.prepare([scene], null);
        compare(startup.phase, "complete");
        compare(startup.progress, 0.5);
        answer(startup, 5);
        compare(startup.phase, "revealing");
        compare(startup.progress, 0.5);
        answer(startup, 5);
        compare(startup.phase, "ready");
        compare(startup.progress, 1);
    }

    // Models come back one queue entry at a time after every texture and mesh; a model hidden
    // before preparation stays hidden, and its resources are never preloaded.
    function test_modelsReturnAfterTheirResources() {
        const startup = started();
        const scene = createTemporaryObject(sceneComponent, holder, {
            count: 1
        });
        const resolved = [];
        startup.prepare([scene], model => {
            resolved.push(model);
            return "file:///meshes/cube.mesh";
        });
        compare(resolved.length, 1);
        compare(startup._queue.map(e => e.kind), ["texture", "mesh", "model"]);
        const cube = startup._queue[2].value;
        verify(!cube.visible);
        answer(startup, 20);
        compare(startup.meshes, ["file:///meshes/cube.mesh"]);
        verify(!cube.visible);
        answer(startup, 20);
        verify(cube.visible);
        verify(!scene.hidden.visible);
        verify(!startup.textures.some(t => String(t.source).indexOf("hidden") >= 0));
    }

    // Hiding the scene burns the ticket in flight; showing it again asks for a new frame and
    // carries on from the same place in the queue.
    function test_reportsFromBeforeAPauseAreIgnored() {
        const startup = started();
        const scene = createTemporaryObject(sceneComponent, holder, {
            count: 3
        });
        startup.prepare([scene], null);
        const stale = startup.tickets[startup.tickets.length - 1];
        startup.active = false;
        startup.completeFrame(stale, 5);
        compare(startup._cursor, 1);
        startup.active = true;
        startup.completeFrame(stale, 5);
        compare(startup._cursor, 1);
        const fresh = startup.tickets[startup.tickets.length - 1];
        verify(fresh > stale);
        startup.completeFrame(fresh, 5);
        compare(startup._cursor, 5);
        startup.completeFrame(fresh, 5);
        compare(startup._cursor, 5);
    }

    function test_cancelDropsEverything() {
        const startup = started();
        const scene = createTemporaryObject(sceneComponent, holder, {
            count: 3
        });
        startup.prepare([scene], null);
        const ticket = startup.tickets[startup.tickets.length - 1];
        startup.cancel();
        compare(startup.phase, "cancelled");
        compare(startup.textures, []);
        compare(startup.meshes, []);
        compare(startup._queue, []);
        compare(startup.progress, 0);
        verify(!startup._started);
        startup.completeFrame(ticket, 5);
        startup.prepare([scene], null);
        compare(startup.phase, "cancelled");
    }

    function test_failureAndRetry() {
        const startup = started();
        startup.fail("The scene could not load.");
        compare(startup.phase, "error");
        compare(startup.errorMessage, "The scene could not load.");
        verify(startup.covered);
        startup.retry();
        compare(startup.errorMessage, "");
        compare(startup.phase, "loading");
        compare(startup.loads, 2);
        verify(startup._started);
    }

    function test_prepareOutsideAStartedLoadDoesNothing() {
        const startup = createTemporaryObject(startupComponent, testCase);
        const scene = createTemporaryObject(sceneComponent, holder, {
            count: 2
        });
        startup.prepare([scene], null);
        compare(startup.phase, "loading");
        compare(startup.tickets, []);
        const running = started();
        running.prepare([scene], null);
        const queued = running._queue.length;
        running.prepare([scene], null);
        compare(running._queue.length, queued);
    }
}
