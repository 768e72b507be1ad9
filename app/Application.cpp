#include "app/Application.h"

#include "app/AfterCaptureFlow.h"
#include "app/CaptureCancellation.h"
#include "app/CaptureInitializer.h"
#include "app/CaptureRoutine.h"
#include "app/CaptureSettings.h"
#include "app/CodeScanOverlays.h"
#include "app/CountdownEscapeHotkey.h"
#include "app/ExportCacheInvalidation.h"
#include "app/GlobalHotkeys.h"
#include "app/HotkeyRegistrationStatus.h"
#include "app/InterfaceFonts.h"
#include "app/QmlServices.h"
#include "app/QuitSignals.h"
#include "app/ScrollRegionBridge.h"
#include "app/TrayIconShown.h"
#include "capture/CaptureImageProvider.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "capture/HeldFrames.h"
#include "core/AnalyticsEvents.h"
#include "core/CaptureModes.h"
#include "core/DecodeBudget.h"
#include "core/EditorTypes.h"
#include "core/FilePaths.h"
#include "core/HotkeyIds.h"
#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "diagnostics/DiagnosticsService.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/DocumentSerializer.h"
#include "document/format/MediaImageProvider.h"
#include "export/DocumentRenderer.h"
#include "export/ExportManager.h"
#include "history/CaptureHistoryImageProvider.h"
#include "history/CaptureHistoryModel.h"
#include "history/CodeHistoryModel.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformApplication.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformPermissions.h"
#include "platform/PlatformWindows.h"
#include "platform/sys/GraphicsDriver.h"
#include "platform/sys/ProcessMemory.h"
#include "recognition/BarcodeService.h"
#include "recognition/CodeScanImageProvider.h"
#include "recognition/CodeScanSession.h"
#include "recognition/OcrService.h"
#include "scroll/ScrollPreviewImageProvider.h"
#include "scroll/ScrollSession.h"
#include "services/AnalyticsService.h"
#include "services/ChangelogService.h"
#include "services/FeedUpdater.h"
#include "services/RemoteFileCache.h"
#include "services/SettingsChangeTracker.h"
#include "services/SingleInstanceProtocolHandler.h"
#include "services/UpdatePrompt.h"
#include "windows/DepthlessSurface.h"
#include "windows/GPUInfo.h"
#include "windows/ScreenUtils.h"
#include "windows/TextDetectionCache.h"
#include "windows/WindowManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QScreen>
#include <QSessionManager>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A notice in the information pill on the screen the pointer is on.
void showNoticeUnderThePointer(WindowManager* windows, const QString& notice)
{
    QScreen* screen = ScreenUtils::screenAtCursor();
    windows->showCaptureNotice(notice, screen ? screen->availableGeometry() : QRect());
}

// The module's files in the application's resources, and the same as a URL for the engine.
const QString kModuleResources = QStringLiteral(":/qt/qml/com/bramblecove/components/");
const QString kModuleRoot = QStringLiteral("qrc") + kModuleResources;
constexpr int kIdleMemoryReturnMs = 2000;
// How long a handed-over file may take to be shown or refused before the next one is opened.
constexpr int kFileAnswerGuardMs = 10000;
// The longest the other root windows wait for the tray host to embed the icon.
constexpr int kTrayWaitMs = 500;

// Whether a file of the module (a path below its root) is part of this build.
bool isModuleFile(const QString& file)
{
    return QFile::exists(kModuleResources + file);
}

// Loads one root window of the module; null when it did not load. A root whose file is not
// part of this build is logged and skipped.
QObject* loadRootObject(QQmlApplicationEngine& engine, const QString& file)
{
    const QString url = kModuleRoot + file;
    if (!isModuleFile(file)) {
        LOG_INFO("Main", QStringLiteral("Root window %1 is not part of this build; skipped").arg(file));
        return nullptr;
    }
    const qsizetype before = engine.rootObjects().size();
    engine.load(QUrl(url));
    if (engine.rootObjects().size() <= before)
        return nullptr;
    return engine.rootObjects().constLast();
}

// The platform analytics reports for this build.
const QString kPlatformTag = QStringLiteral("linux");

// Describes the running system to analytics as user properties.
void describeSystemToAnalytics(AnalyticsService* analytics, SettingsManager* settings)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList entries;
    for (const QScreen* screen : screens) {
        entries << QStringLiteral("%1x%2@%3x")
                       .arg(screen->size().width())
                       .arg(screen->size().height())
                       .arg(QString::number(screen->devicePixelRatio(), 'g', 6));
    }
    analytics->setUserProperty(AnalyticsEvents::PropAppVersion, QCoreApplication::applicationVersion());
    analytics->setUserProperty(AnalyticsEvents::PropOs, QSysInfo::productType());
    analytics->setUserProperty(AnalyticsEvents::PropOsVersion, QSysInfo::productVersion());
    analytics->setUserProperty(AnalyticsEvents::PropScreenCount, QString::number(screens.size()));
    analytics->setUserProperty(AnalyticsEvents::PropScreens, entries.join(QLatin1Char(',')));
    analytics->setUserProperty(AnalyticsEvents::PropLaunchAtStartup,
                               settings->startWithSystem() ? QStringLiteral("true") : QStringLiteral("false"));
}

// Marks the first launch in the settings file and reports it, once: the marker is written
// before analytics is asked, so a first launch with analytics off is never reported later.
void recordFirstLaunch(QSettings& settings, bool firstLaunch, const QString& platform, AnalyticsService* analytics)
{
    const QString marker = QStringLiteral("analytics/firstLaunchObserved");
    if (settings.value(marker, false).toBool())
        return;
    settings.setValue(marker, true);
    settings.sync();
    if (!firstLaunch || !analytics || !analytics->isEnabled())
        return;
    analytics->recordEvent(AnalyticsEvents::FirstLaunch, {{AnalyticsEvents::KeyPlatform, platform}});
}

// True on the application's first start on this machine: that start leaves a stamp in the
// application's data folder, which resetting the settings does not touch.
bool takeFirstLaunchStamp()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QFile stamp(folder + QStringLiteral("/first-launch"));
    if (stamp.exists())
        return false;
    QDir().mkpath(folder);
    if (!stamp.open(QIODevice::WriteOnly))
        LOG_WARN("Main", QStringLiteral("Cannot write %1: %2").arg(stamp.fileName(), stamp.errorString()));
    return true;
}

QString permissionValue(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::Granted: return AnalyticsEvents::ValGranted;
    case PermissionStatus::Denied: return AnalyticsEvents::ValDenied;
    default: return AnalyticsEvents::ValUndetermined;
    }
}

// The start-up summary of what the display allows: nothing to say where captures need no
// permission, a line when all are granted, else what is missing and, when the display has
// refused one outright, how to grant it.
void logPermissionSummary(bool needed, PermissionStatus screenCapture, PermissionStatus keyGrabs,
                          const std::function<QString()>& instructions)
{
    const auto missing = [](PermissionStatus status) { return !permissionAllowsCapture(status); };
    if (!needed) {
        LOG_INFO("Main", QStringLiteral("No permissions needed on this platform/version"));
        return;
    }
    if (!missing(screenCapture) && !missing(keyGrabs)) {
        LOG_INFO("Main", QStringLiteral("All required permissions granted!"));
        return;
    }
    LOG_WARN("Main", QStringLiteral("Permissions needed:"));
    if (missing(screenCapture))
        LOG_WARN("Main", QStringLiteral("  - Screen capture (access to the X display)"));
    if (missing(keyGrabs))
        LOG_WARN("Main", QStringLiteral("  - Key grabs (for global hotkeys)"));
    if (screenCapture == PermissionStatus::Denied || keyGrabs == PermissionStatus::Denied)
        LOG_WARN("Main", QStringLiteral("Permission instructions: %1").arg(instructions()));
}

// A part of a link from outside as a log line shows it: at most 64 characters, each control
// character a "?", so that it cannot start lines of its own.
QString printableLinkPart(const QString& part)
{
    QString shown = part.left(64);
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    }
    return part.size() > shown.size() ? shown + QStringLiteral("…") : shown;
}

} // namespace

