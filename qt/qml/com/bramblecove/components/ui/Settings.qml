pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import com.bramblecove.components

// The preferences window: a title strip, a strip of icon tabs and a stack of pages over the
// settings store. It lives hidden from start-up on; the window manager shows and places it,
// selecting a page through currentTabId. A page is created the first time it shows and kept.
ApplicationWindow {
    id: settingsWindow
    objectName: "settingsWindow"

    property string currentTabId: WindowManager.tabGeneral
    readonly property Document currentDocument: EditorSession.currentDocument
    readonly property var tabModel: [
        { id: WindowManager.tabGeneral, label: qsTr("General"), icon: _iconFor("general"), iconSelected: _iconSelectedFor("general") },
        { id: WindowManager.tabShortcuts, label: qsTr("Shortcuts"), icon: _iconFor("shortcuts"), iconSelected: _iconSelectedFor("shortcuts") },
        { id: WindowManager.tabAppearance, label: qsTr("Appearance"), icon: _iconFor("appearance"), iconSelected: _iconSelectedFor("appearance") },
        { id: WindowManager.tabCaptures, label: qsTr("Captures"), icon: _iconFor("captures"), iconSelected: _iconSelectedFor("captures") },
        { id: WindowManager.tabOcr, label: qsTr("OCR"), icon: _iconFor("ocr"), iconSelected: _iconSelectedFor("ocr"), visible: _ocrAvailable },
        { id: WindowManager.tabAbout, label: qsTr("About"), icon: _iconFor("about"), iconSelected: _iconSelectedFor("about") },
        { id: WindowManager.tabHelp, label: qsTr("Help"), icon: _iconFor("help"), iconSelected: _iconSelectedFor("help") },
        { id: WindowManager.tabDebug, label: qsTr("Debug"), icon: _iconFor("general"), iconSelected: _iconSelectedFor("general"), visible: DebugOptions.isDebugBuild }
    ].filter(entry => entry.visible !== false)
    readonly property bool _ocrAvailable: OcrService !== null && OcrService.isAvailable()
    property rect _availableGeometry: WindowGeometry.availableGeometry(settingsWindow)
    readonly property real _maxHeight: Math.max(1, Math.min(Theme.s(1000), Math.floor(_availableGeometry.height * 0.9) - Theme.s(16)))
    readonly property real _chromeHeight: header.height + tabBar.height + 64 + Theme.s(4)
    readonly property real _idealHeight: {
        const loader = tabContentStack.children[tabContentStack.currentIndex]
        return loader && loader.item ? _chromeHeight + loader.item.implicitHeight : 600
    }
    readonly property real _fixedHeight: Math.min(_maxHeight, _idealHeight)
    property bool _heightAnimating: false
    property bool _heightAnimEnabled: false
    readonly property var _indexByTabId: ({
        [WindowManager.tabGeneral]: 0,
        [WindowManager.tabShortcuts]: 1,
        [WindowManager.tabAppearance]: 2,
        [WindowManager.tabPermissions]: 3,
        [WindowManager.tabAbout]: 4,
        [WindowManager.tabDebug]: 5,
        [WindowManager.tabCaptures]: 6,
        [WindowManager.tabOcr]: 7,
        [WindowManager.tabHelp]: 8
    })

    function _iconFor(name) {
        return "qrc:/qt/qml/com/bramblecove/components/icons/settings/" + name + ".webp"
    }
    function _iconSelectedFor(name) {
        return "qrc:/qt/qml/com/bramblecove/components/icons/settings/" + name + "_selected.webp"
    }
    function refreshAvailableGeometry() {
        _availableGeometry = WindowGeometry.availableGeometry(settingsWindow)
    }
    // The page shown, for tests and the window manager.
    function currentPage() {
        const loader = tabContentStack.children[tabContentStack.currentIndex]
        return loader ? loader.item : null
    }

    title: ""
    flags: Qt.Window
    color: Theme.colors.surface
    font: Theme.defaultFont
    visible: false
    minimumWidth: Math.min(Math.max(Theme.s(820), tabBar.implicitWidth), Math.max(1, _availableGeometry.width - Theme.s(32)))
    maximumWidth: Math.max(1, _availableGeometry.width - Theme.s(32))
    width: minimumWidth
    height: _fixedHeight
    minimumHeight: _heightAnimating ? 0 : _fixedHeight
    maximumHeight: _heightAnimating ? _maxHeight : _fixedHeight

    Behavior on height {
        enabled: settingsWindow._heightAnimEnabled
        SequentialAnimation {
            PropertyAction { target: settingsWindow; property: "_heightAnimating"; value: true }
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
            PropertyAction { target: settingsWindow; property: "_heightAnimating"; value: false }
        }
    }

    onScreenChanged: refreshAvailableGeometry()
    onActiveChanged: if (active) PlatformPermissions.refreshPermissions()
    Connections {
        target: settingsWindow.screen
        function onDesktopAvailableWidthChanged() { settingsWindow.refreshAvailableGeometry() }
        function onDesktopAvailableHeightChanged() { settingsWindow.refreshAvailableGeometry() }
    }

    Component.onCompleted: {
        settingsAgent.setup(settingsWindow)
        settingsAgent.setWindowAttribute("dark-mode", Theme.currentTheme === "dark")
        Qt.callLater(() => settingsWindow._heightAnimEnabled = true)
        PlatformPermissions.refreshPermissions()
    }

    header: SettingsTitleBar {
        windowAgent: settingsAgent
        targetWindow: settingsWindow
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        focus: true

        ThemedTabBar {
            id: tabBar
            objectName: "tabBar"
            Layout.fillWidth: true
            model: settingsWindow.tabModel
            currentId: settingsWindow.currentTabId
            onTabSelected: id => {
                tabBar.forceActiveFocus()
                settingsWindow.currentTabId = id
            }
        }

        StackLayout {
            id: tabContentStack
            objectName: "tabContentStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            Layout.leftMargin: 16
            Layout.rightMargin: 32
            Layout.topMargin: 32
            Layout.bottomMargin: 32
            currentIndex: settingsWindow._indexByTabId[settingsWindow.currentTabId] ?? 0

            PageLoader { pageIndex: 0; sourceComponent: generalTabComponent }
            PageLoader { pageIndex: 1; sourceComponent: shortcutsTabComponent }
            PageLoader { pageIndex: 2; sourceComponent: appearanceTabComponent }
            PageLoader { pageIndex: 3; sourceComponent: permissionsTabComponent }
            PageLoader { pageIndex: 4; sourceComponent: aboutTabComponent }
            PageLoader { pageIndex: 5; sourceComponent: debugTabComponent }
            PageLoader { pageIndex: 6; sourceComponent: capturesTabComponent }
            PageLoader { pageIndex: 7; sourceComponent: ocrTabComponent }
            PageLoader { pageIndex: 8; sourceComponent: helpTabComponent }
        }
    }

    // Created the first time its page shows, then kept while the window lives.
    component PageLoader: Loader {
        required property int pageIndex
        property bool _everShown: false
        active: (parent !== null && parent.currentIndex === pageIndex) || _everShown
        onActiveChanged: if (active) _everShown = true
        Component.onCompleted: if (active) _everShown = true
    }

    WindowAgent { id: settingsAgent }

    ToolColorSelectorPopup {
        id: customColorPopup
        property string targetProperty: ""
        property color initialColor: "#000000"
        showHslSliders: true

        function openFor(chip, propertyName, currentColor) {
            targetProperty = propertyName
            initialColor = currentColor
            anchorItem = chip
            open()
        }

        onAboutToShow: selectedColor = initialColor
        onColorChanged: newColor => {
            if (!opened || !settingsWindow.currentDocument)
                return
            selectedColor = newColor
            EditorEvents.documentPropertyUpdateRequested(targetProperty, newColor)
        }
    }

    SaveDirectoryDialog {
        id: folderDialog
    }

    FileDialog {
        id: ocrEditorDialog
        title: qsTr("Choose Text Editor Application")
        // The editor is a program, started with the text file as its argument.
        nameFilters: [qsTr("All files (*)")]
        currentFolder: "file:///usr/bin"
        onAccepted: SettingsManager.setOcrTextEditorPathFromUrl(selectedFile)
    }

    UndoRedoShortcuts {
        document: settingsWindow.currentDocument
    }

    // A checkbox over one bool setting (shown inverted when `inverted`). The click's own
    // assignment ends the binding, so it binds again after writing: the box keeps following
    // changes made elsewhere, such as a reset.
    component SettingCheckbox: ThemedCheckbox {
        id: settingCheckbox
        required property string setting
        property bool inverted: false
        checked: inverted !== !!SettingsManager[setting]
        onToggled: state => {
            SettingsManager[setting] = inverted ? !state : state
            checked = Qt.binding(() => settingCheckbox.inverted !== !!SettingsManager[settingCheckbox.setting])
        }
    }

    // A row's trailing filler, taking the rest of the content slot.
    component Filler: Item { Layout.fillWidth: true }
    component Divider: ThemedHRule {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacing.xs
        Layout.bottomMargin: Theme.spacing.xs
    }
    component ValueText: Text {
        font: Theme.typography.bodySmall
        color: Theme.colors.foregroundSubtle
        horizontalAlignment: Text.AlignRight
    }

    // --- General -------------------------------------------------------------------------
    Component {
        id: generalTabComponent

        SettingsTab {
            objectName: "generalTab"

            FormRow {
                label: qsTr("Autostart")
                SettingCheckbox {
                    objectName: "startWithSystemCheck"
                    text: qsTr("Start at login")
                    setting: "startWithSystem"
                }
            }
            Divider {}
            FormRow {
                label: qsTr("Save directory")
                ThemedTextField {
                    id: saveDirectoryField
                    objectName: "saveDirectoryField"
                    Layout.fillWidth: true
                    readOnly: true
                    placeholderText: qsTr("Default")
                    text: SettingsManager.saveDirectory
                }
                ThemedButton {
                    text: qsTr("Browse…")
                    onClicked: folderDialog.open()
                }
            }
            FormRow {
                label: qsTr("Delete captures")
                infoTooltip: qsTr("What deleting a capture or all captures from the preview folder does. Ticking \"Don't ask again\" in the confirmation sets this too.")
                ThemedComboBox {
                    objectName: "deleteBehaviorCombo"
                    // The page's controls' font, as its text field's and buttons'.
                    font: Theme.typography.bodyMedium
                    model: [qsTr("Ask every time"), qsTr("Move to Trash"), qsTr("Delete permanently")]
                    currentIndex: SettingsManager.deleteBehavior
                    onActivated: index => SettingsManager.deleteBehavior = index
                }
            }
            FormRow {
                label: qsTr("Undo stack limit")
                infoTooltip: qsTr("Applies to new documents only — windows already open keep their current undo limit until reopened.")
                ThemedNumberInput {
                    objectName: "undoLimitInput"
                    from: 1
                    to: 2000
                    value: SettingsManager.undoStackLimit
                    onValueModified: next => {
                        SettingsManager.undoStackLimit = next
                        value = Qt.binding(() => SettingsManager.undoStackLimit)
                    }
                }
            }
            FormRow {
                label: qsTr("Performance")
                infoTooltip: qsTr("Faster open between captures. Uses more memory while the app is idle.")
                SettingCheckbox {
                    objectName: "performanceCheck"
                    text: qsTr("Enable performance mode (uses more RAM)")
                    setting: "performanceMode"
                }
            }
            FormRow {
                label: qsTr("🧪 Enable experimental features")
                infoTooltip: qsTr("I understand that experimental features might contain bugs.")
                SettingCheckbox {
                    objectName: "experimentalCheck"
                    text: qsTr("I accept")
                    setting: "experimentalFeatures"
                }
            }
            Divider {}
            FormRow {
                label: qsTr("Capture UI")
                infoTooltip: qsTr("Diagnostic toggle. When on, the reticle, delayed-capture pip, and scrolling HUD will appear in captures. Useful for documenting bugs.")
                SettingCheckbox {
                    objectName: "includeCaptureUiCheck"
                    text: qsTr("Include in captures")
                    setting: "includeCaptureUi"
                }
            }
            Divider {}
            FormRow {
                label: qsTr("Reset")
                infoTooltip: qsTr("Returns every preference, shortcut and window position to its default.") + " "
                             + qsTr("Your saved captures, usage sharing and Start at login are not affected.")
                TextButton {
                    objectName: "resetAllButton"
                    text: qsTr("Reset All Settings")
                    size: TextButton.Size.Small
                    sunken: true
                    iconSource: "qrc:/qt/qml/com/bramblecove/components/icons/history_arrow.qml"
                    onClicked: resetSettingsDialog.open()
                }
            }

            ConfirmDialog {
                id: resetSettingsDialog
                objectName: "resetSettingsDialog"
                title: qsTr("Reset all settings?")
                message: qsTr("Every preference, shortcut and window position goes back to its default.") + " "
                         + qsTr("Your saved captures, usage sharing and Start at login are not affected.")
                detailText: qsTr("Onboarding will run again the next time the app starts.")
                confirmText: qsTr("Reset")
                cancelText: qsTr("Cancel")
                destructive: true
                onConfirmed: {
                    AnalyticsService.recordEvent(AnalyticsEvents.settingsReset, {})
                    SettingsManager.resetToDefaults()
                }
            }
        }
    }

    // --- Shortcuts -----------------------------------------------------------------------
    Component {
        id: shortcutsTabComponent

        Item {
            id: shortcutsTab
            objectName: "shortcutsTab"
            implicitHeight: shortcutsColumn.implicitHeight

            TapHandler { onTapped: shortcutsTab.forceActiveFocus() }

            ThemedScrollView {
                id: shortcutsScroll
                anchors.fill: parent

                ColumnLayout {
                    id: shortcutsColumn
                    width: shortcutsScroll.availableWidth
                    spacing: Theme.spacing.md

                    Banner {
                        objectName: "accessibilityNotice"
                        Layout.fillWidth: true
                        visible: !PlatformPermissions.accessibilityGranted
                        tone: "warning"
                        text: qsTr("%1 isn't enabled. Turn it on to use Linux system shortcuts (like Super+Shift+4) as your capture shortcut.")
                                  .arg(PlatformPermissions.accessibilityPermissionName)
                        ThemedButton {
                            text: qsTr("Set up")
                            variant: ThemedButton.Variant.Accent
                            onClicked: WindowManager.showPermissionsWindow("accessibility")
                        }
                        ThemedButton {
                            text: qsTr("Request permission")
                            onClicked: PlatformPermissions.requestAccessibility()
                        }
                    }

                    Repeater {
                        model: SettingsManager.hotkeyDefinitions

                        FormRow {
                            id: hotkeyRow
                            objectName: "hotkeyRow_" + modelData.id
                            required property var modelData
                            Layout.fillWidth: true
                            label: qsTr(modelData.label)
                            visible: {
                                if (modelData.experimentalOnly && !SettingsManager.experimentalFeatures)
                                    return false
                                if (modelData.id === HotkeyIds.ocrCapture)
                                    return settingsWindow._ocrAvailable
                                return true
                            }

                            GlobalHotkeyField {
                                shortcutId: hotkeyRow.modelData.id
                            }
                        }
                    }
                }
            }
        }
    }

    // --- Appearance ----------------------------------------------------------------------
    Component {
        id: appearanceTabComponent

        Item {
            id: appearanceTab
            objectName: "appearanceTab"
            implicitHeight: appearanceColumn.implicitHeight

            TapHandler { onTapped: appearanceTab.forceActiveFocus() }

            ThemedScrollView {
                id: appearanceScroll
                anchors.fill: parent

                ColumnLayout {
                    id: appearanceColumn
                    width: appearanceScroll.availableWidth
                    spacing: Theme.spacing.md

                    FormRow {
                        label: qsTr("Theme")
                        ThemedComboBox {
                            id: themeCombo
                            objectName: "themeCombo"
                            readonly property var entries: [
                                { text: qsTr("Auto"), value: "auto" },
                                { text: qsTr("Light"), value: "light" },
                                { text: qsTr("Dark"), value: "dark" }
                            ]
                            model: entries
                            textRole: "text"
                            valueRole: "value"
                            currentIndex: Math.max(0, entries.findIndex(entry => entry.value === SettingsManager.themeMode))
                            onActivated: index => SettingsManager.themeMode = entries[index].value
                        }
                    }
                    FormRow {
                        label: qsTr("Accent color")
                        infoTooltip: qsTr("Choose an accent palette. Hover and pressed variants are hand-tuned per palette in the theme.")
                        AccentColorPicker {
                            objectName: "accentPicker"
                        }
                        Filler {}
                    }
                    FormRow {
                        label: qsTr("Reticle style")
                        topAlignLabel: true
                        infoTooltip: qsTr("The selection UI drawn while you drag out a capture. Hover a preview to see it in motion.")
                        ReticleStylePicker {
                            objectName: "reticlePicker"
                            Layout.fillWidth: true
                        }
                    }
                    FormRow {
                        label: qsTr("Preview capture position")
                        ThemedComboBox {
                            objectName: "previewCornerCombo"
                            model: [qsTr("Bottom Left"), qsTr("Bottom Right")]
                            currentIndex: SettingsManager.previewFolderCorner
                            onActivated: index => SettingsManager.previewFolderCorner = index
                        }
                    }
                    Divider {}
                    FormRow {
                        label: qsTr("UI scale")
                        Row {
                            spacing: Theme.spacing.md
                            ThemedSlider {
                                id: scaleSlider
                                objectName: "scaleSlider"
                                anchors.verticalCenter: parent.verticalCenter
                                large: true
                                leftPadding: 0
                                width: Theme.s(220)
                                from: 0.75
                                to: 1.5
                                stepSize: 0.125
                                snapMode: Slider.SnapOnRelease
                                showNotches: true
                                value: SettingsManager.uiScale
                                onPressedChanged: {
                                    if (pressed)
                                        return
                                    Theme.uiScale = value
                                    SettingsManager.uiScale = value
                                }
                            }
                            Text {
                                objectName: "scaleText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: Math.round(scaleSlider.value * 100) + "%"
                                font: Theme.typography.bodySmall
                                color: Theme.colors.foregroundSubtle
                            }
                        }
                    }
                    Divider {}
                    FormRow {
                        label: qsTr("Onboarding")
                        SettingCheckbox {
                            objectName: "showOnboardingCheck"
                            text: qsTr("Show at startup")
                            setting: "onboardingDontShowAgain"
                            inverted: true
                        }
                    }
                }
            }
        }
    }

    // --- Captures ------------------------------------------------------------------------
    Component {
        id: capturesTabComponent

        SettingsTab {
            id: capturesTab
            objectName: "capturesTab"
            readonly property Document document: settingsWindow.currentDocument

            FormRow {
                label: qsTr("Capture delay")
                infoTooltip: qsTr("Seconds to wait after you start a capture so you can prepare the scene, e.g., open menus or hover states first.")
                ThemedSlider {
                    id: captureDelaySlider
                    objectName: "captureDelaySlider"
                    Layout.fillWidth: true
                    from: SettingsManager.minCaptureDelaySeconds
                    to: SettingsManager.maxCaptureDelaySeconds
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: SettingsManager.captureDelaySeconds
                    onMoved: SettingsManager.captureDelaySeconds = Math.round(value)
                }
                ValueText {
                    Layout.preferredWidth: Theme.s(28)
                    text: Math.round(captureDelaySlider.value) + "s"
                }
            }
            FormRow {
                label: qsTr("Capture window")
                infoTooltip: qsTr("quillora will store a burst of images for as long as the capture window's length when you hold down the mouse while taking a region capture. Longer windows use more disk space. Set to 0 to capture a single frame — single-frame captures can include window shadows when the Window shadows setting is on.")
                ThemedSlider {
                    id: captureWindowSlider
                    objectName: "captureWindowSlider"
                    Layout.fillWidth: true
                    from: SettingsManager.minRollingWindowDuration
                    to: SettingsManager.maxRollingWindowDuration
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: SettingsManager.rollingWindowDuration
                    onPressedChanged: if (!pressed) SettingsManager.rollingWindowDuration = value
                }
                ValueText {
                    Layout.preferredWidth: Theme.s(28)
                    text: captureWindowSlider.value < 0.01 ? qsTr("Off") : Math.round(captureWindowSlider.value) + "s"
                }
            }
            FormRow {
                label: qsTr("Capture cursor")
                SettingCheckbox {
                    objectName: "showCursorCheck"
                    Layout.fillWidth: true
                    text: qsTr("Show cursor in timed and fullscreen captures")
                    setting: "showCursorOnCaptures"
                }
            }
            FormRow {
                label: qsTr("Window shadows")
                infoTooltip: qsTr("Include window shadows in single-frame captures (full-screen, or region captures with the rolling timeline disabled). Multi-frame region captures skip shadow restoration to avoid scrub inconsistencies. Window and composite captures handle shadows separately.")
                SettingCheckbox {
                    objectName: "windowShadowsCheck"
                    Layout.fillWidth: true
                    text: qsTr("Include drop shadows in single-frame captures")
                    setting: "includeWindowShadows"
                }
            }
            FormRow {
                label: qsTr("Scan codes history")
                infoTooltip: qsTr("Codes you copy or open from a scan are listed under Recent Codes in the tray menu, newest first, up to 50. Wi-Fi and one-time-password codes are never kept.")
                SettingCheckbox {
                    objectName: "codeHistoryCheck"
                    Layout.fillWidth: true
                    text: qsTr("Remember copied and opened codes")
                    setting: "codeHistoryEnabled"
                }
                TextButton {
                    objectName: "clearCodeHistoryButton"
                    text: qsTr("Clear History")
                    size: TextButton.Size.Small
                    sunken: true
                    iconSource: "qrc:/qt/qml/com/bramblecove/components/icons/trash.qml"
                    enabled: CodeHistoryModel !== null && CodeHistoryModel.count > 0
                    onClicked: CodeHistoryModel.clear()
                }
            }
            ThemedHRule {
                Layout.fillWidth: true
            }
            FormRow {
                label: qsTr("Capture storage format")
                infoTooltip: qsTr("Applies to new captures. Existing captures keep their stored images. Both formats preserve transparency. Very large captures use PNG when they exceed WebP’s size limit.")
                ThemedSegmentedControl {
                    objectName: "storageFormatControl"
                    Layout.preferredWidth: Theme.s(160)
                    options: ["WebP", "PNG"]
                    currentValue: SettingsManager.captureStorageFormat === "png" ? "PNG" : "WebP"
                    onValueChanged: newValue => SettingsManager.captureStorageFormat = newValue.toLowerCase()
                }
                Filler {}
            }
            FormRow {
                label: qsTr("WebP quality")
                visible: SettingsManager.captureStorageFormat === "webp"
                infoTooltip: qsTr("Lower quality can reduce file size but soften text and fine detail. Move all the way right for lossless. All levels preserve transparency. Applies to new captures.")
                RowLayout {
                    Layout.fillWidth: true
                    ThemedSlider {
                        id: captureQualitySlider
                        objectName: "captureQualitySlider"
                        Layout.fillWidth: true
                        Accessible.name: qsTr("WebP quality")
                        from: 5
                        to: 100
                        stepSize: 5
                        snapMode: Slider.SnapOnRelease
                        value: SettingsManager.captureStorageQuality
                        onMoved: SettingsManager.captureStorageQuality = Math.round(value)
                    }
                    ValueText {
                        Layout.preferredWidth: Theme.s(60)
                        text: Math.round(captureQualitySlider.value) === 100 ? qsTr("Lossless")
                                                                           : qsTr("%1%").arg(Math.round(captureQualitySlider.value))
                    }
                }
            }
            FormRow {
                label: qsTr("Capture storage resolution")
                infoTooltip: qsTr("Original keeps full resolution, including HiDPI detail. 1× stores one pixel per screen point, producing smaller files with less detail on high-resolution displays.")
                ThemedSegmentedControl {
                    objectName: "storageResolutionControl"
                    Layout.fillWidth: true
                    options: [qsTr("Original"), qsTr("1×")]
                    currentValue: SettingsManager.captureOriginalResolution ? options[0] : options[1]
                    onValueChanged: newValue => SettingsManager.captureOriginalResolution = newValue === options[0]
                }
            }
            ThemedHRule {
                Layout.fillWidth: true
            }
            FormRow {
                label: qsTr("Export/copy compression quality")
                ThemedSlider {
                    id: exportQualitySlider
                    objectName: "exportQualitySlider"
                    Layout.fillWidth: true
                    from: 1
                    to: 100
                    value: SettingsManager.imageQuality
                    onMoved: SettingsManager.imageQuality = Math.round(value)
                }
                ValueText {
                    Layout.preferredWidth: Theme.s(34)
                    text: Math.round(exportQualitySlider.value) + "%"
                }
            }
            FormRow {
                label: qsTr("Export background")
                infoTooltip: qsTr("Transparent: PNG/WebP exports keep the alpha channel; the editor color is removed so the image composites cleanly elsewhere.")
                             + "\n\n" + qsTr("Background: the editor color is flattened in, producing an opaque image. Use this when sharing directly (Slack, email, etc.).")
                ThemedSegmentedControl {
                    objectName: "exportBackgroundControl"
                    Layout.preferredWidth: Theme.s(220)
                    options: [qsTr("Transparent"), qsTr("Background")]
                    currentValue: SettingsManager.exportTransparent ? options[0] : options[1]
                    onValueChanged: newValue => SettingsManager.exportTransparent = newValue === options[0]
                }
                Filler {}
            }
            FormRow {
                label: qsTr("Document background")
                visible: !capturesTab.document
                Text {
                    text: qsTr("Open a document to configure")
                    color: Theme.colors.foregroundMuted
                    font: Theme.typography.bodySmall
                }
                Filler {}
            }
            FormRow {
                label: qsTr("Document background")
                visible: !!capturesTab.document
                ThemedColorSelector {
                    id: bgChip
                    objectName: "backgroundChip"
                    showAlpha: true
                    color: EditorSession.backgroundColor
                    tooltip: capturesTab.document ? String(capturesTab.document.backgroundColor) : ""
                    onClicked: if (capturesTab.document)
                                   customColorPopup.openFor(bgChip, "backgroundColor", capturesTab.document.backgroundColor)
                }
                Filler {}
            }
            ThemedHRule {
                Layout.fillWidth: true
            }
            FormRow {
                label: qsTr("Autofit capture to editor")
                infoTooltip: qsTr("By default the editor zooms each capture to fit the window. When this is enabled, captures open at 100% zoom instead — captures larger than the editor window will be clipped.")
                SettingCheckbox {
                    objectName: "autofitCheck"
                    text: qsTr("Prefer 100% zoom")
                    setting: "autofitPrefer100"
                }
                Filler {}
            }
            ThemedHRule {
                Layout.fillWidth: true
            }
            FormRow {
                label: qsTr("Editor capture background")
                infoTooltip: qsTr("Adds a subtle 1-pixel inner highlight along the captured image's edges to separate it from the editor background.")
                SettingCheckbox {
                    objectName: "innerHighlightCheck"
                    text: qsTr("Show inner highlight")
                    setting: "showInnerHighlight"
                }
                Filler {}
            }
            FormRow {
                label: qsTr("Annotation drop shadow")
                visible: !capturesTab.document
                Text {
                    text: qsTr("Open a document to configure")
                    color: Theme.colors.foregroundMuted
                    font: Theme.typography.bodySmall
                }
                Filler {}
            }
            DocumentSliderRow {
                document: capturesTab.document
                label: qsTr("Annotation shadow blur")
                propertyName: "shadowBlur"
                from: 0
                to: 50
            }
            DocumentSliderRow {
                document: capturesTab.document
                label: qsTr("Annotation shadow X offset")
                propertyName: "shadowOffsetX"
                from: -50
                to: 50
            }
            DocumentSliderRow {
                document: capturesTab.document
                label: qsTr("Annotation shadow Y offset")
                propertyName: "shadowOffsetY"
                from: -50
                to: 50
            }
            FormRow {
                label: qsTr("Annotation shadow color")
                visible: !!capturesTab.document
                ThemedColorSelector {
                    id: shadowChip
                    objectName: "shadowChip"
                    showAlpha: true
                    color: capturesTab.document ? capturesTab.document.shadowColor : "transparent"
                    tooltip: capturesTab.document ? String(capturesTab.document.shadowColor) : ""
                    onClicked: if (capturesTab.document)
                                   customColorPopup.openFor(shadowChip, "shadowColor", capturesTab.document.shadowColor)
                }
                Filler {}
            }
            ThemedHRule {
                Layout.fillWidth: true
            }
            FormRow {
                label: qsTr("After capture")
                AfterCaptureControl {
                    objectName: "afterCaptureControl"
                    controlWidth: Theme.s(260)
                }
                Filler {}
            }

            component DocumentSliderRow: FormRow {
                id: sliderRow
                required property string propertyName
                property Document document: null
                property real from: 0
                property real to: 50
                visible: !!document
                ThemedSlider {
                    id: documentSlider
                    objectName: sliderRow.propertyName + "Slider2"
                    Layout.fillWidth: true
                    from: sliderRow.from
                    to: sliderRow.to
                    stepSize: 1
                    snapMode: Slider.SnapOnRelease
                    value: sliderRow.document ? sliderRow.document[sliderRow.propertyName] : 0
                    onMoved: if (sliderRow.document)
                                 EditorEvents.documentPropertyUpdateRequested(sliderRow.propertyName, value)
                }
                ValueText {
                    Layout.preferredWidth: Theme.s(28)
                    text: Math.round(documentSlider.value)
                }
            }
        }
    }

    // --- OCR -----------------------------------------------------------------------------
    Component {
        id: ocrTabComponent

        SettingsTab {
            objectName: "ocrTab"

            FormRow {
                label: qsTr("OCR text editor")
                ThemedTextField {
                    objectName: "ocrEditorField"
                    Layout.fillWidth: true
                    readOnly: true
                    placeholderText: qsTr("System default")
                    text: SettingsManager.ocrTextEditorPath
                }
                ThemedButton {
                    text: qsTr("Browse…")
                    onClicked: ocrEditorDialog.open()
                }
                ThemedButton {
                    objectName: "ocrEditorResetButton"
                    text: qsTr("Reset")
                    enabled: SettingsManager.ocrTextEditorPath !== ""
                    onClicked: SettingsManager.ocrTextEditorPath = ""
                }
            }
            FormRow {
                label: qsTr("OCR capture")
                SettingCheckbox {
                    objectName: "ocrOpenEditorCheck"
                    text: qsTr("Open text editor on capture")
                    setting: "ocrOpenEditorAfterCopy"
                }
            }
            FormRow {
                label: qsTr("OCR line breaks")
                SettingCheckbox {
                    objectName: "ocrRemoveLineBreaksCheck"
                    text: qsTr("Remove line breaks")
                    setting: "ocrRemoveLineBreaks"
                }
            }
        }
    }

    // --- Permissions ---------------------------------------------------------------------
    Component {
        id: permissionsTabComponent

        SettingsTab {
            objectName: "permissionsTab"
            spacing: Theme.spacing.lg
            contentMaxWidth: Theme.s(780)

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing.sm
                Text {
                    text: qsTr("Permissions for %1").arg(Qt.application.name)
                    font: Theme.typography.headlineMedium
                    color: Theme.colors.foregroundSubtle
                }
                InfoButton {
                    tooltipText: qsTr("%1 captures the screen through the X display and registers its global shortcuts as key grabs. Below is what this desktop allows.")
                                     .arg(Qt.application.name)
                }
                Filler {}
            }
            PermissionsPanel {
                Layout.fillWidth: true
            }
            ThemedHRule {
                Layout.fillWidth: true
            }
            PermissionsInstructions {
                Layout.fillWidth: true
            }
        }
    }

    // --- About ---------------------------------------------------------------------------
    Component {
        id: aboutTabComponent

        SettingsTab {
            id: aboutTab
            objectName: "aboutTab"
            spacing: Theme.spacing.lg
            contentMaxWidth: Theme.s(720)
            readonly property int _year: new Date().getFullYear()

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing.md
                ThemedIconLoader {
                    Layout.preferredWidth: Theme.s(56)
                    Layout.preferredHeight: Theme.s(56)
                    Layout.alignment: Qt.AlignVCenter
                    source: "qrc:/qt/qml/com/bramblecove/components/icons/quillmark.qml"
                    iconHeight: Theme.s(56)
                    iconColor: Theme.colors.foregroundSubtle
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: Theme.spacing.sm
                    ThemedIconLoader {
                        Layout.preferredWidth: Theme.s(140)
                        Layout.preferredHeight: Theme.s(29)
                        Layout.alignment: Qt.AlignBottom
                        source: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_wordmark.qml"
                        iconHeight: Theme.s(29)
                        iconColor: Theme.colors.foregroundSubtle
                    }
                    Text {
                        objectName: "versionText"
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: Theme.s(2)
                        text: SettingsManager.displayVersion
                        font: Theme.typography.bodyMedium
                        color: Theme.colors.foregroundMuted
                    }
                    Filler {}
                }
            }
            ThemedHRule { Layout.fillWidth: true }
            SettingCheckbox {
                objectName: "analyticsCheck"
                text: qsTr("Help improve the app by sharing usage data")
                setting: "analyticsEnabled"
            }
            SettingCheckbox {
                objectName: "autoUpdateCheck"
                text: qsTr("Automatically check for updates")
                setting: "autoCheckUpdates"
            }
            ColumnLayout {
                objectName: "updateChannelBlock"
                Layout.fillWidth: true
                spacing: Theme.spacing.xs
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing.md
                    Text {
                        Layout.alignment: Qt.AlignVCenter
                        text: qsTr("Update channel")
                        font: Theme.typography.bodyMedium
                        color: Theme.colors.foreground
                    }
                    ThemedSegmentedControl {
                        objectName: "updateChannelControl"
                        Layout.preferredWidth: Theme.s(180)
                        options: [qsTr("Stable"), qsTr("Beta")]
                        currentValue: SettingsManager.updateChannel === SettingsManager.channelBeta ? options[1] : options[0]
                        onValueChanged: newValue => SettingsManager.updateChannel = newValue === options[1]
                                                    ? SettingsManager.channelBeta : SettingsManager.channelStable
                    }
                    ThemedButton {
                        id: restartButton
                        objectName: "restartToApplyButton"
                        visible: AppUpdater.runningUpdateChannel !== ""
                                 && SettingsManager.updateChannel !== AppUpdater.runningUpdateChannel
                        variant: ThemedButton.Variant.Warning
                        font: Theme.typography.bodySmall
                        horizontalPadding: Theme.spacing.sm
                        verticalPadding: Theme.spacing.xxs
                        implicitHeight: Math.ceil(restartContent.implicitHeight) + 2 * verticalPadding
                        text: qsTr("Restart to apply")
                        contentItem: Row {
                            id: restartContent
                            spacing: Theme.spacing.xxs
                            ThemedIconLoader {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Theme.s(11)
                                height: Theme.s(11)
                                source: "qrc:/qt/qml/com/bramblecove/components/icons/warning_fill.qml"
                                iconColor: Theme.colors.warningForeground
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: restartButton.text
                                font: restartButton.font
                                color: Theme.colors.warningForeground
                            }
                        }
                        onClicked: WindowManager.restartApplication()
                    }
                    Filler {}
                }
                Text {
                    objectName: "betaChannelNote"
                    Layout.fillWidth: true
                    visible: SettingsManager.updateChannel === SettingsManager.channelBeta
                    text: qsTr("Beta builds may be unstable and are independent from Stable — switching back to Stable won't downgrade your current install.")
                    wrapMode: Text.WordWrap
                    font: Theme.typography.bodySmall
                    color: Theme.colors.foregroundMuted
                }
            }
            ThemedHRule { Layout.fillWidth: true }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing.md
                ColumnLayout {
                    Layout.alignment: Qt.AlignVCenter
                    spacing: Theme.spacing.xs
                    ThemedIconLoader {
                        Layout.preferredWidth: Theme.s(97)
                        Layout.preferredHeight: Theme.s(38)
                        Layout.alignment: Qt.AlignHCenter
                        source: "qrc:/qt/qml/com/bramblecove/components/icons/bramblecove_wordmark.qml"
                        iconHeight: Theme.s(38)
                        iconColor: Theme.colors.foregroundSubtle
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("© %1 Bramblecove").arg(aboutTab._year)
                        font: Theme.typography.labelSmall
                        color: Theme.colors.foregroundMuted
                    }
                }
                Filler {}
                ThemedButton {
                    objectName: "visitWebsiteButton"
                    text: qsTr("Visit Website")
                    onClicked: WebsiteLinks.open(AppUrls.homeUrl, "settings_about")
                }
                ThemedButton {
                    objectName: "changelogButton"
                    text: qsTr("Changelog")
                    onClicked: WindowManager.showWindow(WindowManager.Changelog)
                }
                ThemedButton {
                    objectName: "checkForUpdatesButton"
                    text: qsTr("Check for Updates…")
                    enabled: AppUpdater.canCheckForUpdates
                    onClicked: {
                        AnalyticsService.recordEvent(AnalyticsEvents.updateCheckManual, {})
                        AppUpdater.checkForUpdates()
                    }
                }
            }
        }
    }

    // --- Help ----------------------------------------------------------------------------
    Component {
        id: helpTabComponent

        SettingsTab {
            id: helpTab
            objectName: "helpTab"

            // The post links carry live diagnostics (the permission state, the screens) and have
            // no change signal: they are fetched again each time the page comes into view.
            property string bugReportUrl: ""
            property string featureRequestUrl: ""
            readonly property bool showing: settingsWindow.visible && settingsWindow.currentTabId === WindowManager.tabHelp
            property bool justCopied: false

            function refreshPostUrls() {
                bugReportUrl = DiagnosticsService.reportBugUrl()
                featureRequestUrl = DiagnosticsService.requestFeatureUrl()
            }
            function record(kind) {
                AnalyticsService.recordEvent(AnalyticsEvents.supportLinkOpened, { [AnalyticsEvents.keyValue]: kind })
            }
            // The full report goes to the clipboard first, ready to paste into the post.
            function openPost(url, kind) {
                DiagnosticsService.copyReportToClipboard()
                Qt.openUrlExternally(url)
                record(kind)
            }

            Component.onCompleted: refreshPostUrls()
            onShowingChanged: if (showing) refreshPostUrls()

            Timer {
                id: copiedTimer
                interval: 1500
                onTriggered: helpTab.justCopied = false
            }

            FormRow {
                label: qsTr("Report a problem")
                infoTooltip: qsTr("Opens the support site with a summary of the diagnostics attached (app version, operating system, graphics, screens) and copies the full report to your clipboard, ready to paste into the post. Your e-mail address is never included.")
                Row {
                    spacing: Theme.spacing.xl
                    ThemedButton {
                        objectName: "reportBugButton"
                        text: qsTr("Report a Bug")
                        onClicked: helpTab.openPost(helpTab.bugReportUrl, "report_bug")
                    }
                    ThemedButton {
                        objectName: "requestFeatureButton"
                        text: qsTr("Request a Feature")
                        onClicked: helpTab.openPost(helpTab.featureRequestUrl, "request_feature")
                    }
                }
            }
            FormRow {
                label: qsTr("Diagnostics")
                infoTooltip: qsTr("Copies a report about this machine and quillora to your clipboard.") + " "
                             + qsTr("It never includes your e-mail address.")
                TextButton {
                    objectName: "copyDiagnosticsButton"
                    size: TextButton.Size.Small
                    sunken: true
                    iconSource: helpTab.justCopied ? "qrc:/qt/qml/com/bramblecove/components/icons/check.qml"
                                                   : "qrc:/qt/qml/com/bramblecove/components/icons/copy.qml"
                    text: helpTab.justCopied ? qsTr("Copied") : qsTr("Copy Diagnostics")
                    onClicked: {
                        helpTab.record("copy_diagnostics")
                        DiagnosticsService.copyReportToClipboard()
                        helpTab.justCopied = true
                        copiedTimer.restart()
                    }
                }
            }
            FormRow {
                label: qsTr("Contact")
                infoTooltip: qsTr("E-mail is the private channel, for billing and security questions: bug reports and feature requests on the support site are public.")
                Hyperlink {
                    objectName: "supportEmailLink"
                    label: AppUrls.supportEmail
                    url: "mailto:" + AppUrls.supportEmail
                    onOpened: helpTab.record("email_support")
                }
            }
            FormRow {
                label: qsTr("Resources")
                Row {
                    spacing: Theme.spacing.xl
                    Hyperlink {
                        objectName: "docsLink"
                        label: qsTr("Documentation")
                        url: DiagnosticsService.docsUrl
                        source: "settings_docs"
                        onOpened: helpTab.record("docs")
                    }
                    Hyperlink {
                        objectName: "roadmapLink"
                        label: qsTr("Roadmap")
                        url: DiagnosticsService.roadmapUrl
                        onOpened: helpTab.record("roadmap")
                    }
                }
            }
        }
    }

    // --- Debug ---------------------------------------------------------------------------
    Component {
        id: debugTabComponent

        Item {
            id: debugTab
            objectName: "debugTab"
            implicitHeight: debugColumn.implicitHeight

            ThemedScrollView {
                id: debugScroll
                anchors.fill: parent

                ColumnLayout {
                    id: debugColumn
                    width: debugScroll.availableWidth
                    spacing: Theme.spacing.md

                    Item { implicitHeight: 1 }

                    GridLayout {
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        columns: 2
                        columnSpacing: Theme.spacing.sm
                        rowSpacing: Theme.spacing.sm

                        DebugButton {
                            text: "Reset Legal Acceptance"
                            onClicked: SettingsManager.legalAccepted = false
                        }
                        DebugButton {
                            text: "Show Permissions Window"
                            visible: PlatformPermissions.needsPermissions()
                            onClicked: WindowManager.showPermissionsWindow()
                        }
                        DebugButton {
                            Layout.columnSpan: 2
                            text: "Show Splash Screen"
                            borderColor: Theme.colors.accent
                            labelColor: Theme.colors.accent
                            onClicked: WindowManager.showSplashScreen()
                        }
                        DebugButton {
                            Layout.columnSpan: 2
                            text: "Reset Suppressed Toasts"
                            onClicked: SettingsManager.resetSuppressedToasts()
                        }
                        DebugButton {
                            Layout.columnSpan: 2
                            text: SettingsManager.debugFakeUpdate ? "Hide Fake Update Badge" : "Show Fake Update Badge"
                            borderColor: SettingsManager.debugFakeUpdate ? Theme.colors.accent : Theme.colors.border
                            labelColor: SettingsManager.debugFakeUpdate ? Theme.colors.accent : Theme.colors.foreground
                            onClicked: SettingsManager.debugFakeUpdate = !SettingsManager.debugFakeUpdate
                        }
                        DebugButton {
                            Layout.columnSpan: 2
                            text: "Reset All Settings"
                            borderColor: Theme.colors.danger
                            onClicked: SettingsManager.resetToDefaults()
                        }
                    }

                    Text {
                        Layout.leftMargin: 20
                        Layout.topMargin: Theme.spacing.md
                        text: "Shortcut Conflict Detection"
                        font: Theme.typography.headlineMedium
                        color: Theme.colors.foreground
                    }
                    Text {
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font: Theme.typography.labelSmall
                        color: Theme.colors.foregroundSubtle
                        text: "Type a combo in the app's string format — Meta = Super (e.g. \"Meta+Shift+4\" for Super+Shift+4). Result is live from the X server's key grabs; re-type to re-check after toggling shortcuts in the system settings."
                    }
                    ThemedTextField {
                        id: conflictField
                        objectName: "conflictField"
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Layout.fillWidth: true
                        placeholderText: "Meta+Shift+4"
                        text: "Meta+Shift+4"
                    }
                    Text {
                        objectName: "conflictResult"
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font: Theme.typography.bodyMedium
                        readonly property bool conflicts: conflictField.text !== ""
                                                          && PlatformHotkeys.conflictsWithSystemShortcut(conflictField.text)
                        text: conflictField.text === "" ? "—"
                              : (conflicts ? "⚠ Matches an enabled desktop shortcut" : "✓ No desktop-shortcut match")
                        color: conflictField.text === "" ? Theme.colors.foregroundSubtle
                               : (conflicts ? Theme.colors.danger : Theme.colors.success)
                    }

                    Item { implicitHeight: 1 }
                }
            }

            component DebugButton: Button {
                id: debugButton
                property color borderColor: Theme.colors.border
                property color labelColor: Theme.colors.foreground
                Layout.fillWidth: true
                background: Rectangle {
                    radius: Theme.radius.sm
                    border.width: 1
                    border.color: debugButton.borderColor
                    color: debugButton.hovered ? Theme.colors.surfaceHover : Theme.colors.surface
                }
                contentItem: Text {
                    text: debugButton.text
                    font: Theme.typography.bodyMedium
                    color: debugButton.labelColor
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }
}
