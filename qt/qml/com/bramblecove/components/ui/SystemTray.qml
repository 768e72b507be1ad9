pragma ComponentBehavior: Bound

import QtQuick
import QtQml
import QtQml.Models
import Qt.labs.platform as Platform
import com.bramblecove.components

// The application's menu-bar presence: the tray icon with its menu and the application menu
// bar, both built from the one action table `act`. Capture commands go out through
// startCapture(), window requests through showWindow(); the entry point connects both.
Item {
    id: root

    signal showWindow(int windowType)
    signal startCapture(int mode, string source)

    readonly property bool _updaterAvailable: AppUpdater !== null
    readonly property bool _ocrAvailable: OcrService.isAvailable()

    readonly property string trayAutosaveName: "com.bramblecove.quillora.tray"
    readonly property string iconFolder: "qrc:/qt/qml/com/bramblecove/components/icons/"

    // The menus, for the entry point and for tests (null until they are made).
    readonly property Platform.Menu trayMenu: _trayMenu
    property Platform.Menu _trayMenu: null
    readonly property Platform.MenuBar menuBar: menuBarMaker.object as Platform.MenuBar
    readonly property alias trayIcon: systemTray

    // Set by the application as it loads the tray: the menus are then made when it calls
    // buildMenus(), once the icon is in the tray, so that the icon is not kept waiting for them.
    property bool menusDeferred: false
    function buildMenus() {
        menusDeferred = false;
        _makeTrayMenu();
    }

    Component.onCompleted: if (!menusDeferred)
        _makeTrayMenu()

    function _makeTrayMenu() {
        if (!_trayMenu)
            _trayMenu = trayMenuComponent.createObject(root, {
                trayIcon: systemTray
            });
    }

    function hotkeyShortcut(id) {
        var stored = SettingsManager.hotkeys[id];
        return SettingsManager.hotkeyDisplayShortcut(stored || "");
    }

    function _capture(mode) {
        root.startCapture(mode, AnalyticsEvents.valSourceTray);
    }

    function hotkeyIssueText(count, labels) {
        return count === 1 ? qsTr("⚠️ Fix Shortcut: %1").arg(labels) : qsTr("⚠️ Fix %1 Shortcuts").arg(count);
    }

    function recentItemText(displayName, loadError) {
        return loadError !== "" ? qsTr("%1 — Unavailable").arg(displayName) : displayName;
    }

    function recentItemIcon(thumbnailUrl, loadError, readable) {
        var url = String(thumbnailUrl || "");
        if (loadError !== "" || (readable && url === "")) {
            brokenImageIcon.active = true;
            return brokenImageIcon.item ? brokenImageIcon.item.nativeSource : "";
        }
        return url;
    }

    function openRecent(path) {
        if (!path)
            return;
        WindowManager.openDocumentOnScreen(path, Qt.rect(0, 0, 0, 0));
    }

    function useRecentCode(payload, isUrl, actionUrl) {
        if (isUrl)
            CodeHistoryModel.openLink(actionUrl);
        else
            BarcodeService.copyToClipboard(payload);
        var properties = {};
        properties[AnalyticsEvents.keyAction] = isUrl ? AnalyticsEvents.valOpenUrl : AnalyticsEvents.valCopy;
        properties[AnalyticsEvents.keySource] = AnalyticsEvents.valSourceHistory;
        AnalyticsService.recordEvent(AnalyticsEvents.barcodeScanUsed, properties);
    }

    // One definition per command; the menu items only refer to it.
    readonly property QtObject act: QtObject {
        id: actionTable
        readonly property QtObject openDoc: QtObject {
            readonly property string text: qsTr("Open...")
            readonly property var shortcut: StandardKey.Open
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                WindowManager.openDocument(SettingsManager.saveDirectory);
            }
        }
        readonly property QtObject openSaveDir: QtObject {
            readonly property string text: qsTr("Open Save Folder…")
            readonly property var shortcut: ""
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                CaptureHistoryModel.openSaveDirectory();
            }
        }
        readonly property QtObject captureRegion: QtObject {
            readonly property string text: qsTr("Capture Region")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.regionCapture)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(0);
            }
        }
        readonly property QtObject captureFrozenRegion: QtObject {
            readonly property string text: qsTr("Capture Region (Frozen)")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.frozenRegionCapture)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(9);
            }
        }
        readonly property QtObject captureWindow: QtObject {
            readonly property string text: qsTr("Capture Window")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.windowCapture)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(1);
            }
        }
        readonly property QtObject captureScreen: QtObject {
            readonly property string text: qsTr("Capture Screen")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.screenCapture)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(2);
            }
        }
        readonly property QtObject ocrCapture: QtObject {
            readonly property string text: qsTr("OCR Capture")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.ocrCapture)
            readonly property bool enabled: root._ocrAvailable
            readonly property bool visible: true
            function trigger() {
                root._capture(4);
            }
        }
        readonly property QtObject scanCodes: QtObject {
            readonly property string text: qsTr("Scan codes (QR / barcode)")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.scanCodes)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(10);
            }
        }
        readonly property QtObject scrollingCapture: QtObject {
            readonly property string text: qsTr("Scrolling Capture")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.scrollCapture)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(8);
            }
        }
        readonly property QtObject delayedRegion: QtObject {
            readonly property string text: qsTr("Delayed Region")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.delayedCapture)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(5);
            }
        }
        readonly property QtObject delayedScreen: QtObject {
            readonly property string text: qsTr("Delayed Screen")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.delayedScreenCapture)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(6);
            }
        }
        readonly property QtObject delayedWindow: QtObject {
            readonly property string text: qsTr("Delayed Window")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.delayedWindowCapture)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root._capture(7);
            }
        }
        readonly property QtObject compositeScreen: QtObject {
            readonly property string text: qsTr("🧪 Capture Composite Screen")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.compositeScreen)
            readonly property bool enabled: true
            readonly property bool visible: SettingsManager.experimentalFeatures
            function trigger() {
                root._capture(3);
            }
        }
        readonly property QtObject quickAccessPanel: QtObject {
            readonly property string text: qsTr("Quick Access Panel")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.quickAccessPanel)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                WindowManager.toggleQuickAccessPanel();
            }
        }
        readonly property QtObject showFolderPane: QtObject {
            readonly property string text: qsTr("Show/Hide Folder Pane")
            readonly property var shortcut: root.hotkeyShortcut(HotkeyIds.showHistory)
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                WindowManager.togglePreviewFolder(AnalyticsEvents.valSourceTray);
            }
        }
        readonly property QtObject showOnboarding: QtObject {
            readonly property string text: qsTr("Show Onboarding")
            readonly property var shortcut: ""
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root.showWindow(WindowManager.Onboarding);
            }
        }
        readonly property QtObject showPermissions: QtObject {
            readonly property string text: qsTr("Show Permissions Setup")
            readonly property var shortcut: ""
            readonly property bool enabled: true
            // Wherever the system can refuse what captures need (on X11, a display that
            // refuses this client its pixels or keys).
            readonly property bool visible: Qt.platform.os === "osx" || PlatformPermissions.needsPermissions()
            function trigger() {
                root.showWindow(WindowManager.Permissions);
            }
        }
        readonly property QtObject checkForUpdates: QtObject {
            readonly property string text: qsTr("Check for Updates...")
            readonly property var shortcut: ""
            readonly property bool enabled: root._updaterAvailable && AppUpdater.canCheckForUpdates
            readonly property bool visible: root._updaterAvailable
            function trigger() {
                if (!root._updaterAvailable)
                    return;
                AnalyticsService.recordEvent(AnalyticsEvents.updateCheckManual, {});
                AppUpdater.checkForUpdates();
            }
        }
        readonly property QtObject settings: QtObject {
            readonly property string text: qsTr("Settings")
            readonly property var shortcut: StandardKey.Preferences
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                root.showWindow(WindowManager.Settings);
            }
        }
        readonly property QtObject quit: QtObject {
            readonly property string text: qsTr("Quit quillora")
            readonly property var shortcut: ""
            readonly property bool enabled: true
            readonly property bool visible: true
            function trigger() {
                WindowManager.triggerEditorClose(true);
            }
        }
    }

    // The bounded view of the capture history that both "Open Recent" submenus show.
    RecentCapturesProxyModel {
        id: recentCaptures
        sourceModel: CaptureHistoryModel
        maxRows: 30
    }

    // The broken-image drawing; menus use its nativeSource URL. Made when a row first needs it
    // (the drawing brings Qt Quick Shapes, which nothing else the tray shows at start needs), and
    // only when the icon exists in this build, so that a missing drawing leaves the place empty.
    Loader {
        id: brokenImageIcon
        visible: false
        active: false
        sourceComponent: {
            if (!active)
                return null;
            var component = Qt.createComponent(root.iconFolder + "image_broken.qml", Component.PreferSynchronous);
            return component.status === Component.Ready ? component : null;
        }
        onLoaded: item.color = Qt.binding(function () {
            return Theme.colors.warningText;
        })
    }

    Component {
        id: recentItemDelegate
        Platform.MenuItem {
            required property string path
            required property string displayName
            required property url thumbnailUrl
            required property string loadError
            required property bool readable
            text: root.recentItemText(displayName, loadError)
            icon.source: root.recentItemIcon(thumbnailUrl, loadError, readable)
            icon.mask: false
            onTriggered: root.openRecent(path)
        }
    }

    Component {
        id: recentCodeDelegate
        Platform.MenuItem {
            required property string payload
            required property string menuLabel
            required property bool isUrl
            required property url actionUrl
            // The menu reads "&" as a mnemonic marker; a payload shows as it reads.
            text: menuLabel.replace(/&/g, "&&")
            onTriggered: root.useRecentCode(payload, isUrl, actionUrl)
        }
    }

    // A submenu of the capture history: rows first, then "Open Save Folder…".
    component OpenRecentMenu: Platform.Menu {
        id: recentMenu
        title: qsTr("Open Recent")
        enabled: CaptureHistoryModel.count > 0
        Platform.MenuSeparator {}
        Platform.MenuItem {
            text: actionTable.openSaveDir.text
            enabled: actionTable.openSaveDir.enabled
            visible: actionTable.openSaveDir.visible
            onTriggered: actionTable.openSaveDir.trigger()
        }
        property Instantiator rows: Instantiator {
            model: recentCaptures
            delegate: recentItemDelegate
            onObjectAdded: (index, object) => recentMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => recentMenu.removeItem(object)
        }
    }

    // A submenu of the code history: rows first, then "Clear History".
    component RecentCodesMenu: Platform.Menu {
        id: codesMenu
        title: qsTr("Recent Codes")
        visible: SettingsManager.codeHistoryEnabled
        enabled: CodeHistoryModel.count > 0
        onAboutToShow: CodeHistoryModel.refreshLabels()
        Platform.MenuSeparator {}
        Platform.MenuItem {
            text: qsTr("Clear History")
            onTriggered: CodeHistoryModel.clear()
        }
        property Instantiator rows: Instantiator {
            model: CodeHistoryModel
            delegate: recentCodeDelegate
            onObjectAdded: (index, object) => codesMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => codesMenu.removeItem(object)
        }
    }

    // A menu item bound to one action of the table.
    component ActionItem: Platform.MenuItem {
        required property var action
        property bool showShortcut: true
        text: action.text
        enabled: action.enabled
        visible: action.visible
        shortcut: showShortcut ? action.shortcut : ""
        onTriggered: action.trigger()
    }

    component DelayMenu: Platform.Menu {
        title: qsTr("Capture with Delay")
        ActionItem {
            action: actionTable.delayedRegion
        }
        ActionItem {
            action: actionTable.delayedScreen
        }
        ActionItem {
            action: actionTable.delayedWindow
        }
    }

    Platform.SystemTrayIcon {
        id: systemTray
        // Shown where the desktop hosts tray icons, once it has its icon (below).
        visible: false

        readonly property bool hasUpdate: AppUpdater.hasUpdateAvailable || SettingsManager.debugFakeUpdate
        readonly property bool isMac: Qt.platform.os === "osx"
        readonly property bool isDark: Application.styleHints.colorScheme === Qt.Dark
        // Most Linux desktops do not say how their panel is coloured: the mark then sits on a
        // disc of its own, which reads on a dark panel as on a light one.
        readonly property bool schemeKnown: Application.styleHints.colorScheme !== Qt.Unknown

        readonly property url iconUrl: {
            var name;
            if (isMac)
                name = hasUpdate ? "quillmark_dark_badge" : "quillmark_dark";
            else if (!schemeKnown)
                name = hasUpdate ? "quillmark_contrast_badge" : "quillmark_contrast";
            else if (hasUpdate)
                name = isDark ? "quillmark_light_badge" : "quillmark_dark_badge";
            else
                name = isDark ? "quillmark_light" : "quillmark_dark";
            // Through the module's icon provider, which reads the drawing without first loading
            // every image format (as a file URL would, while the start waits for the tray).
            return "image://moduleicons/" + name;
        }

        function applyTemplate() {
            if (isMac)
                LinuxAbsentFeatures.setTrayIconTemplate(true);
        }

        onHasUpdateChanged: Qt.callLater(applyTemplate)
        onIconUrlChanged: if (iconSet)
            icon.source = iconUrl

        // The tray item starts loading an icon given while it is made only as it shows, so it
        // would dock an empty icon (with a warning) and draw it again: the icon is given once the
        // item is complete, which loads it at once, and the item shown after it.
        property bool iconSet: false

        Component.onCompleted: {
            icon.source = iconUrl;
            iconSet = true;
            visible = Qt.binding(() => available);
            Qt.callLater(() => LinuxAbsentFeatures.setTrayAutosaveName(root.trayAutosaveName));
            Qt.callLater(applyTemplate);
            Qt.callLater(() => PlatformApplication.installHoldToQuit());
            Qt.callLater(() => LinuxAbsentFeatures.installAppReopenHandler());
            if (!available)
                Logger.info("SystemTray", "No system tray is available on this desktop; captures stay reachable through their hotkeys");
        }
    }

    // The tray's menu, made when the menus are wanted. A platform menu makes its native menu, and
    // its submenus and items make theirs, as it completes: from its tray icon's native one when
    // it belongs to the icon by then, else as a menu of its own. Given to the icon only later, it
    // is made again for the icon and its submenus lose their native menus, showing as plain items
    // that open nothing. So the menu joins its icon from its initial properties, before it
    // completes.
    Component {
        id: trayMenuComponent
        Platform.Menu {
            id: trayMenu

            required property Platform.SystemTrayIcon trayIcon
            onTrayIconChanged: trayIcon.menu = trayMenu

            onAboutToShow: {
                PlatformDesktop.refreshStartupEnabled();
                launchAtStartupItem.checked = PlatformDesktop.startupEnabled;
                Logger.debug("SystemTray", "Tray menu opening");
            }

            Platform.MenuItem {
                id: hotkeyIssuesItem
                readonly property int issueCount: HotkeyRegistrationStatus.issueCount
                readonly property string issueLabels: HotkeyRegistrationStatus.issueLabels
                text: root.hotkeyIssueText(issueCount, issueLabels)
                visible: issueCount > 0
                onTriggered: WindowManager.showSettingsAtTab(WindowManager.tabShortcuts)
            }
            Platform.MenuSeparator {
                visible: hotkeyIssuesItem.visible
            }

            ActionItem {
                action: actionTable.openDoc
                showShortcut: false
            }
            OpenRecentMenu {}
            Platform.MenuSeparator {}
            ActionItem {
                action: actionTable.quickAccessPanel
            }
            ActionItem {
                action: actionTable.captureRegion
            }
            ActionItem {
                action: actionTable.captureFrozenRegion
            }
            ActionItem {
                action: actionTable.captureWindow
            }
            ActionItem {
                action: actionTable.captureScreen
            }
            ActionItem {
                action: actionTable.ocrCapture
            }
            ActionItem {
                action: actionTable.scrollingCapture
            }
            DelayMenu {}
            ActionItem {
                action: actionTable.compositeScreen
            }
            Platform.MenuSeparator {}
            ActionItem {
                action: actionTable.scanCodes
            }
            RecentCodesMenu {}
            Platform.MenuSeparator {}
            ActionItem {
                action: actionTable.showFolderPane
            }
            Platform.MenuSeparator {}
            ActionItem {
                action: actionTable.showOnboarding
            }
            ActionItem {
                action: actionTable.showPermissions
            }
            Platform.MenuSeparator {}
            Platform.MenuItem {
                id: launchAtStartupItem
                text: qsTr("Launch at Startup")
                checkable: true
                onTriggered: SettingsManager.startWithSystem = checked
            }
            Platform.MenuItem {
                text: qsTr("Show Splash Screen")
                onTriggered: WindowManager.showSplashScreen()
            }
            ActionItem {
                action: actionTable.checkForUpdates
            }
            Platform.MenuSeparator {}
            ActionItem {
                action: actionTable.settings
                showShortcut: false
            }
            Platform.MenuSeparator {}
            ActionItem {
                action: actionTable.quit
                visible: true
            }
            property Connections startupFollower: Connections {
                target: PlatformDesktop
                function onStartupEnabledChanged() {
                    launchAtStartupItem.checked = PlatformDesktop.startupEnabled;
                }
            }
        }
    }

    // The application-wide menu bar (shown by platforms that have one), made with the tray's menu.
    Instantiator {
        id: menuBarMaker
        active: !root.menusDeferred
        delegate: Platform.MenuBar {
            id: appMenuBar

            Platform.Menu {
                title: qsTr("File")
                ActionItem {
                    action: actionTable.openDoc
                }
                OpenRecentMenu {}
                RecentCodesMenu {}
                Platform.MenuSeparator {}
                ActionItem {
                    action: actionTable.settings
                    visible: true
                    role: Platform.MenuItem.PreferencesRole
                }
                Platform.MenuSeparator {}
                ActionItem {
                    action: actionTable.quit
                    visible: true
                    role: Platform.MenuItem.QuitRole
                }
            }
            Platform.Menu {
                title: qsTr("Capture")
                ActionItem {
                    action: actionTable.captureRegion
                }
                ActionItem {
                    action: actionTable.captureFrozenRegion
                }
                ActionItem {
                    action: actionTable.captureWindow
                }
                ActionItem {
                    action: actionTable.captureScreen
                }
                ActionItem {
                    action: actionTable.ocrCapture
                }
                ActionItem {
                    action: actionTable.scanCodes
                }
                ActionItem {
                    action: actionTable.scrollingCapture
                }
                Platform.MenuSeparator {}
                DelayMenu {}
                ActionItem {
                    action: actionTable.compositeScreen
                }
            }
            Platform.Menu {
                title: qsTr("View")
                ActionItem {
                    action: actionTable.quickAccessPanel
                }
                ActionItem {
                    action: actionTable.showFolderPane
                }
            }
            Platform.Menu {
                title: qsTr("Help")
                ActionItem {
                    action: actionTable.showOnboarding
                }
                ActionItem {
                    action: actionTable.showPermissions
                }
                ActionItem {
                    action: actionTable.checkForUpdates
                }
            }
        }
    }
}
