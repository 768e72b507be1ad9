#include "app/AfterCaptureFlow.h"
#include "app/AnalyticsEvents.h"
#include "app/BuildInfo.h"
#include "app/CaptureCancellation.h"
#include "app/CaptureInitializer.h"
#include "app/CaptureRoutine.h"
#include "app/CaptureSettings.h"
#include "app/CodeScanOverlays.h"
#include "app/CountdownEscapeHotkey.h"
#include "app/CrashHandlers.h"
#include "app/EditorTypes.h"
#include "app/FilePaths.h"
#include "app/GlobalHotkeys.h"
#include "app/HotkeyIds.h"
#include "app/HotkeyRegistrationStatus.h"
#include "app/Logger.h"
#include "app/NormalizeFilePath.h"
#include "app/QmlServices.h"
#include "app/QuitSignals.h"
#include "app/SettingsManager.h"
#include "capture/CaptureImageProvider.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/DocumentSerializer.h"
#include "document/format/MediaImageProvider.h"
#include "document/annotations/AnnotationFactory.h"
#include "export/ExportManager.h"
#include "platform/CrossPlatformManager.h"
#include "recognition/BarcodeService.h"
#include "recognition/CodeScanImageProvider.h"
#include "recognition/CodeScanSession.h"
#include "recognition/OcrService.h"
#include "platform/macos/PermissionProbe.h"
#include "services/AnalyticsService.h"
#include "services/SingleInstanceProtocolHandler.h"
#include "windows/WindowGeometry.h"
#include "windows/WindowManager.h"
#include "history/CaptureHistoryImageProvider.h"
#include "history/CodeHistoryModel.h"
#include "history/CaptureHistoryModel.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstring>

Q_IMPORT_QML_PLUGIN(com_bramblecove_componentsPlugin)