Application::Application(std::unique_ptr<AnalyticsService> analytics, QObject* parent)
    : QObject(parent)
    , m_settings(SettingsManager::instance())
    , m_platform(std::make_unique<CrossPlatformManager>())
    , m_captureProvider(new CaptureImageProvider)
    , m_mediaProvider(new MediaImageProvider(nullptr))
    , m_documents(std::make_unique<DocumentManager>(m_platform.get()))
    , m_windows(std::make_unique<WindowManager>())
    , m_captureHistory(std::make_unique<CaptureHistoryModel>(m_settings))
    , m_codeHistory(
          std::make_unique<CodeHistoryModel>(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                             + QStringLiteral("/code_history.json")))
    , m_hotkeyStatus(std::make_unique<HotkeyRegistrationStatus>())
    , m_ocr(std::make_unique<OcrService>(m_platform.get(), SettingsManager::instance(), nullptr))
    , m_textDetection(std::make_unique<TextDetectionCache>(m_platform.get()))
    , m_barcodes(std::make_unique<BarcodeService>())
    , m_initializer(std::make_unique<CaptureInitializer>())
    , m_lifecycle(std::make_unique<CaptureLifecycle>())
    , m_remoteFiles(std::make_unique<RemoteFileCache>())
    , m_runningChannel(m_settings->updateChannel() == SettingsManager::CHANNEL_BETA ? SettingsManager::CHANNEL_BETA
                                                                                    : SettingsManager::CHANNEL_STABLE)
    , m_diagnostics(std::make_unique<DiagnosticsService>(m_settings, m_platform.get(), m_runningChannel))
    , m_engine(std::make_unique<QQmlApplicationEngine>())
    , m_historyProvider(new CaptureHistoryImageProvider)
    , m_codeScanProvider(new CodeScanImageProvider)
    , m_codeScan(std::make_unique<CodeScanSession>(m_platform.get(), m_barcodes.get(), m_codeScanProvider,
                                                   CodeScanSession::GrabFunction()))
    , m_scrollPreview(new ScrollPreviewImageProvider)
    , m_scrollSession(std::make_unique<ScrollSession>(m_platform.get(), m_scrollPreview))
    , m_scrollBridge(std::make_unique<ScrollRegionBridge>())
    , m_analytics(std::move(analytics))
    , m_changelog(std::make_unique<ChangelogService>())
{
    sys::limitAllocatorArenas();
    m_documents->setCaptureImageProvider(m_captureProvider);
    m_documents->setMediaImageProvider(m_mediaProvider);
    CaptureSettings::follow(m_settings, m_documents.get());
    m_documents->setUndoLimit(m_settings->undoStackLimit());
    connect(m_settings, &SettingsManager::undoStackLimitChanged, m_documents.get(),
            [this] { m_documents->setUndoLimit(m_settings->undoStackLimit()); });
    m_windows->setDocumentManager(m_documents.get());
    m_windows->setImageProviders(m_captureProvider, m_mediaProvider);
    m_windows->setPlatformManager(m_platform.get());
    m_windows->setAnalyticsService(m_analytics.get());
    m_windows->setEngine(m_engine.get());
    qApp->installEventFilter(m_windows.get());

    m_codeHistory->setEnabled(m_settings->codeHistoryEnabled());
    connect(m_settings, &SettingsManager::codeHistoryEnabledChanged, m_codeHistory.get(),
            [this] { m_codeHistory->setEnabled(m_settings->codeHistoryEnabled()); });
    // No window of ours is in a capture (unless the capture interface is to be): the whole
    // process is left out, as its overlays are.
    m_platform->windows()->setCaptureUiIncluded(m_settings->includeCaptureUi());
    m_platform->windows()->excludeOwnWindowsFromCapture();
    connect(m_settings, &SettingsManager::includeCaptureUiChanged, m_platform.get(),
            [this] { m_platform->windows()->setCaptureUiIncluded(m_settings->includeCaptureUi()); });
    installCountdownEscapeHotkey(m_lifecycle.get());
    connect(m_platform->desktop(), &PlatformDesktop::activeSpaceChanged, m_lifecycle.get(),
            &CaptureLifecycle::activeSpaceChanged);

    m_engine->addImageProvider(QStringLiteral("capture"), m_captureProvider);
    m_engine->addImageProvider(QStringLiteral("media"), m_mediaProvider);
    connect(m_historyProvider, &CaptureHistoryImageProvider::sourceMissing, m_captureHistory.get(),
            &CaptureHistoryModel::noteSourceMissing, Qt::QueuedConnection);
    m_engine->addImageProvider(QStringLiteral("capturehistory"), m_historyProvider);
    m_engine->addImageProvider(QStringLiteral("codescan"), m_codeScanProvider);
    m_engine->addImageProvider(QStringLiteral("scrollPreview"), m_scrollPreview);
    m_scrollSession->setLifecycle(m_lifecycle.get());
    connect(m_codeScan.get(), &CodeScanSession::codeAutoCopied, m_codeHistory.get(), &CodeHistoryModel::record);
    connectUpdater();
    exposeServicesToQml();

    if (auto* exportManager =
            m_engine->singletonInstance<ExportManager*>("com.bramblecove.components", "ExportManager")) {
        m_documents->setExportManager(exportManager);
        m_exportManager = exportManager;
        LOG_DEBUG("Main", QStringLiteral("ExportManager connected to DocumentManager for busy state tracking"));
        // Saved documents drawn away from the editor (the preview folder's copy, save and share)
        // reach the same services in an engine of their own.
        m_documentRenderer = std::make_unique<DocumentRenderer>(m_platform.get(), [this](QQmlEngine& engine) {
            provideQmlServices(engine, qmlServicesOf(m_engine.get()));
        });
        exportManager->setDocumentRenderer(m_documentRenderer.get());
        // What the folder's copy, drag, save or share could not draw is said where the user is.
        connect(
            exportManager, &ExportManager::documentRenderFailed, m_windows.get(),
            [this](const QVariantMap&, const QString& error) { showNoticeUnderThePointer(m_windows.get(), error); });
        exportManager->setImageQuality(m_settings->imageQuality());
        connect(m_settings, &SettingsManager::imageQualityChanged, exportManager,
                [this, exportManager] { exportManager->setImageQuality(m_settings->imageQuality()); });
    }
    connectExportCacheInvalidation(m_settings, m_documents.get());

    // The highlighter's text lines are per frame index: another document's frames never answer.
    connect(m_documents.get(), &DocumentManager::currentDocumentChanged, m_documents.get(), [this] {
        m_textDetection->clear();
        LOG_DEBUG("Main", QStringLiteral("Cleared TextDetectionCache (current document changed)"));
    }, Qt::DirectConnection);
    connectRecognition();
    connectCapture();
    connectDocuments();
    connectPlatform();
    m_windows->setPerformanceMode(m_settings->performanceMode());
    m_windows->setSaveDirectory(m_settings->saveDirectory());
    connect(m_settings, &SettingsManager::saveDirectoryChanged, m_windows.get(),
            [this] { m_windows->setSaveDirectory(m_settings->saveDirectory()); });
    connect(m_settings, &SettingsManager::performanceModeChanged, m_windows.get(),
            [this] { m_windows->setPerformanceMode(m_settings->performanceMode()); });
    // Usage sharing follows its setting at once: off stops the service, on starts a session.
    connect(m_settings, &SettingsManager::analyticsEnabledChanged, m_settings, [this] {
        if (!m_settings->analyticsEnabled()) {
            m_analytics->disable();
            return;
        }
        m_analytics->enable();
        m_analytics->startSession();
        describeSystemToAnalytics(m_analytics.get(), m_settings);
    }, Qt::DirectConnection);
    connectSettingsTracking(m_settings, m_analytics.get());
    connect(m_textDetection.get(), &TextDetectionCache::detectionCompleted, m_textDetection.get(),
            [this](int, int lineCount) {
        m_analytics->recordEvent(AnalyticsEvents::TextDetectionUsed,
                                 {{AnalyticsEvents::KeyLinesFound, QString::number(lineCount)}});
    }, Qt::DirectConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, m_analytics.get(), [this] { m_analytics->endSession(); },
            Qt::DirectConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Application::finishBeforeQuit, Qt::DirectConnection);
}

// The documents close while the engine's image providers, into which their captures draw,
// are still there; the windows go before the engine whose singletons they read.
Application::~Application()
{
    installQuitOnTerminationSignals({});
    m_documents->closeAllDocuments();
    m_windows->destroyWindows();
}

