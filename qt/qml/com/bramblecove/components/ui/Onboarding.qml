import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// The first-run walkthrough: the legal step, then the narrated sections of the script, with
// the navigation footer along the bottom. Every step change passes through goToStep(); only
// the I agree action leaves the legal step. The window is destroyed when it closes, so every
// opening starts from the legal step with fresh state. Its rooms are in onboarding/: the step
// machine, the script, the narration, the legal step with the survey, the settings panels with
// the closing step and the catalogue, the footer.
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
    title: currentStep === 0 ? qsTr("Before you begin")
                             : (stepScript[currentStep - 1] ? stepScript[currentStep - 1].title : "")

    // ---------------------------------------------------------------- step state
    property alias currentStep: steps.currentStep
    readonly property alias stepScript: script.steps
    readonly property int onboardingStepCount: stepScript.length
    readonly property bool sceneDisplayed: currentStep <= onboardingStepCount
    readonly property bool sceneActive: visible && visibility !== Window.Minimized && sceneDisplayed
    property bool assetLoading: false
    property int walkCycles: 0
    readonly property alias lastMonitorStep: script.lastMonitorStep
    readonly property alias closeup: steps.closeup
    readonly property alias framingTransition: steps.framingTransition
    readonly property bool reducedQuality3D: true
    readonly property bool legalPending: !SettingsManager.legalAccepted
    readonly property bool legalOnly: legalPending && SettingsManager.onboardingDontShowAgain
    readonly property alias _finishArmed: steps.finishArmed
    readonly property alias stepProgress: steps.stepProgress
    readonly property alias closeupProgress: steps.closeupProgress

    OnboardingSteps {
        id: steps
        stepCount: onboardingWindow.onboardingStepCount
        lastMonitorStep: script.lastMonitorStep
        sceneActive: onboardingWindow.sceneActive
        ready: startup.ready
        onLeaving: (target, crossing) => {
            speech.hideNow()
            if (crossing && startup.ready && robotLoader.item) {
                const wms = robotCtl.totalWalkMs(onboardingWindow.walkCycles)
                if (wms > 0) {
                    steps.transitionMs = wms
                    robotCtl.startWalk(onboardingWindow.walkCycles)
                }
            }
        }
    }

    OnboardingScript {
        id: script
        faqUrl: onboardingWindow.faqUrl
        otherProducts: storeCatalog.otherProducts
    }

    // ---------------------------------------------------------------- the maker's web
    readonly property string faqUrl: AppUrls.faqUrl
    readonly property string docsUrl: AppUrls.docsUrl
    readonly property string newsletterSignupUrl: AppUrls.newsletterSignupUrl
    readonly property string newsletterSource: "quillora_onboarding"
    readonly property string storeApiUrl: AppUrls.storeApiUrl
    readonly property var socialLinks: [
        { name: "X", icon: "social_x", url: AppUrls.xUrl },
        { name: "Instagram", icon: "social_instagram", url: AppUrls.instagramUrl },
        { name: "Threads", icon: "social_threads", url: AppUrls.threadsUrl },
        { name: "LinkedIn", icon: "social_linkedin", url: AppUrls.linkedInUrl },
        { name: "Facebook", icon: "social_facebook", url: AppUrls.facebookUrl }
    ]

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
        OnboardingClosingPanel {
            step: onboardingWindow.onboardingStepCount
            current: configPanel.displayedStep
            catalog: storeCatalog
            newsletterSignupUrl: onboardingWindow.newsletterSignupUrl
            newsletterSource: onboardingWindow.newsletterSource
            socialLinks: onboardingWindow.socialLinks
        }
    }

    // ---------------------------------------------------------------- monitor sequencing
    // Worked out from the script and the current position each time.
    property url monitorRiveSource: "qrc:/qt/qml/com/bramblecove/components/assets/monitor_texture.riv"
    property string _lastMonitorMachine: ""

    readonly property string monitorMachine: {
        if (currentStep < 1)
            return ""
        const target = script.monitorMachineForStep(currentStep)
        if (robotCtl.currentLine < 0 && target !== script.monitorMachineForStep(currentStep - 1))
            return ""
        return target
    }

    readonly property var monitorVm: {
        const values = { accentColor: Theme.colors.accent }
        if (currentStep < 1 || robotCtl.currentLine < 0)
            return values
        const lineValues = script.monitorVmForLine(currentStep, robotCtl.currentLine)
        for (const key in lineValues)
            values[key] = lineValues[key]
        return values
    }

    onMonitorMachineChanged: _lastMonitorMachine = monitorMachine

    // ---------------------------------------------------------------- navigation
    function goToStep(target, agreed) {
        steps.goToStep(target, agreed)
    }

    function advance() {
        if (framingTransition)
            return
        if (currentStep === 0) {
            const wasLegalOnly = legalOnly
            acceptTerms()
            if (wasLegalOnly)
                close()
            else
                goToStep(1, true)
            return
        }
        robotCtl.advance()
    }

    function acceptTerms() {
        const surveyShown = !legalOnly
        SettingsManager.acceptLegal()
        if (surveyShown)
            legalColumn.survey.reportReferralSource()
    }

    function skipOnboarding() {
        acceptTerms()
        close()
    }

    function back() {
        goToStep(Math.max(0, currentStep - 1))
    }

    // The narration's next-step request: the next section, or after the last one (once the
    // finish is armed) the first capture.
    function _nextStepRequested() {
        if (currentStep < onboardingStepCount) {
            goToStep(currentStep + 1)
            return
        }
        if (!_finishArmed)
            return
        WindowManager.showFirstCapturePrompt()
        close()
    }

    Connections {
        target: robotCtl
        function onCurrentLineChanged() {
            if (robotCtl.currentLine >= 0)
                Logger.debug("Onboarding", "step " + onboardingWindow.currentStep + " line "
                             + (robotCtl.currentLine + 1) + " of " + robotCtl.lineCount)
        }
        function onOnLastLineChanged() {
            if (robotCtl.onLastLine && onboardingWindow.currentStep >= onboardingWindow.onboardingStepCount)
                steps.armFinish()
        }
    }

    // ---------------------------------------------------------------- life of the window
    onVisibleChanged: {
        if (visible)
            currentStep = 0
    }

    onClosing: {
        if (!legalPending)
            SettingsManager.onboardingDontShowAgain = true
        startup.cancel()
        WindowManager.destroyOnboardingWindow()
    }

    Component.onCompleted: {
        windowAgent.setup(onboardingWindow)
        windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
        currentStep = 0
    }

    WindowAgent {
        id: windowAgent
    }

    Connections {
        target: Theme
        function onCurrentThemeChanged() {
            windowAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
        }
    }

    SaveDirectoryDialog {
        id: saveDirDialog
    }

    // Stand-ins for the staged scene and the robot, which come with the 3D stage: no scene is
    // loading, so nothing waits for it, and there is no robot to walk across the legal boundary.
    QtObject {
        id: startup
        readonly property bool ready: true
        readonly property bool _started: false
        readonly property string phase: "ready"
        readonly property string errorMessage: ""
        function cancel() {}
        function retry() {}
    }

    QtObject {
        id: robotLoader
        readonly property var item: null
    }

    OnboardingNarration {
        id: robotCtl
        objectName: "onboardingRobotController"
        lines: {
            const section = onboardingWindow.stepScript[onboardingWindow.currentStep - 1]
            return section ? section.lines : []
        }
        step: onboardingWindow.currentStep
        sceneActive: onboardingWindow.sceneActive
        caption: speech
        onNextStepRequested: onboardingWindow._nextStepRequested()
        onPreviousStepRequested: onboardingWindow.back()
    }

    // ---------------------------------------------------------------- title strip
    header: OnboardingTitleStrip {
        agent: windowAgent
        targetWindow: onboardingWindow
        title: onboardingWindow.title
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

                        // The dark stage behind the steps, until the 3D view stands here.
                        Rectangle {
                            anchors.fill: parent
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: "#1b1d22" }
                                GradientStop { position: 1.0; color: "#0d0e11" }
                            }
                        }
                    }
                }
            }

            Item {
                id: stageFrame
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: navFooter.top
                clip: true
            }

            // The robot's lines. Until the stage stands here there is no robot to hang the
            // tail on: the anchor is where the robot's head would be, right of the middle a
            // third down the stage, and the monitor's lane is centred left of it.
            SpeechBubble {
                id: speech
                objectName: "speech"
                readonly property bool _monitorDialogue: onboardingWindow.currentStep > 0 && !onboardingWindow.closeup
                readonly property point _projectedAnchor: Qt.point(stageFrame.x + stageFrame.width * 0.74,
                                                                   stageFrame.y + stageFrame.height / 3)
                readonly property real _monitorCenterX: stageFrame.x + stageFrame.width * 0.52
                readonly property real _captionMaxY: stageFrame.y + stageFrame.height - bubbleCounter.height - Theme.s(22)

                visible: !onboardingWindow.framingTransition
                sceneActive: onboardingWindow.sceneActive && startup.ready && visible
                anchorPoint: _projectedAnchor
                preferredCenterX: _monitorDialogue ? _monitorCenterX : NaN
                cps: 56
                sideTipDy: Theme.s(20)
                minY: stageFrame.y + Theme.s(8)
                placement: onboardingWindow.currentStep === 0 ? "top" : onboardingWindow.closeup ? "caption" : "left"
                maxTextWidth: onboardingWindow.currentStep === 0 ? Theme.s(210)
                              : onboardingWindow.closeup ? Theme.s(340) : Number.MAX_VALUE
                gap: onboardingWindow.closeup ? Theme.s(16) : Theme.s(6)
                minX: {
                    if (onboardingWindow.closeup)
                        return configPanel.x + configPanel.width + Theme.s(12)
                    if (_monitorDialogue && configPanel.reveal > 0)
                        return Math.max(Theme.s(8), configPanel.mapToItem(speech.parent, configPanel.width, 0).x + Theme.s(28))
                    return Theme.s(8)
                }
                maxY: onboardingWindow.currentStep === 0 ? Number.MAX_VALUE : _captionMaxY

                onTapped: {
                    if (onboardingWindow.currentStep < 1) {
                        skip()
                        return
                    }
                    if (onboardingWindow.currentStep >= onboardingWindow.onboardingStepCount
                            && robotCtl.onLastLine && !typing)
                        return
                    robotCtl.advance()
                }
            }

            Rectangle {
                id: bubbleCounter
                objectName: "bubbleCounter"
                visible: onboardingWindow.currentStep >= 1 && robotCtl.lineCount > 1
                         && speech.visible && speech.opacity > 0.5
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
                    text: qsTr("Step %1 (%2 / %3)").arg(onboardingWindow.currentStep + 1)
                                                   .arg(robotCtl.currentLine + 1).arg(robotCtl.lineCount)
                    font: Theme.typography.labelSmall
                    color: Theme.colors.foreground
                }
            }

            OnboardingLegalStep {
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
                legalOnly: onboardingWindow.legalOnly
                agreeButtonWidth: navFooter.advanceWidth
                agreeButtonHeight: navFooter.advanceHeight
                agreeButtonRadius: navFooter.advanceRadius
                onReturningUserChosen: onboardingWindow.skipOnboarding()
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
                        Logger.debug("Onboarding", "settings of step " + displayedStep + " shown")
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

                Loader {
                    id: configContent
                    anchors.fill: parent
                    asynchronous: true
                    active: onboardingWindow.currentStep > 0 || status === Loader.Ready
                    sourceComponent: OnboardingSettingsPanels {
                        displayedStep: configPanel.displayedStep
                        currentStep: onboardingWindow.currentStep
                        lastMonitorStep: onboardingWindow.lastMonitorStep
                        closingStep: onboardingWindow.onboardingStepCount
                        faqUrl: onboardingWindow.faqUrl
                        docsUrl: onboardingWindow.docsUrl
                        closingPanel: closingPanelComponent
                        buildClosingPanelEarly: storeCatalog.status === "ok"
                        onBrowseRequested: saveDirDialog.open()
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
                            item.width = Qt.binding(() => width)
                            item.height = Qt.binding(() => height)
                            item.color = Qt.binding(() => panelCloseHover.hovered ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.7))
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

            OnboardingSettingsTab {
                id: settingsTab
                objectName: "settingsTab"
                x: Theme.s(12)
                anchors.top: configPanel.top
                anchors.topMargin: -Theme.s(16)
                shown: configPanel.due && configPanel.dismissedStep === configPanel.currentStep
                       && !onboardingWindow.closeup
                onShowRequested: configPanel.dismissedStep = -1
            }

            OnboardingFooter {
                id: navFooter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                currentStep: onboardingWindow.currentStep
                stepCount: onboardingWindow.onboardingStepCount
                framingTransition: onboardingWindow.framingTransition
                sceneActive: onboardingWindow.sceneActive
                ready: startup.ready
                onLastLine: robotCtl.onLastLine
                nextSectionTitle: {
                    const next = onboardingWindow.stepScript[onboardingWindow.currentStep]
                    return next ? next.title : ""
                }
                windowVisible: onboardingWindow.visible
                agreeTarget: legalColumn.agreeSlotPosition
                onStepRequested: step => onboardingWindow.goToStep(step)
                onBackRequested: robotCtl.retreat()
                onAdvanceRequested: onboardingWindow.advance()
            }
        }
    }
}