namespace {

const QString kModuleRoot = QStringLiteral("qrc:/qt/qml/com/bramblecove/components/");

// Loads one root window of the module; null when it did not load. A root whose file is not
// part of this build is logged and skipped.
QObject* loadRootObject(QQmlApplicationEngine& engine, const QString& file)
{
    const QString url = kModuleRoot + file;
    if (!QFile::exists(QStringLiteral(":/qt/qml/com/bramblecove/components/") + file)) {
        LOG_INFO("Main", QStringLiteral("Root window %1 is not part of this build; skipped").arg(file));
        return nullptr;
    }
    const qsizetype before = engine.rootObjects().size();
    engine.load(QUrl(url));
    if (engine.rootObjects().size() <= before)
        return nullptr;
    return engine.rootObjects().constLast();
}

void loadFonts()
{
    const QString upright = QStringLiteral(":/qt/qml/com/bramblecove/components/assets/Inter-VF.ttf");
    const QString italic = QStringLiteral(":/qt/qml/com/bramblecove/components/assets/Inter-Italic-VF.ttf");
    const int uprightId = QFontDatabase::addApplicationFont(upright);
    const int italicId = QFontDatabase::addApplicationFont(italic);
    if (uprightId == -1) {
        LOG_WARN("Main", QStringLiteral("Failed to load Inter font from: %1").arg(upright));
    } else {
        QStringList families = QFontDatabase::applicationFontFamilies(uprightId);
        families.removeDuplicates();
        LOG_INFO("Main", QStringLiteral("Loaded Inter font families: %1").arg(families.join(QStringLiteral(", "))));
        if (!families.isEmpty() && !families.contains(QStringLiteral("Inter"))) {
            LOG_INFO("Main", QStringLiteral("Creating font substitution: %1 -> %2").arg(QStringLiteral("Inter"), families.first()));
            QFont::insertSubstitution(QStringLiteral("Inter"), families.first());
        }
    }
    if (italicId == -1)
        LOG_WARN("Main", QStringLiteral("Failed to load Inter Italic font from: %1").arg(italic));
}

// Quit work: running saves are awaited (a capture's only copy may still be in temporary files),
// then every document is closed and the capture model's background work is awaited.
void quitCleanup(DocumentManager& documents, AfterCaptureFlow& afterCapture)
{
    // A capture whose first save failed gets one more try before its frames go.
    for (Document* document : afterCapture.failedSaves()) {
        if (!document->isSaving() && !document->isWritingFile())
            document->saveAsync(QString());
    }
    QElapsedTimer waited;
    waited.start();
    auto saving = [&documents] {
        for (Document* document : documents.documents()) {
            if (document->isSaving() || document->isWritingFile())
                return true;
        }
        return false;
    };
    while (saving() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (saving())
        LOG_ERROR("Main", QStringLiteral("Quitting while a document is still being saved"));
    for (Document* document : afterCapture.failedSaves())
        LOG_ERROR("Main", QStringLiteral("Quitting with the capture %1 unsaved").arg(document->filePath()));
    documents.closeAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CaptureModel::waitForBackgroundWork();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], kCheckPermissionFlag) == 0)
        return macosCheckPermissionInThisProcess(argv[2]);

    QApplication app(argc, argv);
    WindowGeometry::instance();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("quillora"));
    QApplication::setOrganizationName(QStringLiteral("bramblecove"));
    QApplication::setApplicationVersion(BuildInfo::version());

    SingleInstanceProtocolHandler gate(QStringLiteral("com.bramblecove.quillora"), QStringLiteral("quillora"));
    if (!gate.isPrimary())
        return gate.handOverFailed() ? 1 : 0;
    app.installEventFilter(&gate);

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);

    Logger::setLevelFromEnvironment();
    LOG_INFO("Main", QStringLiteral("Starting %1 v%2 (built on %3)")
                         .arg(QApplication::applicationName(), BuildInfo::version(), QStringLiteral(QUILLORA_BUILD_DATE)));
    loadFonts();

    AnnotationFactory::initialize();
    SettingsManager* settings = SettingsManager::instance();
    settings->pinUpdateChannelToBuild();
    // Saves killed before their rename left temporary archives in the save folder: complete
    // ones become documents again before the history lists the folder, the rest go.
    DocumentSerializer::recoverInterruptedSaves(settings->saveDirectory());

    CrossPlatformManager platform;
    auto* captureProvider = new CaptureImageProvider;
    auto* mediaProvider = new MediaImageProvider(nullptr);
    DocumentManager documentManager(&platform);
    CaptureSettings::follow(settings, &documentManager);
    WindowManager windowManager;
    windowManager.setDocumentManager(&documentManager);
    windowManager.setImageProviders(captureProvider, mediaProvider);
    windowManager.setPlatformManager(&platform);
    app.installEventFilter(&windowManager);
    CaptureHistoryModel captureHistoryModel(settings);
    CodeHistoryModel codeHistoryModel(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/code_history.json"));
    codeHistoryModel.setEnabled(settings->codeHistoryEnabled());
    QObject::connect(settings, &SettingsManager::codeHistoryEnabledChanged, &codeHistoryModel,
                     [&codeHistoryModel, settings] { codeHistoryModel.setEnabled(settings->codeHistoryEnabled()); });
    HotkeyRegistrationStatus hotkeyStatus;
    OcrService ocrService(&platform, settings);
    // Frame indices of one document must never answer for another.
    TextDetectionCache textDetectionCache(&platform);
    QObject::connect(&documentManager, &DocumentManager::currentDocumentChanged, &textDetectionCache,
                     &TextDetectionCache::clear);
    BarcodeService barcodeService;
    CaptureInitializer captureInitializer;
    CaptureLifecycle captureLifecycle;
    installCountdownEscapeHotkey(&captureLifecycle);
    QObject::connect(&platform, &CrossPlatformManager::activeSpaceChanged, &captureLifecycle,
                     &CaptureLifecycle::activeSpaceChanged);

    qRegisterMetaType<HotkeyConflict>("HotkeyConflict");

    QQmlApplicationEngine engine;
    engine.addImageProvider(QStringLiteral("capture"), captureProvider);
    engine.addImageProvider(QStringLiteral("media"), mediaProvider);
    auto* historyProvider = new CaptureHistoryImageProvider;
    QObject::connect(historyProvider, &CaptureHistoryImageProvider::sourceMissing, &captureHistoryModel,
                     &CaptureHistoryModel::noteSourceMissing, Qt::QueuedConnection);
    engine.addImageProvider(QStringLiteral("capturehistory"), historyProvider);
    auto* codeScanProvider = new CodeScanImageProvider;
    engine.addImageProvider(QStringLiteral("codescan"), codeScanProvider);
    // Declared after the engine so it goes first: it draws into the engine's "codescan" provider.
    CodeScanSession codeScanSession(&platform, &barcodeService, codeScanProvider, {});
    QObject::connect(&codeScanSession, &CodeScanSession::codeAutoCopied, &codeHistoryModel, &CodeHistoryModel::record);
    const std::unique_ptr<AnalyticsService> analytics = createAnalyticsService();
    provideQmlServices(engine, {.captureHistory = &captureHistoryModel,
                                .codeHistory = &codeHistoryModel,
                                .windows = &windowManager,
                                .documents = &documentManager,
                                .platform = &platform,
                                .hotkeyStatus = &hotkeyStatus,
                                .ocr = &ocrService,
                                .barcodes = &barcodeService,
                                .codeScanSession = &codeScanSession,
                                .captureLifecycle = &captureLifecycle,
                                .analytics = analytics.get(),
                                .captureInitializer = &captureInitializer,
                                .textDetection = &textDetectionCache});

    QPointer<QObject> splash = loadRootObject(engine, QStringLiteral("ui/Splash.qml"));
    if (splash) {
        windowManager.setWindowRoot(WindowManager::Splash, splash);
        windowManager.setSplashActive(true);
        QMetaObject::invokeMethod(splash, "showCentered");
        QCoreApplication::processEvents();
    }
    QObject* settingsRoot = loadRootObject(engine, QStringLiteral("ui/Settings.qml"));
    QObject* trayRoot = loadRootObject(engine, QStringLiteral("ui/SystemTray.qml"));
    loadRootObject(engine, QStringLiteral("ui/components/QuitPrompt.qml"));
    QObject* captureRoot = loadRootObject(engine, QStringLiteral("ui/Capture.qml"));
    loadRootObject(engine, QStringLiteral("ui/ScrollingCapture.qml"));
    QObject* permissionsRoot = loadRootObject(engine, QStringLiteral("ui/PermissionsWindow.qml"));
    QObject* changelogRoot = loadRootObject(engine, QStringLiteral("ui/Changelog.qml"));
    QObject* captureInfoRoot = loadRootObject(engine, QStringLiteral("ui/components/CaptureInfoOverlay.qml"));
    loadRootObject(engine, QStringLiteral("ui/components/EyedropperOverlay.qml"));
    windowManager.setWindowRoot(WindowManager::Settings, settingsRoot);
    windowManager.setWindowRoot(WindowManager::Capture, captureRoot);
    windowManager.setWindowRoot(WindowManager::SystemTray, trayRoot);
    windowManager.setWindowRoot(WindowManager::Permissions, permissionsRoot);
    windowManager.setWindowRoot(WindowManager::CaptureInfoOverlay, captureInfoRoot);
    windowManager.setWindowRoot(WindowManager::Changelog, changelogRoot);
    windowManager.setPermissionsWindowSupported(platform.needsPermissions());
    windowManager.setEngine(&engine);

    if (auto* exportManager = engine.singletonInstance<ExportManager*>("com.bramblecove.components", "ExportManager")) {
        documentManager.setExportManager(exportManager);
        LOG_DEBUG("Main", QStringLiteral("ExportManager connected to DocumentManager for busy state tracking"));
    }

    windowManager.setAnalyticsService(analytics.get());
    if (analytics->isEnabled()) {
        analytics->enable();
        analytics->startSession();
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&analytics] { analytics->endSession(); },
                     Qt::DirectConnection);
    analytics->recordEvent(AnalyticsEvents::AppLaunched, {});

    // The recognition services' usage events are recorded as they come.
    QObject::connect(&ocrService, &OcrService::ocrAnalyticsEvent, analytics.get(),
                     [&analytics](const QString& name, const QVariantMap& properties) {
                         analytics->recordEvent(name, properties);
                     });
    QObject::connect(&barcodeService, &BarcodeService::analyticsEvent, analytics.get(),
                     [&analytics](const QString& name, const QVariantMap& properties) {
                         analytics->recordEvent(name, properties);
                     });

    // Scan Codes: one overlay per screen while a scan runs.
    CodeScanOverlays codeScanOverlays(&codeScanSession, &windowManager,
                                      [&captureInitializer] { captureInitializer.clearCaptureState(); });
    QObject::connect(&codeScanSession, &CodeScanSession::completed, &codeScanSession,
                     [&analytics](int totalCodes, int) {
                         analytics->recordEvent(AnalyticsEvents::CaptureCompleted,
                                                {{AnalyticsEvents::KeyMode, AnalyticsEvents::ValModeScanCodes},
                                                 {AnalyticsEvents::KeyCodesFound, QString::number(totalCodes)}});
                     }, Qt::DirectConnection);

    if (splash)
        QTimer::singleShot(0, splash, [splash] { splash->setProperty("ready", true); });

    auto* captureWindow = qobject_cast<QWindow*>(captureRoot);
    if (captureWindow) {
        // Each time it shows: out of captures (unless the capture interface is to be included),
        // fixed in place, not hidden when the application deactivates.
        QObject::connect(captureWindow, &QWindow::visibleChanged, captureWindow,
                         [captureWindow, &platform, settings](bool visible) {
                             if (!visible)
                                 return;
                             if (!settings->includeCaptureUi())
                                 platform.excludeWindowFromCapture(captureWindow);
                             platform.setWindowMovable(captureWindow, false);
                             platform.setWindowHidesOnDeactivate(captureWindow, false);
                         }, Qt::DirectConnection);
        captureWindow->create();
        platform.setWindowJoinsAllSpaces(captureWindow, true);
        platform.setWindowNonActivating(captureWindow, true);
        QObject::connect(&platform, &CrossPlatformManager::nativeWindowRecreated, captureWindow,
                         [captureWindow, &platform](QWindow* window) {
                             if (window != captureWindow)
                                 return;
                             platform.setWindowJoinsAllSpaces(captureWindow, true);
                             platform.setWindowNonActivating(captureWindow, true);
                         });
    }
    if (trayRoot) {
        QObject::connect(trayRoot, SIGNAL(showWindow(int)), &windowManager, SLOT(showWindow(int)));
        QObject::connect(trayRoot, SIGNAL(startCapture(int,QString)), &captureInitializer,
                         SLOT(startCapture(int,QString)));
    }
    QObject::connect(&windowManager, &WindowManager::captureEscapePressed, &captureLifecycle, &CaptureLifecycle::cancel);

    // Capture start, after-capture flow and cancellation. The windows they hand captures to
    // (overlay, editor, preview folder, onboarding, permissions) are reached through the
    // capture root where it exists.
    CaptureRoutineHooks routineHooks;
    routineHooks.codeScanActive = [&codeScanSession] { return codeScanSession.isActive(); };
    routineHooks.startCodeScan = [&codeScanSession] { codeScanSession.start(); };
    routineHooks.showOnboarding = [&windowManager] { windowManager.showWindow(WindowManager::Onboarding); };
    routineHooks.isOnboardingVisible = [&windowManager] {
        auto* onboarding = qobject_cast<QWindow*>(windowManager.windowRoot(WindowManager::Onboarding));
        return onboarding && onboarding->isVisible();
    };
    routineHooks.raiseOnboarding = [&windowManager] {
        if (auto* onboarding = qobject_cast<QWindow*>(windowManager.windowRoot(WindowManager::Onboarding))) {
            onboarding->raise();
            onboarding->requestActivate();
        }
    };
    routineHooks.isDocumentOpenInEditor = [&windowManager](Document* document) {
        return windowManager.isDocumentOpenInEditor(document);
    };
    // Without an editor window nothing would ever close and run the request: it runs at once.
    routineHooks.runAfterEditorClose = [&windowManager](std::function<void()> next) {
        if (!qobject_cast<QWindow*>(windowManager.windowRoot(WindowManager::Editor)))
            return false;
        windowManager.runAfterEditorClose(std::move(next));
        return true;
    };
    routineHooks.showCaptureOverlay = [&windowManager, captureWindow] {
        if (captureWindow) {
            // Over the screen under the cursor.
            QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
            WindowGeometry::instance()->coverScreen(captureWindow, int(QGuiApplication::screens().indexOf(screen)));
        }
        windowManager.showWindow(WindowManager::Capture);
    };
    CaptureRoutine captureRoutine(&documentManager, settings, &platform, &captureInitializer, &captureLifecycle,
                                  analytics.get(), captureRoot, routineHooks);
    captureInitializer.setStartHandler(
        [&captureRoutine](int mode, const QString& source) { captureRoutine.requestCaptureStart(mode, source); });

    AfterCaptureHooks afterHooks;
    afterHooks.isDocumentOpenInEditor = [&windowManager](Document* document) {
        return windowManager.isDocumentOpenInEditor(document);
    };
    afterHooks.isDocumentHeldByFlash = [&windowManager](Document* document) {
        return windowManager.isDocumentHeldByFlash(document);
    };
    afterHooks.showDocumentInEditor = [&windowManager](Document* document, const QRect& geometry) {
        windowManager.showDocumentInEditor(document, geometry);
    };
    afterHooks.notifyCaptureCompleted = [&windowManager](Document* document, const QRect& screen, const QRect& source) {
        windowManager.notifyCaptureCompleted(document, screen, source);
    };
    afterHooks.showCaptureFlash = [&windowManager](Document* document, const QString& text, const QRect& rect) {
        windowManager.showCaptureFlash(document, text, rect);
    };
    afterHooks.pendingHistoryEntry = [&captureHistoryModel, historyProvider](const QString& path, const QImage& thumbnail) {
        historyProvider->setPendingThumbnail(path, thumbnail);
        captureHistoryModel.addPendingEntry(path);
    };
    afterHooks.refreshHistory = [&captureHistoryModel] { captureHistoryModel.refresh(); };
    afterHooks.saveCompleted = [&captureHistoryModel, historyProvider](const QString& path) {
        historyProvider->clearPendingThumbnail(path);
        captureHistoryModel.refresh();
    };
    afterHooks.recognizeText = [&ocrService](const QImage& image) {
        ocrService.performOcr(image, OcrService::TrayCaptureLabel);
    };
    afterHooks.copyImageToClipboard = [](const QImage& image) { ExportManager::copyImageToClipboardAsync(image); };
    afterHooks.showSaveError = [](const QString& message, const QString& source) {
        LOG_ERROR("Main", QStringLiteral("Document error (%1): %2").arg(source, message));
    };
    AfterCaptureFlow afterCapture(&documentManager, settings, &captureInitializer, &captureLifecycle, analytics.get(),
                                  afterHooks);
    QObject::connect(&windowManager, &WindowManager::captureRevealSettled, &afterCapture, &AfterCaptureFlow::revealSettled);
    QObject::connect(&documentManager, &DocumentManager::documentCreated, &documentManager,
                     [captureProvider, &afterCapture](Document* document) {
                         if (document && document->captureModel())
                             document->captureModel()->setImageProvider(captureProvider);
                         afterCapture.onDocumentCreated(document);
                     }, Qt::DirectConnection);

    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&documentManager, &afterCapture] { quitCleanup(documentManager, afterCapture); },
                     Qt::DirectConnection);

    CaptureCancellation cancellation(&documentManager, &captureInitializer, analytics.get(),
                                     [&windowManager] { windowManager.hideWindow(WindowManager::Capture); });
    QObject::connect(&captureLifecycle, &CaptureLifecycle::cancellationRequested, &app,
                     [&cancellation](QObject* owner) { cancellation.onCaptureCancellationRequested(owner); });

    LOG_INFO("Main", QStringLiteral("Platform: %1").arg(platform.getPlatformName()));
    const PermissionStatus screenRecording = platform.checkScreenRecording();
    const PermissionStatus accessibility = platform.checkAccessibility();
    LOG_DEBUG("Main", QStringLiteral("Screen recording permission: %1").arg(int(screenRecording)));
    LOG_DEBUG("Main", QStringLiteral("Accessibility permission: %1").arg(int(accessibility)));
    if (!platform.needsPermissions())
        LOG_INFO("Main", QStringLiteral("No permissions needed on this platform/version"));
    if (screenRecording == PermissionStatus::Granted || !platform.needsPermissions()) {
        LOG_DEBUG("Main", QStringLiteral("Pre-warming capture stream..."));
        platform.warmupCaptureStream();
    }

    // Permission and platform capture notifications.
    QObject::connect(&platform, &CrossPlatformManager::permissionGranted, &platform,
                     [] { LOG_INFO("Main", QStringLiteral("Screen recording permission granted!")); });
    QObject::connect(&platform, &CrossPlatformManager::permissionRevoked, &platform,
                     [] { LOG_WARN("Main", QStringLiteral("Screen recording permission revoked!")); });
    QObject::connect(&platform, &CrossPlatformManager::captureCompleted, &platform, [](const QImage& image) {
        LOG_DEBUG("Main", QStringLiteral("Platform capture completed: %1x%2").arg(image.width()).arg(image.height()));
    });
    QObject::connect(&platform, &CrossPlatformManager::captureError, &platform,
                     [&analytics, &captureLifecycle](const QString& message) {
                         analytics->recordEvent(AnalyticsEvents::ErrorOccurred,
                                                {{AnalyticsEvents::KeyType, AnalyticsEvents::ValCaptureFailed},
                                                 {AnalyticsEvents::KeyMessage, message}});
                         LOG_ERROR("Main", QStringLiteral("Platform capture error: %1").arg(message));
                         if (message.contains(QStringLiteral("permission"), Qt::CaseInsensitive)) {
                             LOG_WARN("Main", QStringLiteral("Permission error detected, canceling capture and showing "
                                                             "permissions window"));
                             captureLifecycle.cancel();
                         }
                     });

    // After the splash: the onboarding or the changelog, as the settings say.
    windowManager.runAfterStartupSplash([settings, &windowManager] {
        if (!settings->legalAccepted()) {
            windowManager.showWindow(WindowManager::Onboarding);
            settings->markChangelogSeen();
            return;
        }
        if (!settings->onboardingDontShowAgain())
            windowManager.showWindow(WindowManager::Onboarding);
        else if (settings->hasUnseenChangelog())
            windowManager.showWindow(WindowManager::Changelog);
        settings->markChangelogSeen();
    });

    // Launch at login follows the stored preference, which follows the system's state.
    QObject::connect(&platform, &CrossPlatformManager::startupEnabledChanged, settings,
                     [settings, &platform] { settings->setStartWithSystem(platform.startupEnabled()); });
    if (settings->initializeStartWithSystemPreference())
        platform.setStartupEnabled(settings->startWithSystem());
    else
        platform.refreshStartupEnabled();
    QObject::connect(settings, &SettingsManager::startWithSystemChanged, settings,
                     [settings, &platform] { platform.setStartupEnabled(settings->startWithSystem()); },
                     Qt::DirectConnection);

    // A deleted capture's cached images go, and so does every open document of it that the
    // editor does not show (the editor's own document stays until the user closes it).
    QObject::connect(&captureHistoryModel, &CaptureHistoryModel::captureDeleted, &documentManager,
                     [historyProvider, &documentManager, &windowManager](const QString& path) {
                         historyProvider->clearPendingThumbnail(path);
                         historyProvider->purge(path);
                         const QList<Document*> open = documentManager.documents();
                         for (Document* document : open)
                             if (normalizeFilePath(document->filePath()) == path
                                 && !windowManager.isDocumentOpenInEditor(document))
                                 documentManager.closeDocument(document);
                     });

    // A closed document lets go of its frames, cached images, undo history and imported images
    // at once; the document itself goes later.
    QObject::connect(&documentManager, &DocumentManager::documentClosed, &documentManager,
                     [captureProvider, historyProvider, mediaProvider, &captureHistoryModel](Document* document) {
                         LOG_INFO("Main", QStringLiteral("Document closed: %1 - cleaning up heavy data").arg(document->title()));
                         const QString path = document->filePath();
                         if (!path.isEmpty() && !QFile::exists(path)) {
                             captureHistoryModel.removePendingEntry(path);
                             historyProvider->clearPendingThumbnail(path);
                         }
                         if (CaptureModel* model = document->captureModel()) {
                             captureProvider->removeMatching(model->captureId().toString(QUuid::WithoutBraces));
                             model->clear();
                             LOG_DEBUG("Main", QStringLiteral("Cleared CaptureModel frames (~1.5GB)"));
                         }
                         if (document->commandStack()) {
                             document->commandStack()->clear();
                             LOG_DEBUG("Main", QStringLiteral("Cleared DocumentCommandStack"));
                         }
                         if (document->assetManager()) {
                             mediaProvider->releaseAssetManager(document->assetManager());
                             document->assetManager()->clear();
                             LOG_DEBUG("Main", QStringLiteral("Cleared AssetManager cache"));
                         }
                         LOG_INFO("Main", QStringLiteral("Document heavy data cleanup complete"));
                     });

    // Global hotkeys. The history and quick access panel hotkeys wait for their windows.
    GlobalHotkeys hotkeys(&platform, settings, &hotkeyStatus, [&codeScanSession] { return codeScanSession.isActive(); });
    auto capture = [&captureInitializer](EditorTypes::CaptureMode mode) {
        return [&captureInitializer, mode] {
            if (captureInitializer.startHandler())
                captureInitializer.startHandler()(int(mode), AnalyticsEvents::ValSourceHotkey);
        };
    };
    using Mode = EditorTypes::CaptureMode;
    hotkeys.registerAll({
        {HotkeyIds::regionCapture, capture(Mode::Region)},
        {HotkeyIds::frozenRegionCapture, capture(Mode::FrozenRegion)},
        {HotkeyIds::windowCapture, capture(Mode::Window)},
        {HotkeyIds::screenCapture, capture(Mode::Screen)},
        {HotkeyIds::compositeScreen, capture(Mode::CompositeScreen)},
        {HotkeyIds::ocrCapture, capture(Mode::OcrRegion)},
        {HotkeyIds::scanCodes, capture(Mode::ScanCodes)},
        {HotkeyIds::delayedCapture, capture(Mode::DelayedRegion)},
        {HotkeyIds::delayedScreenCapture, capture(Mode::DelayedScreen)},
        {HotkeyIds::delayedWindowCapture, capture(Mode::DelayedWindow)},
        {HotkeyIds::scrollCapture, capture(Mode::ScrollingRegion)},
        {HotkeyIds::showHistory, [&windowManager] { windowManager.togglePreviewFolder(AnalyticsEvents::ValSourceHotkey); }},
    });

    // Documents and images handed over by later launches and file-open events.
    QObject::connect(&gate, &SingleInstanceProtocolHandler::fileOpenRequested, &gate,
                     [&windowManager](const QString& path) {
                         LOG_INFO("Main", QStringLiteral("Opening document from file event: %1").arg(path));
                         windowManager.openFileDocument(path);
                     });
    QObject::connect(&windowManager, &WindowManager::openDocumentRequested, &windowManager,
                     [&documentManager, &afterCapture, &windowManager, &analytics](const QString& path) {
                         const bool image = isSupportedImageFile(path);
                         Document* document = image ? documentManager.createDocumentFromImage(path)
                                                    : documentManager.loadDocument(path);
                         if (!document) {
                             // A document's reader reports its own error; an unreadable image
                             // would otherwise fail without a word.
                             if (image) {
                                 analytics->recordEvent(AnalyticsEvents::DocumentLoadFailed, {});
                                 LOG_ERROR("Main", QStringLiteral("Couldn't open capture %1: the image cannot be read").arg(path));
                             }
                             return;
                         }
                         analytics->recordEvent(AnalyticsEvents::DocumentOpened, {});
                         afterCapture.connectDocumentAnalytics(document);
                         windowManager.showDocumentInEditor(document, QRect());
                     });
    QObject::connect(&documentManager, &DocumentManager::documentLoadError, &documentManager,
                     [&analytics, &windowManager](const QString& message, const QString& source) {
                         analytics->recordEvent(AnalyticsEvents::DocumentLoadFailed, {});
                         LOG_ERROR("Main", QStringLiteral("Could not open the file (%1): %2").arg(source, message));
                         windowManager.showDocumentLoadError(message);
                     });
    QObject::connect(&gate, &SingleInstanceProtocolHandler::raiseRequested, &gate, [&windowManager] {
        LOG_INFO("Main", QStringLiteral("Another launch asked to bring the application forward"));
        windowManager.showQuickAccessPanelRequested(QCursor::pos());
    });
    QObject::connect(&gate, &SingleInstanceProtocolHandler::commandReceived, &gate, [](const ProtocolCommand& command) {
        // No command of the scheme is defined yet: nothing a URL says is run.
        LOG_WARN("Main", QStringLiteral("Ignoring unknown command: %1").arg(command.action));
    });
    gate.setReady();

    installCrashHandlers(analytics.get());
    const auto crashHandlers = qScopeGuard(uninstallCrashHandlers);
    installQuitOnTerminationSignals();

    QTimer::singleShot(0, &windowManager, [&windowManager] {
        windowManager.prewarmEditorWindow();
        windowManager.prewarmPreviewFolderWindow();
    });
    QTimer::singleShot(0, &app, [] { LOG_INFO("Main", QStringLiteral("Event loop running")); });
    return QApplication::exec();
}