// Every service QML reaches, as the module's typed singletons.
void Application::exposeServicesToQml()
{
    provideQmlServices(*m_engine, {.captureHistory = m_captureHistory.get(),
                                   .codeHistory = m_codeHistory.get(),
                                   .windows = m_windows.get(),
                                   .documents = m_documents.get(),
                                   .platform = m_platform.get(),
                                   .hotkeyStatus = m_hotkeyStatus.get(),
                                   .ocr = m_ocr.get(),
                                   .barcodes = m_barcodes.get(),
                                   .codeScanSession = m_codeScan.get(),
                                   .captureLifecycle = m_lifecycle.get(),
                                   .scrollSession = m_scrollSession.get(),
                                   .analytics = m_analytics.get(),
                                   .captureInitializer = m_initializer.get(),
                                   .textDetection = m_textDetection.get(),
                                   .appUpdater = m_updater.get(),
                                   .updatePrompt = m_updater->prompt(),
                                   .changelog = m_changelog.get(),
                                   .remoteFileCache = m_remoteFiles.get(),
                                   .diagnostics = m_diagnostics.get()});
    // The onboarding's benchmark switches: none in a user's run (the onboarding bench sets its own).
    m_engine->rootContext()->setContextProperty(QStringLiteral("onboardingBenchmarkOptions"), QVariantMap());
}

void Application::connectRecognition()
{
    // The recognition services' usage events are recorded as they come.
    connect(m_ocr.get(), &OcrService::ocrAnalyticsEvent, m_ocr.get(),
            [this](const QString& name, const QVariantMap& properties) { m_analytics->recordEvent(name, properties); },
            Qt::DirectConnection);
    connect(m_barcodes.get(), &BarcodeService::analyticsEvent, m_barcodes.get(),
            [this](const QString& name, const QVariantMap& properties) { m_analytics->recordEvent(name, properties); },
            Qt::DirectConnection);
}

