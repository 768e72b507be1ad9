import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Shapes
import com.bramblecove.components

// The first-run walkthrough: the legal step, then the narrated sections of `stepScript`, with
// the navigation footer along the bottom. Every step change passes through goToStep(); only
// the I agree action leaves the legal step. The window is destroyed when it closes, so every
// opening starts from the legal step with fresh state.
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
    property int currentStep: 0
    readonly property int onboardingStepCount: stepScript.length
    readonly property bool sceneDisplayed: currentStep <= onboardingStepCount
    readonly property bool sceneActive: visible && visibility !== Window.Minimized && sceneDisplayed
    property bool assetLoading: false
    property int transitionMs: 700
    property int walkCycles: 0
    readonly property int lastMonitorStep: {
        let last = 0
        for (let i = 0; i < stepScript.length; ++i) {
            if (stepScript[i].monitor)
                last = i + 1
        }
        return last
    }
    readonly property bool closeup: currentStep > lastMonitorStep
    readonly property bool framingTransition: stepTransition.running || closeupTransition.running
    readonly property bool reducedQuality3D: true
    readonly property bool legalPending: !SettingsManager.legalAccepted
    readonly property bool legalOnly: legalPending && SettingsManager.onboardingDontShowAgain
    property bool _finishArmed: false

    // The two framing drivers: they jump while the scene is not revealed and ease otherwise.
    property real stepProgress: 0
    property real closeupProgress: 0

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

    function _moveDriver(animation, name, value) {
        animation.stop()
        if (!startup.ready || onboardingWindow[name] === value) {
            onboardingWindow[name] = value
            return
        }
        animation.from = onboardingWindow[name]
        animation.to = value
        animation.start()
    }

    // ---------------------------------------------------------------- narration script
    readonly property string faqUrl: typeof AppUrls !== "undefined" ? AppUrls.faqUrl : ""
    readonly property var stepScript: {
        const closing = [
            { face: "neutral happy",
              text: qsTr("Subscribe to our newsletter to get close to the action and hear about what we're building next. And follow us on your favorite social channel for the latest news and updates!") }
        ]
        if (storeCatalog.otherProducts && storeCatalog.otherProducts.length > 0)
            closing.push({ face: "star", text: qsTr("Be sure to check out some of our other products, too.") })
        closing.push({ face: "delighted", clip: "Dancing",
                       text: qsTr("Now you know the basics of quillora. Click Start Capturing to take your first screenshot, and have fun! If you'd like, head over to settings in the system tray to further customize quillora.") })
        return [
            { title: qsTr("Shortcuts"), monitor: "shortcuts", lines: [
                { face: "delighted", clip: "Dancing",
                  text: qsTr("Thank you for using quillora! To use quillora, press the shortcut combo or select it from the menu bar.") },
                { face: "neutral happy", clip: "ThumbsUp",
                  text: qsTr("Configure your capture shortcuts and we'll move to the next step.") }
            ] },
            { title: qsTr("Capture History"), monitor: "capture_history", lines: [
                { face: "neutral happy", clip: "Explaining",
                  text: qsTr("quillora gives you a folder of screenshot previews. We also render thumbnails in Finder/Explorer for easy management.") },
                { face: "delighted", clip: "Pointing",
                  text: qsTr("Drag and drop screenshots directly into your favorite apps, or copy, save, and native OS share as well!") },
                { face: "neutral happy", clip: "ThumbsUp", text: qsTr("Configure your save directory now.") }
            ] },
            { title: qsTr("Screenshots"), monitor: "screenshots", lines: [
                { face: "surprised", clip: "Pointing",
                  text: qsTr("quillora saves a burst of frames during region capture. Watch the animation to see how it works. Learn more: <a href=\"%1\">FAQ</a>.").arg(faqUrl) },
                { face: "happy", clip: "Explaining",
                  text: qsTr("We also allow you to adjust the bounds of your capture area after you take it! No more retaking screenshots because you were off by a pixel or two.") },
                { face: "neutral happy",
                  text: qsTr("Configure what action to take after you take a screenshot, the length of time to capture stored frames per screenshot, and your reticle style as well!") }
            ] },
            { title: qsTr("The Editor"), monitor: "editor", lines: [
                { face: "delighted", clip: "Explaining", vm: { editorStep: 0 },
                  text: qsTr("quillora's editor has infinite canvas with pan, zoom, multi-select, multi-edit, rotate, scale, right-click context menus, undo/redo, layer ordering, and on-canvas controls!") },
                { face: "happy", clip: "Pointing", vm: { editorStep: 1 },
                  text: qsTr("Here's how you can change the bounds of your screenshot after you've taken it. You can also add beautiful backgrounds here, too!") },
                { face: "star", clip: "Pointing", vm: { editorStep: 2 },
                  text: qsTr("And here's the timeline where you can select the perfect moment from the frame burst quillora recorded during your region capture!") },
                { face: "happy", clip: "Explaining", vm: { editorStep: 3 },
                  text: qsTr("And of course you can add annotations such as arrows, boxes, counters, text, and more! You can highlight text and scribble with simulated pressure. You can redact parts of your screenshot. All editable after the fact (non-destructive).") },
                { face: "neutral happy", vm: { editorStep: 4 },
                  text: qsTr("Our export panel lets you save in several different image formats, pin a screenshot to your screen, drag and drop, and copy and paste to any app.") },
                { face: "happy", clip: "ThumbsUp",
                  text: qsTr("Make quillora feel more \u201Cyou\u201D by selecting an accent color, theme, and UI scale. Onwards to the next step!") }
            ] },
            { title: qsTr("Have fun!"), lines: closing }
        ]
    }

    // Monitor sequencing, worked out from the script and the current position each time.
    property url monitorRiveSource: "qrc:/qt/qml/com/bramblecove/components/assets/monitor_texture.riv"
    property string _lastMonitorMachine: ""

    function _monitorMachineForStep(step) {
        let name = ""
        for (let s = 0; s < step && s < stepScript.length; ++s) {
            if (stepScript[s].monitor)
                name = stepScript[s].monitor
        }
        return name
    }

    function _monitorVmForLine(step, line) {
        const values = {}
        const section = stepScript[step - 1]
        if (!section)
            return values
        for (let i = 0; i <= line && i < section.lines.length; ++i) {
            const vm = section.lines[i].vm
            if (vm) {
                for (const key in vm)
                    values[key] = vm[key]
            }
        }
        return values
    }

    readonly property string monitorMachine: {
        if (currentStep < 1)
            return ""
        const target = _monitorMachineForStep(currentStep)
        if (robotCtl.currentLine < 0 && target !== _monitorMachineForStep(currentStep - 1))
            return ""
        return target
    }

    readonly property var monitorVm: {
        const values = { accentColor: Theme.colors.accent }
        if (currentStep < 1 || robotCtl.currentLine < 0)
            return values
        const lineValues = _monitorVmForLine(currentStep, robotCtl.currentLine)
        for (const key in lineValues)
            values[key] = lineValues[key]
        return values
    }

    // ---------------------------------------------------------------- navigation
    function goToStep(target, agreed) {
        if (target < 0 || target > onboardingStepCount || target === currentStep)
            return
        if (currentStep === 0 && agreed !== true)
            return
        speech.hideNow()
        _finishArmed = false
        finishArmTimer.stop()
        const crossing = (currentStep === 0) !== (target === 0)
        if (crossing) {
            transitionMs = 700
            if (startup.ready && robotLoader.item) {
                const wms = robotCtl.totalWalkMs(walkCycles)
                if (wms > 0) {
                    transitionMs = wms
                    robotCtl.startWalk(walkCycles)
                }
            }
        }
        currentStep = target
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
            reportReferralSource()
    }

    function skipOnboarding() {
        acceptTerms()
        close()
    }

    function back() {
        goToStep(Math.max(0, currentStep - 1))
    }

    // The robot controller's next-step request.
    function _nextStepRequested() {
        if (currentStep < onboardingStepCount) {
            goToStep(currentStep + 1)
            return
        }
        if (!_finishArmed)
            return
        if (typeof windowManager !== "undefined" && windowManager)
            windowManager.showFirstCapturePrompt()
        close()
    }

    PausableTimer {
        id: finishArmTimer
        interval: 600
        paused: running && !onboardingWindow.sceneActive
        onTriggered: onboardingWindow._finishArmed = true
    }

    Connections {
        target: robotCtl
        function onOnLastLineChanged() {
            if (robotCtl.onLastLine && onboardingWindow.currentStep >= onboardingWindow.onboardingStepCount)
                finishArmTimer.restart()
        }
    }

    // ---------------------------------------------------------------- legal step and survey
    readonly property var referralOptions: [
        "Twitter / X", "Reddit", "TikTok", "Instagram", "YouTube", "Hacker News", "Product Hunt",
        "Blog / Article", "Google Search", "AI Recommended", "Friend / Colleague", "Other"
    ]
    readonly property string referralUnanswered: "unanswered"
    property bool _referralReported: false
    readonly property int _year: new Date().getFullYear()

    function recordReferralSource(source) {
        SettingsManager.onboardingReferralSource = source
    }

    function reportReferralSource() {
        if (_referralReported)
            return
        _referralReported = true
        if (typeof analytics === "undefined" || !analytics)
            return
        const properties = {}
        properties[AnalyticsEvents.keyValue] = SettingsManager.onboardingReferralSource !== ""
                ? SettingsManager.onboardingReferralSource : referralUnanswered
        analytics.recordEvent(AnalyticsEvents.onboardingSurvey, properties)
    }

    function _openLink(url, source) {
        if (typeof websiteLinks !== "undefined" && websiteLinks)
            websiteLinks.open(url, source)
    }

    // An icon of the set, or null while its file does not exist (its place stays empty).
    function _icon(url) {
        const component = Qt.createComponent(url)
        return component.status === Component.Ready ? component : null
    }

    function _appUrl(name) {
        return typeof AppUrls !== "undefined" && AppUrls[name] ? AppUrls[name] : ""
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
        if (typeof windowManager !== "undefined" && windowManager)
            windowManager.destroyOnboardingWindow()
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

    // Narration without the robot: the section's lines are shown one at a time in the caption,
    // Continue moves line by line and, after the last line, asks for the next step; Back goes
    // back line by line and from a first line to the previous step.
    QtObject {
        id: robotCtl

        property int currentLine: -1
        property bool _startAtLastLine: false
        readonly property var _lines: {
            const section = onboardingWindow.stepScript[onboardingWindow.currentStep - 1]
            return section ? section.lines : []
        }
        readonly property bool onLastLine: currentLine >= 0 && currentLine === _lines.length - 1

        function totalWalkMs(cycles) { return 0 }
        function startWalk(cycles) {}

        function playLine(index) {
            currentLine = index
            speech.play([{ say: _lines[index].text }])
        }

        function openNarration() {
            narrationDelay.stop()
            if (_lines.length > 0)
                playLine(_startAtLastLine ? _lines.length - 1 : 0)
            _startAtLastLine = false
        }

        function advance() {
            if (currentLine < 0) {
                openNarration()
                return
            }
            if (currentLine < _lines.length - 1) {
                playLine(currentLine + 1)
                return
            }
            onboardingWindow._nextStepRequested()
        }

        function retreat() {
            if (currentLine > 0) {
                playLine(currentLine - 1)
                return
            }
            if (onboardingWindow.currentStep > 1)
                _startAtLastLine = true
            onboardingWindow.back()
        }
    }

    PausableTimer {
        id: narrationDelay
        interval: 350
        paused: running && !onboardingWindow.sceneActive
        onTriggered: robotCtl.openNarration()
    }

    onCloseupChanged: _moveDriver(closeupTransition, "closeupProgress", closeup ? 1 : 0)

    onCurrentStepChanged: {
        _moveDriver(stepTransition, "stepProgress", currentStep >= 1 ? 1 : 0)
        robotCtl.currentLine = -1
        if (currentStep >= 1)
            narrationDelay.restart()
        else
            narrationDelay.stop()
    }

    onMonitorMachineChanged: _lastMonitorMachine = monitorMachine

    // ---------------------------------------------------------------- building blocks
    component SectionBand: Item {
        id: bandRoot

        property alias text: bandLabel.text
        property string url: ""
        property alias text2: bandLabel2.text
        property string url2: ""
        property string source: ""
        property string source2: ""
        readonly property bool twoLinks: text2 !== "" && url2 !== ""
        readonly property bool overSecond: twoLinks && bandMouse.containsMouse
                                           && bandMouse.mouseX - Theme.s(56) >= bandDivider.x

        function _open(url, source) {
            if (typeof websiteLinks !== "undefined" && websiteLinks)
                websiteLinks.open(url, source)
        }

        readonly property Component _linkGlyph: {
            if (url === "")
                return null
            const component = Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/icons/external_link.qml")
            return component.status === Component.Ready ? component : null
        }

        implicitWidth: bandRow.implicitWidth
        implicitHeight: bandRow.implicitHeight + 2 * Theme.spacing.xs

        Rectangle {
            id: bandRect
            x: -Theme.s(56)
            width: Theme.s(56) + bandRow.implicitWidth + Theme.spacing.lg
            height: bandRoot.height
            topRightRadius: Theme.radius.xxs
            bottomRightRadius: Theme.radius.xxs
            color: bandMouse.containsMouse ? Theme.colors.surfaceHover : Theme.colors.surface
            Behavior on color { ColorAnimation { duration: Theme.animation.fast } }

            MouseArea {
                id: bandMouse
                anchors.fill: parent
                enabled: bandRoot.url !== ""
                hoverEnabled: enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (bandRoot.overSecond)
                        bandRoot._open(bandRoot.url2, bandRoot.source2)
                    else
                        bandRoot._open(bandRoot.url, bandRoot.source)
                }
            }
        }

        Row {
            id: bandRow
            x: 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.s(4)

            readonly property color firstInk: bandRoot.overSecond ? Theme.colors.foregroundMuted : Theme.colors.foreground
            readonly property color secondInk: bandRoot.twoLinks && bandMouse.containsMouse && !bandRoot.overSecond
                                               ? Theme.colors.foregroundMuted : Theme.colors.foreground

            Text {
                id: bandLabel
                font: Theme.typography.labelMedium
                color: bandRow.firstInk
                anchors.verticalCenter: parent.verticalCenter
            }
            Loader {
                width: Theme.s(11)
                height: Theme.s(11)
                anchors.verticalCenter: parent.verticalCenter
                active: bandRoot.url !== ""
                visible: active
                sourceComponent: bandRoot._linkGlyph
                onLoaded: item.color = Qt.binding(() => bandRow.firstInk)
            }
            Text {
                id: bandDivider
                visible: bandRoot.twoLinks
                text: "|"
                leftPadding: Theme.s(4)
                rightPadding: Theme.s(4)
                font: Theme.typography.labelMedium
                color: Theme.colors.foregroundMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: bandLabel2
                visible: bandRoot.twoLinks
                font: Theme.typography.labelMedium
                color: bandRow.secondInk
                anchors.verticalCenter: parent.verticalCenter
            }
            Loader {
                width: Theme.s(11)
                height: Theme.s(11)
                anchors.verticalCenter: parent.verticalCenter
                active: bandRoot.twoLinks
                visible: active
                sourceComponent: bandRoot._linkGlyph
                onLoaded: item.color = Qt.binding(() => bandRow.secondInk)
            }
        }
    }

    component StepPanel: ColumnLayout {
        required property int step
        required property int current
        property real slide: Theme.s(60)

        x: (step - Math.max(1, current)) * slide
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        opacity: step === current ? 1 : 0
        visible: opacity > 0.01
        enabled: visible
        Behavior on x { NumberAnimation { duration: Theme.animation.normal; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: Theme.animation.fast } }
    }

    component OnboardingConfigRow: RowLayout {
        id: cfgRow

        property string label: ""
        property real labelWidth: Theme.s(96)
        property string infoTooltip: ""

        Layout.fillWidth: true
        spacing: Theme.spacing.md

        Row {
            Layout.preferredWidth: cfgRow.labelWidth
            Layout.minimumWidth: cfgRow.labelWidth
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacing.sm

            InfoButton {
                visible: cfgRow.infoTooltip !== ""
                tooltipText: cfgRow.infoTooltip
                ink: Qt.rgba(1, 1, 1, 0.8)
                hoverFill: Qt.rgba(1, 1, 1, 0.12)
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: cfgRow.label
                horizontalAlignment: Text.AlignLeft
                color: Qt.rgba(1, 1, 1, 0.8)
                font: Theme.typography.bodySmall
                wrapMode: Text.NoWrap
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    component OnboardingLightbulb: Item {
        id: bulb

        property real px: Theme.s(13)

        implicitHeight: px
        implicitWidth: px * 2.36 / 2.64

        Shape {
            anchors.fill: parent
            preferredRendererType: Shape.CurveRenderer
            transform: Scale {
                xScale: bulb.width / 2.36
                yScale: bulb.height / 2.64
            }

            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillColor: "#FFE600"
                fillRule: ShapePath.WindingFill
                PathSvg {
                    path: "M0.42 1.15A0.755 0.755 0 1 1 1.93 1.15C1.93 1.5 1.72 1.7 1.62 1.85L1.58 1.99H0.76L0.72 1.85C0.62 1.7 0.42 1.5 0.42 1.15Z"
                          + "M1.1 0.93L1.14 1.5H1.22L1.26 0.93Z"
                          + "M1.27 1.63A0.09 0.09 0 1 0 1.09 1.63A0.09 0.09 0 1 0 1.27 1.63Z"
                          + "M0.76 2.12H1.58V2.5Q1.58 2.64 1.44 2.64H0.9Q0.76 2.64 0.76 2.5Z"
                          + "M1.12 0.06A0.06 0.06 0 0 1 1.24 0.06V0.27A0.06 0.06 0 0 1 1.12 0.27Z"
                          + "M0.06 1.12H0.27A0.06 0.06 0 0 1 0.27 1.24H0.06A0.06 0.06 0 0 1 0.06 1.12Z"
                          + "M2.09 1.12H2.3A0.06 0.06 0 0 1 2.3 1.24H2.09A0.06 0.06 0 0 1 2.09 1.12Z"
                          + "M0.33 0.41L0.41 0.33L0.61 0.53L0.53 0.61Z"
                          + "M1.76 0.53L1.96 0.33L2.04 0.41L1.84 0.61Z"
                          + "M0.33 1.96L0.52 1.75L0.6 1.83L0.41 2.04Z"
                          + "M1.78 1.83L1.86 1.75L2.03 1.96L1.95 2.04Z"
                }
            }
        }
    }

    // ---------------------------------------------------------------- title strip
    header: Item {
        id: titleStrip

        readonly property var agent: windowAgent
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

        // The close-only window controls on platforms that draw their own; until the shared
        // controls row exists, a plain close button stands in for it.
        readonly property Component _controls: {
            const component = Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/ui/components/WindowsControls.qml")
            return component.status === Component.Ready ? component : null
        }
        Loader {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            active: Qt.platform.os !== "osx"
            sourceComponent: titleStrip._controls ? titleStrip._controls : fallbackClose
            onLoaded: {
                if (titleStrip._controls) {
                    item.windowAgent = titleStrip.agent
                    item.targetWindow = onboardingWindow
                    item.showMenuButton = false
                    item.showMinButton = false
                    item.showMaxButton = false
                } else {
                    windowAgent.setHitTestVisible(item, true)
                }
            }
        }
        Component {
            id: fallbackClose
            AbstractButton {
                implicitWidth: 46
                Accessible.name: qsTr("Close")
                onClicked: onboardingWindow.close()
                background: Rectangle {
                    color: parent.pressed ? "#c42b1c" : parent.hovered ? "#e81123" : "transparent"
                }
                contentItem: Text {
                    text: "\u2715"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: parent.hovered ? "#FFFFFF" : Theme.colors.foregroundMuted
                }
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

            // The robot's lines, shown as a caption over the stage.
            Rectangle {
                id: speech

                readonly property bool typing: false
                property string _text: ""

                signal finished()
                signal tapped()

                function play(steps) {
                    for (const step of steps) {
                        if (step.say !== undefined)
                            _text = step.say
                        else if (step.hide)
                            opacity = 0
                        else if (step.call)
                            step.call()
                    }
                    if (_text !== "")
                        opacity = 1
                    finished()
                }
                function skip() {}
                function hide() { opacity = 0 }
                function hideNow() {
                    opacity = 0
                    _text = ""
                }

                x: stageFrame.x + (stageFrame.width - width) / 2 + Theme.s(120)
                y: stageFrame.y + Theme.s(56)
                width: Math.min(Theme.s(420), speechText.implicitWidth + 2 * Theme.spacing.lg)
                height: speechText.implicitHeight + 2 * Theme.spacing.md
                radius: Theme.radius.md
                color: Qt.rgba(1, 1, 1, 0.94)
                opacity: 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.animation.fast } }

                Text {
                    id: speechText
                    anchors.fill: parent
                    anchors.margins: Theme.spacing.md
                    anchors.leftMargin: Theme.spacing.lg
                    anchors.rightMargin: Theme.spacing.lg
                    text: speech._text
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    color: "#141414"
                    linkColor: ColorUtil.darken(Theme.colors.accent, 10)
                    font: Theme.typography.bodySmall
                    onLinkActivated: link => onboardingWindow._openLink(link, "onboarding_faq")
                }
            }

            // ------------------------------------------------------------ the legal column
            ColumnLayout {
                id: legalColumn

                anchors.top: parent.top
                anchors.topMargin: Theme.spacing.xxxl
                anchors.left: parent.left
                anchors.leftMargin: Theme.s(56)
                anchors.bottom: navFooter.top
                anchors.bottomMargin: Theme.s(28)
                spacing: Theme.spacing.sm
                opacity: 1 - onboardingWindow.stepProgress
                visible: opacity > 0
                enabled: visible

                readonly property color ink: Qt.rgba(1, 1, 1, 0.75)

                SectionBand {
                    text: qsTr("Review")
                }
                Hyperlink {
                    id: eulaLink
                    prefix: qsTr("Our")
                    label: qsTr("End User License Agreement")
                    url: onboardingWindow._appUrl("eulaUrl")
                    source: "legal"
                    textColor: legalColumn.ink
                }
                Hyperlink {
                    id: termsLink
                    prefix: qsTr("Our")
                    label: qsTr("Terms of Service")
                    url: onboardingWindow._appUrl("termsUrl")
                    source: "legal"
                    textColor: legalColumn.ink
                }
                Hyperlink {
                    prefix: qsTr("Our")
                    label: qsTr("Privacy Policy")
                    url: onboardingWindow._appUrl("privacyUrl")
                    source: "legal"
                    textColor: legalColumn.ink
                }

                Item { implicitHeight: Theme.spacing.xs }

                SectionBand {
                    text: qsTr("Optional")
                }
                Row {
                    spacing: Theme.spacing.xs
                    ThemedCheckbox {
                        id: usageDataCheck
                        text: qsTr("Share usage data 🙏")
                        textColor: legalColumn.ink
                        checked: SettingsManager.analyticsEnabled
                        onToggled: state => SettingsManager.analyticsEnabled = state
                    }
                    InfoButton {
                        anchors.verticalCenter: parent.verticalCenter
                        ink: Qt.rgba(1, 1, 1, 0.75)
                        hoverFill: Qt.rgba(1, 1, 1, 0.12)
                        tooltipText: [
                            qsTr("Usage data tells us which features get used and where quillora crashes."),
                            qsTr("It's tied to an ID for this computer."),
                            qsTr("No screenshots or image content is ever collected."),
                            qsTr("Sharing is enabled by default; you can turn it off here or anytime in Settings."),
                            qsTr("Thank you for helping us fix the right bugs and build what you actually need!")
                        ].join(" ")
                    }
                }
                ThemedCheckbox {
                    id: startAtLoginCheck
                    text: qsTr("Start at login")
                    textColor: legalColumn.ink
                    checked: SettingsManager.startWithSystem
                    onToggled: state => SettingsManager.startWithSystem = state
                }

                ColumnLayout {
                    id: surveyBlock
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
                                color: selected ? Theme.colors.accent
                                                : chipHover.hovered ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.08)
                                border.width: selected ? 0 : 1
                                border.color: Qt.rgba(1, 1, 1, 0.2)
                                Behavior on color { ColorAnimation { duration: Theme.animation.fast } }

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
                    text: qsTr("By continuing, you accept our <a href=\"%1\">EULA</a> and <a href=\"%2\">Terms of Service</a>.")
                              .arg(eulaLink.url).arg(termsLink.url)
                    font: Theme.typography.bodySmall
                    color: Qt.rgba(1, 1, 1, 0.85)
                    linkColor: Theme.colors.accent
                    onLinkActivated: link => onboardingWindow._openLink(link, "legal")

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
                        Keys.onReturnPressed: event => { if (!event.isAutoRepeat) clicked(); event.accepted = true }
                        Keys.onEnterPressed: event => { if (!event.isAutoRepeat) clicked(); event.accepted = true }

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
                            color: returningButton.pressed ? Qt.rgba(1, 1, 1, 0.18)
                                                           : returningHover.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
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

                    Loader {
                        Layout.preferredWidth: Theme.s(90)
                        Layout.preferredHeight: Theme.s(35)
                        sourceComponent: onboardingWindow._icon("qrc:/qt/qml/com/bramblecove/components/icons/bramblecove_wordmark.qml")
                        onLoaded: item.color = Qt.binding(() => Qt.rgba(1, 1, 1, 0.6))
                    }
                    Text {
                        Layout.alignment: Qt.AlignRight
                        text: "\u00A9 " + onboardingWindow._year
                        font: Theme.typography.labelSmall
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }

                Item { Layout.fillHeight: true }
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

            Rectangle {
                id: settingsTab

                readonly property bool shown: configPanel.due && configPanel.dismissedStep === configPanel.currentStep
                                              && !onboardingWindow.closeup

                x: Theme.s(12)
                anchors.bottom: configPanel.top
                anchors.bottomMargin: Theme.s(16)
                width: settingsTabRow.implicitWidth + Theme.s(24)
                height: Theme.s(30)
                radius: Theme.radius.md
                color: settingsTabHover.hovered ? "#f22a2a2e" : "#f218181b"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.12)
                opacity: shown ? 1 : 0
                visible: opacity > 0
                enabled: shown
                Behavior on opacity { NumberAnimation { duration: 180 } }
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Show settings")
                Accessible.onPressAction: configPanel.dismissedStep = -1

                Row {
                    id: settingsTabRow
                    anchors.centerIn: parent
                    spacing: Theme.spacing.xs

                    Loader {
                        width: Theme.s(14)
                        height: Theme.s(14)
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: onboardingWindow._icon("qrc:/qt/qml/com/bramblecove/components/icons/panel_settings.qml")
                        onLoaded: {
                            item.width = Qt.binding(() => width)
                            item.height = Qt.binding(() => height)
                            item.color = "#FFFFFF"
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

            // ------------------------------------------------------------ navigation footer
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
                        Loader {
                            width: Theme.s(19)
                            height: Theme.s(19)
                            anchors.verticalCenter: parent.verticalCenter
                            sourceComponent: onboardingWindow._icon("qrc:/qt/qml/com/bramblecove/components/icons/quillmark.qml")
                            onLoaded: item.color = "#FFFFFF"
                        }
                        Loader {
                            width: Theme.s(96)
                            height: Theme.s(18)
                            anchors.verticalCenter: parent.verticalCenter
                            sourceComponent: onboardingWindow._icon("qrc:/qt/qml/com/bramblecove/components/icons/quillora_wordmark.qml")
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
                    Keys.onReturnPressed: event => { if (!event.isAutoRepeat) clicked(); event.accepted = true }
                    Keys.onEnterPressed: event => { if (!event.isAutoRepeat) clicked(); event.accepted = true }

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
                        color: backButton.pressed ? Qt.rgba(1, 1, 1, 0.18)
                                                  : backButton.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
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
                        NumberAnimation { duration: 450; easing.type: Easing.InOutQuad }
                    }

                    readonly property string label: {
                        if (onboardingWindow.currentStep === 0)
                            return qsTr("I agree")
                        if (!robotCtl.onLastLine)
                            return qsTr("Continue")
                        if (onboardingWindow.currentStep >= onboardingWindow.onboardingStepCount)
                            return qsTr("Start Capturing")
                        const next = onboardingWindow.stepScript[onboardingWindow.currentStep]
                        return qsTr("Next: %1").arg(next ? next.title : "")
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
                            event.accepted = true
                            if (!event.isAutoRepeat)
                                onboardingWindow.advance()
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
