import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import com.bramblecove.components

// The first-run walkthrough: the legal step, then the narrated sections of the script, with
// the navigation footer along the bottom. Every step change passes through goToStep(); only
// the I agree action leaves the legal step. The window is destroyed when it closes, so every
// opening starts from the legal step with fresh state. Its rooms are in onboarding/: the step
// machine, the script, the narration, the legal step with the survey, the caption, the footer.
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
        otherProducts: storeCatalog.otherProducts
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

    FolderDialog {
        id: saveDirDialog
        title: qsTr("Select Save Directory")
        currentFolder: SettingsManager.saveDirectoryUrl
        onAccepted: SettingsManager.setSaveDirectoryFromUrl(selectedFolder)
    }

    // Stand-ins for the staged scene, the robot, the catalogue and the settings drawer, which
    // come with the 3D stage: no scene is loading, so nothing waits for it, and there is no
    // robot to walk across the legal boundary.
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

    QtObject {
        id: storeCatalog
        property var otherProducts: []
    }

    OnboardingNarration {
        id: robotCtl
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

            OnboardingCaption {
                id: speech
                x: stageFrame.x + (stageFrame.width - width) / 2 + Theme.s(120)
                y: stageFrame.y + Theme.s(56)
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

            // ------------------------------------------------------------ settings tab
            // The drawer of section settings comes with the settings panels; until then its
            // place stands empty and the tab stays hidden.
            Item {
                id: configPanel
                readonly property bool due: false
                property int dismissedStep: -1
                readonly property int currentStep: onboardingWindow.currentStep
                x: Theme.s(24)
                y: Theme.s(72)
            }

            OnboardingSettingsTab {
                x: Theme.s(12)
                anchors.bottom: configPanel.top
                anchors.bottomMargin: Theme.s(16)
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