// The updater reads the feed of the channel chosen when the application started; a change of
// channel applies from the next start. An update that is to be installed quits through the
// quit decision, so unsaved work is asked about first.
void Application::connectUpdater()
{
    const bool beta = m_settings->updateChannel() == SettingsManager::CHANNEL_BETA;
    const QString channel = beta ? SettingsManager::CHANNEL_BETA : SettingsManager::CHANNEL_STABLE;
    const QString feedPath =
        beta ? QStringLiteral("/latest-beta/linux/appcast.xml") : QStringLiteral("/latest/linux/appcast.xml");
    QString host = m_settings->updateHost();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    m_updater = std::make_unique<FeedUpdater>(host + feedPath, m_settings->updatePublicKey());
    m_updater->setRunningUpdateChannel(channel);
    FeedUpdater* updater = m_updater.get();

    connect(m_settings, &SettingsManager::autoCheckUpdatesChanged, updater, [this, updater] {
        const bool enabled = m_settings->autoCheckUpdates();
        LOG_INFO("Updater", QStringLiteral("User changed automatic updates to %1")
                                .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
        updater->setAutomaticChecksEnabled(enabled);
        m_analytics->setUserProperty(QStringLiteral("auto_updates_enabled"),
                                     enabled ? QStringLiteral("true") : QStringLiteral("false"));
    });
    connect(m_settings, &SettingsManager::updateChannelChanged, updater, [this] {
        const QString changed = m_settings->updateChannel();
        LOG_INFO("Updater", QStringLiteral("User changed update channel to %1 (applies after restart)").arg(changed));
        m_analytics->recordEvent(AnalyticsEvents::UpdateChannelChanged, {{AnalyticsEvents::KeyChannel, changed}});
    });
    connect(updater, &AppUpdater::updateReadyToInstallOnQuit, updater, [windows = m_windows.get()] {
        LOG_INFO("Updater", QStringLiteral("Update ready to install — initiating app quit"));
        windows->triggerEditorClose(true);
    }, Qt::DirectConnection);
    const auto recordUpdateEvent = [this](const QString& event) {
        return [this, event](const QString& version) {
            m_analytics->recordEvent(
                event, {{AnalyticsEvents::KeyPlatform, kPlatformTag}, {AnalyticsEvents::KeyVersion, version}});
        };
    };
    connect(updater, &AppUpdater::updateFound, updater, recordUpdateEvent(AnalyticsEvents::UpdateAvailableEvent),
            Qt::DirectConnection);
    connect(updater, &AppUpdater::updateInstalling, updater, recordUpdateEvent(AnalyticsEvents::UpdateInstalled),
            Qt::DirectConnection);
    connect(updater, &AppUpdater::updateSkipped, updater, recordUpdateEvent(AnalyticsEvents::UpdateSkipped),
            Qt::DirectConnection);
    connect(updater, &AppUpdater::updatePostponed, updater, recordUpdateEvent(AnalyticsEvents::UpdatePostponed),
            Qt::DirectConnection);
}

// Capture start, the after-capture flow and cancellation, each handing on to the windows.
void Application::connectCapture()
{
    WindowManager* windows = m_windows.get();
    m_routine = std::make_unique<CaptureRoutine>(m_documents.get(), m_settings, m_platform.get(), m_initializer.get(),
                                                 m_lifecycle.get(), m_analytics.get(), windows);
    m_routine->setCodeScanSession(m_codeScan.get());
    CaptureRoutine* routine = m_routine.get();
    m_initializer->setStartHandler([routine](int mode, const QString& source) {
        routine->requestCaptureStart(EditorTypes::CaptureMode(mode), source);
    });
    connect(routine, &CaptureRoutine::captureStarting, windows, &WindowManager::closeFirstCapturePrompt);
    connect(routine, &CaptureRoutine::windowRequested, windows,
            qOverload<WindowManager::WindowType>(&WindowManager::showWindow));
    connect(routine, &CaptureRoutine::windowRaiseRequested, windows, &WindowManager::raiseWindow);
    connect(routine, &CaptureRoutine::overlayRequested, windows, &WindowManager::showCaptureOverlay);
    connect(routine, &CaptureRoutine::codeScanRequested, m_codeScan.get(), &CodeScanSession::start);
    connect(routine, &CaptureRoutine::saveFolderRefused, windows,
            [windows](const QString& notice) { showNoticeUnderThePointer(windows, notice); });
    connect(routine, &CaptureRoutine::processingOverlayRequested, windows,
            [windows](const QRect& area) { windows->showProcessingOverlay(area, QString(), false); });
    connect(routine, &CaptureRoutine::processingOverlayDismissed, windows, &WindowManager::hideProcessingOverlay);
    connect(routine, &CaptureRoutine::editorCloseRequested, windows,
            [windows, routine](EditorTypes::CaptureMode mode, const QString& source) {
        windows->runAfterEditorClose([routine, mode, source] { routine->requestCaptureStart(mode, source); });
    });
    connect(windows, &WindowManager::captureEscapePressed, m_lifecycle.get(), &CaptureLifecycle::cancel);

    m_afterCapture = std::make_unique<AfterCaptureFlow>(m_documents.get(), m_settings, m_initializer.get(),
                                                        m_lifecycle.get(), m_analytics.get(), windows);
    AfterCaptureFlow* flow = m_afterCapture.get();
    flow->setScrollSession(m_scrollSession.get());
    connect(flow, &AfterCaptureFlow::editorRequested, windows, &WindowManager::showDocumentInEditor);
    connect(flow, &AfterCaptureFlow::previewRequested, windows, &WindowManager::notifyCaptureCompleted);
    connect(flow, &AfterCaptureFlow::flashRequested, windows, &WindowManager::showCaptureFlash);
    connect(flow, &AfterCaptureFlow::saveNoticeRequested, windows, &WindowManager::showCaptureNotice);
    connect(flow, &AfterCaptureFlow::copyRequested, this,
            [](const QImage& image) { ExportManager::copyImageToClipboardAsync(image); });
    connect(flow, &AfterCaptureFlow::textRecognitionRequested, m_ocr.get(),
            [this](const QImage& image) { m_ocr->performOcr(image, OcrService::TrayCaptureLabel); });
    // A text capture from the tray that copied nothing says so where the user selected; one
    // whose text no editor shows says where the text is.
    connect(m_ocr.get(), &OcrService::ocrFailed, windows, [windows](const QString& reason, const QString& sourceLabel) {
        if (sourceLabel != OcrService::TrayCaptureLabel)
            return;
        showNoticeUnderThePointer(windows, reason);
    });
    connect(m_ocr.get(), &OcrService::textLeftOnClipboard, windows, [windows](const QString& sourceLabel) {
        if (sourceLabel == OcrService::TrayCaptureLabel)
            showNoticeUnderThePointer(windows, tr("Text copied to clipboard"));
    });
    connect(flow, &AfterCaptureFlow::historyEntryPending, m_captureHistory.get(),
            [this](const QString& path, const QImage& thumbnail) {
        m_historyProvider->setPendingThumbnail(path, thumbnail);
        m_captureHistory->addPendingEntry(path);
        // Its card shows before its file is written: what the card's actions draw waits for it.
        if (m_exportManager)
            m_exportManager->awaitDocumentFile(path);
    });
    // A capture of this run is drawn with its frame as captured (the editor and its exports, the
    // preview folder's cards): the image provider's image of it at confirmation.
    connect(flow, &AfterCaptureFlow::captureConfirmed, this, [this](CaptureModel* model) {
        const int current = model->currentFrameIndex();
        if (current >= model->frameCount())
            return;
        QSize size;
        const QImage frame = m_captureProvider->requestImage(model->providerId(), &size, QSize());
        HeldFrames::hold(model->captureId(), model->frames().at(current).timestamp, frame);
    });
    connect(flow, &AfterCaptureFlow::historyEntrySaved, m_captureHistory.get(), [this](const QString& path) {
        m_historyProvider->clearPendingThumbnail(path);
        m_captureHistory->refresh();
        if (m_exportManager)
            m_exportManager->documentFileSettled(path);
    });
    connect(flow, &AfterCaptureFlow::historyChanged, m_captureHistory.get(), &CaptureHistoryModel::refresh);
    connect(m_documents.get(), &DocumentManager::documentCreated, m_documents.get(),
            [flow](Document* document) { flow->onDocumentCreated(document); }, Qt::DirectConnection);

    m_cancellation = std::make_unique<CaptureCancellation>(m_documents.get(), m_initializer.get(), m_analytics.get());
    // A scrolling capture ends with it: the session, then its heads-up window, then the overlay.
    // Whatever cancelled the capture (Escape in the overlay, the countdown's or the scrolling
    // capture's own Escape, the heads-up window's Cancel, the session giving up), it brought no
    // card: the windows it put aside come back.
    connect(m_cancellation.get(), &CaptureCancellation::overlayHideRequested, windows, [this, windows] {
        m_scrollSession->cancel();
        if (m_scrollingHud)
            m_scrollingHud->hide();
        windows->hideWindow(WindowManager::Capture);
        windows->notifyCaptureEndedWithoutCard();
    });
    connect(m_lifecycle.get(), &CaptureLifecycle::cancellationRequested, m_cancellation.get(),
            &CaptureCancellation::onCaptureCancellationRequested);

    // Scan Codes: one overlay per screen while a scan runs.
    m_codeScanOverlays = std::make_unique<CodeScanOverlays>(m_codeScan.get(), windows);
    connect(m_codeScanOverlays.get(), &CodeScanOverlays::dismissed, m_initializer.get(),
            &CaptureInitializer::clearCaptureState);
    connect(m_codeScan.get(), &CodeScanSession::completed, m_codeScan.get(), [this](int totalCodes, int) {
        m_analytics->recordEvent(AnalyticsEvents::CaptureCompleted,
                                 {{AnalyticsEvents::KeyMode, AnalyticsEvents::ValModeScanCodes},
                                  {AnalyticsEvents::KeyCodesFound, QString::number(totalCodes)}});
    }, Qt::DirectConnection);
}

void Application::connectDocuments()
{
    // A deleted capture's cached images go, and so do its open documents the editor does not
    // show.
    connect(m_captureHistory.get(), &CaptureHistoryModel::captureDeleted, m_documents.get(),
            [this](const QString& path) {
        m_historyProvider->clearPendingThumbnail(path);
        m_historyProvider->purge(path);
        m_windows->closeDocumentsOfDeletedCapture(path);
    });
    // Once the documents are closed and the application rests, what their captures freed goes
    // back to the system, and so does the shared memory kept for the next grabs. The script
    // engine is collected first: what a window that is gone (the preview folder) made in it is
    // otherwise held until the engine next collects by itself, which an idle process never asks.
    m_idleMemoryReturn.setSingleShot(true);
    m_idleMemoryReturn.setInterval(kIdleMemoryReturnMs);
    connect(&m_idleMemoryReturn, &QTimer::timeout, this, [this] {
        const bool capturing = m_lifecycle->isActive();
        LOG_DEBUG("Main",
                  QStringLiteral("Returning idle memory%1")
                      .arg(capturing ? QStringLiteral(" (a capture is under way: its memory stays)") : QString()));
        if (capturing) {
            QThreadPool::globalInstance()->start(sys::returnFreedMemory);
            return;
        }
        m_engine->collectGarbage();
        m_platform->capture()->releaseIdleCaptureMemory();
        // The driver's pages; with no window on the screen, in the same walk, those of the rest of the
        // code and read-only data that loading the interface ran through and a process with
        // nothing shown does not run again: the executable's and its libraries', which stay
        // mapped as long as the process runs (a data file's mapping may go, and its addresses
        // be reused, while the walk runs). What reading their mappings allocated is trimmed with
        // the rest.
        const QWindowList windows = QGuiApplication::topLevelWindows();
        const bool nothingShown =
            std::none_of(windows.cbegin(), windows.cend(), [](const QWindow* window) { return window->isVisible(); });
        QThreadPool::globalInstance()->start(
            [nothingShown, executable = QFile::encodeName(QCoreApplication::applicationFilePath())] {
            const auto isProgramCode = [&executable](const QByteArray& path) {
                return path == executable || path.endsWith(".so") || path.contains(".so.");
            };
            qint64 files = 0;
            const qint64 code =
                nothingShown ? sys::returnGraphicsDriverCode(isProgramCode, &files) : sys::returnGraphicsDriverCode();
            sys::returnFreedMemory();
            if (code)
                LOG_DEBUG("Main", QStringLiteral("Graphics driver code released (%1 KiB mapped)").arg(code));
            if (files)
                LOG_DEBUG("Main", QStringLiteral("Code and read-only data released (%1 KiB mapped)").arg(files));
        });
    });
    // A dismissed folder's cards are gone, and with them the need for their captures' frames.
    connect(m_windows.get(), &WindowManager::previewFolderDestroyed, this, [this] {
        // The frames of captures open in an editor stay: it draws and exports them.
        QList<QUuid> open;
        for (const Document* document : m_documents->documents()) {
            if (document->captureModel())
                open.append(document->captureModel()->captureId());
        }
        HeldFrames::releaseAllBut(open);
        m_idleMemoryReturn.start();
    });
    // So does a capture that ends without a document (a cancelled overlay).
    connect(m_lifecycle.get(), &CaptureLifecycle::changed, &m_idleMemoryReturn, [this] {
        if (!m_lifecycle->isActive())
            m_idleMemoryReturn.start();
    });
    // A close does not put off a return already due: documents opened one after another would
    // otherwise hold every one closed before them until the run ends.
    connect(m_documents.get(), &DocumentManager::documentClosed, &m_idleMemoryReturn, [this] {
        m_documentClosedSinceShown = true;
        if (!m_idleMemoryReturn.isActive())
            m_idleMemoryReturn.start();
    });
    // The return due from a close can come while the editor still takes the closed document's
    // rows down and its render thread their scene, which a long document's take seconds over.
    // By the first whole frame of the document shown next they are gone: what they freed goes
    // back then, or the next document would grow beside it (the allocator's arenas keep it).
    connect(m_windows.get(), &WindowManager::documentShown, this, [this] {
        if (std::exchange(m_documentClosedSinceShown, false))
            QThreadPool::globalInstance()->start(sys::returnFreedMemory);
    });
    // A closed document lets go of its frames, cached images, undo history and imported images
    // at once (the document itself goes later); a closed capture that never reached its file
    // leaves the history.
    connect(m_documents.get(), &DocumentManager::documentClosed, m_documents.get(), [this](Document* document) {
        LOG_INFO("Main", QStringLiteral("Document closed: %1 - cleaning up heavy data").arg(document->title()));
        const QString path = document->filePath();
        if (!path.isEmpty() && !QFile::exists(path)) {
            m_captureHistory->removePendingEntry(path);
            m_historyProvider->clearPendingThumbnail(path);
            if (m_exportManager)
                m_exportManager->documentFileSettled(path);
        }
        CaptureModel* model = document->captureModel();
        if (model)
            m_captureProvider->removeMatching(model->captureId().toString(QUuid::WithoutBraces));
        AssetManager* assets = document->assetManager();
        if (m_mediaProvider->releaseAssetManager(assets))
            LOG_DEBUG("Main", QStringLiteral("Cleared MediaImageProvider reference"));
        if (model) {
            model->clear();
            LOG_DEBUG("Main", QStringLiteral("Cleared CaptureModel frames (~1.5GB)"));
        }
        if (DocumentCommandStack* stack = document->commandStack()) {
            stack->clear();
            LOG_DEBUG("Main", QStringLiteral("Cleared DocumentCommandStack"));
        }
        if (assets) {
            assets->clear();
            LOG_DEBUG("Main", QStringLiteral("Cleared AssetManager cache"));
        }
        LOG_INFO("Main", QStringLiteral("Document heavy data cleanup complete"));
    }, Qt::DirectConnection);
    connect(m_windows.get(), &WindowManager::openDocumentRequested, m_windows.get(),
            [this](const QString& path) { openDocument(path); }, Qt::DirectConnection);
    connect(m_documents.get(), &DocumentManager::documentLoaded, m_documents.get(), [this](Document* document) {
        if (!document)
            return;
        m_afterCapture->connectDocumentAnalytics(document);
        if (!document->captureModel())
            return;
        const AssetManager* assets = document->assetManager();
        m_analytics->recordEvent(
            AnalyticsEvents::DocumentOpened,
            {{AnalyticsEvents::KeyAnnotationCount, QString::number(document->compositionModel()->count())},
             {AnalyticsEvents::KeyFrameCount, QString::number(document->captureModel()->frameCount())},
             {AnalyticsEvents::KeyHasAssets,
              assets && assets->hasAssets() ? QStringLiteral("true") : QStringLiteral("false")}});
    }, Qt::DirectConnection);
    // A document that opened without a damaged part says so where the user works.
    connect(m_documents.get(), &DocumentManager::documentLoadWarning, m_windows.get(),
            [this](const QString& message, const QString& source) {
        if (source != DocumentSerializer::damagedPartSource())
            return;
        LOG_WARN("Main", QStringLiteral("Opened with a damaged part: %1").arg(message));
        showNoticeUnderThePointer(m_windows.get(), message);
    });
    connect(m_captureHistory.get(), &CaptureHistoryModel::saveDirectoryOpenFailed, m_windows.get(),
            [this](const QString& folder, bool noFileManager) {
        const QString shown = QDir::toNativeSeparators(folder);
        showNoticeUnderThePointer(
            m_windows.get(),
            noFileManager ? tr("Couldn't open the save folder %1: no file manager is installed to show it.").arg(shown)
                          : tr("Couldn't open the save folder %1.").arg(shown));
    });
    connect(m_codeHistory.get(), &CodeHistoryModel::linkOpenFailed, m_windows.get(),
            [this](const QString& link, bool noBrowser) {
        showNoticeUnderThePointer(m_windows.get(),
                                  noBrowser ? tr("Couldn't open %1: no web browser is installed to show it.").arg(link)
                                            : tr("Couldn't open %1.").arg(link));
    });
    connect(m_documents.get(), &DocumentManager::documentLoadError, m_documents.get(), [this](const QString& message) {
        m_analytics->recordEvent(AnalyticsEvents::DocumentLoadFailed, {{AnalyticsEvents::KeyMessage, message}});
        m_windows->showDocumentLoadError(message);
    }, Qt::DirectConnection);
}

void Application::openDocument(const QString& path)
{
    // A handed-over file is under way from here: should neither its editor's first frame nor
    // an error ever come, the next one opens after a while.
    const bool handedOver = m_fileOpening && path == m_fileBeingOpened;
    if (handedOver)
        m_fileAnswerGuard.start();
    const auto show = [this, handedOver, path](Document* document) {
        if (document)
            m_windows->showDocumentInEditor(document, QRect());
        else if (handedOver && m_fileOpening && path == m_fileBeingOpened)
            handedOverFileAnswered();
    };
    // A document or image that cannot be opened is reported through documentLoadError. An image
    // is decoded on a worker: a picture that takes seconds holds nothing up.
    if (isSupportedImageFile(path)) {
        m_documents->createDocumentFromImageInBackground(path, show);
        return;
    }
    // So is a document's annotation bundle, most of the time a long document takes to read.
    m_documents->loadDocumentInBackground(path, show);
}

void Application::connectPlatform()
{
    CrossPlatformManager* facade = m_platform.get();
    connect(m_platform->permissions(), &PlatformPermissions::permissionGranted, facade,
            [] { LOG_INFO("Main", QStringLiteral("Screen recording permission granted!")); }, Qt::DirectConnection);
    connect(m_platform->permissions(), &PlatformPermissions::permissionRevoked, facade,
            [] { LOG_WARN("Main", QStringLiteral("Screen recording permission revoked!")); }, Qt::DirectConnection);
    connect(m_platform->capture(), &PlatformCapture::captureCompleted, facade, [](const QImage& image) {
        LOG_DEBUG("Main", QStringLiteral("Platform capture completed: %1x%2").arg(image.width()).arg(image.height()));
    }, Qt::DirectConnection);
    connect(m_platform->capture(), &PlatformCapture::captureError, facade,
            [this](const QString& message, PlatformCaptureEngine::CaptureErrorKind kind) {
        onCaptureError(message, kind);
    }, Qt::DirectConnection);

    // Launch at login follows the stored preference, which follows the system's state.
    connect(m_platform->desktop(), &PlatformDesktop::startupEnabledChanged, m_settings,
            [this] { m_settings->setStartWithSystem(m_platform->desktop()->startupEnabled()); });
    connect(m_settings, &SettingsManager::startWithSystemChanged, m_platform.get(),
            [this] { m_platform->desktop()->setStartupEnabled(m_settings->startWithSystem()); }, Qt::DirectConnection);
}

void Application::onCaptureError(const QString& message, PlatformCaptureEngine::CaptureErrorKind kind)
{
    m_analytics->recordEvent(
        AnalyticsEvents::ErrorOccurred,
        {{AnalyticsEvents::KeyType, AnalyticsEvents::ValCaptureFailed}, {AnalyticsEvents::KeyMessage, message}});
    LOG_ERROR("Main", QStringLiteral("Platform capture error: %1").arg(message));
    if (kind == PlatformCaptureEngine::CaptureErrorKind::PermissionRequired) {
        LOG_WARN("Main", QStringLiteral("Permission error detected, canceling capture and showing permissions window"));
        m_lifecycle->cancel();
        m_windows->showPermissionsWindow();
    }
}

// The splash comes first, painted at once, and every window asked for waits until it has gone;
// then the other root windows. What is left for the event loop runs after the tray icon is
// drawn, one step an event-loop turn (see loadNextInterfaceStage), and all at once as soon as
// anything asks for a window.
void Application::loadInterface()
{
    QQmlApplicationEngine& engine = *m_engine;
    // The splash's version line is set in the interface's own typeface (main has loaded it; a
    // program that builds the application itself has it loaded here).
    loadInterfaceFonts();
    showSplash();
    // The other root windows, right after the splash. The tray's menus are made once its icon is
    // in the tray, the first stage below.
    QObject* settingsRoot = loadRoot(QStringLiteral("ui/Settings.qml"));
    engine.setInitialProperties({{QStringLiteral("menusDeferred"), true}});
    QObject* trayRoot = loadRoot(QStringLiteral("ui/SystemTray.qml"));
    engine.setInitialProperties({});
    loadRoot(QStringLiteral("ui/components/QuitPrompt.qml"));
    QObject* captureRoot = loadRoot(QStringLiteral("ui/Capture.qml"));
    m_scrollingHud = qobject_cast<QWindow*>(loadRoot(QStringLiteral("ui/ScrollingCapture.qml")));
    QObject* permissionsRoot = loadRoot(QStringLiteral("ui/PermissionsWindow.qml"));
    QObject* changelogRoot = loadRoot(QStringLiteral("ui/Changelog.qml"));
    QObject* captureInfoRoot = loadRoot(QStringLiteral("ui/components/CaptureInfoOverlay.qml"));
    loadRoot(QStringLiteral("ui/components/EyedropperOverlay.qml"));
    m_windows->setWindowRoot(WindowManager::Settings, settingsRoot);
    m_windows->setWindowRoot(WindowManager::Capture, captureRoot);
    m_windows->setWindowRoot(WindowManager::SystemTray, trayRoot);
    m_windows->setWindowRoot(WindowManager::Permissions, permissionsRoot);
    m_windows->setWindowRoot(WindowManager::CaptureInfoOverlay, captureInfoRoot);
    m_windows->setWindowRoot(WindowManager::Changelog, changelogRoot);
    m_windows->setPermissionsWindowSupported(m_platform->permissions()->needsPermissions());
    // The first screen's code-scan overlay, made ahead so that the first scan shows at once.
    m_windows->ensureCodeScanWindow(0);
    // The settings show the launch-at-login state as the desktop has it now.
    if (auto* settingsWindow = qobject_cast<QWindow*>(settingsRoot)) {
        connect(settingsWindow, &QWindow::visibleChanged, settingsWindow, [platform = m_platform.get()](bool visible) {
            if (visible)
                platform->desktop()->refreshStartupEnabled();
        }, Qt::DirectConnection);
    }
    if (trayRoot) {
        connect(trayRoot, SIGNAL(showWindow(int)), m_windows.get(), SLOT(showWindow(int)));
        connect(trayRoot, SIGNAL(startCapture(int, QString)), m_initializer.get(), SLOT(startCapture(int, QString)));
    }
    connectRootWindows();
    // The updater's own window, made when the updater first has something to say.
    connect(m_updater->prompt(), &UpdatePrompt::changed, this, [this] {
        if (m_updater->prompt()->kind() == UpdatePrompt::Hidden || m_updateWindowLoaded)
            return;
        m_updateWindowLoaded = true;
        loadRoot(QStringLiteral("ui/SoftwareUpdate.qml"));
    });

    m_interfaceStages = {
        [tray = QPointer<QObject>(trayRoot)] {
        if (tray)
            QMetaObject::invokeMethod(tray, "buildMenus");
    },
    };
    m_windows->setPendingWindowLoader([this] { finishLoadingInterface(); });
}

QObject* Application::loadRoot(const QString& file)
{
    return loadRootObject(*m_engine, file);
}

// The splash, loaded first and shown at once; it fades out once the root windows are there and
// its minimum time has passed. One that does not load lets what would wait for it go on.
void Application::showSplash()
{
    m_splash = loadRoot(QStringLiteral("ui/Splash.qml"));
    auto* window = qobject_cast<QQuickWindow*>(m_splash.data());
    if (!window)
        return;
    // Made as the capture overlay's window is (with an alpha channel, without depth or
    // stencil), so that the overlay's panel the splash draws beneath its card is drawn as the
    // overlay draws it: the shader caches then hold the programs of the overlay's first frames.
    drawWithoutDepthOrStencil(window);
    m_windows->setWindowRoot(WindowManager::Splash, m_splash);
    m_windows->setSplashActive(true);
    QMetaObject::invokeMethod(m_splash, "showCentered");
    // A capture taken while it is up shows the screen beneath it.
    m_platform->windows()->excludeWindowFromCapture(window);
    QCoreApplication::processEvents();
}

// What needs the root windows together, once they are all loaded.
void Application::connectRootWindows()
{
    QObject* captureRoot = m_windows->windowRoot(WindowManager::Capture);
    connectCaptureWindow(captureRoot);
    // The overlay's scrolling region starts the session and shows the heads-up window; Done,
    // Cancel, Escape and the session's own end close both. Without both windows the mode is
    // refused.
    m_routine->setScrollingCaptureAvailable(
        connectScrollingCapture(*m_scrollBridge, {m_scrollSession.get(), m_lifecycle.get(), captureRoot,
                                                  m_scrollingHud.data(), m_platform.get()}));
    LOG_DEBUG("Main", QStringLiteral("Root windows loaded"));
}

// One stage an event-loop turn, so that input and painting go on between them.
void Application::loadNextInterfaceStage()
{
    if (m_interfaceStages.isEmpty())
        return;
    m_interfaceStages.takeFirst()();
    if (m_interfaceStages.isEmpty())
        afterInterfaceLoaded();
    else
        QTimer::singleShot(0, this, &Application::loadNextInterfaceStage);
}

// Asked for a window before its turn: the rest loads now (the window itself waits for the splash
// to go).
void Application::finishLoadingInterface()
{
    if (m_interfaceStages.isEmpty())
        return;
    LOG_DEBUG("Main", QStringLiteral("A window is needed: loading the remaining root windows now"));
    while (!m_interfaceStages.isEmpty())
        m_interfaceStages.takeFirst()();
    afterInterfaceLoaded();
}

// The capture stream's warm-up and the windows made ahead of their first use, after the rest.
void Application::afterInterfaceLoaded()
{
    if (m_interfaceLoaded)
        return;
    m_interfaceLoaded = true;
    m_windows->setPendingWindowLoader({});
    // The editor and the preview folder are made ahead, in that order, so that neither's first
    // showing waits for it to be built.
    QTimer::singleShot(0, m_windows.get(), [this, windows = m_windows.get()] {
        windows->prewarmEditorWindow();
        windows->prewarmPreviewFolderWindow();
        // What loading the interface freed goes back to the system once start-up rests.
        m_idleMemoryReturn.start();
        // The first capture's overlay draws with the graphics driver: it loads while the process
        // rests, so that the hotkey finds it, and its code goes back to the system with the rest
        // until the overlay draws.
        sys::startLoadingGraphicsDriver(this, [this] { m_idleMemoryReturn.start(); });
    });
}

// Each time it shows, the overlay is kept out of captures (unless the capture interface is to
// be included), fixed in place and not hidden when the application deactivates.
void Application::connectCaptureWindow(QObject* captureRoot)
{
    auto* captureWindow = qobject_cast<QWindow*>(captureRoot);
    if (!captureWindow)
        return;
    CrossPlatformManager* platform = m_platform.get();
    connect(captureWindow, &QWindow::visibleChanged, captureWindow, [captureWindow, platform](bool visible) {
        if (!visible)
            return;
        LOG_DEBUG("Main", QStringLiteral("Capture overlay placement (visibleChanged, raw): %1")
                              .arg(platform->windows()->describeWindowPlacement(captureWindow)));
        platform->windows()->excludeWindowFromCapture(captureWindow);
        platform->windows()->setWindowHidesOnDeactivate(captureWindow, false);
        platform->windows()->setWindowMovable(captureWindow, false);
    }, Qt::DirectConnection);
    // Its native window is made at once, so that the first capture maps a window the desktop
    // already knows; the graphics behind its scene graph come when it is first drawn.
    captureWindow->create();
    platform->windows()->setWindowJoinsAllSpaces(captureWindow, true);
    platform->windows()->setWindowNonActivating(captureWindow, true);
    connect(platform->windows(), &PlatformWindows::nativeWindowRecreated, captureWindow,
            [captureWindow, platform](QWindow* window) {
        if (window != captureWindow)
            return;
        platform->windows()->setWindowJoinsAllSpaces(captureWindow, true);
        platform->windows()->setWindowNonActivating(captureWindow, true);
    });
    // The graphics limits are read once the overlay's scene graph exists: a scrolling capture
    // may come before any editor has shown, and its height is bounded by them.
    // A scene graph let go of again before this runs (the overlay hidden at once) has no device
    // to ask: the next one tells.
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(captureWindow)) {
        auto asked = std::make_shared<QMetaObject::Connection>();
        *asked = connect(quickWindow, &QQuickWindow::sceneGraphInitialized, quickWindow, [quickWindow, asked] {
            GPUInfo* gpu = GPUInfo::instance();
            if (!gpu || !quickWindow->rhi())
                return;
            QObject::disconnect(*asked);
            gpu->queryGPUCapabilities(quickWindow);
        });
    }
}

