pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick3D
import QtQuick3D.Helpers
import com.bramblecove.components

// The first-run walkthrough: the legal step, then the narrated sections of the script, with
// the navigation footer along the bottom. Every step change passes through goToStep(); only
// the I agree action leaves the legal step. The window is destroyed when it closes, so every
// opening starts from the legal step with fresh state. Everything of the window is declared
// here; onboarding/ holds only the types it uses by name: the catalogue (StoreCatalog), the
// settings drawer (OnboardingConfigPanel), the other apps' rows (StoreOtherProducts), the
// monitor's content (OnboardingMonitor), the pager (OnboardingProgressBar), the main button's
// glass (OnboardingButtonMaterial), the panels' building blocks (SectionBand, StepPanel,
// OnboardingConfigRow, OnboardingLightbulb), the face texture's source (OnboardingFaceTexture)
// and the icon loader (OnboardingIcon).
ApplicationWindow {
    id: onboardingWindow

    readonly property int windowWidth: Theme.s(1024)
    readonly property int windowHeight: Math.round(windowWidth * 0.66)

    width: windowWidth
    minimumWidth: windowWidth
    maximumWidth: windowWidth
    height: windowHeight
    minimumHeight: windowHeight
    maximumHeight: windowHeight
    color: Theme.colors.background
    font: Theme.defaultFont
    title: currentStep === 0 ? qsTr("Before you begin") : (stepScript[currentStep - 1] ? stepScript[currentStep - 1].title : "")

    // ---------------------------------------------------------------- step state
    // Step 0 is the legal step, steps 1 to onboardingStepCount the narrated sections. Two
    // framing drivers follow the step: stepProgress from the legal step into the sections,
    // closeupProgress into the closing close-up; they jump while the scene is not revealed and
    // ease otherwise, holding while the scene is paused.
    property int currentStep: 0
    readonly property int onboardingStepCount: stepScript.length
    readonly property bool sceneDisplayed: currentStep <= onboardingStepCount
    readonly property bool sceneActive: visible && visibility !== Window.Minimized && sceneDisplayed
    property bool assetLoading: false
    property real stepProgress: 0
    property int transitionMs: 700
    property int walkCycles: 0
    // The last section that shows a monitor scene; the camera closes in after it.
    readonly property int lastMonitorStep: {
        let last = 0;
        for (let i = 0; i < stepScript.length; ++i) {
            if (stepScript[i].monitor)
                last = i + 1;
        }
        return last;
    }
    readonly property bool closeup: currentStep > lastMonitorStep
    property real closeupProgress: 0
    readonly property bool framingTransition: stepTransition.running || closeupTransition.running
    readonly property bool reducedQuality3D: true
    readonly property bool legalPending: !SettingsManager.legalAccepted
    readonly property bool legalOnly: legalPending && SettingsManager.onboardingDontShowAgain
    property bool _finishArmed: false

    // The drivers' animations are started here rather than by a Behavior: an animation that a
    // Behavior owns cannot be paused, and a move has to hold while the window is minimised.
    function _moveDriver(animation, name, value) {
        animation.stop();
        if (!startup.ready || onboardingWindow[name] === value) {
            onboardingWindow[name] = value;
            return;
        }
        animation.from = onboardingWindow[name];
        animation.to = value;
        animation.start();
    }

    onCurrentStepChanged: _moveDriver(stepTransition, "stepProgress", currentStep >= 1 ? 1 : 0)
    onCloseupChanged: {
        _moveDriver(closeupTransition, "closeupProgress", closeup ? 1 : 0);
        _applyMonitorScreen();
    }

    NumberAnimation {
        id: stepTransition
        target: onboardingWindow
        property: "stepProgress"
        duration: onboardingWindow.transitionMs
        easing.type: Easing.InOutCubic
        paused: running && !onboardingWindow.sceneActive
    }

    NumberAnimation {
        id: closeupTransition
        target: onboardingWindow
        property: "closeupProgress"
        duration: 700
        easing.type: Easing.InOutCubic
        paused: running && !onboardingWindow.sceneActive
    }

    // Armed a moment after the closing section reaches its last line, so that one press does
    // not both reach the last line and leave.
    PausableTimer {
        id: finishArmTimer
        interval: 600
        paused: running && !onboardingWindow.sceneActive
        onTriggered: onboardingWindow._finishArmed = true
    }

    // ---------------------------------------------------------------- the maker's web
    readonly property string faqUrl: AppUrls.faqUrl
    readonly property string docsUrl: AppUrls.docsUrl
    readonly property string newsletterSignupUrl: AppUrls.newsletterSignupUrl
    readonly property string newsletterSource: "quillora_onboarding"
    readonly property string storeApiUrl: AppUrls.storeApiUrl
    readonly property var socialLinks: [
        {
            name: "X",
            icon: "social_x",
            url: AppUrls.xUrl
        },
        {
            name: "Instagram",
            icon: "social_instagram",
            url: AppUrls.instagramUrl
        },
        {
            name: "Threads",
            icon: "social_threads",
            url: AppUrls.threadsUrl
        },
        {
            name: "LinkedIn",
            icon: "social_linkedin",
            url: AppUrls.linkedInUrl
        },
        {
            name: "Facebook",
            icon: "social_facebook",
            url: AppUrls.facebookUrl
        }
    ]

    // ---------------------------------------------------------------- the script
    // The narration as data: the sections in order, each with a title, the monitor scene it
    // shows (if any) and the robot's lines with their face, gesture and the values they hand
    // the monitor scene. The closing section mentions the other products only when the
    // catalogue has some.
    readonly property var stepScript: {
        const closing = [
            {
                face: "neutral happy",
                text: qsTr("Subscribe to our newsletter to get close to the action and hear about what we're building next. And follow us on your favorite social channel for the latest news and updates!")
            }
        ];
        if (storeCatalog.otherProducts && storeCatalog.otherProducts.length > 0)
            closing.push({
                face: "star",
                text: qsTr("Be sure to check out some of our other products, too.")
            });
        closing.push({
            face: "delighted",
            clip: "Dancing",
            text: qsTr("Now you know the basics of quillora. Click Start Capturing to take your first screenshot, and have fun! If you'd like, head over to settings in the system tray to further customize quillora.")
        });
        return [
            {
                title: qsTr("Shortcuts"),
                monitor: "shortcuts",
                lines: [
                    {
                        face: "delighted",
                        clip: "Dancing",
                        text: qsTr("Thank you for using quillora! To use quillora, press the shortcut combo or select it from the tray.")
                    },
                    {
                        face: "neutral happy",
                        clip: "ThumbsUp",
                        text: qsTr("Configure your capture shortcuts and we'll move to the next step.")
                    }
                ]
            },
            {
                title: qsTr("Capture History"),
                monitor: "capture_history",
                lines: [
                    {
                        face: "neutral happy",
                        clip: "Explaining",
                        text: qsTr("quillora gives you a folder of screenshot previews. We also render thumbnails in your file manager for easy management.")
                    },
                    {
                        face: "delighted",
                        clip: "Pointing",
                        text: qsTr("Drag and drop screenshots directly into your favorite apps, or copy, save, and native OS share as well!")
                    },
                    {
                        face: "neutral happy",
                        clip: "ThumbsUp",
                        text: qsTr("Configure your save directory now.")
                    }
                ]
            },
            {
                title: qsTr("Screenshots"),
                monitor: "screenshots",
                lines: [
                    {
                        face: "surprised",
                        clip: "Pointing",
                        text: qsTr("quillora saves a burst of frames during region capture. Watch the animation to see how it works. Learn more: <a href=\"%1\">FAQ</a>.").arg(onboardingWindow.faqUrl)
                    },
                    {
                        face: "happy",
                        clip: "Explaining",
                        text: qsTr("We also allow you to adjust the bounds of your capture area after you take it! No more retaking screenshots because you were off by a pixel or two.")
                    },
                    {
                        face: "neutral happy",
                        text: qsTr("Configure what action to take after you take a screenshot, the length of time to capture stored frames per screenshot, and your reticle style as well!")
                    }
                ]
            },
            {
                title: qsTr("The Editor"),
                monitor: "editor",
                lines: [
                    {
                        face: "delighted",
                        clip: "Explaining",
                        vm: {
                            editorStep: 0
                        },
                        text: qsTr("quillora's editor has infinite canvas with pan, zoom, multi-select, multi-edit, rotate, scale, right-click context menus, undo/redo, layer ordering, and on-canvas controls!")
                    },
                    {
                        face: "happy",
                        clip: "Pointing",
                        vm: {
                            editorStep: 1
                        },
                        text: qsTr("Here's how you can change the bounds of your screenshot after you've taken it. You can also add beautiful backgrounds here, too!")
                    },
                    {
                        face: "star",
                        clip: "Pointing",
                        vm: {
                            editorStep: 2
                        },
                        text: qsTr("And here's the timeline where you can select the perfect moment from the frame burst quillora recorded during your region capture!")
                    },
                    {
                        face: "happy",
                        clip: "Explaining",
                        vm: {
                            editorStep: 3
                        },
                        text: qsTr("And of course you can add annotations such as arrows, boxes, counters, text, and more! You can highlight text and scribble with simulated pressure. You can redact parts of your screenshot. All editable after the fact (non-destructive).")
                    },
                    {
                        face: "neutral happy",
                        vm: {
                            editorStep: 4
                        },
                        text: qsTr("Our export panel lets you save in several different image formats, pin a screenshot to your screen, drag and drop, and copy and paste to any app.")
                    },
                    {
                        face: "happy",
                        clip: "ThumbsUp",
                        text: qsTr("Make quillora feel more \u201Cyou\u201D by selecting an accent color, theme, and UI scale. Onwards to the next step!")
                    }
                ]
            },
            {
                title: qsTr("Have fun!"),
                lines: closing
            }
        ];
    }

    // Asked once, as the window is created, so its answer is in long before the last step.
    StoreCatalog {
        id: storeCatalog
        objectName: "storeCatalog"
        url: onboardingWindow.storeApiUrl
        appVersion: Qt.application.version
        platform: Qt.platform.os
        source: onboardingWindow.newsletterSource
    }

    Component {
        id: closingPanelComponent
        // The closing step's panel: the newsletter sign-up, the maker's social channels and the
        // maker's other apps from the catalogue.
        StepPanel {
            id: closing
            objectName: "closingPanel"

            step: onboardingWindow.onboardingStepCount
            current: configPanel.displayedStep
            spacing: Theme.spacing.md

            property string signupState: "idle"
            // How long a sign-up may go unanswered before it counts as failed: a server that takes
            // the connection and never answers would otherwise leave the form busy for good.
            property int signupTimeoutMs: 10000
            // The request in flight; one that is no longer this value was given up and is ignored.
            property var _signup: null
            // One local part, one at sign and a domain with a full stop inside it.
            readonly property bool emailLooksValid: {
                const address = emailField.text.trim();
                const match = /^([^\s@]+)@([^\s@]+)$/.exec(address);
                return match !== null && match[2].slice(1, -1).indexOf(".") >= 0;
            }

            // Neither the address nor the answer is logged.
            function submit() {
                if (!emailLooksValid || signupState === "busy")
                    return;
                signupState = "busy";
                const window = onboardingWindow;
                const request = new XMLHttpRequest(); // qmllint disable unqualified
                _signup = request;
                // Answered in its final state (4); a window closed meanwhile has taken its panel with it.
                request.onreadystatechange = () => {
                    if (!closing || request !== closing._signup || request.readyState !== 4)
                        return;
                    closing._signup = null;
                    signupDeadline.stop();
                    const ok = request.status >= 200 && request.status <= 299;
                    if (!ok)
                        Logger.warn("Onboarding", "newsletter signup failed: HTTP " + request.status);
                    closing.signupState = ok ? "ok" : "error";
                };
                request.open("POST", window.newsletterSignupUrl);
                request.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
                request.setRequestHeader("Accept", "application/json");
                request.send("email=" + encodeURIComponent(emailField.text.trim()) + "&source=" + encodeURIComponent(window.newsletterSource) + "&newsletter-confirm=");
                signupDeadline.restart();
            }

            // The request facility has no working time-out of its own.
            Timer {
                id: signupDeadline
                interval: closing.signupTimeoutMs
                onTriggered: {
                    const request = closing._signup;
                    if (!request)
                        return;
                    closing._signup = null;
                    request.abort();
                    // Given up without a status line: the status of a request that got no answer.
                    Logger.warn("Onboarding", "newsletter signup failed: HTTP 0");
                    closing.signupState = "error";
                }
            }

            Text {
                font: Theme.typography.bodyLarge
                color: "#FFFFFF"
                text: qsTr("Follow along with what we make")
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("Get close to the action and hear about what we're building next")
                color: Qt.rgba(1, 1, 1, 0.75)
                font: Theme.typography.bodySmall
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.maximumWidth: Theme.s(360)
                spacing: Theme.spacing.sm
                visible: closing.signupState !== "ok"
                ThemedTextField {
                    id: emailField
                    objectName: "newsletterEmail"
                    Layout.fillWidth: true
                    placeholderText: qsTr("email")
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    enabled: closing.signupState !== "busy"
                    onAccepted: closing.submit()
                    onTextEdited: {
                        if (closing.signupState === "error")
                            closing.signupState = "idle";
                    }
                }
                ThemedButton {
                    objectName: "newsletterSubscribe"
                    variant: ThemedButton.Variant.Accent
                    text: closing.signupState === "busy" ? qsTr("Sending…") : qsTr("Subscribe")
                    enabled: closing.emailLooksValid && closing.signupState !== "busy"
                    onClicked: closing.submit()
                }
            }
            Text {
                objectName: "newsletterResult"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                visible: closing.signupState === "ok" || closing.signupState === "error"
                font: Theme.typography.bodySmall
                text: closing.signupState === "ok" ? qsTr("Check your email. We've sent you a link to confirm your address.") : qsTr("Something went wrong. Please try again or contact us.")
                color: closing.signupState === "ok" ? Theme.colors.success : Theme.colors.danger
            }
            TextButton {
                objectName: "newsletterAnother"
                visible: closing.signupState === "ok"
                text: qsTr("Add another email")
                onClicked: {
                    emailField.clear();
                    closing.signupState = "idle";
                }
            }
            Row {
                Layout.topMargin: Theme.spacing.xs
                spacing: Theme.spacing.sm
                Repeater {
                    model: onboardingWindow.socialLinks
                    delegate: Item {
                        id: socialCell
                        required property var modelData
                        width: Theme.s(28)
                        height: Theme.s(28)
                        opacity: socialHover.hovered ? 1 : 0.7
                        Behavior on opacity {
                            NumberAnimation {
                                duration: Theme.animation.fast
                            }
                        }
                        Accessible.role: Accessible.Link
                        Accessible.name: modelData.name
                        ThemedIconLoader {
                            anchors.centerIn: parent
                            source: "qrc:/qt/qml/com/bramblecove/components/icons/" + socialCell.modelData.icon + ".qml"
                            iconHeight: Theme.s(20)
                            iconColor: "#FFFFFF"
                        }
                        HoverHandler {
                            id: socialHover
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler {
                            onTapped: Qt.openUrlExternally(socialCell.modelData.url)
                        }
                    }
                }
            }
            StoreOtherProducts {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacing.md
                catalog: storeCatalog
                source: onboardingWindow.newsletterSource
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    // ---------------------------------------------------------------- monitor sequencing
    // Worked out from the script and the current position each time.
    property url monitorRiveSource: "qrc:/qt/qml/com/bramblecove/components/assets/monitor_texture.riv"
    // The onboarding bench's comparison switches, a map in the root context: absent or empty in
    // normal runs.
    readonly property var _benchmarkOptions: typeof onboardingBenchmarkOptions === "object" && onboardingBenchmarkOptions ? onboardingBenchmarkOptions : ({}) // qmllint disable unqualified
    property string _lastMonitorMachine: ""

    readonly property string monitorMachine: {
        if (currentStep < 1)
            return "";
        const target = _monitorMachineForStep(currentStep);
        if (robotCtl.currentLine < 0 && target !== _monitorMachineForStep(currentStep - 1))
            return "";
        return target;
    }

    readonly property var monitorVm: {
        const values = {
            accentColor: Theme.colors.accent
        };
        if (currentStep < 1 || robotCtl.currentLine < 0)
            return values;
        const lineValues = _monitorVmForLine(currentStep, robotCtl.currentLine);
        for (const key in lineValues)
            values[key] = lineValues[key];
        return values;
    }

    // The machine that stands at `step`: the last one a section up to it named.
    function _monitorMachineForStep(step) {
        let name = "";
        for (let s = 0; s < step && s < stepScript.length; ++s) {
            if (stepScript[s].monitor)
                name = stepScript[s].monitor;
        }
        return name;
    }

    // The monitor values in force at a line of a section: each line's values over the earlier.
    function _monitorVmForLine(step, line) {
        const values = {};
        const section = stepScript[step - 1];
        if (!section || !section.lines)
            return values;
        for (let i = 0; i <= line && i < section.lines.length; ++i) {
            const vm = section.lines[i].vm;
            if (vm) {
                for (const key in vm)
                    values[key] = vm[key];
            }
        }
        return values;
    }

    // The skip cue: a section left before its sequence played out bursts static. The monitor
    // still describes the outgoing machine here, since it is given the new one after this.
    onMonitorMachineChanged: {
        if (_lastMonitorMachine !== "" && !monitorScreen.watched)
            monitorScreen.burstStatic();
        _lastMonitorMachine = monitorMachine;
    }

    property var _screenModel: null
    property var _bakedScreenMaterial: null

    // The desk monitor's screen is found by its material's name, which keeps its authored
    // name, while the imported node names follow export order.
    function _findModelByMaterial(node, matName) {
        if (!node)
            return null;
        const materials = node.materials;
        if (materials) {
            for (let i = 0; i < materials.length; ++i) {
                if (materials[i] && materials[i].objectName === matName)
                    return node;
            }
        }
        const children = node.children;
        for (let i = 0; children && i < children.length; ++i) {
            const found = _findModelByMaterial(children[i], matName);
            if (found)
                return found;
        }
        return null;
    }

    // The live screen outside the closeup, the desk's baked wallpaper in it (nothing is
    // narrated there, and the animation's last frame would read as a stuck screen). The model
    // is kept: with the live material on it no longer carries a material named "screen".
    function _applyMonitorScreen() {
        const desk = deskLoader.item;
        if (String(monitorRiveSource) === "" || !desk)
            return;
        if (!_screenModel) {
            const model = _findModelByMaterial(desk, "screen");
            if (!model) {
                Logger.warn("Onboarding", "no model found with the 'screen' material");
                return;
            }
            _screenModel = model;
            _bakedScreenMaterial = model.materials[0];
        }
        _screenModel.materials = [closeup ? _bakedScreenMaterial : liveScreenMaterial];
    }

    onMonitorRiveSourceChanged: _applyMonitorScreen()

    // ---------------------------------------------------------------- navigation
    function goToStep(target, agreed) {
        if (target < 0 || target > onboardingStepCount || target === currentStep)
            return;
        if (currentStep === 0 && agreed !== true)
            return;
        speech.hideNow();
        _finishArmed = false;
        finishArmTimer.stop();
        const crossing = (currentStep === 0) !== (target === 0);
        if (crossing)
            transitionMs = 700;
        if (crossing && startup.ready && robotLoader.item) {
            const wms = robotCtl.totalWalkMs(walkCycles);
            if (wms > 0) {
                transitionMs = wms;
                robotCtl.startWalk(walkCycles);
            }
        }
        currentStep = target;
    }

    function advance() {
        if (framingTransition) {
            Logger.debug("Onboarding", "press held off while the framing moves");
            return;
        }
        if (currentStep === 0) {
            const wasLegalOnly = legalOnly;
            acceptTerms();
            if (wasLegalOnly)
                close();
            else
                goToStep(1, true);
            return;
        }
        const typing = speech.typing;
        robotCtl.advance();
        if (typing && !speech.typing)
            Logger.debug("Onboarding", "line " + (robotCtl.currentLine + 1) + " typed out");
    }

    // "Where did you hear about us?": the last chip tapped is kept in the settings; the answer
    // (or "unanswered") is reported once a window, when the terms are accepted.
    readonly property var referralOptions: ["Twitter / X", "Reddit", "TikTok", "Instagram", "YouTube", "Hacker News", "Product Hunt", "Blog / Article", "Google Search", "AI Recommended", "Friend / Colleague", "Other"]
    readonly property string referralUnanswered: "unanswered"
    property bool _referralReported: false

    function recordReferralSource(source) {
        SettingsManager.onboardingReferralSource = source;
    }

    function reportReferralSource() {
        if (_referralReported)
            return;
        _referralReported = true;
        const properties = {};
        properties[AnalyticsEvents.keyValue] = SettingsManager.onboardingReferralSource !== "" ? SettingsManager.onboardingReferralSource : referralUnanswered;
        AnalyticsService.recordEvent(AnalyticsEvents.onboardingSurvey, properties);
    }

    function acceptTerms() {
        const surveyShown = !legalOnly;
        SettingsManager.acceptLegal();
        if (surveyShown)
            reportReferralSource();
    }

    function skipOnboarding() {
        acceptTerms();
        close();
    }

    function back() {
        goToStep(Math.max(0, currentStep - 1));
    }

    Connections {
        target: robotCtl
        function onCurrentLineChanged() {
            if (robotCtl.currentLine >= 0)
                Logger.debug("Onboarding", "step " + onboardingWindow.currentStep + " line " + (robotCtl.currentLine + 1) + " of " + robotCtl.lineCount);
        }
        function onOnLastLineChanged() {
            if (robotCtl.onLastLine && onboardingWindow.currentStep >= onboardingWindow.onboardingStepCount)
                finishArmTimer.restart();
        }
    }

    // ---------------------------------------------------------------- life of the window
    onVisibleChanged: {
        if (visible)
            currentStep = 0;
    }

    onClosing: {
        if (!legalPending)
            SettingsManager.onboardingDontShowAgain = true;
        startup.cancel();
        WindowManager.destroyOnboardingWindow();
    }

    Component.onCompleted: {
        windowAgent.setup(onboardingWindow);
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark");
        currentStep = 0;
    }

    WindowAgent {
        id: windowAgent
    }

    Connections {
        target: Theme
        function onCurrentThemeChanged() {
            windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark");
        }
    }

    SaveDirectoryDialog {
        id: saveDirDialog
    }

    // ---------------------------------------------------------------- the stage's framings
    // The desk framing of the legal step, the monitor framing of the monitor sections and the
    // closeup of the closing section. Every pose of the stage is a pure function of the two
    // drivers, so Back, pager jumps and interrupted moves land on the pose that going forward
    // gives. Units are stage world units, world = (96 x, 96 y - 212, 96 z) of the scene files;
    // a quaternion is (scalar, x, y, z).
    readonly property vector3d camPos1: Qt.vector3d(-17.57, 33.0, 1389.5)
    readonly property quaternion camQuat1: Qt.quaternion(0.875441, -0.043328, 0.480791, 0.023796)
    readonly property real camFov1: 39.6
    readonly property vector3d _camPos2Base: Qt.vector3d(720, 47.7, 1020.2)
    readonly property vector3d _camFwd2: Qt.vector3d(-0.9997, -0.0247, 0.0022)
    readonly property real camBack2: -370
    readonly property real camUp2: 35
    readonly property real camSide2: -230
    readonly property vector3d camPos2: Qt.vector3d(_camPos2Base.x - _camFwd2.x * camBack2, _camPos2Base.y - _camFwd2.y * camBack2 + camUp2, _camPos2Base.z - _camFwd2.z * camBack2 + camSide2)
    readonly property quaternion camQuat2: Qt.quaternion(0.706262, -0.008738, 0.707843, 0.008757)
    readonly property real camFov2: 39.6
    // The closeup orbits the robot rather than turning from the monitor framing: the robot
    // already sits far right in that frame, and a turn would throw it off the edge.
    readonly property real camOrbit3: 45
    readonly property real camDist3: 683
    readonly property real camHeight3: -97
    readonly property real camAimY3: -131
    readonly property real camAimYaw3: 8
    readonly property vector3d _robotCenter3: robotSpinCenter.plus(robotStepShift)
    readonly property vector3d camPos3: Qt.vector3d(_robotCenter3.x + camDist3 * Math.cos(camOrbit3 * Math.PI / 180), camHeight3, _robotCenter3.z - camDist3 * Math.sin(camOrbit3 * Math.PI / 180))
    readonly property quaternion camQuat3: _quatYawPitch(90 + camOrbit3 + camAimYaw3, Math.atan2(camAimY3 - camHeight3, camDist3) * 180 / Math.PI)

    readonly property real keyPitch3: -48
    readonly property real keyYaw3: 90 + camOrbit3 - 65
    readonly property real keyBrightness2: 1.25
    readonly property real keyBrightness3: 1.5
    readonly property real fillBrightness3: 0.4
    readonly property real probeExposure2: 0.20
    readonly property real probeExposure3: 0.15
    readonly property real bakedExposure3: 0.9

    // The robot's spin axis is its armature root (the feet centre), not the centre of its
    // bounds, which the outstretched arms pull off the axis.
    readonly property vector3d robotPivot: Qt.vector3d(-8.792, 0.0, 6.205)
    readonly property vector3d robotSpinCenter: Qt.vector3d(96 * robotPivot.x, 96 * robotPivot.y - 212, 96 * robotPivot.z)
    readonly property vector3d robotChildOffset: Qt.vector3d(-96 * robotPivot.x, -96 * robotPivot.y, -96 * robotPivot.z)
    readonly property vector3d robotStepShift: Qt.vector3d(237, 0, 80)
    readonly property vector3d robotMonitorShift: Qt.vector3d(-300, 0, -230)
    readonly property real robotShiftRight3: 24
    readonly property vector3d robotCloseupShift: Qt.vector3d(-Math.sin((camOrbit3 + camAimYaw3) * Math.PI / 180) * robotShiftRight3, 0, -Math.cos((camOrbit3 + camAimYaw3) * Math.PI / 180) * robotShiftRight3)
    readonly property real robotYaw2: 30
    readonly property real robotRestYaw: 48.28
    readonly property real robotYaw3: {
        const d = camPos3.minus(_robotCenter3.plus(robotCloseupShift));
        return Math.atan2(d.x, d.z) * 180 / Math.PI - robotRestYaw;
    }

    function _lerp3(a, b, t) {
        return Qt.vector3d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }

    // Normalised linear blend along the shorter arc; no spherical interpolation.
    function _nlerpQ(a, b, t) {
        const d = a.scalar * b.scalar + a.x * b.x + a.y * b.y + a.z * b.z;
        const k = d < 0 ? -1 : 1;
        const w = a.scalar * (1 - t) + k * b.scalar * t;
        const x = a.x * (1 - t) + k * b.x * t;
        const y = a.y * (1 - t) + k * b.y * t;
        const z = a.z * (1 - t) + k * b.z * t;
        const length = Math.sqrt(w * w + x * x + y * y + z * z) || 1;
        return Qt.quaternion(w / length, x / length, y / length, z / length);
    }

    // A yaw about world Y followed by a pitch about the camera's own X, no roll.
    function _quatYawPitch(yaw, pitch) {
        const hy = yaw * Math.PI / 360;
        const hp = pitch * Math.PI / 360;
        return Qt.quaternion(Math.cos(hy) * Math.cos(hp), Math.cos(hy) * Math.sin(hp), Math.sin(hy) * Math.cos(hp), -Math.sin(hy) * Math.sin(hp));
    }

    // ---------------------------------------------------------------- staged start-up
    // Nothing heavy starts before this window and the loading window have both shown a frame;
    // the scene then reaches the renderer in batches behind the cover, paced by frame tickets.
    OnboardingFrames {
        id: startupFrames
        window: onboardingWindow
        indicator: loadingWindow
        anchor: loadingAnchor
        onShellPresented: startup.shellPresented = true
        onIndicatorPresented: startup.indicatorPresented = true
        onFrameCompleted: (ticket, workMs) => startup.completeFrame(ticket, workMs)
    }

    OnboardingSceneStartup {
        id: startup
        objectName: "onboardingStartup"
        active: onboardingWindow.sceneActive
        onFrameRequested: ticket => startupFrames.requestFrame(ticket)
        onLoadRequested: onboardingWindow._loadScene()
        onPlaybackRequested: robotCtl.beginPlayback()
        onMilestone: name => Logger.debug("Onboarding", "scene start-up: " + name)
    }

    // The loaders stay inactive while they are given their sources and initial properties,
    // then start together.
    function _loadScene() {
        assetLoading = false;
        deskLoader.setSource(Qt.resolvedUrl("set/Desk_set.qml"), {
            scale: Qt.vector3d(96, 96, 96),
            position: Qt.vector3d(0, -212, 0),
            reducedShadows: reducedQuality3D,
            reducedTranslucency: reducedQuality3D,
            bakedExposure: 1 - (1 - bakedExposure3) * closeupProgress
        });
        robotLoader.setSource(Qt.resolvedUrl("robot/Robot.qml"), {
            scale: Qt.vector3d(96, 96, 96),
            position: robotChildOffset,
            reducedShadows: reducedQuality3D,
            reducedTranslucency: reducedQuality3D
        });
        assetLoading = true;
    }

    // ---------------------------------------------------------------- title strip
    // Transparent; the window is dragged by it, as the agent's title bar.
    header: Item {
        id: titleStrip

        // Inside the loaded controls their own windowAgent property would hide the window's.
        readonly property WindowAgent agent: windowAgent

        height: Qt.platform.os === "osx" ? 30 : 40
        Component.onCompleted: Qt.callLater(() => windowAgent.setTitleBar(titleStrip))

        Text {
            id: titleLabel
            anchors.centerIn: parent
            width: parent.width - Theme.s(192)
            text: onboardingWindow.title
            font: Theme.typography.labelMedium
            color: Theme.colors.foregroundMuted
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        Loader {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            active: Qt.platform.os !== "osx"
            source: "qrc:/qt/qml/com/bramblecove/components/ui/components/titlebar/WindowsControls.qml"
            onLoaded: {
                item.windowAgent = titleStrip.agent;
                item.targetWindow = onboardingWindow;
                item.showMenuButton = false;
                item.showMinButton = false;
                item.showMaxButton = false;
            }
        }
    }

    // ---------------------------------------------------------------- content
    Item {
        id: contentRoot
        objectName: "onboardingContent"
        anchors.fill: parent
        clip: true

        Item {
            id: hero
            anchors.fill: parent

            Item {
                id: sceneSurface
                anchors.fill: parent

                // Lies at the origin of sceneSurface with its size.
                Item {
                    id: sceneRoot
                    width: sceneSurface.width
                    height: sceneSurface.height

                    Item {
                        id: renderedStage
                        x: stageFrame.x
                        y: stageFrame.y
                        width: stageFrame.width
                        height: stageFrame.height
                        clip: true

                        // The robot standing at a desk with a monitor, lit by a studio environment, a key, a rim and
                        // (at the full level only) a closeup fill light. The camera, the lights, the exposure and the
                        // robot wrapper's slide and turn follow the two drivers alone.
                        View3D {
                            id: robotStage
                            objectName: "robotStage"
                            width: stageFrame.width
                            height: stageFrame.height
                            // The scene renders at the display's native density; only a change of display or layout
                            // resizes the render target.
                            readonly property real renderPixelRatio: Screen.devicePixelRatio
                            renderMode: View3D.Offscreen
                            explicitTextureWidth: Math.max(1, Math.round(width * renderPixelRatio))
                            explicitTextureHeight: Math.max(1, Math.round(height * renderPixelRatio))
                            // The desk scene carries a camera of its own, which the view would otherwise pick.
                            camera: stageCam
                            environment: stageEnvironment
                            visible: onboardingWindow.sceneActive && assetsReady && startup.phase !== "loading" && startup.phase !== "error" && startup.phase !== "cancelled"

                            readonly property bool assetsReady: deskLoader.status === Loader3D.Ready && robotLoader.status === Loader3D.Ready
                            readonly property bool assetsFailed: deskLoader.status === Loader3D.Error || robotLoader.status === Loader3D.Error
                            onAssetsFailedChanged: {
                                if (assetsFailed && startup._started)
                                    startup.fail(qsTr("The scene could not load."));
                            }
                            onAssetsReadyChanged: {
                                // Once the bindings of this pass have settled, and only if both models are still there
                                // (and so is the window: it may have closed in between).
                                if (assetsReady)
                                    Qt.callLater(() => {
                                        if (robotStage?.assetsReady)
                                            startup.prepare([deskLoader.item, robotLoader.item], model => startupFrames.meshSource(model));
                                    });
                            }

                            Texture {
                                id: stageProbe
                                source: "qrc:/ibl/studio_kontrast_04_1k.ktx"
                            }

                            // One environment for both quality levels: glow, antialiasing and ambient occlusion only
                            // at the full level.
                            ExtendedSceneEnvironment {
                                id: stageEnvironment
                                objectName: "stageEnvironment"
                                backgroundMode: SceneEnvironment.Color
                                // The back wall does not fill the frustum, and a transparent clear would let the
                                // window's background show through the gaps.
                                clearColor: "#1c1c1b"
                                lightProbe: stageProbe
                                probeOrientation: Qt.vector3d(0, 21.6, 0)
                                probeExposure: 0.24 + (onboardingWindow.probeExposure2 - 0.24) * onboardingWindow.stepProgress + (onboardingWindow.probeExposure3 - onboardingWindow.probeExposure2) * onboardingWindow.closeupProgress
                                antialiasingQuality: SceneEnvironment.Medium
                                antialiasingMode: onboardingWindow.reducedQuality3D ? SceneEnvironment.NoAA : SceneEnvironment.MSAA
                                fxaaEnabled: !onboardingWindow.reducedQuality3D
                                specularAAEnabled: !onboardingWindow.reducedQuality3D
                                aoEnabled: !onboardingWindow.reducedQuality3D
                                aoStrength: 45
                                aoDistance: 18
                                aoSoftness: 50
                                glowEnabled: !onboardingWindow.reducedQuality3D
                                glowQualityHigh: true
                                glowUseBicubicUpscale: true
                                glowStrength: 1.0
                                glowIntensity: 0.75
                                // Any bloom mixes pixels under the threshold into the glow: the whole white shell
                                // would bloom. Only the eyes and the belly core pass 1.6.
                                glowBloom: 0.0
                                glowHDRMinimumValue: 1.6
                                glowLevel: ExtendedSceneEnvironment.GlowLevel.One | ExtendedSceneEnvironment.GlowLevel.Two
                                glowBlendMode: ExtendedSceneEnvironment.GlowBlendMode.Additive
                            }

                            // At the full level the environment's glow runs 15 passes; the two levels in use need the
                            // blurs of levels One and Two and the screen pass only.
                            function trimGlowPasses() {
                                if (!stageEnvironment.glowEnabled)
                                    return;
                                let effect = null;
                                for (const child of stageEnvironment.children) {
                                    if (child && child.passes !== undefined && child.passes.length === 15)
                                        effect = child;
                                }
                                const passes = effect ? effect.passes : null;
                                if (!effect || !passes[0].output || !passes[3].output || passes[14].output) {
                                    Logger.warn("Onboarding", "glow pass trim skipped: unexpected ExtendedSceneEnvironment pass layout");
                                    return;
                                }
                                effect.passes = [passes[0], passes[1], passes[2], passes[3], passes[14]];
                            }
                            Component.onCompleted: Qt.callLater(trimGlowPasses)

                            // A light's brightness as the stage sets it: never quite out. A light at zero leaves every
                            // material's shader, and bringing it back (the rim light on the way from the legal step to
                            // the sections) would build all of them again in one frame, seconds on a software renderer,
                            // in front of the user. The floor is far below anything visible, so the shaders that the
                            // staged start-up builds behind the cover serve every framing.
                            function lit(brightness) {
                                return Math.max(brightness, 0.001);
                            }

                            PerspectiveCamera {
                                id: stageCam
                                objectName: "stageCam"
                                position: onboardingWindow._lerp3(onboardingWindow._lerp3(onboardingWindow.camPos1, onboardingWindow.camPos2, onboardingWindow.stepProgress), onboardingWindow.camPos3, onboardingWindow.closeupProgress)
                                rotation: onboardingWindow._nlerpQ(onboardingWindow._nlerpQ(onboardingWindow.camQuat1, onboardingWindow.camQuat2, onboardingWindow.stepProgress), onboardingWindow.camQuat3, onboardingWindow.closeupProgress)
                                fieldOfView: onboardingWindow.camFov1 + (onboardingWindow.camFov2 - onboardingWindow.camFov1) * onboardingWindow.stepProgress
                                fieldOfViewOrientation: PerspectiveCamera.Horizontal
                                // A tight depth range: the robot's floating decals flicker otherwise.
                                clipNear: 200
                                clipFar: 4500
                            }

                            Node {
                                id: robotRoot

                                Loader3D {
                                    id: deskLoader
                                    objectName: "deskLoader"
                                    asynchronous: true
                                    active: onboardingWindow.assetLoading && startup._started && onboardingWindow.visible && onboardingWindow.sceneDisplayed
                                    // The cached screen model and its baked material belonged to the previous desk.
                                    onLoaded: {
                                        onboardingWindow._screenModel = null;
                                        onboardingWindow._bakedScreenMaterial = null;
                                        item.bakedExposure = Qt.binding(() => 1 - (1 - onboardingWindow.bakedExposure3) * onboardingWindow.closeupProgress);
                                        onboardingWindow._applyMonitorScreen();
                                    }
                                }

                                // The props carry baked light and render unlit: the key reaches the desk top and the
                                // robot. No light is scoped to models (scoping crashed the renderer beside a shadow).
                                DirectionalLight {
                                    id: keyLight
                                    objectName: "keyLight"
                                    eulerRotation: Qt.vector3d(-36 + (onboardingWindow.keyPitch3 + 36) * onboardingWindow.closeupProgress, -8 + (onboardingWindow.keyYaw3 + 8) * onboardingWindow.closeupProgress, 0)
                                    color: "#fcfff4"
                                    brightness: robotStage.lit(1.5 + (onboardingWindow.keyBrightness2 - 1.5) * onboardingWindow.stepProgress + (onboardingWindow.keyBrightness3 - onboardingWindow.keyBrightness2) * onboardingWindow.closeupProgress)
                                    castsShadow: true
                                    shadowFactor: 100
                                    shadowMapQuality: onboardingWindow.reducedQuality3D ? Light.ShadowMapQualityMedium : Light.ShadowMapQualityHigh
                                    shadowMapFar: 2000
                                    softShadowQuality: onboardingWindow.reducedQuality3D ? Light.PCF4 : Light.PCF16
                                    pcfFactor: 8
                                    shadowBias: 20
                                }

                                DirectionalLight {
                                    id: rimLight
                                    objectName: "rimLight"
                                    eulerRotation: Qt.vector3d(-5, 140, 0)
                                    color: "#1d01ff"
                                    brightness: robotStage.lit(0.4 * onboardingWindow.stepProgress)
                                    castsShadow: false
                                }

                                // Removed, not dimmed, at the reduced level: the light count is built into every
                                // material's shader.
                                PointLight {
                                    id: fillLight
                                    objectName: "fillLight"
                                    visible: !onboardingWindow.reducedQuality3D
                                    position: onboardingWindow._lerp3(onboardingWindow.camPos3, onboardingWindow._robotCenter3, 0.35).plus(Qt.vector3d(0, 80, 0))
                                    color: "#fff6e8"
                                    brightness: robotStage.lit(onboardingWindow.fillBrightness3 * onboardingWindow.closeupProgress)
                                    constantFade: 1
                                    quadraticFade: 0.02
                                    castsShadow: false
                                }

                                // The robot's spin wrapper, on its vertical axis in world space: turning it turns the
                                // robot in place about its feet.
                                Loader3D {
                                    id: robotLoader
                                    objectName: "robotLoader"
                                    asynchronous: true
                                    active: onboardingWindow.assetLoading && startup._started && onboardingWindow.visible && onboardingWindow.sceneDisplayed
                                    position: onboardingWindow.robotSpinCenter.plus(onboardingWindow.robotStepShift.times(onboardingWindow.stepProgress)).plus(onboardingWindow.robotCloseupShift.times(onboardingWindow.closeupProgress)).plus(onboardingWindow.robotMonitorShift.times(onboardingWindow.stepProgress * (1 - onboardingWindow.closeupProgress)))
                                    eulerRotation: Qt.vector3d(0, onboardingWindow.robotYaw2 * onboardingWindow.stepProgress + (onboardingWindow.robotYaw3 - onboardingWindow.robotYaw2) * onboardingWindow.closeupProgress, 0)
                                    onLoaded: {
                                        item.position = Qt.binding(() => onboardingWindow.robotChildOffset);
                                        robotCtl.ready();
                                    }
                                }

                                // A copy of the visor's material that draws both faces and carries the face in its
                                // emissive map: black emits nothing, lit pixels glow in exactly `faceColor`.
                                PrincipledMaterial {
                                    id: liveFaceMaterial
                                    objectName: "liveFaceMaterial"
                                    readonly property color faceColor: "#96e82b"
                                    readonly property real faceBoost: 2.8
                                    baseColor: "#171717"
                                    roughness: 0.25
                                    cullMode: Material.NoCulling
                                    emissiveFactor: Qt.vector3d(Math.pow(faceColor.r, 2.2) * faceBoost, Math.pow(faceColor.g, 2.2) * faceBoost, Math.pow(faceColor.b, 2.2) * faceBoost)
                                    emissiveMap: Texture {
                                        objectName: "faceTexture"
                                        sourceItem: startup._started ? faceTextureSource : null
                                        flipV: false
                                        generateMipmaps: true
                                        mipFilter: Texture.Linear
                                    }
                                }

                                CustomMaterial {
                                    id: liveScreenMaterial
                                    objectName: "liveScreenMaterial"
                                    shadingMode: CustomMaterial.Unshaded
                                    cullMode: Material.NoCulling
                                    property real sharpness: 0.45
                                    property TextureInput screenMap: TextureInput {
                                        texture: monitorTexture
                                    }
                                    vertexShader: "shaders/monitorsharpen.vert"
                                    fragmentShader: "shaders/monitorsharpen.frag"
                                }

                                Texture {
                                    id: monitorTexture
                                    objectName: "monitorTexture"
                                    sourceItem: startup._started ? monitorScreen : null
                                    flipV: false
                                    generateMipmaps: true
                                    mipFilter: Texture.Linear
                                }
                            }

                            // Hands the renderer what the staged start-up releases, batch by batch.
                            ResourceLoader {
                                textures: startup.textures
                                meshSources: startup.meshes
                            }
                        }
                    }
                }

                // The robot's face and the desk monitor's screen, parked outside the
                // window and visible, as the sources of the two live textures.
                OnboardingFaceTexture {
                    id: faceTextureSource
                    started: startup._started
                    sceneActive: onboardingWindow.sceneActive && startup.ready
                    head: speech._head
                    cameraPosition: stageCam.scenePosition
                }

                OnboardingMonitor {
                    id: monitorScreen
                    objectName: "monitorScreen"
                    layer.enabled: startup._started
                    // The screen's own aspect; a larger layer showed no sharper screen.
                    layer.textureSize: Qt.size(1536, 864)
                    layer.mipmap: true
                    sceneActive: onboardingWindow.sceneActive && startup.ready && !onboardingWindow.closeup
                    refreshEnabled: !("monitor-refresh-off" in onboardingWindow._benchmarkOptions)
                    forceRefresh: "legacy-refresh" in onboardingWindow._benchmarkOptions
                    source: onboardingWindow.monitorRiveSource
                    machine: onboardingWindow.monitorMachine
                    vm: onboardingWindow.monitorVm
                    textureSize: 1024
                }
            }

            Item {
                id: stageFrame
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: navFooter.top
                clip: true

                // Hides the half-prepared scene until a frame of all of it has been drawn.
                Rectangle {
                    objectName: "stageCover"
                    anchors.fill: parent
                    color: "#1c1c1b"
                    visible: startup.covered
                }
            }

            // The stage's render statistics for tuning it, only on request: the view switches
            // on extended statistics collection as soon as it exists, so none is ever held
            // hidden.
            Loader {
                id: renderStatsOverlay
                objectName: "renderStatsOverlay"
                anchors.top: stageFrame.top
                anchors.right: stageFrame.right
                anchors.margins: Theme.spacing.md
                z: 100
                active: DebugOptions.debug3DOverlay
                sourceComponent: DebugView {
                    source: robotStage
                    resourceDetailsVisible: true
                }
            }

            // Keeps the step's text column readable over whatever the desk scene renders.
            Rectangle {
                objectName: "stageGradient"
                anchors.top: stageFrame.top
                anchors.bottom: stageFrame.bottom
                anchors.left: stageFrame.left
                width: Theme.s(520) + Theme.s(100) * onboardingWindow.closeupProgress
                visible: robotStage.visible
                opacity: Math.max(1 - onboardingWindow.stepProgress, 0.95 * onboardingWindow.closeupProgress)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0.0
                        color: "#D9000000"
                    }
                    GradientStop {
                        position: 0.55
                        color: "#73000000"
                    }
                    GradientStop {
                        position: 1.0
                        color: "#00000000"
                    }
                }
            }

            // The robot's lines. The tail hangs from the robot's crown on the legal step, from
            // its screen-left ear over the monitor and under its feet in the closeup; the
            // anchors are the rest positions of those nodes in the robot wrapper's space, so the
            // bubble follows the choreographed glide and turn but none of the clips.
            SpeechBubble {
                id: speech
                objectName: "speech"
                property var _head: null
                property var _earL: null
                property var _earR: null
                property vector3d _headRest: Qt.vector3d(0, 0, 0)
                property vector3d _earRest: Qt.vector3d(0, 0, 0)
                property point _projectedAnchor: Qt.point(stageFrame.x + stageFrame.width / 2, stageFrame.y)
                property real _monitorCenterX: stageFrame.x + stageFrame.width / 2
                readonly property bool _monitorDialogue: onboardingWindow.currentStep > 0 && !onboardingWindow.closeup
                // Every input that can move the framing; the mapping calls expose none of
                // theirs to bindings, and an idle frame must not move the text.
                readonly property var _anchorLayout: [_head, _earR, _headRest, _earRest, robotLoader.item, onboardingWindow._screenModel, onboardingWindow._screenModel ? onboardingWindow._screenModel.sceneTransform : null, onboardingWindow._screenModel ? onboardingWindow._screenModel.bounds : null, onboardingWindow.currentStep === 0, onboardingWindow.closeup, robotLoader.sceneTransform, stageCam.sceneTransform, stageCam.fieldOfView, stageCam.fieldOfViewOrientation, robotStage.x, robotStage.y, robotStage.width, robotStage.height, renderedStage.x, renderedStage.y, stageFrame.x, stageFrame.y, stageFrame.width, stageFrame.height]

                on_HeadChanged: {
                    if (_head)
                        _headRest = robotLoader.mapPositionFromScene(_head.scenePosition);
                }
                on_EarRChanged: {
                    if (_earR)
                        _earRest = robotLoader.mapPositionFromScene(_earR.scenePosition);
                }
                on_AnchorLayoutChanged: Qt.callLater(updateAnchor)
                onSceneActiveChanged: {
                    if (sceneActive)
                        Qt.callLater(updateAnchor);
                }
                Component.onCompleted: Qt.callLater(updateAnchor)

                function projectScenePoint(world) {
                    const p = robotStage.mapFrom3DScene(world);
                    const imagePoint = robotStage.mapToItem(sceneRoot, p.x, p.y);
                    return sceneSurface.mapToItem(speech.parent, imagePoint.x, imagePoint.y);
                }

                function projectAnchor() {
                    if (!_head || !_earR)
                        return Qt.point(stageFrame.x + stageFrame.width / 2, stageFrame.y);
                    const legal = onboardingWindow.currentStep === 0;
                    const rest = legal ? _headRest : onboardingWindow.closeup ? Qt.vector3d(0, 0, 0) : _earRest;
                    const scenePoint = robotLoader.mapPositionToScene(rest);
                    return projectScenePoint(legal ? scenePoint.plus(Qt.vector3d(0, 4, 0)) : scenePoint);
                }

                function updateAnchor() {
                    if (!sceneActive || !robotLoader.item)
                        return;
                    _projectedAnchor = projectAnchor();
                    const model = onboardingWindow._screenModel;
                    if (model) {
                        const centre = model.bounds.minimum.plus(model.bounds.maximum).times(0.5);
                        _monitorCenterX = projectScenePoint(model.mapPositionToScene(centre)).x;
                    }
                }

                visible: !onboardingWindow.framingTransition
                sceneActive: onboardingWindow.sceneActive && startup.ready && visible
                anchorPoint: _projectedAnchor
                preferredCenterX: _monitorDialogue ? _monitorCenterX : NaN
                cps: 56
                sideTipDy: Theme.s(20)
                minY: stageFrame.y + Theme.s(8)
                placement: onboardingWindow.currentStep === 0 ? "top" : onboardingWindow.closeup ? "caption" : "left"
                maxTextWidth: onboardingWindow.currentStep === 0 ? Theme.s(210) : onboardingWindow.closeup ? Theme.s(340) : Number.MAX_VALUE
                gap: onboardingWindow.closeup ? Theme.s(16) : Theme.s(6)
                minX: {
                    if (onboardingWindow.closeup)
                        return configPanel.x + configPanel.width + Theme.s(12);
                    if (_monitorDialogue && configPanel.reveal > 0)
                        return Math.max(Theme.s(8), configPanel.mapToItem(speech.parent, configPanel.width, 0).x + Theme.s(28));
                    return Theme.s(8);
                }
                // Room above the footer for the counter, also while it is hidden.
                maxY: onboardingWindow.currentStep === 0 ? Number.MAX_VALUE : stageFrame.y + stageFrame.height - bubbleCounter.height - Theme.s(22)

                onTapped: {
                    if (onboardingWindow.currentStep < 1) {
                        skip();
                        return;
                    }
                    if (onboardingWindow.currentStep >= onboardingWindow.onboardingStepCount && robotCtl.onLastLine && !typing)
                        return;
                    robotCtl.advance();
                }
            }

            Rectangle {
                id: bubbleCounter
                objectName: "bubbleCounter"
                visible: onboardingWindow.currentStep >= 1 && robotCtl.lineCount > 1 && speech.visible && speech.opacity > 0.5
                anchors.top: speech.bottom
                anchors.topMargin: Theme.s(6)
                anchors.horizontalCenter: speech.horizontalCenter
                width: counterLabel.implicitWidth + Theme.s(14)
                height: counterLabel.implicitHeight + Theme.s(5)
                radius: height / 2
                opacity: speech.opacity
                color: Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g, Theme.colors.surface.b, 0.8)
                Text {
                    id: counterLabel
                    anchors.centerIn: parent
                    text: qsTr("Step %1 (%2 / %3)").arg(onboardingWindow.currentStep + 1).arg(robotCtl.currentLine + 1).arg(robotCtl.lineCount)
                    font: Theme.typography.labelSmall
                    color: Theme.colors.foreground
                }
            }

            // The robot's narration. Its next-step request after the last section's last line
            // (once the finish is armed) ends the walkthrough with the first capture.
            OnboardingRobotController {
                id: robotCtl
                objectName: "onboardingRobotController"
                playbackReady: startup.ready
                sceneActive: onboardingWindow.sceneActive && startup.ready
                robot: robotLoader.item
                faceRig: faceTextureSource.faceRig
                speech: speech
                faceMaterial: liveFaceMaterial
                currentStep: onboardingWindow.currentStep
                walkCycles: onboardingWindow.walkCycles
                stepScript: onboardingWindow.stepScript
                onRequestNextStep: {
                    if (onboardingWindow.currentStep < onboardingWindow.onboardingStepCount) {
                        onboardingWindow.goToStep(onboardingWindow.currentStep + 1);
                        return;
                    }
                    // The tail end of a quick run of presses on the last line finishes nothing.
                    if (!onboardingWindow._finishArmed)
                        return;
                    WindowManager.showFirstCapturePrompt();
                    onboardingWindow.close();
                }
                onRequestPrevStep: onboardingWindow.back()
            }

            // The stage area beside the legal column, on which the loading window and the
            // start-up error notice are centred.
            Item {
                id: loadingAnchor
                objectName: "onboardingLoadingAnchor"
                visible: false
                anchors.left: legalColumn.right
                anchors.leftMargin: Theme.spacing.xl
                anchors.right: stageFrame.right
                anchors.rightMargin: Theme.s(56)
                anchors.top: stageFrame.top
                anchors.bottom: stageFrame.bottom
            }

            // A window of its own with its own render thread, and every animation in it is
            // an animator, so it keeps moving while the interface thread and this window's
            // renderer are busy building the scene and compiling its shaders. startupFrames
            // keeps it centred on loadingAnchor.
            Window {
                id: loadingWindow
                objectName: "onboardingLoadingIndicator"

                transientParent: onboardingWindow
                flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
                // Where no compositing manager blends a transparent window it would show
                // black: it takes the colour of the stage's cover then, which is all that lies
                // behind it while it shows.
                color: PlatformDesktop.compositingManagerRunning() ? "transparent" : "#1c1c1b"
                width: Math.max(1, Math.min(Theme.s(320), loadingAnchor.width))
                height: Math.max(1, loadingContent.implicitHeight)
                visible: onboardingWindow.sceneActive && startup.covered && startup.phase !== "error" && startup.phase !== "cancelled"

                Column {
                    id: loadingContent
                    width: loadingWindow.width
                    spacing: Theme.spacing.md

                    Text {
                        id: sparkle
                        objectName: "loadingSparkle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "\u2726"
                        color: Theme.colors.accent
                        font.family: Theme.defaultFont.family
                        font.pixelSize: Theme.s(32)
                        RotationAnimator on rotation {
                            from: 0
                            to: 360
                            duration: 6000
                            loops: Animation.Infinite
                            running: loadingWindow.visible
                        }
                    }

                    Item {
                        width: parent.width
                        height: Theme.s(24)
                        Repeater {
                            model: ["Bibbity Boppiting...", "Casting Magic Missile...", "Rolling for Initiative...", "Chomping Bytes...", "Polishing Pixels...", "Teaching Robots to Wave..."]
                            Text {
                                id: quip
                                required property int index
                                required property string modelData
                                anchors.centerIn: parent
                                text: modelData
                                font: Theme.typography.bodyMediumBold
                                color: "white"
                                opacity: 0
                                // Each quip's turn of 2 s in a 12 s round.
                                SequentialAnimation {
                                    running: loadingWindow.visible
                                    loops: Animation.Infinite
                                    OpacityAnimator {
                                        target: quip
                                        from: 0
                                        to: 0
                                        duration: quip.index * 2000
                                    }
                                    OpacityAnimator {
                                        target: quip
                                        from: 0
                                        to: 1
                                        duration: 180
                                    }
                                    OpacityAnimator {
                                        target: quip
                                        from: 1
                                        to: 1
                                        duration: 1640
                                    }
                                    OpacityAnimator {
                                        target: quip
                                        from: 1
                                        to: 0
                                        duration: 180
                                    }
                                    OpacityAnimator {
                                        target: quip
                                        from: 0
                                        to: 0
                                        duration: (5 - quip.index) * 2000
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        objectName: "loadingTrack"
                        width: parent.width
                        height: Theme.s(8)
                        radius: height / 2
                        color: "#393938"
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: qsTr("Preparing scene")
                        Accessible.description: qsTr("%1 percent complete").arg(Math.floor(startup.progress * 100))
                        Rectangle {
                            objectName: "loadingFill"
                            width: parent.width * startup.progress
                            height: parent.height
                            radius: height / 2
                            color: Theme.colors.accent
                        }
                    }

                    Text {
                        objectName: "loadingLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Preparing scene \u00b7 %1%").arg(Math.floor(startup.progress * 100))
                        font: Theme.typography.labelMedium
                        color: "#c5c5c4"
                    }

                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: qsTr("Compiling Shaders. This might take some time on older machines.")
                        font: Theme.typography.bodySmall
                        color: "#c5c5c4"
                    }
                }
            }

            Column {
                objectName: "startupErrorNotice"
                anchors.centerIn: loadingAnchor
                width: Math.min(loadingAnchor.width, Theme.s(260))
                spacing: Theme.spacing.md
                visible: startup.phase === "error"
                enabled: visible
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: startup.errorMessage
                    textFormat: Text.PlainText
                    color: "white"
                    font: Theme.defaultFont
                }
                ThemedButton {
                    objectName: "startupRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Retry")
                    onClicked: startup.retry()
                }
            }

            // The legal step: the terms to review, the optional choices, the survey (not when
            // only the terms are asked for), the notice that continuing accepts the terms, and
            // the returning-user button. The footer's I agree button stands in `agreeSlot`
            // while this step shows.
            ColumnLayout {
                id: legalColumn
                anchors.top: parent.top
                anchors.topMargin: Theme.spacing.xxxl
                anchors.left: parent.left
                anchors.leftMargin: Theme.s(56)
                anchors.bottom: navFooter.top
                anchors.bottomMargin: Theme.s(28)
                opacity: 1 - onboardingWindow.stepProgress
                visible: opacity > 0
                enabled: visible
                spacing: Theme.spacing.sm

                SectionBand {
                    text: qsTr("Review")
                }
                Hyperlink {
                    id: eulaLink
                    prefix: qsTr("Our")
                    label: qsTr("End User License Agreement")
                    url: AppUrls.eulaUrl
                    source: "legal"
                    textColor: Qt.rgba(1, 1, 1, 0.75)
                }
                Hyperlink {
                    id: termsLink
                    prefix: qsTr("Our")
                    label: qsTr("Terms of Service")
                    url: AppUrls.termsUrl
                    source: "legal"
                    textColor: Qt.rgba(1, 1, 1, 0.75)
                }
                Hyperlink {
                    prefix: qsTr("Our")
                    label: qsTr("Privacy Policy")
                    url: AppUrls.privacyUrl
                    source: "legal"
                    textColor: Qt.rgba(1, 1, 1, 0.75)
                }

                Item {
                    implicitHeight: Theme.spacing.xs
                }

                SectionBand {
                    text: qsTr("Optional")
                }
                Row {
                    spacing: Theme.spacing.xs
                    ThemedCheckbox {
                        id: usageDataCheck
                        text: qsTr("Share usage data 🙏")
                        textColor: Qt.rgba(1, 1, 1, 0.75)
                        checked: SettingsManager.analyticsEnabled
                        onToggled: state => SettingsManager.analyticsEnabled = state
                    }
                    InfoButton {
                        anchors.verticalCenter: parent.verticalCenter
                        ink: Qt.rgba(1, 1, 1, 0.75)
                        hoverFill: Qt.rgba(1, 1, 1, 0.12)
                        tooltipText: [qsTr("Usage data tells us which features get used and where quillora crashes."), qsTr("It's tied to an ID for this computer."), qsTr("No screenshots or image content is ever collected."), qsTr("Sharing is enabled by default; you can turn it off here or anytime in Settings."), qsTr("Thank you for helping us fix the right bugs and build what you actually need!")].join(" ")
                    }
                }
                ThemedCheckbox {
                    id: startAtLoginCheck
                    text: qsTr("Start at login")
                    textColor: Qt.rgba(1, 1, 1, 0.75)
                    checked: SettingsManager.startWithSystem
                    onToggled: state => SettingsManager.startWithSystem = state
                }

                ColumnLayout {
                    visible: !onboardingWindow.legalOnly
                    Layout.topMargin: Theme.spacing.md
                    spacing: Theme.spacing.sm

                    SectionBand {
                        text: qsTr("Where did you hear about us?")
                    }
                    Flow {
                        Layout.preferredWidth: Theme.s(340)
                        spacing: Theme.s(6)

                        Repeater {
                            model: onboardingWindow.referralOptions
                            delegate: Rectangle {
                                id: chip

                                required property string modelData
                                readonly property bool selected: SettingsManager.onboardingReferralSource === modelData

                                objectName: "referralChip"
                                width: chipLabel.implicitWidth + Theme.s(20)
                                height: Theme.s(24)
                                radius: height / 2
                                color: selected ? Theme.colors.accent : chipHover.hovered ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.08)
                                border.width: selected ? 0 : 1
                                border.color: Qt.rgba(1, 1, 1, 0.2)
                                Behavior on color {
                                    ColorAnimation {
                                        duration: Theme.animation.fast
                                    }
                                }

                                Text {
                                    id: chipLabel
                                    anchors.centerIn: parent
                                    text: chip.modelData
                                    font: Theme.typography.bodySmall
                                    color: chip.selected ? Theme.colors.accentForeground : Qt.rgba(1, 1, 1, 0.85)
                                }
                                HoverHandler {
                                    id: chipHover
                                    cursorShape: Qt.PointingHandCursor
                                }
                                // A chip's tap stores its label as the answer.
                                TapHandler {
                                    onTapped: onboardingWindow.recordReferralSource(chip.modelData)
                                }
                            }
                        }
                    }
                }

                Text {
                    id: legalAcceptanceNotice
                    Layout.topMargin: Theme.spacing.xxl
                    Layout.preferredWidth: Theme.s(340)
                    wrapMode: Text.WordWrap
                    textFormat: Text.StyledText
                    text: qsTr("By continuing, you accept our <a href=\"%1\">EULA</a> and <a href=\"%2\">Terms of Service</a>.").arg(eulaLink.url).arg(termsLink.url)
                    font: Theme.typography.bodySmall
                    color: Qt.rgba(1, 1, 1, 0.85)
                    linkColor: Theme.colors.accent
                    onLinkActivated: link => WebsiteLinks.open(link, "legal")

                    HoverHandler {
                        cursorShape: legalAcceptanceNotice.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                }

                RowLayout {
                    id: legalActions
                    Layout.topMargin: Theme.spacing.sm
                    spacing: Theme.spacing.md

                    Item {
                        id: agreeSlot
                        Layout.preferredWidth: advanceButton.width
                        Layout.preferredHeight: advanceButton.height
                    }

                    Button {
                        id: returningButton
                        visible: !onboardingWindow.legalOnly
                        text: qsTr("I'm a returning user")
                        Layout.preferredHeight: advanceButton.height
                        leftPadding: Theme.s(16)
                        rightPadding: Theme.s(16)
                        focusPolicy: Qt.StrongFocus
                        onClicked: onboardingWindow.skipOnboarding()
                        Keys.onReturnPressed: event => {
                            if (!event.isAutoRepeat)
                                clicked();
                            event.accepted = true;
                        }
                        Keys.onEnterPressed: event => {
                            if (!event.isAutoRepeat)
                                clicked();
                            event.accepted = true;
                        }

                        contentItem: Text {
                            text: returningButton.text
                            font: Theme.typography.labelMedium
                            color: "#FFFFFF"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: advanceButton.radius
                            border.width: 1
                            border.color: returningButton.visualFocus ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.35)
                            color: returningButton.pressed ? Qt.rgba(1, 1, 1, 0.18) : returningHover.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
                        }
                        HoverHandler {
                            id: returningHover
                            cursorShape: Qt.PointingHandCursor
                        }
                    }
                }

                ColumnLayout {
                    Layout.topMargin: Theme.spacing.xxxl
                    spacing: 0

                    OnboardingIcon {
                        Layout.preferredWidth: Theme.s(90)
                        Layout.preferredHeight: Theme.s(35)
                        icon: "qrc:/qt/qml/com/bramblecove/components/icons/bramblecove_wordmark.qml"
                        onLoaded: item.color = Qt.binding(() => Qt.rgba(1, 1, 1, 0.6))
                    }
                    Text {
                        Layout.alignment: Qt.AlignRight
                        // The year the window was made.
                        text: "\u00A9 " + new Date().getFullYear()
                        font: Theme.typography.labelSmall
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }

                Item {
                    Layout.fillHeight: true
                }
            }

            // ------------------------------------------------------------ settings drawer
            // A section's settings slide in with its last line; on the closing step they are
            // the step's content, wider and without backing or close button.
            OnboardingConfigPanel {
                id: configPanel
                objectName: "configPanel"
                readonly property real baseWidth: Theme.s(306)
                readonly property real wideWidth: Theme.s(560)
                readonly property bool due: currentStep > 0 && (onboardingWindow.closeup || robotCtl.onLastLine)
                property int dismissedStep: -1

                anchors.left: parent.left
                anchors.leftMargin: Theme.s(28)
                anchors.top: parent.top
                anchors.topMargin: Theme.s(24)
                anchors.bottom: navFooter.top
                anchors.bottomMargin: Theme.s(24)
                width: baseWidth + (wideWidth - baseWidth) * onboardingWindow.closeupProgress
                currentStep: onboardingWindow.currentStep
                expanded: due && dismissedStep !== currentStep
                sceneActive: onboardingWindow.sceneActive
                // Hiding the settings lasts for one step.
                onCurrentStepChanged: dismissedStep = -1
                onRevealChanged: {
                    if (reveal === 1)
                        Logger.debug("Onboarding", "settings of step " + displayedStep + " shown");
                }

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -Theme.s(16)
                    radius: Theme.radius.md
                    color: "#f218181b"
                    border.color: Qt.rgba(1, 1, 1, 0.12)
                    border.width: 1
                    opacity: 1 - onboardingWindow.closeupProgress
                    visible: opacity > 0
                }

                // Nothing of it exists on the legal step; once built it stays, also when the walkthrough
                // goes back to its start. That it was built is kept by its loaded handler: a binding
                // on its own status is one on what setting it changes, a binding loop where a load
                // ends as it starts.
                Loader {
                    property bool _built: false

                    anchors.fill: parent
                    asynchronous: true
                    active: onboardingWindow.currentStep > 0 || _built
                    onLoaded: _built = true
                    sourceComponent: ColumnLayout {
                        spacing: Theme.spacing.md

                        // One panel per section, each built the first time its section is current and kept.
                        Item {
                            id: filmstrip
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true

                            Loader {
                                property bool visited: false
                                anchors.fill: parent
                                asynchronous: true
                                active: onboardingWindow.currentStep === 1 || visited
                                onLoaded: visited = true
                                sourceComponent: StepPanel {
                                    objectName: "shortcutsPanel"
                                    step: 1
                                    current: configPanel.displayedStep
                                    spacing: Theme.spacing.sm

                                    Text {
                                        font: Theme.typography.bodyLarge
                                        color: "#FFFFFF"
                                        text: qsTr("Capture Shortcuts")
                                    }
                                    Repeater {
                                        model: [
                                            {
                                                label: qsTr("Region"),
                                                id: HotkeyIds.regionCapture
                                            },
                                            {
                                                label: qsTr("Window"),
                                                id: HotkeyIds.windowCapture
                                            },
                                            {
                                                label: qsTr("Screen"),
                                                id: HotkeyIds.screenCapture
                                            },
                                            {
                                                label: qsTr("OCR"),
                                                id: HotkeyIds.ocrCapture
                                            }
                                        ]
                                        delegate: OnboardingConfigRow {
                                            id: hotkeyRow
                                            required property var modelData
                                            required property int index
                                            Layout.topMargin: index === 0 ? Theme.spacing.sm : 0
                                            label: modelData.label
                                            labelWidth: Theme.s(56)
                                            GlobalHotkeyField {
                                                objectName: "onboardingHotkey_" + hotkeyRow.modelData.id
                                                Layout.fillWidth: true
                                                Layout.alignment: Qt.AlignVCenter
                                                shortcutId: hotkeyRow.modelData.id
                                                reserveWarningSpace: true
                                            }
                                        }
                                    }
                                    Row {
                                        Layout.topMargin: Theme.spacing.sm
                                        spacing: Theme.spacing.xs
                                        OnboardingLightbulb {
                                            anchors.verticalCenter: parent.verticalCenter
                                        }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: qsTr("Find more shortcuts in")
                                            font.family: Theme.typography.bodySmall.family
                                            font.pixelSize: Theme.typography.bodySmall.pixelSize
                                            font.italic: true
                                            color: Qt.rgba(1, 1, 1, 0.7)
                                        }
                                        Text {
                                            objectName: "moreShortcutsLink"
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: qsTr("Settings")
                                            font.family: Theme.typography.bodySmall.family
                                            font.pixelSize: Theme.typography.bodySmall.pixelSize
                                            font.italic: true
                                            font.underline: true
                                            color: settingsLinkHover.hovered ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.7)
                                            Accessible.role: Accessible.Link
                                            Accessible.name: text
                                            HoverHandler {
                                                id: settingsLinkHover
                                                cursorShape: Qt.PointingHandCursor
                                            }
                                            TapHandler {
                                                onTapped: WindowManager.showSettingsAtTab(WindowManager.tabShortcuts)
                                            }
                                        }
                                    }
                                    Item {
                                        Layout.fillHeight: true
                                    }
                                }
                            }

                            Loader {
                                property bool visited: false
                                anchors.fill: parent
                                asynchronous: true
                                active: onboardingWindow.currentStep === 2 || visited
                                onLoaded: visited = true
                                sourceComponent: StepPanel {
                                    objectName: "saveDirectoryPanel"
                                    step: 2
                                    current: configPanel.displayedStep
                                    spacing: Theme.spacing.md

                                    Text {
                                        font: Theme.typography.bodyLarge
                                        color: "#FFFFFF"
                                        text: qsTr("Save Directory")
                                    }
                                    RowLayout {
                                        Layout.fillWidth: true
                                        spacing: Theme.spacing.sm
                                        Rectangle {
                                            Layout.fillWidth: true
                                            implicitHeight: Theme.size.inputHeightSm
                                            radius: Theme.radius.sm
                                            // The interface check types the theme's control tokens as a
                                            // plain object; these two are its members.
                                            color: Theme.controls.inputBg // qmllint disable missing-property
                                            border.color: Theme.controls.inputBorder // qmllint disable missing-property
                                            border.width: 1
                                            Text {
                                                objectName: "onboardingSaveDirectory"
                                                anchors.fill: parent
                                                anchors.leftMargin: Theme.s(10)
                                                anchors.rightMargin: Theme.s(10)
                                                verticalAlignment: Text.AlignVCenter
                                                text: SettingsManager.saveDirectory
                                                elide: Text.ElideMiddle
                                                color: Theme.colors.foreground
                                                font: Theme.typography.bodySmall
                                            }
                                        }
                                        ThemedButton {
                                            objectName: "onboardingBrowse"
                                            text: qsTr("Browse")
                                            onClicked: saveDirDialog.open()
                                        }
                                    }
                                    Text {
                                        visible: Qt.platform.os === "osx"
                                        Layout.topMargin: Theme.spacing.lg
                                        font: Theme.typography.bodyLarge
                                        color: "#FFFFFF"
                                        text: qsTr("Finder Previews")
                                    }
                                    Text {
                                        visible: Qt.platform.os === "osx"
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        text: qsTr("Thumbnail previews in Finder need permission.")
                                        color: Qt.rgba(1, 1, 1, 0.75)
                                        font: Theme.typography.bodySmall
                                    }
                                    ThemedButton {
                                        visible: Qt.platform.os === "osx"
                                        text: qsTr("Grant permission")
                                        onClicked: WindowManager.showPermissionsWindow("extension")
                                    }
                                    Item {
                                        Layout.fillHeight: true
                                    }
                                }
                            }

                            Loader {
                                property bool visited: false
                                anchors.fill: parent
                                asynchronous: true
                                active: onboardingWindow.currentStep === 3 || visited
                                onLoaded: visited = true
                                sourceComponent: StepPanel {
                                    objectName: "screenshotsPanel"
                                    step: 3
                                    current: configPanel.displayedStep
                                    spacing: Theme.spacing.lg

                                    Text {
                                        font: Theme.typography.bodyLarge
                                        color: "#FFFFFF"
                                        text: qsTr("Screenshots")
                                    }
                                    OnboardingConfigRow {
                                        label: qsTr("Capture window")
                                        labelWidth: Theme.s(112)
                                        infoTooltip: qsTr("quillora will store a burst of images for as long as the capture window's length when you hold down the mouse while taking a region capture. Longer windows use more disk space. Set to 0 to capture a single frame.")
                                        ThemedSlider {
                                            id: captureWindow
                                            objectName: "onboardingCaptureWindow"
                                            Layout.fillWidth: true
                                            large: true
                                            from: SettingsManager.minRollingWindowDuration
                                            to: SettingsManager.maxRollingWindowDuration
                                            stepSize: 1
                                            snapMode: Slider.SnapAlways
                                            value: SettingsManager.rollingWindowDuration
                                            onPressedChanged: {
                                                if (!pressed)
                                                    SettingsManager.rollingWindowDuration = value;
                                            }
                                        }
                                        Text {
                                            objectName: "onboardingCaptureWindowReadout"
                                            Layout.preferredWidth: Theme.s(24)
                                            Layout.leftMargin: -Theme.spacing.xs
                                            horizontalAlignment: Text.AlignLeft
                                            color: Qt.rgba(1, 1, 1, 0.8)
                                            font: Theme.typography.bodySmall
                                            text: captureWindow.value < 0.01 ? qsTr("Off") : qsTr("%1s").arg(Math.round(captureWindow.value))
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: Theme.spacing.xs
                                        Text {
                                            color: Qt.rgba(1, 1, 1, 0.8)
                                            font: Theme.typography.bodySmall
                                            text: qsTr("After capture")
                                        }
                                        AfterCaptureControl {
                                            Layout.fillWidth: true
                                            stacked: true
                                            labelColor: Qt.rgba(1, 1, 1, 0.8)
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: Theme.spacing.sm
                                        Text {
                                            color: Qt.rgba(1, 1, 1, 0.8)
                                            font: Theme.typography.bodySmall
                                            text: qsTr("Reticle Style (hover to preview)")
                                        }
                                        ReticleStylePicker {
                                            Layout.fillWidth: true
                                            labelColor: "#FFFFFF"
                                            labelMutedColor: Qt.rgba(1, 1, 1, 0.7)
                                        }
                                    }
                                    Item {
                                        Layout.fillHeight: true
                                    }
                                }
                            }

                            Loader {
                                property bool visited: false
                                anchors.fill: parent
                                asynchronous: true
                                active: onboardingWindow.currentStep === 4 || visited
                                onLoaded: visited = true
                                sourceComponent: StepPanel {
                                    id: editorPanel
                                    objectName: "editorPanel"
                                    step: 4
                                    current: configPanel.displayedStep
                                    spacing: Theme.spacing.md

                                    // Labels and stored values of the theme modes, index for index.
                                    readonly property var options: [qsTr("Auto"), qsTr("Light"), qsTr("Dark")]
                                    readonly property var _modes: ["auto", "light", "dark"]

                                    Text {
                                        font: Theme.typography.bodyLarge
                                        color: "#FFFFFF"
                                        text: qsTr("Editor")
                                    }
                                    OnboardingConfigRow {
                                        label: qsTr("Accent")
                                        AccentColorPicker {
                                            Layout.preferredWidth: implicitWidth
                                            Layout.preferredHeight: implicitHeight
                                            swatchBorderColor: "#FFFFFF"
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                        }
                                    }
                                    OnboardingConfigRow {
                                        label: qsTr("UI scale")
                                        ThemedSlider {
                                            id: uiScale
                                            objectName: "onboardingUiScale"
                                            Layout.fillWidth: true
                                            large: true
                                            from: 0.75
                                            to: 1.5
                                            stepSize: 0.125
                                            snapMode: Slider.SnapOnRelease
                                            showNotches: true
                                            value: SettingsManager.uiScale
                                            // Applied on release: rescaling while dragging would move the handle
                                            // away from under the pointer.
                                            onPressedChanged: {
                                                if (pressed)
                                                    return;
                                                Theme.uiScale = value;
                                                SettingsManager.uiScale = value;
                                            }
                                        }
                                        Text {
                                            Layout.preferredWidth: Theme.s(34)
                                            horizontalAlignment: Text.AlignRight
                                            color: Qt.rgba(1, 1, 1, 0.8)
                                            font: Theme.typography.bodySmall
                                            text: Math.round(uiScale.value * 100) + "%"
                                        }
                                    }
                                    OnboardingConfigRow {
                                        label: qsTr("Theme")
                                        ThemedSegmentedControl {
                                            objectName: "onboardingThemeMode"
                                            Layout.fillWidth: true
                                            options: editorPanel.options
                                            currentValue: {
                                                const index = editorPanel._modes.indexOf(SettingsManager.themeMode);
                                                return editorPanel.options[index >= 0 ? index : 0];
                                            }
                                            onValueChanged: newValue => {
                                                const index = editorPanel.options.indexOf(newValue);
                                                if (index >= 0)
                                                    SettingsManager.themeMode = editorPanel._modes[index];
                                            }
                                        }
                                    }
                                    Item {
                                        Layout.fillHeight: true
                                    }
                                }
                            }

                            // The closing step's panel, built ahead of its step once the catalogue has answered.
                            Loader {
                                objectName: "closingPanelLoader"
                                property bool visited: false
                                anchors.fill: parent
                                asynchronous: true
                                active: onboardingWindow.currentStep === onboardingWindow.onboardingStepCount || visited || storeCatalog.status === "ok"
                                sourceComponent: closingPanelComponent
                                onLoaded: visited = true
                            }
                        }

                        SectionBand {
                            Layout.bottomMargin: Theme.spacing.xs
                            visible: configPanel.displayedStep > onboardingWindow.lastMonitorStep
                            text: qsTr("FAQ")
                            url: onboardingWindow.faqUrl
                            source: "onboarding_faq"
                            text2: qsTr("Docs")
                            url2: onboardingWindow.docsUrl
                            source2: "onboarding_docs"
                        }
                    }
                }

                Rectangle {
                    id: panelClose
                    objectName: "panelClose"
                    z: 1
                    visible: !onboardingWindow.closeup
                    width: Theme.s(24)
                    height: Theme.s(24)
                    radius: Theme.radius.sm
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.topMargin: -Theme.s(8)
                    anchors.rightMargin: -Theme.s(8)
                    color: panelCloseHover.hovered ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Hide settings")
                    Accessible.onPressAction: configPanel.dismissedStep = configPanel.currentStep

                    OnboardingIcon {
                        anchors.centerIn: parent
                        width: Theme.s(10)
                        height: Theme.s(10)
                        icon: "qrc:/qt/qml/com/bramblecove/components/icons/close.qml"
                        onLoaded: {
                            item.width = Qt.binding(() => width);
                            item.height = Qt.binding(() => height);
                            item.color = Qt.binding(() => panelCloseHover.hovered ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.7));
                        }
                    }
                    HoverHandler {
                        id: panelCloseHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: configPanel.dismissedStep = configPanel.currentStep
                    }
                }
            }

            // Brings back a section's settings after the user put them away.
            Rectangle {
                id: settingsTab
                objectName: "settingsTab"

                readonly property bool shown: configPanel.due && configPanel.dismissedStep === configPanel.currentStep && !onboardingWindow.closeup

                x: Theme.s(12)
                anchors.top: configPanel.top
                anchors.topMargin: -Theme.s(16)
                width: settingsTabRow.implicitWidth + Theme.s(24)
                height: Theme.s(30)
                radius: Theme.radius.md
                color: settingsTabHover.hovered ? "#f22a2a2e" : "#f218181b"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.12)
                opacity: shown ? 1 : 0
                visible: opacity > 0
                enabled: shown
                Behavior on opacity {
                    NumberAnimation {
                        duration: 180
                    }
                }
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Show settings")
                Accessible.onPressAction: configPanel.dismissedStep = -1

                Row {
                    id: settingsTabRow
                    anchors.centerIn: parent
                    spacing: Theme.spacing.xs

                    OnboardingIcon {
                        width: Theme.s(14)
                        height: Theme.s(14)
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "qrc:/qt/qml/com/bramblecove/components/icons/panel_settings.qml"
                        onLoaded: {
                            item.width = Qt.binding(() => width);
                            item.height = Qt.binding(() => height);
                            item.color = "#FFFFFF";
                        }
                    }
                    Text {
                        text: qsTr("Settings")
                        font: Theme.typography.labelMedium
                        color: "#FFFFFF"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                HoverHandler {
                    id: settingsTabHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: configPanel.dismissedStep = -1
                }
            }

            // The one place of navigation, on every step: the product mark and version, the
            // step pager, Back, and the main button. On the legal step the main button reads
            // I agree and stands in the legal step's agree slot; it glides down into the footer
            // when the sections begin.
            Rectangle {
                id: navFooter

                readonly property color ink: ColorUtil.darken(Theme.colors.accent, 15)

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: Theme.s(48)
                color: Theme.colors.accent

                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.s(24)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.s(1)

                    Row {
                        spacing: Theme.s(7)
                        OnboardingIcon {
                            width: Theme.s(19)
                            height: Theme.s(19)
                            anchors.verticalCenter: parent.verticalCenter
                            icon: "qrc:/qt/qml/com/bramblecove/components/icons/quillmark.qml"
                            onLoaded: item.color = "#FFFFFF"
                        }
                        OnboardingIcon {
                            width: Theme.s(96)
                            height: Theme.s(18)
                            anchors.verticalCenter: parent.verticalCenter
                            icon: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_wordmark.qml"
                            onLoaded: item.color = "#FFFFFF"
                        }
                    }
                    Text {
                        x: Theme.s(26)
                        text: qsTr("Version %1").arg(SettingsManager.displayVersion)
                        font: Theme.typography.labelSmall
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                }

                OnboardingProgressBar {
                    id: pagerRow
                    anchors.centerIn: parent
                    totalSteps: onboardingWindow.onboardingStepCount + 1
                    currentStep: onboardingWindow.currentStep + 1
                    enabled: onboardingWindow.currentStep > 0
                    dark: navFooter.ink
                    light: "#FFFFFF"
                    numberColor: navFooter.ink
                    onStepClicked: step => onboardingWindow.goToStep(step - 1)
                }

                Button {
                    id: backButton
                    text: qsTr("Back")
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.s(24) + advanceButton.width + Theme.s(12)
                    anchors.verticalCenter: parent.verticalCenter
                    width: backLabel.implicitWidth + Theme.s(24)
                    height: advanceButton.height
                    visible: onboardingWindow.currentStep > 0
                    enabled: visible && !onboardingWindow.framingTransition
                    opacity: enabled ? 1 : 0.5
                    focusPolicy: Qt.StrongFocus
                    onClicked: robotCtl.retreat()
                    Keys.onReturnPressed: event => {
                        if (!event.isAutoRepeat)
                            clicked();
                        event.accepted = true;
                    }
                    Keys.onEnterPressed: event => {
                        if (!event.isAutoRepeat)
                            clicked();
                        event.accepted = true;
                    }

                    contentItem: Text {
                        id: backLabel
                        text: backButton.text
                        font: Theme.typography.labelMedium
                        color: "#FFFFFF"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: Theme.s(6)
                        color: backButton.pressed ? Qt.rgba(1, 1, 1, 0.18) : backButton.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
                        border.color: backButton.visualFocus ? "#FFFFFF" : "transparent"
                        border.width: Theme.s(1)
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }

                Rectangle {
                    id: advanceButton

                    readonly property color restFill: ColorUtil.darken(Theme.colors.accent, 14)
                    property real away: onboardingWindow.currentStep === 0 ? 1 : 0
                    Behavior on away {
                        enabled: onboardingWindow.visible
                        NumberAnimation {
                            duration: 450
                            easing.type: Easing.InOutQuad
                        }
                    }

                    readonly property string label: {
                        if (onboardingWindow.currentStep === 0)
                            return qsTr("I agree");
                        if (!robotCtl.onLastLine)
                            return qsTr("Continue");
                        if (onboardingWindow.currentStep >= onboardingWindow.onboardingStepCount)
                            return qsTr("Start Capturing");
                        const next = onboardingWindow.stepScript[onboardingWindow.currentStep];
                        return qsTr("Next: %1").arg(next ? next.title : "");
                    }

                    anchors.right: parent.right
                    anchors.rightMargin: Theme.s(24)
                    anchors.verticalCenter: parent.verticalCenter
                    height: Theme.s(32)
                    width: advanceLabel.implicitWidth + Theme.s(32)
                    radius: Theme.s(9)
                    color: "transparent"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: advanceLabel.text
                    Accessible.onPressAction: onboardingWindow.advance()

                    transform: Translate {
                        x: advanceButton.away * (legalColumn.x + legalActions.x + agreeSlot.x - navFooter.x - advanceButton.x)
                        y: advanceButton.away * (legalColumn.y + legalActions.y + agreeSlot.y - navFooter.y - advanceButton.y)
                    }

                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true;
                            if (!event.isAutoRepeat)
                                onboardingWindow.advance();
                        }
                    }

                    OnboardingButtonMaterial {
                        anchors.fill: parent
                        cornerRadius: advanceButton.radius
                        baseColor: advanceButton.restFill
                        hovered: advHover.hovered
                        pressed: advTap.pressed
                        section: onboardingWindow.currentStep
                        sceneActive: onboardingWindow.sceneActive
                        ready: onboardingWindow.currentStep === 0 || (startup.ready && robotCtl.onLastLine)
                    }
                    Text {
                        id: advanceLabel
                        anchors.centerIn: parent
                        text: advanceButton.label
                        font: Theme.typography.labelMedium
                        color: "#FFFFFF"
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -Theme.s(3)
                        radius: advanceButton.radius + Theme.s(3)
                        color: "transparent"
                        border.color: "#FFFFFF"
                        border.width: Theme.s(1)
                        visible: advanceButton.activeFocus
                    }
                    HoverHandler {
                        id: advHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        id: advTap
                        onTapped: onboardingWindow.advance()
                    }
                }
            }
        }
    }
}
