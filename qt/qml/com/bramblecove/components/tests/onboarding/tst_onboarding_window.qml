import QtQuick
import QtQuick3D
import QtTest
import com.bramblecove.components

TestCase {
    id: testCase
    name: "OnboardingWindow"
    width: 400
    height: 300
    visible: true
    when: windowShown

    readonly property string windowUrl: "qrc:/qt/qml/com/bramblecove/components/ui/Onboarding.qml"

    function freshSettings() {
        SettingsManager.legalAccepted = false;
        SettingsManager.onboardingDontShowAgain = false;
        SettingsManager.onboardingReferralSource = "";
        SettingsManager.analyticsEnabled = true;
        AnalyticsService.clear();
    }

    function init() {
        freshSettings();
        loopbackWeb.reset();
    }

    function openWindow() {
        const component = Qt.createComponent(windowUrl);
        verify(component.status === Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase);
        verify(window);
        window.show();
        tryVerify(() => window.visible);
        // Everything that plays waits for the staged scene to be revealed.
        tryVerify(() => findChild(window, "onboardingStartup").ready, 120000);
        return window;
    }

    function find(window, name) {
        return findChild(window.contentItem, name);
    }

    function surveyEvents() {
        return AnalyticsService.events.filter(e => e.name === AnalyticsEvents.onboardingSurvey);
    }

    function chip(window, label) {
        const chips = [];
        const walk = item => {
            for (const child of item.children) {
                if (child.objectName === "referralChip")
                    chips.push(child);
                walk(child);
            }
        };
        walk(window.contentItem);
        return chips.find(c => c.modelData === label);
    }

    function saveShot(window, name) {
        waitForRendering(window.contentItem);
        let saved = false;
        findChild(window.contentItem, "onboardingContent").grabToImage(result => saved = result.saveToFile(screenshotDir + "/" + name));
        tryVerify(() => saved);
    }

    function findNamed(node, name) {
        if (!node)
            return null;
        if (node.objectName === name)
            return node;
        const children = node.children;
        for (let i = 0; children && i < children.length; ++i) {
            const found = findNamed(children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    function materialNamed(node, name) {
        if (!node)
            return null;
        const materials = node.materials;
        for (let i = 0; materials && i < materials.length; ++i) {
            if (materials[i] && materials[i].objectName === name)
                return materials[i];
        }
        const children = node.children;
        for (let i = 0; children && i < children.length; ++i) {
            const found = materialNamed(children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    // Every node, clip and material the controller and the window reach by name is in the
    // scene as it loads; the live materials have taken the face and the monitor's screen.
    function test_loadedSceneHasEveryNamedPart() {
        const window = openWindow();
        const stage = findChild(window, "robotStage");
        const robot = findChild(window, "robotLoader").item;
        const desk = findChild(window, "deskLoader").item;
        verify(robot && desk);
        for (const name of ["HeadTurn", "Head", "BubbleAnchor", "EarAnchor.L", "EarAnchor.R", "Face"])
            verify(findNamed(robot, name), "robot node " + name);
        const clips = [];
        for (let i = 0; i < robot.data.length; ++i) {
            if (robot.data[i].startFrame !== undefined)
                clips.push(robot.data[i].objectName);
        }
        for (const clip of ["Idle", "Wave", "WalkStart", "WalkCycle", "WalkEnd", "Giggling", "Dancing", "ThumbsUp", "Explaining", "Pointing", "Tummy Idle"])
            verify(clips.indexOf(clip) >= 0, "clip " + clip);
        // Every clip a narrated line names is one of them.
        for (const section of window.stepScript) {
            for (const line of section.lines) {
                if (line.clip)
                    verify(clips.indexOf(line.clip) >= 0, "script clip " + line.clip);
            }
        }
        compare(findNamed(robot, "Face").materials[0], findChild(window, "liveFaceMaterial"));
        verify(materialNamed(robot, "Black Carbon"), "visor material");
        const screen = window._screenModel;
        verify(screen, "monitor screen model");
        compare(screen.materials[0], findChild(window, "liveScreenMaterial"));
        compare(window._bakedScreenMaterial.objectName, "screen");
        verify(findNamed(desk, "Step2"), "the desk's own camera");
        compare(stage.camera, findChild(window, "stageCam"));
        const speech = find(window, "speech");
        compare(speech._head.objectName, "BubbleAnchor");
        compare(speech._earR.objectName, "EarAnchor.R");
    }

    // The reduced level, pinned: the stage's one extended environment without glow,
    // antialiasing, ambient occlusion or specular antialiasing, the small soft shadow map, and
    // no fill light.
    function test_stageRendersTheReducedLevel() {
        const window = openWindow();
        const stage = findChild(window, "robotStage");
        verify(window.reducedQuality3D);
        const environment = stage.environment;
        compare(environment.objectName, "stageEnvironment");
        verify(!environment.glowEnabled);
        verify(!environment.fxaaEnabled);
        compare(environment.antialiasingMode, SceneEnvironment.NoAA);
        verify(!environment.aoEnabled);
        verify(!environment.specularAAEnabled);
        compare(String(environment.lightProbe.source), "qrc:/ibl/studio_kontrast_04_1k.ktx");
        const key = findChild(window, "keyLight");
        verify(key.castsShadow);
        compare(key.shadowMapQuality, Light.ShadowMapQualityMedium);
        compare(key.softShadowQuality, Light.PCF4);
        verify(!findChild(window, "fillLight").visible);
    }

    // The stage renders at the display's density from its first preparing frame on: the frames
    // behind the cover draw into the target the revealed scene keeps, no smaller one.
    function test_stageRendersAtTheDisplayDensityThroughout() {
        const component = Qt.createComponent(windowUrl);
        verify(component.status === Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase);
        const startup = findChild(window, "onboardingStartup");
        const stage = findChild(window, "robotStage");
        const expected = () => Qt.size(Math.max(1, Math.round(stage.width * stage.renderPixelRatio)), Math.max(1, Math.round(stage.height * stage.renderPixelRatio)));
        const targets = {};
        startup.phaseChanged.connect(() => targets[startup.phase] = Qt.size(stage.explicitTextureWidth, stage.explicitTextureHeight));
        window.show();
        tryVerify(() => startup.ready, 120000);
        compare(stage.renderPixelRatio, window.screen.devicePixelRatio);
        const frame = findChild(window, "onboardingContent");
        verify(stage.width > 0 && stage.height > 0);
        compare(stage.width, frame.width);
        for (const phase of ["preparing", "complete", "revealing", "ready"])
            compare(targets[phase], expected(), phase);
    }

    // The same lights reach the shaders in every framing: a light at zero brightness drops out
    // of them, and its return would build every material's shader again in one frame, after
    // the cover is gone.
    function test_lightsStayInTheShadersInEveryFraming() {
        const window = openWindow();
        const lights = ["keyLight", "rimLight", "fillLight"].map(name => findChild(window, name));
        const shading = () => lights.filter(l => l.visible && l.brightness > 0).map(l => l.objectName);
        compare(shading(), ["keyLight", "rimLight"], "legal step");
        window.advance();
        tryVerify(() => !window.framingTransition);
        compare(shading(), ["keyLight", "rimLight"], "monitor framing");
        window.goToStep(window.onboardingStepCount);
        tryVerify(() => !window.framingTransition);
        compare(shading(), ["keyLight", "rimLight"], "closeup");
    }

    // The desk monitor wears the live screen outside the closeup and the desk's baked
    // wallpaper in it, and back again on leaving it; the baked set dims with the closeup alone.
    function test_theScreenWearsTheWallpaperOnlyInTheCloseup() {
        const component = Qt.createComponent(windowUrl);
        verify(component.status === Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase);
        const startup = findChild(window, "onboardingStartup");
        window.show();
        tryVerify(() => startup.ready, 120000);
        const desk = findChild(window, "deskLoader").item;
        compare(window._bakedScreenMaterial.objectName, "screen");
        compare(window._screenModel.materials[0], findChild(window, "liveScreenMaterial"));
        compare(desk.bakedExposure, 1);
        window.advance();
        tryVerify(() => !window.framingTransition);
        compare(desk.bakedExposure, 1);
        window.goToStep(window.onboardingStepCount);
        tryVerify(() => window.closeup && !window.framingTransition);
        compare(window._screenModel.materials[0], window._bakedScreenMaterial);
        fuzzyCompare(desk.bakedExposure, 0.9, 1e-6);
        window.goToStep(window.lastMonitorStep);
        tryVerify(() => !window.closeup && !window.framingTransition);
        compare(window._screenModel.materials[0], findChild(window, "liveScreenMaterial"));
        compare(desk.bakedExposure, 1);
    }

    // A window that is never shown: its stage follows the drivers with nothing loaded.
    function unshownWindow() {
        const component = Qt.createComponent(windowUrl);
        verify(component.status === Component.Ready, component.errorString());
        return createTemporaryObject(component, testCase);
    }

    function near3(actual, expected, tolerance, what) {
        verify(Math.abs(actual.x - expected[0]) < tolerance && Math.abs(actual.y - expected[1]) < tolerance && Math.abs(actual.z - expected[2]) < tolerance, what + ": " + actual + " is not " + expected);
    }

    function nearQ(actual, expected, what) {
        verify(Math.abs(actual.scalar - expected[0]) < 1e-4 && Math.abs(actual.x - expected[1]) < 1e-4 && Math.abs(actual.y - expected[2]) < 1e-4 && Math.abs(actual.z - expected[3]) < 1e-4, what + ": " + actual + " is not " + expected);
    }

    // The stage's three framings at rest.
    function test_framingsAtRest_data() {
        return [
            {
                tag: "desk",
                s: 0,
                c: 0,
                cam: [-17.57, 33.0, 1389.5],
                quat: [0.875441, -0.043328, 0.480791, 0.023796],
                probe: 0.24,
                key: [-36, -8, 0],
                keyBrightness: 1.5,
                rim: 0,
                fill: 0,
                robot: [-844.032, -212, 595.68],
                yaw: 0
            },
            {
                tag: "monitor",
                s: 1,
                c: 0,
                cam: [350.111, 73.561, 791.014],
                quat: [0.706262, -0.008738, 0.707843, 0.008757],
                probe: 0.20,
                key: [-36, -8, 0],
                keyBrightness: 1.25,
                rim: 0.4,
                fill: 0,
                robot: [-907.032, -212, 445.68],
                yaw: 30
            },
            {
                tag: "closeup",
                s: 1,
                c: 1,
                cam: [-124.078, -97, 192.726],
                quat: [0.317207, -0.007890, 0.948030, 0.023582],
                probe: 0.15,
                key: [-48, 70, 0],
                keyBrightness: 1.5,
                rim: 0.4,
                fill: 0.4,
                robot: [-626.199, -212, 661.236],
                yaw: 84.737
            }
        ];
    }
    function test_framingsAtRest(data) {
        const window = unshownWindow();
        window.stepProgress = data.s;
        window.closeupProgress = data.c;
        const camera = findChild(window, "stageCam");
        near3(camera.position, data.cam, 0.002, "camera");
        nearQ(camera.rotation, data.quat, "orientation");
        fuzzyCompare(camera.fieldOfView, 39.6, 1e-5);
        compare(camera.fieldOfViewOrientation, PerspectiveCamera.Horizontal);
        fuzzyCompare(findChild(window, "stageEnvironment").probeExposure, data.probe, 1e-6);
        const key = findChild(window, "keyLight");
        near3(key.eulerRotation, data.key, 1e-3, "key light");
        fuzzyCompare(key.brightness, data.keyBrightness, 1e-6);
        // (a light is never quite out: it would leave the shaders)
        fuzzyCompare(findChild(window, "rimLight").brightness, Math.max(data.rim, 0.001), 1e-6);
        fuzzyCompare(findChild(window, "fillLight").brightness, Math.max(data.fill, 0.001), 1e-6);
        const wrapper = findChild(window, "robotLoader");
        near3(wrapper.position, data.robot, 0.002, "robot wrapper");
        fuzzyCompare(wrapper.eulerRotation.y, data.yaw, 0.001);
    }

    function test_derivedPlacements() {
        const window = unshownWindow();
        near3(window.robotSpinCenter, [-844.032, -212, 595.68], 1e-3, "spin centre");
        near3(window.robotChildOffset, [844.032, 0, -595.68], 1e-3, "child offset");
        near3(window.robotCloseupShift, [-19.167, 0, -14.444], 0.001, "closeup slide");
        near3(findChild(window, "fillLight").position, [-293.112, -57.25, 361.760], 0.002, "fill light");
        fuzzyCompare(window.keyYaw3, 70, 1e-9);
    }

    // The blend takes the shorter arc: a quaternion and its negation are one rotation, and
    // blending towards the negated one turns the short way.
    function test_quaternionBlendTakesTheShorterArc() {
        const window = unshownWindow();
        const q = window.camQuat2;
        const negated = Qt.quaternion(-q.scalar, -q.x, -q.y, -q.z);
        const half = window._nlerpQ(window.camQuat1, negated, 0.5);
        const straight = window._nlerpQ(window.camQuat1, q, 0.5);
        nearQ(half, [straight.scalar, straight.x, straight.y, straight.z], "negated");
        const zero = window._nlerpQ(Qt.quaternion(0, 0, 0, 0), Qt.quaternion(0, 0, 0, 0), 0.5);
        compare(zero.scalar, 0);
    }

    // A jump from the closing section to the legal step runs both drivers at once: every
    // intermediate camera pose stays a unit rotation and moves without a leap.
    function test_bothDriversTogetherStayContinuous() {
        const window = unshownWindow();
        const camera = findChild(window, "stageCam");
        window.stepProgress = 1;
        window.closeupProgress = 1;
        let previous = camera.position;
        for (let i = 1; i <= 20; ++i) {
            const t = 1 - i / 20;
            window.stepProgress = t;
            window.closeupProgress = t;
            const r = camera.rotation;
            fuzzyCompare(r.scalar * r.scalar + r.x * r.x + r.y * r.y + r.z * r.z, 1, 1e-5);
            verify(camera.position.minus(previous).length() < 120);
            previous = camera.position;
        }
        near3(camera.position, [-17.57, 33.0, 1389.5], 1e-3, "back at the desk");
    }

    // The render statistics exist only on request (QUILLORA_3D_DEBUG, absent here): no debug
    // view is held; the one the request makes reports on the stage with its resource details.
    function test_renderStatisticsOnlyOnRequest() {
        const window = openWindow();
        const stage = findChild(window, "robotStage");
        const overlay = findChild(window, "renderStatsOverlay");
        verify(!DebugOptions.debug3DOverlay);
        verify(!overlay.active);
        compare(overlay.item, null);
        verify(!stage.renderStats.extendedDataCollectionEnabled);
        overlay.active = true;
        tryVerify(() => overlay.item !== null);
        compare(overlay.item.source, stage);
        verify(overlay.item.resourceDetailsVisible);
        verify(stage.renderStats.extendedDataCollectionEnabled);
        overlay.active = false;
        compare(overlay.item, null);
    }

    // The stage is prepared in the window's own view behind the cover while the loading window
    // shows the progress, as a bar and as "Preparing scene · N%", which never goes back; the
    // cover and the loading window go together once the last batch has been drawn.
    function test_loadingWindowShowsThePreparationUntilTheReveal() {
        const component = Qt.createComponent(windowUrl);
        verify(component.status === Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase);
        const startup = findChild(window, "onboardingStartup");
        const stage = findChild(window, "robotStage");
        const cover = findChild(window, "stageCover");
        const indicator = findChild(window, "onboardingLoadingIndicator");
        const label = findChild(indicator.contentItem, "loadingLabel");
        const fill = findChild(indicator.contentItem, "loadingFill");
        const track = findChild(indicator.contentItem, "loadingTrack");
        const samples = [];
        const sample = () => samples.push({
                phase: startup.phase,
                progress: startup.progress,
                indicator: indicator.visible,
                cover: cover.visible,
                stage: stage.visible,
                label: label.text,
                fill: fill.width / track.width
            });
        startup.phaseChanged.connect(sample);
        startup.progressChanged.connect(sample);
        window.show();
        // No compositing manager runs on this display, where a transparent window shows black:
        // the loading window has the colour of the cover it stands on.
        verify(!PlatformDesktop.compositingManagerRunning());
        verify(Qt.colorEqual(indicator.color, cover.color), String(indicator.color));
        tryVerify(() => startup.ready, 120000);
        verify(samples.some(s => s.phase === "preparing" && s.progress > 0 && s.progress < 1), "progress shown while preparing");
        let last = 0;
        for (const s of samples) {
            const what = JSON.stringify(s);
            verify(s.progress >= last, what);
            last = s.progress;
            const covered = s.phase === "loading" || s.phase === "preparing" || s.phase === "complete";
            compare(s.indicator, covered, what);
            compare(s.cover, covered, what);
            compare(s.stage, s.phase !== "loading", what);
            compare(s.label, "Preparing scene \u00b7 " + Math.floor(s.progress * 100) + "%", what);
            fuzzyCompare(s.fill, s.progress, 0.01, what);
        }
        compare(startup.progress, 1);
    }

    // Closing the window while its stage is being prepared hides the loading window, unloads
    // both scene files and leaves no frame asked for.
    function test_closingWhilePreparingDropsTheStage() {
        const component = Qt.createComponent(windowUrl);
        verify(component.status === Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase);
        const startup = findChild(window, "onboardingStartup");
        const indicator = findChild(window, "onboardingLoadingIndicator");
        window.show();
        tryVerify(() => startup.phase === "preparing", 120000);
        verify(indicator.visible);
        window.close();
        compare(startup.phase, "cancelled");
        verify(!indicator.visible);
        verify(!startup._started);
        compare(startup._waiting, 0);
        tryCompare(findChild(window, "robotLoader"), "item", null);
        tryCompare(findChild(window, "deskLoader"), "item", null);
    }

    // With nothing asked of it, the robot on the legal step stays alive: once the greeting's
    // queue has drained the first flourish is due 7 s later, then every 5 to 10 s, a wave and
    // a giggle in turn, each played once and handed back to "Idle"; the heart and the gears run
    // throughout, and the face blinks and darts its eyes.
    function test_robotLivesOnTheLegalStepWithoutInput() {
        const component = Qt.createComponent(windowUrl);
        verify(component.status === Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase);
        const ctl = findChild(window, "onboardingRobotController");
        const timer = findChild(ctl, "idleWaveTimer");
        const face = findChild(window, "faceRig");
        verify(ctl && timer && face);
        const tummy = () => ctl._clips().find(clip => clip.objectName === "Tummy Idle").animations[0];
        const tummyRuns = () => tummy().running && !tummy().paused;
        const bodyClip = () => {
            if (ctl._blendTarget !== "")
                return ctl._blendTarget;
            const on = ctl._bodyClips().find(clip => clip.enabled);
            return on ? on.objectName : "";
        };
        let drained = null;
        const flourishes = [];
        let blinks = 0, darts = 0;
        ctl.busyChanged.connect(() => {
            if (!ctl.busy && ctl.greeted && drained === null)
                drained = {
                    running: timer.running,
                    interval: timer.interval
                };
        });
        timer.triggered.connect(() => flourishes.push({
                clip: bodyClip(),
                next: timer.interval,
                tummy: tummyRuns()
            }));
        face._blinkChanged.connect(() => {
            if (drained !== null && face._blink < 0.5)
                ++blinks;
        });
        face._gazeXChanged.connect(() => {
            if (drained !== null)
                ++darts;
        });
        window.show();
        tryVerify(() => drained !== null, 120000);
        compare(window.currentStep, 0);
        verify(drained.running, "the flourishes' timer runs from the greeting's end");
        compare(drained.interval, 7000);
        tryVerify(() => flourishes.length >= 2, 60000);
        compare(flourishes.map(f => f.clip), ["Wave", "Giggling"]);
        for (const f of flourishes) {
            verify(f.tummy, "Tummy Idle runs at every flourish");
            verify(f.next >= 5000 && f.next < 10000, "next flourish in " + f.next + " ms");
        }
        // The giggle hands back to "Idle" on its own end.
        tryVerify(() => bodyClip() === "Idle" && ctl._onceAnim === null && ctl._blendTarget === "", 10000);
        verify(tummyRuns());
        tryVerify(() => blinks > 0 && darts > 0, 20000);
        verify(timer.running && !timer.paused);
    }

    // The legal step and a narrated section, saved for a look by eye.
    function test_screenshots() {
        const window = openWindow();
        saveShot(window, "onboarding_legal_step.png");
        window.advance();
        tryVerify(() => !window.framingTransition);
        window.advance();
        tryCompare(window, "monitorMachine", "shortcuts");
        // Let the monitor play a while, so the picture shows its section.
        wait(1500);
        saveShot(window, "onboarding_section.png");
        window.goToStep(window.onboardingStepCount);
        tryVerify(() => !window.framingTransition);
        tryVerify(() => findChild(window, "onboardingRobotController").currentLine >= 0);
        wait(500);
        saveShot(window, "onboarding_closeup.png");
    }

    // Drawn where the monitor's animation draws: red over its top half, green at the bottom
    // left, blue at the bottom right.
    Component {
        id: monitorMarks
        Item {
            anchors.fill: parent
            z: 100
            Rectangle {
                width: parent.width
                height: parent.height / 2
                color: "#ff0000"
            }
            Rectangle {
                y: parent.height / 2
                width: parent.width / 2
                height: parent.height / 2
                color: "#00ff00"
            }
            Rectangle {
                x: parent.width / 2
                y: parent.height / 2
                width: parent.width / 2
                height: parent.height / 2
                color: "#0000ff"
            }
        }
    }

    // The desk monitor shows its picture the right way up and the right way round: what the
    // animation draws at its top left is found at the top left of the rendered screen.
    function test_monitorPictureReadsUpright() {
        const window = openWindow();
        window.advance();
        tryVerify(() => !window.framingTransition);
        const stage = findChild(window, "robotStage");
        const monitor = findChild(window, "monitorScreen");
        const marks = createTemporaryObject(monitorMarks, findChild(monitor, "monitorRive"));
        verify(marks);
        monitor.forceRefresh = true;
        const screen = window._screenModel;
        verify(screen);
        compare(screen.materials[0], findChild(window, "liveScreenMaterial"));
        // The screen's outline on the window: the bounds of its corners' projections.
        const lo = screen.bounds.minimum, hi = screen.bounds.maximum;
        let left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity;
        for (const x of [lo.x, hi.x]) {
            for (const y of [lo.y, hi.y]) {
                for (const z of [lo.z, hi.z]) {
                    const v = stage.mapFrom3DScene(screen.mapPositionToScene(Qt.vector3d(x, y, z)));
                    const p = stage.mapToItem(window.contentItem, v.x, v.y);
                    left = Math.min(left, p.x);
                    right = Math.max(right, p.x);
                    top = Math.min(top, p.y);
                    bottom = Math.max(bottom, p.y);
                }
            }
        }
        verify(right - left > 100 && bottom - top > 60, "the screen is in the picture");
        const at = (fx, fy) => ({
                    x: Math.round(left + (right - left) * fx),
                    y: Math.round(top + (bottom - top) * fy)
                });
        const probes = [
            {
                where: "top",
                point: at(0.5, 0.3),
                channel: "red"
            },
            {
                where: "bottom left",
                point: at(0.3, 0.7),
                channel: "green"
            },
            {
                where: "bottom right",
                point: at(0.7, 0.7),
                channel: "blue"
            }
        ];
        const dominant = (image, point) => {
            const c = {
                red: image.red(point.x, point.y),
                green: image.green(point.x, point.y),
                blue: image.blue(point.x, point.y)
            };
            return Object.keys(c).reduce((a, b) => c[a] >= c[b] ? a : b);
        };
        // The screen's texture is grabbed from the monitor's layer a frame or two later.
        let image = null;
        for (let attempt = 0; attempt < 50; ++attempt) {
            wait(100);
            image = grabImage(window.contentItem);
            if (probes.every(probe => dominant(image, probe.point) === probe.channel))
                break;
        }
        for (const probe of probes)
            compare(dominant(image, probe.point), probe.channel, probe.where + " of the screen");
    }

    Component {
        id: filmstrip
        Item {
            id: strip
            property int current: 0
            readonly property var panels: [one, two, three, four]
            width: 300
            height: 200
            StepPanel {
                id: one
                step: 1
                current: strip.current
            }
            StepPanel {
                id: two
                step: 2
                current: strip.current
            }
            StepPanel {
                id: three
                step: 3
                current: strip.current
            }
            StepPanel {
                id: four
                step: 4
                current: strip.current
            }
        }
    }

    // Settings panels slide as a filmstrip: only the current one shows and takes input, and the
    // legal step stands as if it were the first section.
    function test_stepPanelsFilmstrip_data() {
        return [
            {
                tag: "legal step",
                current: 0,
                xs: [0, 1, 2, 3],
                shown: -1
            },
            {
                tag: "third section",
                current: 3,
                xs: [-2, -1, 0, 1],
                shown: 2
            }
        ];
    }
    function test_stepPanelsFilmstrip(data) {
        const strip = createTemporaryObject(filmstrip, testCase, {
            current: data.current
        });
        for (let i = 0; i < 4; ++i) {
            const panel = strip.panels[i];
            tryCompare(panel, "x", data.xs[i] * Theme.s(60));
            tryCompare(panel, "visible", i === data.shown);
            compare(panel.enabled, i === data.shown);
            compare(panel.width, 300);
        }
    }

    // The monitor's refresh switches follow the bench's map in the root context; without one,
    // or with an empty one, as in normal runs, the component's own defaults hold.
    function test_monitorRefreshFollowsTheBenchMap_data() {
        return [
            {
                tag: "no map",
                options: undefined,
                refreshEnabled: true,
                forceRefresh: false
            },
            {
                tag: "an empty map",
                options: {},
                refreshEnabled: true,
                forceRefresh: false
            },
            {
                tag: "refresh off",
                options: {
                    "monitor-refresh-off": true
                },
                refreshEnabled: false,
                forceRefresh: false
            },
            {
                tag: "the old refresh",
                options: {
                    "legacy-refresh": true
                },
                refreshEnabled: true,
                forceRefresh: true
            },
            {
                tag: "a key it does not know",
                options: {
                    "something-else": true
                },
                refreshEnabled: true,
                forceRefresh: false
            }
        ];
    }
    function test_monitorRefreshFollowsTheBenchMap(data) {
        surroundings.setBenchmarkOptions(data.options);
        const component = Qt.createComponent(windowUrl);
        verify(component.status === Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase);
        const monitor = findChild(window, "monitorScreen");
        compare(monitor.refreshEnabled, data.refreshEnabled);
        compare(monitor.forceRefresh, data.forceRefresh);
        surroundings.setBenchmarkOptions(undefined);
    }

    Component {
        id: glassComponent
        OnboardingButtonMaterial {
            width: 200
            height: 40
            ready: true
        }
    }
    Component {
        id: drawerComponent
        OnboardingConfigPanel {
            x: 40
            width: 200
            height: 100
        }
    }

    // The button's running light and the settings drawer's slide follow the desktop's motion
    // preference while they live: with reduced motion the light is an even glow that does not
    // move and the drawer fades in place.
    function test_motionFollowsTheDesktop() {
        surroundings.setGtkAnimations("");
        tryVerify(() => !PlatformDesktop.reducedMotion);
        const glass = createTemporaryObject(glassComponent, testCase);
        const drawer = createTemporaryObject(drawerComponent, testCase);
        verify(!glass.reducedMotion && !drawer.reducedMotion);
        tryVerify(() => glass._phase > 0, 5000, "the light runs round the rim");
        drawer.expanded = true;
        tryVerify(() => drawer.reveal > 0 && drawer.reveal < 1);
        verify(drawer.transform[0].x < 0, "the drawer slides in");
        tryCompare(drawer, "reveal", 1);

        surroundings.setGtkAnimations("false");
        tryVerify(() => PlatformDesktop.reducedMotion);
        verify(glass.reducedMotion && drawer.reducedMotion);
        tryCompare(glass, "_phase", 0);
        const shader = glass.children[0];
        compare(shader.moving, 0);
        fuzzyCompare(shader.strength, 0.24, 0.001);
        compare(glass._sweepOpacity, 0, "no moving light is left");
        drawer.expanded = false;
        tryVerify(() => drawer.reveal > 0 && drawer.reveal < 1);
        compare(drawer.transform[0].x, 0, "the drawer fades in place");
        tryCompare(drawer, "reveal", 0);

        surroundings.setGtkAnimations("true");
        tryVerify(() => !PlatformDesktop.reducedMotion);
        verify(!glass.reducedMotion);
        tryVerify(() => glass._phase > 0);
        surroundings.setGtkAnimations("");
    }

    Component {
        id: bandComponent
        SectionBand {}
    }
    Component {
        id: bulbComponent
        OnboardingLightbulb {}
    }

    function test_sectionBandAndLightbulb() {
        const plain = createTemporaryObject(bandComponent, testCase, {
            text: "Review"
        });
        verify(!plain.twoLinks);
        verify(plain.implicitWidth > 0);
        const half = createTemporaryObject(bandComponent, testCase, {
            text: "FAQ",
            url: "https://example.org/faq",
            text2: "Docs"
        });
        verify(!half.twoLinks, "a second label without its link is no second link");
        const both = createTemporaryObject(bandComponent, testCase, {
            text: "FAQ",
            url: "https://example.org/faq",
            text2: "Docs",
            url2: "https://example.org/docs"
        });
        verify(both.twoLinks);
        verify(both.implicitWidth > half.implicitWidth);
        const bulb = createTemporaryObject(bulbComponent, testCase, {
            px: 26
        });
        compare(bulb.implicitHeight, 26);
        fuzzyCompare(bulb.implicitWidth, 26 * 2.36 / 2.64, 0.01);
    }

    // Completes the line being typed, then presses Continue once: the next line or step.
    function nextLine(window) {
        const speech = find(window, "speech");
        if (speech.typing)
            speech.skip();
        window.advance();
    }

    // Presses Continue until section `step` stands on its last line, fully typed.
    function narrateToLastLine(window, step) {
        const controller = findChild(window, "onboardingRobotController");
        for (let press = 0; press < 20 && !(window.currentStep === step && controller.onLastLine); ++press) {
            window.advance();
            wait(50);
        }
        verify(controller.onLastLine);
        const speech = find(window, "speech");
        if (speech.typing)
            speech.skip();
        return controller;
    }

    function openOnSection(step) {
        const window = openWindow();
        window.advance();
        tryVerify(() => !window.framingTransition);
        if (step > 1)
            window.goToStep(step);
        tryVerify(() => !window.framingTransition);
        return window;
    }

    // The section's settings come with its last line, can be put away for the step and
    // brought back with the tab, and leave with the step before the next section's come.
    function test_settingsDrawerFollowsTheNarration() {
        const window = openOnSection(1);
        const panel = find(window, "configPanel");
        compare(panel.reveal, 0);
        verify(!panel.due);
        narrateToLastLine(window, 1);
        verify(panel.due);
        tryCompare(panel, "reveal", 1);
        compare(panel.displayedStep, 1);
        // The section's panel is made when the drawer first shows it.
        tryVerify(() => {
            const shown = find(window, "onboardingHotkey_" + HotkeyIds.regionCapture);
            return shown && shown.visible;
        });
        const field = find(window, "onboardingHotkey_" + HotkeyIds.regionCapture);
        compare(field.currentHotkey, SettingsManager.hotkeys[HotkeyIds.regionCapture]);

        mouseClick(find(window, "panelClose"));
        tryCompare(panel, "reveal", 0);
        const tab = find(window, "settingsTab");
        tryCompare(tab, "opacity", 1);
        mouseClick(tab);
        tryCompare(panel, "reveal", 1);
        verify(!tab.shown);

        // Next section: the drawer leaves still showing the shortcuts, then takes the next. (A
        // press while a line still types only finishes it.)
        for (let press = 0; press < 5 && window.currentStep !== 2; ++press) {
            window.advance();
            wait(50);
        }
        compare(window.currentStep, 2);
        tryCompare(panel, "reveal", 0);
        // The drawer takes the step once it is out of view, which on a slow machine can be the
        // event-loop turn after its slide ends.
        tryCompare(panel, "displayedStep", 2);
        narrateToLastLine(window, 2);
        tryCompare(panel, "reveal", 1);
        compare(find(window, "onboardingSaveDirectory").text, SettingsManager.saveDirectory);
        saveShot(window, "onboarding_settings_drawer.png");
    }

    // Each panel's control writes its setting straight through.
    function test_panelControlsWriteSettings_data() {
        return [
            {
                tag: "capture window to its end",
                step: 3,
                control: "onboardingCaptureWindow",
                at: 1.0,
                setting: "rollingWindowDuration",
                value: 5,
                readout: "onboardingCaptureWindowReadout",
                text: "5s"
            },
            {
                tag: "capture window off",
                step: 3,
                control: "onboardingCaptureWindow",
                at: 0.0,
                setting: "rollingWindowDuration",
                value: 0,
                readout: "onboardingCaptureWindowReadout",
                text: "Off"
            },
            {
                tag: "dark theme",
                step: 4,
                control: "onboardingThemeMode",
                at: 5 / 6,
                setting: "themeMode",
                value: "dark"
            }
        ];
    }
    function test_panelControlsWriteSettings(data) {
        SettingsManager.rollingWindowDuration = 1;
        SettingsManager.themeMode = "auto";
        const window = openOnSection(data.step);
        narrateToLastLine(window, data.step);
        tryCompare(find(window, "configPanel"), "reveal", 1);
        const control = find(window, data.control);
        verify(control && control.visible, data.control);
        mouseClick(control, Math.max(1, Math.min(control.width - 1, control.width * data.at)), control.height / 2);
        tryCompare(SettingsManager, data.setting, data.value);
        if (data.readout)
            compare(find(window, data.readout).text, data.text);
        SettingsManager.themeMode = "auto";
        SettingsManager.rollingWindowDuration = 1;
    }

    // The closing step is the panel's own content: wide, without backing or close button,
    // with the sign-up form that sends nothing for an address that is not one.
    function test_closingStepPanel() {
        const window = openOnSection(5);
        const panel = find(window, "configPanel");
        verify(panel.due);
        tryCompare(panel, "reveal", 1);
        tryCompare(panel, "width", Theme.s(560));
        verify(!find(window, "panelClose").visible);
        const closing = find(window, "closingPanel");
        verify(closing && closing.visible);
        const subscribe = find(window, "newsletterSubscribe");
        verify(!subscribe.enabled);
        const email = find(window, "newsletterEmail");
        email.text = "someone@example.org";
        verify(subscribe.enabled);
        email.text = "someone@example";
        verify(!subscribe.enabled);
        closing.submit();
        compare(closing.signupState, "idle");
        saveShot(window, "onboarding_closing_step.png");
    }

    function test_emailCheck_data() {
        return [
            {
                tag: "shortest",
                text: "a@b.c",
                ok: true
            },
            {
                tag: "several stops",
                text: "first.last@mail.example.co.uk",
                ok: true
            },
            {
                tag: "spaces around",
                text: "  someone@example.org ",
                ok: true
            },
            {
                tag: "no at sign",
                text: "someone.example.org",
                ok: false
            },
            {
                tag: "two at signs",
                text: "some@one@example.org",
                ok: false
            },
            {
                tag: "space inside",
                text: "some one@example.org",
                ok: false
            },
            {
                tag: "stop first",
                text: "someone@.org",
                ok: false
            },
            {
                tag: "stop last",
                text: "someone@org.",
                ok: false
            },
            {
                tag: "no stop",
                text: "someone@localhost",
                ok: false
            },
            {
                tag: "empty",
                text: "",
                ok: false
            }
        ];
    }
    function test_emailCheck(data) {
        const window = openOnSection(5);
        tryVerify(() => find(window, "closingPanel") !== null);
        find(window, "newsletterEmail").text = data.text;
        compare(find(window, "closingPanel").emailLooksValid, data.ok);
    }

    // Catalogue entries are kept only when they are another app's, with a name and a web
    // address; every field is rebuilt from what checks out.
    function test_catalogueEntries_data() {
        const page = "https://example.org/app";
        return [
            {
                tag: "another app",
                entry: {
                    app: "other",
                    name: "Other",
                    url: page
                },
                kept: true
            },
            {
                tag: "links only",
                entry: {
                    app: "other",
                    name: "Other",
                    links: {}
                },
                kept: true
            },
            {
                tag: "this app",
                entry: {
                    app: "quillora",
                    name: "Quillora",
                    url: page
                },
                kept: false
            },
            {
                tag: "no app",
                entry: {
                    name: "Other",
                    url: page
                },
                kept: false
            },
            {
                tag: "no name",
                entry: {
                    app: "other",
                    url: page
                },
                kept: false
            },
            {
                tag: "no address",
                entry: {
                    app: "other",
                    name: "Other"
                },
                kept: false
            },
            {
                tag: "not an object",
                entry: "other",
                kept: false
            },
            {
                tag: "script address",
                entry: {
                    app: "other",
                    name: "Other",
                    url: "javascript:alert(1)"
                },
                kept: false
            },
            {
                tag: "file address",
                entry: {
                    app: "other",
                    name: "Other",
                    url: "file:///etc/passwd"
                },
                kept: false
            }
        ];
    }
    function test_catalogueEntries(data) {
        const window = openWindow();
        const catalog = findChild(window, "storeCatalog");
        compare(catalog.productOf(data.entry) !== null, data.kept);
    }

    function test_catalogueFieldsAreChecked() {
        const window = openWindow();
        const catalog = findChild(window, "storeCatalog");
        const product = catalog.productOf({
            app: "other",
            name: "  Other  ",
            url: "https://example.org/app",
            price: 12,
            links: {
                mac: "https://example.org/mac",
                windows: "ftp://example.org/win"
            },
            banner: {
                background: "#123456",
                foreground: "red; x",
                markUrl: "data:image/svg+xml,<svg/>",
                webpUrl: "https://example.org/loop.webp"
            },
            extra: "ignored"
        });
        compare(product.name, "Other");
        compare(product.links.mac, "https://example.org/mac");
        compare(product.links.windows, undefined);
        compare(product.price, undefined);
        compare(product.banner.background, "#123456");
        compare(product.banner.foreground, undefined);
        compare(product.banner.markUrl, undefined);
        compare(product.banner.webpUrl, "https://example.org/loop.webp");
        compare(product.extra, undefined);
    }

    Component {
        id: catalogComponent
        StoreCatalog {
            url: loopbackWeb.url("/store")
            appVersion: "1.3.3"
            platform: "linux"
            source: "quillora_onboarding"
        }
    }

    function product(app, name) {
        return {
            app: app,
            name: name,
            url: "https://example.org/" + name,
            tagline: "A " + name
        };
    }

    // The catalogue from the loopback web: a good answer lists the other apps; a failed,
    // malformed, oversized or late one lists nothing and says why in the log.
    function test_catalogueAnswers_data() {
        const good = JSON.stringify({
            products: [product("quillora", "Quillora"), product("other", "Other")]
        });
        return [
            {
                tag: "other apps",
                status: 200,
                body: good,
                result: "ok",
                count: 1
            },
            {
                tag: "none of them",
                status: 200,
                body: JSON.stringify({
                    products: [product("quillora", "Q")]
                }),
                result: "ok",
                count: 0
            },
            {
                tag: "no products array",
                status: 200,
                body: "{\"products\": {}}",
                result: "ok",
                count: 0
            },
            {
                tag: "server error",
                status: 500,
                body: good,
                result: "error",
                warning: /store unavailable: HTTP 500/
            },
            {
                tag: "not json",
                status: 200,
                body: "<html>",
                result: "error",
                warning: /store unavailable: HTTP 200/
            },
            {
                tag: "json array",
                status: 200,
                body: "[1, 2]",
                result: "error",
                warning: /store unavailable: HTTP 200/
            },
            {
                tag: "too large",
                status: 200,
                body: "{\"products\": [\"" + "x".repeat(600 * 1024) + "\"]}",
                result: "error",
                warning: /store unavailable: answer larger than 524288 bytes/
            },
            {
                tag: "no answer",
                status: 200,
                body: good,
                delay: -1,
                timeout: 300,
                result: "error",
                warning: /store unavailable: no answer in 300 ms/
            }
        ];
    }
    function test_catalogueAnswers(data) {
        loopbackWeb.reset();
        loopbackWeb.answer("/store", data.status, data.body, data.delay || 0);
        if (data.warning)
            ignoreWarning(data.warning);
        const catalog = createTemporaryObject(catalogComponent, testCase, {
            timeoutMs: data.timeout || 10000
        });
        tryCompare(catalog, "status", data.result, 15000);
        compare(catalog.otherProducts.length, data.count || 0);
        // (windows of earlier cases ask too, without a version)
        const request = loopbackWeb.requests.find(r => r.path.indexOf("version=1.3.3") >= 0);
        compare(request.method, "GET");
        compare(request.path, "/store?app=quillora&version=1.3.3&platform=linux&source=quillora_onboarding");
    }

    // With other apps in the catalogue the closing step says so and lists them.
    function test_closingStepListsTheOtherApps() {
        loopbackWeb.answer("/store", 200, JSON.stringify({
            products: [product("other", "Other")]
        }));
        const window = openOnSection(4);
        const catalog = findChild(window, "storeCatalog");
        tryCompare(catalog, "status", "ok");
        compare(window.stepScript[4].lines.length, 3);
        compare(window.stepScript[4].lines[1].face, "star");
        window.goToStep(5);
        tryVerify(() => find(window, "otherProductRow") !== null);
        tryCompare(find(window, "configPanel"), "reveal", 1);
        tryVerify(() => find(window, "otherProductRow").visible);
        saveShot(window, "onboarding_closing_step_other_apps.png");
    }

    // The address is sent trimmed, once however quickly it is sent twice; an error keeps the
    // form and clears with the next edit; after a success another address can be sent.
    function test_newsletterSignup() {
        loopbackWeb.reset();
        loopbackWeb.answer("/signup", 200, "{}");
        const window = openOnSection(5);
        tryVerify(() => find(window, "closingPanel") !== null);
        const closing = find(window, "closingPanel");
        const email = find(window, "newsletterEmail");
        email.text = "  someone@example.org ";
        closing.submit();
        closing.submit();
        compare(closing.signupState, "busy");
        tryCompare(closing, "signupState", "ok");
        const posts = loopbackWeb.requests.filter(r => r.method === "POST");
        compare(posts.length, 1);
        compare(posts[0].path, "/signup");
        compare(posts[0].body, "email=someone%40example.org&source=quillora_onboarding&newsletter-confirm=");
        verify(find(window, "newsletterAnother").visible);
        mouseClick(find(window, "newsletterAnother"));
        compare(closing.signupState, "idle");
        compare(email.text, "");

        loopbackWeb.answer("/signup", 500, "{}");
        email.text = "other@example.org";
        ignoreWarning(/newsletter signup failed: HTTP 500/);
        closing.submit();
        tryCompare(closing, "signupState", "error");
        compare(email.text, "other@example.org");
        verify(find(window, "newsletterResult").visible);
        email.textEdited();
        compare(closing.signupState, "idle");
    }

    // A sign-up server that takes the connection and never answers: the form gives up on its own
    // deadline, reports the failure, keeps the address, and a later answer counts again.
    function test_newsletterSignupGivesUpOnAServerThatNeverAnswers() {
        loopbackWeb.reset();
        loopbackWeb.answer("/signup", 200, "{}", -1);
        const window = openOnSection(5);
        tryVerify(() => find(window, "closingPanel") !== null);
        const closing = find(window, "closingPanel");
        const email = find(window, "newsletterEmail");
        email.text = "someone@example.org";
        ignoreWarning(/newsletter signup failed: HTTP 0$/);
        // The give-up shortened only once the server holds the request, which a loaded machine
        // may take longer than that to send.
        closing.signupTimeoutMs = 60000;
        closing.submit();
        compare(closing.signupState, "busy");
        tryVerify(() => loopbackWeb.requests.some(r => r.method === "POST"), 60000);
        compare(closing.signupState, "busy");
        closing.signupTimeoutMs = 300;
        tryCompare(closing, "signupState", "error", 70000);
        compare(email.text, "someone@example.org");
        verify(email.enabled);
        verify(find(window, "newsletterResult").visible);

        // The answered one within the panel's own give-up, however slow the machine.
        closing.signupTimeoutMs = 10000;
        loopbackWeb.answer("/signup", 200, "{}");
        email.textEdited();
        closing.submit();
        tryCompare(closing, "signupState", "ok", 15000);
    }

    // The prompt shows the region shortcut's keys, modifiers in a fixed order.
    function test_firstCapturePromptKeys_data() {
        const mac = Qt.platform.os === "osx";
        const meta = {
            glyph: mac ? "\u2318" : "Super"
        };
        return [
            {
                tag: "default",
                hotkey: "Meta+Shift+2",
                faces: [meta,
                    {
                        glyph: "\u21E7"
                    },
                    {
                        glyph: "2"
                    }
                ]
            },
            {
                tag: "stored in another order",
                hotkey: "Shift+Meta+2",
                faces: [meta,
                    {
                        glyph: "\u21E7"
                    },
                    {
                        glyph: "2"
                    }
                ]
            },
            {
                tag: "all modifiers",
                hotkey: "Alt+Shift+Ctrl+P",
                faces: [
                    {
                        glyph: mac ? "\u2303" : "Ctrl"
                    },
                    {
                        glyph: mac ? "\u2325" : "Alt"
                    },
                    {
                        glyph: "\u21E7"
                    },
                    {
                        glyph: "P"
                    }
                ]
            },
            {
                tag: "key only",
                hotkey: "F9",
                faces: [
                    {
                        glyph: "F9"
                    }
                ]
            },
            {
                tag: "unset",
                hotkey: "",
                faces: []
            }
        ];
    }
    function test_firstCapturePromptKeys(data) {
        const stored = SettingsManager.hotkeys[HotkeyIds.regionCapture];
        SettingsManager.setHotkey(HotkeyIds.regionCapture, data.hotkey);
        const component = Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/ui/FirstCapturePrompt.qml");
        verify(component.status === Component.Ready, component.errorString());
        const prompt = createTemporaryObject(component, testCase);
        compare(JSON.stringify(prompt.captureShortcutKeys), JSON.stringify(data.faces));
        prompt.showPrompt();
        compare(prompt.visible, data.faces.length > 0);
        if (prompt.visible) {
            waitForRendering(prompt.contentItem);
            compare(prompt.width, Math.ceil(Theme.s(360)) + 2 * Theme.spacing.huge);
            let saved = false;
            findChild(prompt.contentItem, "firstCaptureCard").grabToImage(result => saved = result.saveToFile(screenshotDir + "/first_capture_prompt_" + Theme.currentTheme + ".png"));
            tryVerify(() => saved);
            prompt.close();
        }
        SettingsManager.setHotkey(HotkeyIds.regionCapture, stored);
    }

    Component {
        id: bubbleComponent
        Item {
            width: 600
            height: 400
            property alias bubble: theBubble
            SpeechBubble {
                id: theBubble
                anchorPoint: Qt.point(300, 200)
            }
        }
    }
    FontLoader {
        id: heavyFace
        source: "qrc:/qt/qml/com/bramblecove/components/assets/Archivo-Heavy.ttf"
    }
    Component {
        id: measureComponent
        Text {
            font: Theme.typography.bodyMedium
        }
    }

    // A bold span is set in the static heavy face the module ships, selected by its family name
    // alone: a face of its own, heavier and so wider than the regular text, drawn exactly as
    // that face draws the same words.
    function test_boldSpansTakeTheHeavyFace() {
        tryCompare(heavyFace, "status", FontLoader.Ready);
        compare(heavyFace.name, "Archivo Heavy");
        verify(heavyFace.name !== Theme.archivoFont.name);
        const bubble = createTemporaryObject(bubbleComponent, testCase).bubble;
        const span = bubble._boldSpan("Welcome aboard");
        compare(span, "<span style=\"font-family:'Archivo Heavy'\">Welcome aboard</span>");
        const rich = createTemporaryObject(measureComponent, testCase, {
            textFormat: Text.RichText,
            text: span
        });
        const heavy = createTemporaryObject(measureComponent, testCase, {
            text: "Welcome aboard"
        });
        heavy.font.family = heavyFace.name;
        const regular = createTemporaryObject(measureComponent, testCase, {
            text: "Welcome aboard"
        });
        fuzzyCompare(rich.implicitWidth, heavy.implicitWidth, 1);
        verify(heavy.implicitWidth > regular.implicitWidth * 1.04, heavy.implicitWidth + " against " + regular.implicitWidth);
    }

    SignalSpy {
        id: bubbleFinished
        signalName: "finished"
    }

    // The bubble's queue: an empty one finishes at once; a line sizes the body before it types;
    // skip completes it and moves the queue on; hideNow drops everything without a signal.
    function test_speechBubbleQueue() {
        const bubble = createTemporaryObject(bubbleComponent, testCase).bubble;
        bubbleFinished.target = bubble;
        bubbleFinished.clear();
        bubble.play([]);
        compare(bubbleFinished.count, 1);

        let called = false;
        bubble.play([
            {
                say: "Learn more: <a href=\"https://example.org/faq\">FAQ</a>. <b>Bold</b>"
            },
            {
                call: () => called = true
            },
            {
                wait: 50
            }
        ]);
        compare(bubble._plain, "Learn more: FAQ. Bold");
        verify(bubble.typing);
        const fullWidth = bubble.width;
        verify(fullWidth > 0);
        tryVerify(() => bubble._shown > 0 && bubble._shown < bubble._plain.length);
        compare(bubble.width, fullWidth);
        verify(findChild(bubble, "speechLabel").text.indexOf("<a ") < 0, "a link is live only once typed");
        bubble.skip();
        compare(bubble._shown, bubble._plain.length);
        verify(called);
        verify(findChild(bubble, "speechLabel").text.indexOf("<a href=\"https://example.org/faq\">") >= 0);
        tryCompare(bubbleFinished, "count", 2);

        bubble.play([
            {
                say: "Another line"
            },
            {
                wait: 100000
            }
        ]);
        bubble.hideNow();
        compare(bubble.opacity, 0);
        compare(bubble._queue.length, 0);
        verify(!bubble.typing);
        wait(100);
        compare(bubbleFinished.count, 2);

        ignoreWarning(/unknown step \{"shout":"x"\}/);
        bubble.play([
            {
                shout: "x"
            }
        ]);
        compare(bubbleFinished.count, 3);
    }

    Component {
        id: pagerComponent
        OnboardingProgressBar {}
    }
    SignalSpy {
        id: pagerClicks
        signalName: "stepClicked"
    }

    function test_pager() {
        const pager = createTemporaryObject(pagerComponent, testCase, {
            currentStep: 3
        });
        pager.width = pager.implicitWidth;
        pager.height = pager.implicitHeight;
        const unit = Theme.s(4.6);
        fuzzyCompare(pager.implicitWidth, Theme.s(3) + 3.08 * unit + 5 * 4.7 * unit + 1.76 * unit + Theme.s(6) + Theme.s(4), 0.01);
        fuzzyCompare(pager.implicitHeight, 5.03 * unit, 0.01);
        compare(findChild(pager, "pagerNumber").text, "3");
        pagerClicks.target = pager;
        pagerClicks.clear();
        mouseClick(pager, pager._centerX(2), pager.height / 2); // the current step
        compare(pagerClicks.count, 0);
        mouseClick(pager, pager._centerX(5), 1);
        compare(pagerClicks.count, 1);
        compare(pagerClicks.signalArguments[0][0], 6);
        pager.enabled = false;
        wait(400);
        mouseClick(pager, pager._centerX(0), pager.height / 2);
        compare(pagerClicks.count, 1);
    }

    function test_freshStartOpensTheLegalStep() {
        compare(SettingsManager.legalAccepted, false);
        const window = openWindow();
        compare(window.currentStep, 0);
        compare(window.title, "Before you begin");
        compare(window.onboardingStepCount, 5);
        compare(window.lastMonitorStep, 4);
        verify(window.legalPending);
        verify(!window.legalOnly);
        compare(window.width, Theme.s(1024));
        compare(window.height, Math.round(Theme.s(1024) * 0.66));
        compare(window.minimumWidth, window.maximumWidth);
        compare(window.header.height, Qt.platform.os === "osx" ? 30 : 40);
        // The legal step is left only by agreeing.
        window.goToStep(1);
        compare(window.currentStep, 0);
        window.back();
        compare(window.currentStep, 0);
    }

    function test_agreeingRecordsAcceptanceAndDate() {
        const window = openWindow();
        const before = new Date();
        window.advance();
        verify(SettingsManager.legalAccepted);
        const stored = storedSettings.storedValue("legal/acceptedDate");
        verify(stored !== undefined && String(stored).length > 0, "no acceptance date stored");
        const date = new Date(String(stored));
        verify(!isNaN(date.getTime()), String(stored));
        verify(date.getTime() >= before.getTime() - 1000);
        compare(window.currentStep, 1);
        compare(window.title, "Shortcuts");
        // Agreeing without a survey answer counts as unanswered, once.
        compare(surveyEvents().length, 1);
        compare(surveyEvents()[0].properties[AnalyticsEvents.keyValue], "unanswered");
        compare(SettingsManager.onboardingReferralSource, "");
    }

    function test_surveyStoresTheLastChoiceAndReportsOnce() {
        const window = openWindow();
        mouseClick(chip(window, "Reddit"));
        compare(SettingsManager.onboardingReferralSource, "Reddit");
        wait(400); // two synthetic clicks at once are taken for one gesture
        mouseClick(chip(window, "Other"));
        compare(SettingsManager.onboardingReferralSource, "Other");
        verify(chip(window, "Other").selected);
        verify(!chip(window, "Reddit").selected);
        compare(surveyEvents().length, 0);
        window.advance();
        compare(surveyEvents().length, 1);
        compare(surveyEvents()[0].properties[AnalyticsEvents.keyValue], "Other");
        // Back on the legal step with the pager, agreeing again reports nothing new.
        tryVerify(() => !window.framingTransition);
        window.goToStep(0);
        compare(window.currentStep, 0);
        tryVerify(() => !window.framingTransition);
        verify(chip(window, "Other").selected);
        mouseClick(chip(window, "YouTube"));
        window.advance();
        compare(window.currentStep, 1);
        compare(surveyEvents().length, 1);
    }

    function test_closingAfterAcceptingTurnsTheWalkthroughOff() {
        const window = openWindow();
        window.close();
        compare(SettingsManager.onboardingDontShowAgain, false, "closed before accepting");
        verify(!SettingsManager.legalAccepted);

        const again = openWindow();
        again.advance();
        again.close();
        verify(SettingsManager.onboardingDontShowAgain);
    }

    function test_returningUserAcceptsAndCloses() {
        const window = openWindow();
        mouseClick(chip(window, "YouTube"));
        window.skipOnboarding();
        verify(SettingsManager.legalAccepted);
        verify(SettingsManager.onboardingDontShowAgain);
        verify(!window.visible);
        compare(surveyEvents().length, 1);
        compare(surveyEvents()[0].properties[AnalyticsEvents.keyValue], "YouTube");
    }

    function test_legalOnlyAcceptsAndClosesWithoutSurvey() {
        SettingsManager.onboardingDontShowAgain = true;
        SettingsManager.onboardingReferralSource = "Reddit";
        const window = openWindow();
        verify(window.legalOnly);
        verify(!chip(window, "Reddit").visible);
        window.advance();
        verify(SettingsManager.legalAccepted);
        verify(!window.visible);
        verify(SettingsManager.onboardingDontShowAgain);
        compare(surveyEvents().length, 0);
    }

    function test_narrationAndFooterLabels() {
        const window = openWindow();
        window.advance();
        // The monitor rests until the narration opens, a beat after the step change.
        compare(window.monitorMachine, "");
        tryCompare(window, "monitorMachine", "shortcuts");
        tryVerify(() => !window.framingTransition);
        // On the section's last line the button names the next section.
        window.goToStep(4);
        tryCompare(window, "monitorMachine", "editor");
        compare(window.monitorVm.editorStep, 0);
        for (let i = 0; i < 5; ++i)
            nextLine(window);
        compare(window.monitorVm.editorStep, 4);
        verify(window.monitorVm.accentColor !== undefined);
        nextLine(window);
        compare(window.currentStep, 5);
        verify(window.closeup);
        compare(window.title, "Have fun!");
    }

    function test_finishNeedsAFreshPressAfterTheLastLine() {
        const window = openWindow();
        window.advance();
        tryVerify(() => !window.framingTransition);
        window.goToStep(5);
        tryVerify(() => !window.framingTransition);
        // the narration opened at the first line during the camera move
        nextLine(window);                      // the last line of the closing section
        find(window, "speech").skip();
        verify(!window._finishArmed);
        window.advance();                      // too soon: the finish is not armed yet
        verify(window.visible);
        tryVerify(() => window._finishArmed, 10000);
        // The finish asks for the first-capture prompt, which this engine's idle window manager
        // cannot make.
        ignoreWarning(/\[WindowManager\] Cannot create FirstCapturePrompt window: no engine set$/);
        window.advance();
        verify(!window.visible);
        verify(SettingsManager.onboardingDontShowAgain);
    }

    // The animation clock that the window's moves run on; a span of it outlasts any framing move.
    property real clockSpan: 0
    NumberAnimation {
        id: animationClock
        target: testCase
        property: "clockSpan"
        from: 0
        to: 1
        duration: 4000
    }

    function test_framingMoveHoldsWhileTheSceneIsPaused_data() {
        return [
            {
                tag: "leaving the legal step",
                from: 0,
                driver: "stepProgress"
            },
            {
                tag: "into the closeup",
                from: 4,
                driver: "closeupProgress"
            }
        ];
    }
    // A framing move holds where it stands while the window is minimised, also for longer than
    // the whole move takes, and goes on from there once the window is restored.
    function test_framingMoveHoldsWhileTheSceneIsPaused(data) {
        const window = data.from === 0 ? openWindow() : openOnSection(data.from);
        // Minimised at the move's first step, so that it holds between its ends.
        let held = -1;
        const seen = [];
        window[data.driver + "Changed"].connect(() => {
            if (held < 0) {
                window.showMinimized();
                held = window[data.driver];
            } else {
                seen.push(window[data.driver]);
            }
        });
        if (data.from === 0)
            window.advance();
        else
            window.goToStep(data.from + 1);
        tryVerify(() => held >= 0, 60000);
        verify(!window.sceneActive);
        verify(held > 0 && held < 1, "held at " + held);
        animationClock.restart();
        tryVerify(() => !animationClock.running, 60000);
        compare(window[data.driver], held);
        compare(seen.length, 0);
        verify(window.framingTransition, "a held move still counts as moving");

        window.showNormal();
        tryVerify(() => window.sceneActive);
        tryVerify(() => !window.framingTransition, 60000);
        compare(window[data.driver], 1);
        for (let i = 0; i < seen.length; ++i)
            verify(seen[i] >= (i === 0 ? held : seen[i - 1]), "the move went on from where it held: " + seen);
    }

    function test_stepRefusalsChangeNothing() {
        const window = openWindow();
        window.advance();
        tryVerify(() => !window.framingTransition);
        window.goToStep(-1);
        window.goToStep(window.onboardingStepCount + 1);
        window.goToStep(window.currentStep);
        compare(window.currentStep, 1);
        window.back();
        compare(window.currentStep, 0);
        compare(window.title, "Before you begin");
        // While the camera moves, I agree does nothing.
        window.advance();
        compare(window.currentStep, 0);
        tryVerify(() => !window.framingTransition);
        // Hidden and shown again without closing, the window is back on the legal step.
        window.advance();
        compare(window.currentStep, 1);
        window.hide();
        window.show();
        compare(window.currentStep, 0);
    }
}