void Application::start()
{
    if (m_analytics->isEnabled()) {
        m_analytics->enable();
        m_analytics->startSession();
        describeSystemToAnalytics(m_analytics.get(), m_settings);
    }
    QSettings settings;
    recordFirstLaunch(settings, takeFirstLaunchStamp(), kPlatformTag, m_analytics.get());
    m_analytics->recordEvent(AnalyticsEvents::AppLaunched, {});

    LOG_INFO("Main", QStringLiteral("Platform: %1").arg(m_platform->application()->getPlatformName()));
    const PermissionStatus screenRecording = m_platform->permissions()->checkScreenRecording();
    const PermissionStatus accessibility = m_platform->permissions()->checkAccessibility();
    LOG_DEBUG("Main", QStringLiteral("Screen recording permission: %1").arg(int(screenRecording)));
    LOG_DEBUG("Main", QStringLiteral("Accessibility permission: %1").arg(int(accessibility)));
    m_analytics->recordEvent(AnalyticsEvents::PermissionsStatus,
                             {{AnalyticsEvents::KeyScreenRecording, permissionValue(screenRecording)},
                              {AnalyticsEvents::KeyAccessibility, permissionValue(accessibility)}});
    logPermissionSummary(m_platform->permissions()->needsPermissions(), screenRecording, accessibility,
                         [this] { return m_platform->permissions()->getPermissionInstructions(); });

    m_updater->setAutomaticChecksEnabled(m_settings->autoCheckUpdates());
    m_analytics->setUserProperty(QStringLiteral("auto_updates_enabled"),
                                 m_settings->autoCheckUpdates() ? QStringLiteral("true") : QStringLiteral("false"));
    m_analytics->setUserProperty(AnalyticsEvents::KeyChannel, m_updater->runningUpdateChannel());

    connect(m_platform->permissions(), &PlatformPermissions::permissionsChanged, m_platform.get(), [this] {
        if (m_platform->permissions()->screenRecordingGranted() && m_platform->permissions()->accessibilityGranted())
            endPermissionWait();
    }, Qt::DirectConnection);
    connect(m_windows.get(), &WindowManager::permissionsDismissed, m_windows.get(), [this] { endPermissionWait(); },
            Qt::DirectConnection);
    m_windows->runAfterStartupSplash([this] { afterSplash(); });
    if (screenRecording == PermissionStatus::Granted || !m_platform->permissions()->needsPermissions()) {
        LOG_DEBUG("Main", QStringLiteral("Pre-warming capture stream..."));
        m_platform->capture()->warmupCaptureStream();
    }
    if (m_settings->initializeStartWithSystemPreference())
        m_platform->desktop()->setStartupEnabled(m_settings->startWithSystem());
    else
        m_platform->desktop()->refreshStartupEnabled();
    registerHotkeys();

    // Nobody can answer a dialog when the process is told to end or the session ends.
    installQuitOnTerminationSignals([windows = m_windows.get()] { windows->quitSavingEverything(); });
    // Once the event loop has ended no decode of a picture still running holds the program's end.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { DecodeBudget::endAll(); });
    connect(qApp, &QGuiApplication::commitDataRequest, m_windows.get(), [windows = m_windows.get()](QSessionManager&) {
        windows->saveEverythingForSessionEnd();
    }, Qt::DirectConnection);

    // The splash is ready once the event loop runs: it fades out after its minimum time.
    if (m_splash)
        QTimer::singleShot(0, m_splash, [splash = m_splash] {
            if (splash)
                splash->setProperty("ready", true);
        });
    // What start-up freed, the splash's window among it, goes back to the system once the splash
    // has gone.
    if (m_splash)
        connect(m_splash, &QObject::destroyed, &m_idleMemoryReturn, qOverload<>(&QTimer::start));

    whenTrayIconShown(this, kTrayWaitMs, [this] { loadNextInterfaceStage(); });
}

