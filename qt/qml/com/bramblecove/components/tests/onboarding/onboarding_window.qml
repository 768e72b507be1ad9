import QtQuick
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
        SettingsManager.legalAccepted = false
        SettingsManager.onboardingDontShowAgain = false
        SettingsManager.onboardingReferralSource = ""
        SettingsManager.analyticsEnabled = true
        analytics.clear()
    }

    function init() {
        freshSettings()
    }

    function openWindow() {
        const component = Qt.createComponent(windowUrl)
        verify(component.status === Component.Ready, component.errorString())
        const window = createTemporaryObject(component, testCase)
        verify(window)
        window.show()
        tryVerify(() => window.visible)
        return window
    }

    function find(window, name) {
        return findChild(window.contentItem, name)
    }

    function surveyEvents() {
        return analytics.events.filter(e => e.name === AnalyticsEvents.onboardingSurvey)
    }

    function chip(window, label) {
        const chips = []
        const walk = item => {
            for (const child of item.children) {
                if (child.objectName === "referralChip")
                    chips.push(child)
                walk(child)
            }
        }
        walk(window.contentItem)
        return chips.find(c => c.modelData === label)
    }

    function saveShot(window, name) {
        waitForRendering(window.contentItem)
        let saved = false
        findChild(window.contentItem, "onboardingContent")
            .grabToImage(result => saved = result.saveToFile(screenshotDir + "/" + name))
        tryVerify(() => saved)
    }

    // The legal step and a narrated section, saved for a look by eye.
    function test_screenshots() {
        const window = openWindow()
        saveShot(window, "onboarding_legal_step.png")
        window.advance()
        tryVerify(() => !window.framingTransition)
        window.advance()
        tryCompare(window, "monitorMachine", "shortcuts")
        saveShot(window, "onboarding_section.png")
    }

    Component {
        id: filmstrip
        Item {
            id: strip
            property int current: 0
            readonly property var panels: [one, two, three, four]
            width: 300
            height: 200
            OnboardingStepPanel { id: one; step: 1; current: strip.current }
            OnboardingStepPanel { id: two; step: 2; current: strip.current }
            OnboardingStepPanel { id: three; step: 3; current: strip.current }
            OnboardingStepPanel { id: four; step: 4; current: strip.current }
        }
    }

    // Settings panels slide as a filmstrip: only the current one shows and takes input, and the
    // legal step stands as if it were the first section.
    function test_stepPanelsFilmstrip_data() {
        return [
            { tag: "legal step", current: 0, xs: [0, 1, 2, 3], shown: -1 },
            { tag: "third section", current: 3, xs: [-2, -1, 0, 1], shown: 2 }
        ]
    }
    function test_stepPanelsFilmstrip(data) {
        const strip = createTemporaryObject(filmstrip, testCase, { current: data.current })
        for (let i = 0; i < 4; ++i) {
            const panel = strip.panels[i]
            tryCompare(panel, "x", data.xs[i] * Theme.s(60))
            tryCompare(panel, "visible", i === data.shown)
            compare(panel.enabled, i === data.shown)
            compare(panel.width, 300)
        }
    }

    Component {
        id: bandComponent
        OnboardingSectionBand {}
    }
    Component {
        id: bulbComponent
        OnboardingLightbulb {}
    }

    function test_sectionBandAndLightbulb() {
        const plain = createTemporaryObject(bandComponent, testCase, { text: "Review" })
        verify(!plain.twoLinks)
        verify(plain.implicitWidth > 0)
        const half = createTemporaryObject(bandComponent, testCase,
                                           { text: "FAQ", url: "https://example.org/faq", text2: "Docs" })
        verify(!half.twoLinks, "a second label without its link is no second link")
        const both = createTemporaryObject(bandComponent, testCase,
                                           { text: "FAQ", url: "https://example.org/faq", text2: "Docs",
                                             url2: "https://example.org/docs" })
        verify(both.twoLinks)
        verify(both.implicitWidth > half.implicitWidth)
        const bulb = createTemporaryObject(bulbComponent, testCase, { px: 26 })
        compare(bulb.implicitHeight, 26)
        fuzzyCompare(bulb.implicitWidth, 26 * 2.36 / 2.64, 0.01)
    }

    function test_freshStartOpensTheLegalStep() {
        compare(SettingsManager.legalAccepted, false)
        const window = openWindow()
        compare(window.currentStep, 0)
        compare(window.title, "Before you begin")
        compare(window.onboardingStepCount, 5)
        compare(window.lastMonitorStep, 4)
        verify(window.legalPending)
        verify(!window.legalOnly)
        compare(window.width, Theme.s(1024))
        compare(window.height, Math.round(Theme.s(1024) * 0.66))
        compare(window.minimumWidth, window.maximumWidth)
        compare(window.header.height, Qt.platform.os === "osx" ? 30 : 40)
        // The legal step is left only by agreeing.
        window.goToStep(1)
        compare(window.currentStep, 0)
        window.back()
        compare(window.currentStep, 0)
    }

    function test_agreeingRecordsAcceptanceAndDate() {
        const window = openWindow()
        const before = new Date()
        window.advance()
        verify(SettingsManager.legalAccepted)
        const stored = analytics.storedValue("legal/acceptedDate")
        verify(stored !== undefined && String(stored).length > 0, "no acceptance date stored")
        const date = new Date(String(stored))
        verify(!isNaN(date.getTime()), String(stored))
        verify(date.getTime() >= before.getTime() - 1000)
        compare(window.currentStep, 1)
        compare(window.title, "Shortcuts")
        // Agreeing without a survey answer counts as unanswered, once.
        compare(surveyEvents().length, 1)
        compare(surveyEvents()[0].segmentation[AnalyticsEvents.keyValue], "unanswered")
        compare(SettingsManager.onboardingReferralSource, "")
    }

    function test_surveyStoresTheLastChoiceAndReportsOnce() {
        const window = openWindow()
        mouseClick(chip(window, "Reddit"))
        compare(SettingsManager.onboardingReferralSource, "Reddit")
        wait(400) // two synthetic clicks at once are taken for one gesture
        mouseClick(chip(window, "Other"))
        compare(SettingsManager.onboardingReferralSource, "Other")
        verify(chip(window, "Other").selected)
        verify(!chip(window, "Reddit").selected)
        compare(surveyEvents().length, 0)
        window.advance()
        compare(surveyEvents().length, 1)
        compare(surveyEvents()[0].segmentation[AnalyticsEvents.keyValue], "Other")
        // Back on the legal step with the pager, agreeing again reports nothing new.
        tryVerify(() => !window.framingTransition)
        window.goToStep(0)
        compare(window.currentStep, 0)
        tryVerify(() => !window.framingTransition)
        verify(chip(window, "Other").selected)
        mouseClick(chip(window, "YouTube"))
        window.advance()
        compare(window.currentStep, 1)
        compare(surveyEvents().length, 1)
    }

    function test_closingAfterAcceptingTurnsTheWalkthroughOff() {
        const window = openWindow()
        window.close()
        compare(SettingsManager.onboardingDontShowAgain, false, "closed before accepting")
        verify(!SettingsManager.legalAccepted)

        const again = openWindow()
        again.advance()
        again.close()
        verify(SettingsManager.onboardingDontShowAgain)
    }

    function test_returningUserAcceptsAndCloses() {
        const window = openWindow()
        mouseClick(chip(window, "YouTube"))
        window.skipOnboarding()
        verify(SettingsManager.legalAccepted)
        verify(SettingsManager.onboardingDontShowAgain)
        verify(!window.visible)
        compare(surveyEvents().length, 1)
        compare(surveyEvents()[0].segmentation[AnalyticsEvents.keyValue], "YouTube")
    }

    function test_legalOnlyAcceptsAndClosesWithoutSurvey() {
        SettingsManager.onboardingDontShowAgain = true
        SettingsManager.onboardingReferralSource = "Reddit"
        const window = openWindow()
        verify(window.legalOnly)
        verify(!chip(window, "Reddit").visible)
        window.advance()
        verify(SettingsManager.legalAccepted)
        verify(!window.visible)
        verify(SettingsManager.onboardingDontShowAgain)
        compare(surveyEvents().length, 0)
    }

    function test_narrationAndFooterLabels() {
        const window = openWindow()
        window.advance()
        // The monitor rests until the narration opens, a beat after the step change.
        compare(window.monitorMachine, "")
        tryCompare(window, "monitorMachine", "shortcuts")
        tryVerify(() => !window.framingTransition)
        // On the section's last line the button names the next section.
        window.goToStep(4)
        tryCompare(window, "monitorMachine", "editor")
        compare(window.monitorVm.editorStep, 0)
        for (let i = 0; i < 5; ++i)
            window.advance()
        compare(window.monitorVm.editorStep, 4)
        verify(window.monitorVm.accentColor !== undefined)
        window.advance()
        compare(window.currentStep, 5)
        verify(window.closeup)
        compare(window.title, "Have fun!")
    }

    function test_finishNeedsAFreshPressAfterTheLastLine() {
        const window = openWindow()
        window.advance()
        tryVerify(() => !window.framingTransition)
        window.goToStep(5)
        tryVerify(() => !window.framingTransition)
        // the narration opened at the first line during the camera move
        window.advance()                      // the last line of the closing section
        verify(!window._finishArmed)
        window.advance()                      // too soon: the finish is not armed yet
        verify(window.visible)
        tryVerify(() => window._finishArmed, 10000)
        window.advance()
        verify(!window.visible)
        verify(SettingsManager.onboardingDontShowAgain)
    }

    function test_stepRefusalsChangeNothing() {
        const window = openWindow()
        window.advance()
        tryVerify(() => !window.framingTransition)
        window.goToStep(-1)
        window.goToStep(window.onboardingStepCount + 1)
        window.goToStep(window.currentStep)
        compare(window.currentStep, 1)
        window.back()
        compare(window.currentStep, 0)
        compare(window.title, "Before you begin")
        // While the camera moves, I agree does nothing.
        window.advance()
        compare(window.currentStep, 0)
        tryVerify(() => !window.framingTransition)
        // Hidden and shown again without closing, the window is back on the legal step.
        window.advance()
        compare(window.currentStep, 1)
        window.hide()
        window.show()
        compare(window.currentStep, 0)
    }
}
