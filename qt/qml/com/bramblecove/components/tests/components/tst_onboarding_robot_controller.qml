import QtQuick
import QtQuick3D
import QtTest
import com.bramblecove.components
// After the module, whose own Timeline is the editor's frame strip.
import QtQuick.Timeline

// The robot controller over a small robot of named Quick 3D nodes and short keyframe clips
// (1000 frames per second, as the real clips run): clip switches, one-shot hand-offs, the
// crossfade, the walk, readying, the greeting and the narration with the real speech bubble.
TestCase {
    id: testCase
    name: "OnboardingRobotController"
    width: 600
    height: 400
    visible: true
    when: windowShown

    // A clip of `frames` milliseconds moving `node` from one pose to another.
    component Clip: Timeline {
        id: clip
        property real framesPerSecond: 1000
        property var node
        property vector3d fromPosition
        property vector3d toPosition
        property quaternion fromRotation
        property quaternion toRotation
        property int frames: 100
        startFrame: 0
        endFrame: frames
        currentFrame: 0
        enabled: false
        animations: TimelineAnimation {
            duration: clip.frames
            from: 0
            to: clip.frames
            running: false
            loops: 1
        }
        KeyframeGroup {
            target: clip.node
            property: "position"
            Keyframe {
                frame: 0
                value: clip.fromPosition
            }
            Keyframe {
                frame: clip.frames
                value: clip.toPosition
            }
        }
        KeyframeGroup {
            target: clip.node
            property: "rotation"
            Keyframe {
                frame: 0
                value: clip.fromRotation
            }
            Keyframe {
                frame: clip.frames
                value: clip.toRotation
            }
        }
    }

    // The robot lives in a node of its own, as a loaded one does in its loader.
    property Node holder: Node {}

    Component {
        id: robotComponent
        Node {
            id: robot
            objectName: "Robot"
            property bool identicalPoses: false
            property bool withAnchors: true
            readonly property quaternion q0: Qt.quaternion(1, 0, 0, 0)
            readonly property quaternion q1: identicalPoses ? q0 : Qt.quaternion(0.9239, 0.3827, 0, 0)
            readonly property quaternion q2: identicalPoses ? q0 : Qt.quaternion(0.9239, 0, 0.3827, 0)
            property alias arm: arm
            property alias headTurn: headTurn
            property alias face: face
            property alias heart: heart

            Node {
                id: body
                objectName: "Body"
                Node {
                    id: arm
                    objectName: "Arm.R"
                }
                Node {
                    id: heart
                    objectName: "Heart"
                }
                Node {
                    id: headTurn
                    objectName: robot.withAnchors ? "HeadTurn" : "Neck"
                    Node {
                        objectName: "Head"
                        Node {
                            objectName: robot.withAnchors ? "BubbleAnchor" : "Crown"
                            y: 0.3
                        }
                        Node {
                            objectName: robot.withAnchors ? "EarAnchor.L" : "Ear1"
                            x: 0.2
                        }
                        Node {
                            objectName: robot.withAnchors ? "EarAnchor.R" : "Ear2"
                            x: -0.2
                        }
                        Model {
                            id: face
                            objectName: robot.withAnchors ? "Face" : "Visor"
                            source: "#Rectangle"
                            materials: PrincipledMaterial {
                                objectName: "Black Carbon"
                            }
                        }
                    }
                }
            }

            Clip {
                objectName: "[Action Stash]"
                node: arm
                fromRotation: robot.q0
                toRotation: robot.q0
                frames: 10
            }
            Clip {
                objectName: "Idle"
                node: arm
                fromRotation: robot.q0
                toRotation: robot.q0
                frames: 200
            }
            Clip {
                objectName: "Wave"
                node: arm
                fromRotation: robot.q1
                toRotation: robot.q1
                frames: 120
            }
            Clip {
                objectName: "Giggling"
                node: arm
                fromRotation: robot.q2
                toRotation: robot.q2
                frames: 150
            }
            Clip {
                objectName: "WalkStart"
                node: arm
                fromRotation: robot.q0
                toRotation: robot.q1
                frames: 50
            }
            Clip {
                objectName: "WalkCycle"
                node: arm
                fromRotation: robot.q1
                toRotation: robot.q1
                frames: 80
            }
            Clip {
                objectName: "WalkEnd"
                node: arm
                fromRotation: robot.q1
                toRotation: robot.q0
                frames: 80
            }
            Clip {
                objectName: "Pointing"
                node: arm
                fromRotation: robot.q2
                toRotation: robot.q1
                frames: 100
            }
            Clip {
                objectName: "Tummy Idle"
                node: heart
                fromRotation: robot.q0
                toRotation: robot.q1
                frames: 300
            }
        }
    }

    Component {
        id: controllerComponent
        OnboardingRobotController {
            property int nextRequests: 0
            property int prevRequests: 0
            onRequestNextStep: nextRequests += 1
            onRequestPrevStep: prevRequests += 1
        }
    }

    Component {
        id: speechComponent
        SpeechBubble {
            property var _head: null
            property var _earL: null
            property var _earR: null
            anchorPoint: Qt.point(300, 200)
            cps: 400
        }
    }

    // What the face rig shows; the rig itself is tested on its own.
    Component {
        id: faceComponent
        QtObject {
            property string expression: "neutral happy"
            property real lookX: 0
            property real lookY: 0
        }
    }

    Component {
        id: materialComponent
        PrincipledMaterial {
            objectName: "liveFace"
        }
    }

    readonly property var script: [
        {
            title: "One",
            lines: [
                {
                    text: "First line",
                    face: "happy",
                    clip: "Pointing",
                    look: {
                        x: 30,
                        yaw: 10
                    }
                },
                {
                    text: "Second line",
                    face: "surprised"
                },
                {
                    text: "Third line",
                    clip: "Unknown"
                }
            ]
        },
        {
            title: "Two",
            lines: [
                {
                    text: "Only line"
                }
            ]
        }
    ]

    function clipNamed(robot, name) {
        for (let i = 0; i < robot.data.length; ++i) {
            if (robot.data[i].objectName === name)
                return robot.data[i];
        }
        return null;
    }

    function enabledBodyClips(robot) {
        const names = [];
        for (let i = 0; i < robot.data.length; ++i) {
            const entry = robot.data[i];
            if (entry.startFrame !== undefined && entry.enabled && entry.objectName !== "Tummy Idle")
                names.push(entry.objectName);
        }
        return names;
    }

    // Every body clip that starts a run, in order.
    function recordEnabled(robot) {
        const log = [];
        for (let i = 0; i < robot.data.length; ++i) {
            const entry = robot.data[i];
            if (entry.startFrame === undefined || entry.objectName === "Tummy Idle")
                continue;
            entry.animations[0].started.connect(() => log.push(entry.objectName));
        }
        return log;
    }

    function make(props) {
        const robot = createTemporaryObject(robotComponent, holder, props && props.robot ? props.robot : {});
        const speech = createTemporaryObject(speechComponent, testCase);
        const face = createTemporaryObject(faceComponent, testCase);
        const material = createTemporaryObject(materialComponent, holder);
        const settings = Object.assign({
            robot: robot,
            speech: speech,
            faceRig: face,
            faceMaterial: material,
            stepScript: script,
            playbackReady: false
        }, props && props.controller ? props.controller : {});
        const ctl = createTemporaryObject(controllerComponent, testCase, settings);
        return {
            robot: robot,
            speech: speech,
            face: face,
            material: material,
            ctl: ctl
        };
    }

    function test_readyWiresTheLoadedRobot() {
        const s = make();
        s.ctl.ready();
        compare(s.robot.face.materials.length, 1);
        compare(s.robot.face.materials[0], s.material);
        compare(s.speech._head.objectName, "BubbleAnchor");
        compare(s.speech._earL.objectName, "EarAnchor.L");
        compare(s.speech._earR.objectName, "EarAnchor.R");
        compare(s.ctl._headTurn, s.robot.headTurn);
        compare(enabledBodyClips(s.robot), ["Idle"]);
        verify(clipNamed(s.robot, "Tummy Idle").enabled);
        verify(clipNamed(s.robot, "Tummy Idle").animations[0].running);
        // The stash, Idle, Wave, Giggling, the walk and Pointing across the one animated arm.
        compare(Object.keys(s.ctl._startPoses).length, 8);
        compare(s.ctl._poseNodes, [s.robot.arm]);
    }

    function test_readyWithoutNamedNodesWarns() {
        const s = make({
            robot: {
                withAnchors: false
            }
        });
        ignoreWarning(/Face model not found for live-face override/);
        ignoreWarning(/HeadTurn wrapper not found — head aim disabled/);
        s.ctl.ready();
        compare(s.robot.face.materials[0].objectName, "Black Carbon");
        compare(s.speech._head, null);
        compare(s.speech._earR, null);
        // Gaze moves the eyes only.
        s.ctl._applyLook({
            x: 12,
            yaw: 20
        });
        compare(s.face.lookX, 12);
    }

    function test_identicalStartPosesDisableTheCrossfade() {
        const s = make({
            robot: {
                identicalPoses: true
            }
        });
        ignoreWarning(/start-pose capture produced identical poses for every clip — crossfade disabled, clips will hard-cut/);
        s.ctl.ready();
        compare(s.ctl._poseNodes, []);
        // A crossfade is a hard cut now.
        s.ctl.crossfadeToClip("Wave", 180, true);
        compare(enabledBodyClips(s.robot), ["Wave"]);
    }

    function test_clipNames_data() {
        return [
            {
                tag: "empty name",
                name: "",
                robot: true,
                has: false
            },
            {
                tag: "accessory",
                name: "Tummy Idle",
                robot: true,
                has: true
            },
            {
                tag: "body clip",
                name: "Wave",
                robot: true,
                has: true
            },
            {
                tag: "unknown",
                name: "Moonwalk",
                robot: true,
                has: false
            },
            {
                tag: "no robot",
                name: "Wave",
                robot: false,
                has: false
            }
        ];
    }
    function test_clipNames(data) {
        const s = make();
        if (!data.robot)
            s.ctl.robot = null;
        compare(s.ctl.hasClip(data.name), data.has);
        compare(s.ctl.totalWalkMs(0), data.robot ? 50 + 80 : 0);
        compare(s.ctl.totalWalkMs(2), data.robot ? 50 + 2 * 80 + 80 : 0);
    }

    function test_unknownClipFreezesTheBodyButNotTheAccessory() {
        const s = make();
        s.ctl.ready();
        ignoreWarning(/no clip timeline named Moonwalk$/);
        s.ctl.setActiveClip("Moonwalk");
        compare(enabledBodyClips(s.robot), []);
        verify(clipNamed(s.robot, "Tummy Idle").animations[0].running);
    }

    // A gesture played once blends in, runs to its end and blends back into a looping Idle.
    function test_oneShotReturnsToIdle() {
        const s = make();
        s.ctl.ready();
        const log = recordEnabled(s.robot);
        s.ctl.crossfadeToClip("Wave", 40, true);
        compare(enabledBodyClips(s.robot), []);
        tryCompare(s.ctl, "_blendTarget", "Idle", 3000);
        compare(log, ["Wave"]);
        tryCompare(s.ctl, "_blendTarget", "", 3000);
        compare(log, ["Wave", "Idle"]);
        const idle = clipNamed(s.robot, "Idle");
        verify(idle.animations[0].loops < 0, "Idle loops");
        // The arm reached Wave's pose through the blend, then Idle's.
        fuzzyCompare(s.robot.arm.rotation.scalar, 1, 0.001);
    }

    function test_switchDuringAOneShotCancelsItsReturn() {
        const s = make();
        s.ctl.ready();
        s.ctl.setActiveClip("Wave", true);
        s.ctl.setActiveClip("Pointing");
        wait(300);
        compare(enabledBodyClips(s.robot), ["Pointing"]);
        compare(s.ctl._blendTarget, "");
    }

    // A blend interrupted by a switch never hands over; a second blend replaces the target.
    function test_interruptedBlends() {
        const s = make();
        s.ctl.ready();
        s.ctl.crossfadeToClip("Wave", 200, true);
        s.ctl.setActiveClip("Pointing");
        wait(300);
        compare(enabledBodyClips(s.robot), ["Pointing"]);

        const log = recordEnabled(s.robot);
        s.ctl.crossfadeToClip("Wave", 200, true);
        tryVerify(() => s.ctl._blendT > 0.1);
        s.ctl.crossfadeToClip("Giggling", 40, true);
        tryCompare(s.ctl, "_blendTarget", "Idle", 3000);
        compare(log, ["Giggling"]);
    }

    function test_walk_data() {
        return [
            {
                tag: "two cycles",
                cycles: 2,
                clips: ["WalkStart", "WalkCycle", "WalkCycle", "WalkEnd", "Idle"]
            },
            {
                tag: "negative",
                cycles: -3,
                clips: ["WalkStart", "WalkEnd", "Idle"]
            }
        ];
    }
    function test_walk(data) {
        const s = make();
        s.ctl.ready();
        const log = recordEnabled(s.robot);
        s.ctl.startWalk(data.cycles);
        tryCompare(log, "length", data.clips.length, 5000);
        compare(log, data.clips);
        // Hard cuts all the way: no blend ran.
        compare(s.ctl._blendTarget, "");
        verify(clipNamed(s.robot, "Idle").animations[0].loops < 0, "Idle loops");
    }

    // The greeting waves, types the welcome and giggles after the wave; the bubble's end
    // clears `busy`, and it plays once per arrival on the legal step.
    function test_greeting() {
        const s = make();
        s.ctl.ready();
        const log = recordEnabled(s.robot);
        s.ctl.playbackReady = true;
        s.ctl.beginPlayback();
        verify(s.ctl.greeted);
        verify(s.ctl.busy);
        compare(s.face.expression, "delighted");
        verify(s.speech.typing);
        tryCompare(s.ctl, "busy", false, 5000);
        compare(s.face.expression, "neutral happy");
        tryVerify(() => log.indexOf("Giggling") >= 0, 5000);
        compare(log.slice(0, 2), ["Wave", "Giggling"]);
        s.ctl.ready();
        verify(!s.speech.typing);
    }

    function test_narration() {
        const s = make({
            controller: {
                playbackReady: true,
                currentStep: 0
            }
        });
        s.ctl.ready();
        tryCompare(s.ctl, "busy", false, 5000);
        s.ctl.currentStep = 1;
        compare(s.ctl.currentLine, -1);
        verify(!s.ctl.onLastLine);
        compare(s.ctl.lineCount, 3);
        // Continue before the narration's beat opens it at once.
        s.ctl.advance();
        compare(s.ctl.currentLine, 0);
        compare(s.face.expression, "happy");
        compare(s.face.lookX, 30);
        compare(s.face.lookY, 0);
        verify(s.speech.typing);
        s.ctl.advance();
        verify(!s.speech.typing);
        compare(s.ctl.currentLine, 0);
        tryVerify(() => Math.abs(s.robot.headTurn.eulerRotation.y - 10) < 0.01, 3000);
        s.ctl.advance();
        compare(s.ctl.currentLine, 1);
        compare(s.face.lookX, 0);
        tryVerify(() => Math.abs(s.robot.headTurn.eulerRotation.y) < 0.01, 3000);
        s.speech.skip();
        s.ctl.advance();
        verify(s.ctl.onLastLine);
        s.speech.skip();
        s.ctl.advance();
        compare(s.ctl.nextRequests, 1);

        // Back from the first line asks for the previous step, which opens at its last line.
        s.ctl.currentStep = 2;
        s.ctl.advance();
        compare(s.ctl.currentLine, 0);
        s.ctl.retreat();
        compare(s.ctl.prevRequests, 1);
        s.ctl.currentStep = 1;
        compare(s.ctl.currentLine, -1);
        tryCompare(s.ctl, "currentLine", 2, 3000);
    }

    function test_withoutPlaybackOnlyStepRequests() {
        const s = make();
        s.ctl.ready();
        s.ctl.currentStep = 1;
        s.ctl.advance();
        s.ctl.retreat();
        compare(s.ctl.nextRequests, 1);
        compare(s.ctl.prevRequests, 1);
        compare(s.ctl.currentLine, -1);
        verify(!s.speech.typing);
        s.ctl.playbackReady = true;
        s.ctl.beginPlayback();
        compare(s.ctl.currentLine, 0);
    }

    // A hidden scene holds the clips and the narration's beat where they stand.
    function test_hiddenSceneHoldsEverything() {
        const s = make({
            controller: {
                playbackReady: true
            }
        });
        s.ctl.ready();
        s.ctl.setActiveClip("Wave", true);
        s.ctl.sceneActive = false;
        const anim = clipNamed(s.robot, "Wave").animations[0];
        verify(anim.paused);
        const frame = clipNamed(s.robot, "Wave").currentFrame;
        wait(200);
        compare(clipNamed(s.robot, "Wave").currentFrame, frame);
        s.ctl.sceneActive = true;
        tryCompare(s.ctl, "_blendTarget", "Idle", 3000);
    }
}