// After the splash: where the display refuses what captures need, the permissions window first,
// until the user closes it or the display allows both; then the launch checks.
void Application::afterSplash()
{
    // What became of a settings file or a code history that could not be read whole, where the
    // user looks first.
    QStringList unread{m_settings->readNotice(), m_codeHistory->readNotice()};
    unread.removeAll(QString());
    if (!unread.isEmpty()) {
        const QString notice = unread.join(QLatin1Char(' '));
        LOG_INFO("Main", QStringLiteral("Telling the user about the files that could not be read: %1").arg(notice));
        QScreen* screen = QGuiApplication::primaryScreen();
        m_windows->showCaptureNotice(notice, screen ? screen->availableGeometry() : QRect());
    }
    if (!m_platform->permissions()->needsPermissions()
        || (m_platform->permissions()->screenRecordingGranted() && m_platform->permissions()->accessibilityGranted())) {
        runLaunchChecks();
        return;
    }
    LOG_INFO("Main", QStringLiteral("Permissions missing, showing permissions window after splash"));
    m_waitingForPermissions = true;
    m_windows->showPermissionsWindow();
    m_platform->permissions()->requestPermissions();
    if (m_platform->permissions()->screenRecordingGranted() && m_platform->permissions()->accessibilityGranted())
        endPermissionWait();
}

void Application::endPermissionWait()
{
    if (!m_waitingForPermissions)
        return;
    m_waitingForPermissions = false;
    m_windows->hideWindow(WindowManager::Permissions);
    runLaunchChecks();
}

// The onboarding or the changelog, as the settings say.
void Application::runLaunchChecks()
{
    if (!m_settings->legalAccepted()) {
        m_windows->showWindow(WindowManager::Onboarding);
        m_settings->markChangelogSeen();
        return;
    }
    if (!m_settings->onboardingDontShowAgain())
        m_windows->showWindow(WindowManager::Onboarding);
    else if (m_settings->hasUnseenChangelog())
        m_windows->showWindow(WindowManager::Changelog);
    m_settings->markChangelogSeen();
}

void Application::registerHotkeys()
{
    CodeScanSession* codeScan = m_codeScan.get();
    m_hotkeys = std::make_unique<GlobalHotkeys>(m_platform.get(), m_settings, m_hotkeyStatus.get(),
                                                [codeScan] { return codeScan->isActive(); });
    CaptureInitializer* initializer = m_initializer.get();
    WindowManager* windows = m_windows.get();
    QHash<QString, GlobalHotkeys::Action> actions{
        {HotkeyIds::showHistory, [windows] { windows->togglePreviewFolder(AnalyticsEvents::ValSourceHotkey); }},
        {HotkeyIds::quickAccessPanel, [windows] { windows->toggleQuickAccessPanel(); }},
    };
    for (const CaptureModeRow& row : allCaptureModes()) {
        if (!row.hotkeyId.isEmpty())
            actions.insert(row.hotkeyId, [initializer, mode = row.mode] {
                initializer->startCapture(int(mode), AnalyticsEvents::ValSourceHotkey);
            });
    }
    m_hotkeys->registerGlobalHotkeys(actions);
}

std::optional<EditorTypes::CaptureMode> Application::captureModeOfCommand(const ProtocolCommand& command)
{
    if (command.action != QStringLiteral("capture"))
        return std::nullopt;
    // A link naming two modes says neither: it starts nothing, rather than the last it names.
    QStringList modes = QUrlQuery(QUrl(command.raw, QUrl::TolerantMode)).allQueryItemValues(QStringLiteral("mode"));
    modes.removeDuplicates();
    if (modes.size() > 1) {
        LOG_WARN("Main", QStringLiteral("Ignoring a link that names %1 capture modes: %2")
                             .arg(modes.size())
                             .arg(modes.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    const std::optional<EditorTypes::CaptureMode> mode =
        captureModeOfLink(command.params.value(QStringLiteral("mode")));
    if (!mode)
        LOG_WARN("Main", QStringLiteral("Ignoring a capture link with an unknown mode: \"%1\"")
                             .arg(printableLinkPart(command.params.value(QStringLiteral("mode")))));
    return mode;
}

void Application::serveLaterLaunches(SingleInstanceProtocolHandler* gate)
{
    m_gate = gate;
    // The one being opened, and those waiting their turn.
    gate->setFileLimit(kMaxFilesWaiting + 1);
    // The gate outlives the application object: the handlers go with the window manager.
    connect(gate, &SingleInstanceProtocolHandler::fileOpenRequested, m_windows.get(), [this](const QString& path) {
        m_filesWaiting.append(path);
        openNextHandedOverFile();
    }, Qt::DirectConnection);
    connect(gate, &SingleInstanceProtocolHandler::fileRefused, m_windows.get(), [this](const QString& path) {
        showNoticeUnderThePointer(
            m_windows.get(),
            tr("Quillora is still opening the files it was given: %1 was not opened.").arg(QFileInfo(path).fileName()));
    });
    m_fileAnswerGuard.setSingleShot(true);
    m_fileAnswerGuard.setInterval(kFileAnswerGuardMs);
    connect(&m_fileAnswerGuard, &QTimer::timeout, this, &Application::handedOverFileAnswered);
    connect(m_windows.get(), &WindowManager::documentShown, this, &Application::handedOverFileAnswered);
    connect(m_documents.get(), &DocumentManager::documentLoadError, this, &Application::handedOverFileAnswered);
    // The file waited for the editor's prompt about its document, and the user kept working (or
    // asked for something else): neither it nor those waiting behind it are opened over the
    // document, and the user is told.
    connect(m_windows.get(), &WindowManager::pendingFileOpenDropped, this, [this](const QString& path) {
        if (!m_fileOpening || path != m_fileBeingOpened)
            return;
        QStringList names{QFileInfo(path).fileName()};
        for (const QString& waiting : std::as_const(m_filesWaiting))
            names.append(QFileInfo(waiting).fileName());
        LOG_INFO("Main", QStringLiteral("Not opening %1 handed over: the editor's document is kept open")
                             .arg(names.join(QStringLiteral(", "))));
        showNoticeUnderThePointer(
            m_windows.get(),
            tr("Not opened, as the capture in the editor stays open: %1.").arg(names.join(QStringLiteral(", "))));
        for (qsizetype i = 0; m_gate && i < m_filesWaiting.size(); ++i)
            m_gate->fileAnswered();
        m_filesWaiting.clear();
        handedOverFileAnswered();
    });
    connect(gate, &SingleInstanceProtocolHandler::raiseRequested, m_windows.get(), [this] {
        LOG_INFO("Main", QStringLiteral("Another launch asked to bring the application forward"));
        m_windows->showQuickAccessPanelOrRaiseEditor();
    }, Qt::DirectConnection);
    // A click on the application's icon, where the desktop has one to click.
    connect(m_platform->application(), &PlatformApplication::appIconActivated, m_platform.get(),
            [windows = m_windows.get()] { windows->showQuickAccessPanelOrRaiseEditor(); }, Qt::DirectConnection);
    connect(gate, &SingleInstanceProtocolHandler::commandReceived, this, [this](const ProtocolCommand& command) {
        // "quillora://capture?mode=region" and its kin: the desktop entry's actions. Nothing
        // else a URL says is run.
        const std::optional<EditorTypes::CaptureMode> mode = captureModeOfCommand(command);
        if (!mode) {
            if (command.action != QStringLiteral("capture"))
                LOG_WARN("Main", QStringLiteral("Ignoring unknown command: %1").arg(printableLinkPart(command.action)));
            return;
        }
        LOG_INFO("Main",
                 QStringLiteral("Capture asked for by a link: %1").arg(command.params.value(QStringLiteral("mode"))));
        // The desktop's launcher menu stands where the tray's menu does.
        m_initializer->startCapture(int(*mode), AnalyticsEvents::ValSourceTray);
    });
}

// The window manager opens it at once, or once the editor has closed (after its prompt about
// an unsaved document, for as long as the user takes to answer).
void Application::openNextHandedOverFile()
{
    if (m_fileOpening || m_filesWaiting.isEmpty())
        return;
    m_fileOpening = true;
    m_fileBeingOpened = m_filesWaiting.takeFirst();
    LOG_INFO("Main", QStringLiteral("Opening document from file event: %1").arg(m_fileBeingOpened));
    m_windows->openFileDocument(m_fileBeingOpened);
}

void Application::handedOverFileAnswered()
{
    if (!m_fileOpening)
        return;
    m_fileOpening = false;
    m_fileBeingOpened.clear();
    m_fileAnswerGuard.stop();
    if (m_gate)
        m_gate->fileAnswered();
    // The next one in a later pass of the event loop: the interface answers between them.
    QTimer::singleShot(0, this, &Application::openNextHandedOverFile);
}

void Application::tellAboutKeptEdits(const QList<DocumentSerializer::KeptEdit>& edits)
{
    QStringList notices;
    for (const DocumentSerializer::KeptEdit& edit : edits) {
        const QString name = QFileInfo(edit.belongsTo).fileName();
        if (edit.savedAs.isEmpty())
            notices.append(tr("The edits to %1 that could not be saved when Quillora last quit still cannot be saved; "
                              "they are kept for the next start.")
                               .arg(name));
        else if (edit.savedAs == edit.belongsTo)
            notices.append(
                tr("The edits to %1 that could not be saved when Quillora last quit are saved now.").arg(name));
        else
            notices.append(tr("The edits to %1 that could not be saved when Quillora last quit are saved as %2, as the "
                              "file had changed since.")
                               .arg(name, QFileInfo(edit.savedAs).fileName()));
    }
    if (notices.isEmpty())
        return;
    WindowManager* windows = m_windows.get();
    windows->runAfterStartupSplash(
        [windows, notice = notices.join(QLatin1Char(' '))] { showNoticeUnderThePointer(windows, notice); });
}

// Quit work: running saves are awaited (a capture's only copy may still be in temporary files),
// then every document is closed and the capture model's background work is awaited.
void Application::finishBeforeQuit()
{
    // A capture still waiting for its card's reveal is stored and saved before the quit.
    m_afterCapture->startPostCaptureWorkNow();
    // A capture whose first save failed gets one more try before its frames go.
    for (Document* document : m_afterCapture->failedSaves()) {
        if (!document->isSaving() && !document->isWritingFile())
            document->saveAsync(QString());
    }
    QElapsedTimer waited;
    waited.start();
    auto saving = [this] {
        for (Document* document : m_documents->documents()) {
            if (document->isSaving() || document->isWritingFile())
                return true;
        }
        return false;
    };
    while (saving() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (saving())
        LOG_ERROR("Main", QStringLiteral("Quitting while a document is still being saved"));
    // A capture no folder took even now keeps its frames past the quit: the next start saves it.
    QSet<Document*> keptCaptures;
    for (Document* document : m_afterCapture->failedSaves()) {
        if (document->isSaved() || !document->captureModel())
            continue;
        keptCaptures.insert(document);
        const QString kept = DocumentSerializer::keepCaptureFramesPastExit(document->captureModel());
        if (kept.isEmpty())
            LOG_ERROR("Main", QStringLiteral("Quitting with the capture %1 unsaved and no frames of it on disk")
                                  .arg(document->filePath()));
        else
            LOG_ERROR("Main", QStringLiteral("Quitting with the capture %1 unsaved: its frames are kept in %2 and "
                                             "the next start saves it")
                                  .arg(document->filePath(), kept));
    }
    // So does an edit that no save took: the next start saves it where it belongs.
    QSet<QString> chosen;
    for (Document* document : m_documents->documents()) {
        if (!document->isDirty() || keptCaptures.contains(document))
            continue;
        QString target = document->filePath();
        if (target.isEmpty()) {
            target = DocumentSerializer::newDocumentPath(CaptureRoutine::usableSaveDirectory(m_settings, nullptr),
                                                         document->title(), chosen);
            chosen.insert(target);
        }
        const QString kept = DocumentSerializer::keepEditPastExit(document, target);
        if (kept.isEmpty())
            LOG_ERROR("Main",
                      QStringLiteral("Quitting with the edits of %1 unsaved, and no folder takes them").arg(target));
        else
            LOG_ERROR("Main", QStringLiteral("Quitting with the edits of %1 unsaved: they are kept in %2 and the next "
                                             "start saves them")
                                  .arg(target, kept));
    }
    m_documents->closeAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CaptureModel::waitForBackgroundWork();
}
