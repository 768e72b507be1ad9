#include "app/CaptureRoutine.h"

#include "app/AnalyticsEvents.h"
#include "app/CaptureInitializer.h"
#include "app/EditorTypes.h"
#include "app/Logger.h"
#include "app/SettingsManager.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "capture/StreamTeardown.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/DocumentSerializer.h"
#include "platform/CrossPlatformManager.h"
#include "platform/macos/MacOSWindowHelpers.h"
#include "services/AnalyticsService.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

using Mode = EditorTypes::CaptureMode;

namespace {

// Without a compositing manager the overlay cannot show the live screen through itself: the
// selection modes then select on a still of the screen (the frozen-region path), so the user
// always sees what they select. Delayed and scrolling captures need the live screen.
bool needsStillUnderOverlay(int mode)
{
    const bool selectsOnScreen = mode == int(Mode::Region) || mode == int(Mode::Window)
        || mode == int(Mode::OcrRegion);
    if (!selectsOnScreen || macosCompositingManagerRunning())
        return false;
    LOG_INFO("Main", QStringLiteral("No compositing manager: selecting on a still of the screen"));
    return true;
}

} // namespace

namespace {

// A live owner in a phase from Choosing to Committing.
bool lifecycleActive(const CaptureLifecycle* lifecycle)
{
    return lifecycle->isActive();
}

} // namespace

CaptureRoutine::CaptureRoutine(DocumentManager* documents, SettingsManager* settings, CrossPlatformManager* platform,
                               CaptureInitializer* initializer, CaptureLifecycle* lifecycle,
                               AnalyticsService* analytics, QObject* captureRoot, CaptureRoutineHooks hooks)
    : m_documents(documents), m_settings(settings), m_platform(platform), m_initializer(initializer),
      m_lifecycle(lifecycle), m_analytics(analytics), m_captureRoot(captureRoot), m_hooks(std::move(hooks))
{
}

void CaptureRoutine::requestCaptureStart(int mode, const QString& source)
{
    const quint64 number = ++*m_requestCounter;
    if (lifecycleActive(m_lifecycle)) {
        startCaptureSession(mode, source);
        return;
    }
    StreamTeardown::whenSettled(m_initializer, [this, mode, source, number, counter = m_requestCounter] {
        if (*counter == number)
            startCaptureSession(mode, source);
    });
}

void CaptureRoutine::rerun(int mode, const QString& source)
{
    if (m_initializer->startHandler())
        m_initializer->startHandler()(mode, source);
}

QString CaptureRoutine::usableSaveDirectory(SettingsManager* settings)
{
    const QString stored = settings->saveDirectory();
    if (!stored.isEmpty() && QDir().mkpath(stored))
        return QDir::cleanPath(stored);
    const QString fallback = settings->getDefaultSaveDirectory();
    if (stored.isEmpty())
        LOG_WARN("Main", QStringLiteral("No save folder is set; saving to %1").arg(fallback));
    else
        LOG_WARN("Main", QStringLiteral("Save folder %1 cannot be created; saving to %2").arg(stored, fallback));
    if (!QDir().mkpath(fallback))
        LOG_ERROR("Main", QStringLiteral("Default save folder %1 cannot be created").arg(fallback));
    return QDir::cleanPath(fallback);
}

void CaptureRoutine::startCaptureSession(int mode, const QString& source)
{
    const int overlayMode = mode == int(Mode::FrozenRegion) ? int(Mode::Region) : mode;

    if (m_hooks.codeScanActive && m_hooks.codeScanActive()) {
        LOG_DEBUG("Main", QStringLiteral("Capture requested during a Scan Codes session — ignored"));
        return;
    }

    auto* captureWindow = qobject_cast<QWindow*>(m_captureRoot.data());
    if (lifecycleActive(m_lifecycle)) {
        bool overlayVisible = m_hooks.isCaptureOverlayVisible ? m_hooks.isCaptureOverlayVisible()
                                                              : captureWindow && captureWindow->isVisible();
        // The active capture's document is the one whose capture model works on it.
        bool busy = false;
        for (Document* document : m_documents->documents()) {
            if (CaptureModel* model = document->captureModel())
                busy = busy || model->isCapturing() || model->captureFinalizationPending();
        }
        if (m_lifecycle->cancelIfAbandoned(overlayVisible, busy)) {
            rerun(mode, source);
            return;
        }
    }
    if (lifecycleActive(m_lifecycle) || m_documents->isCaptureInProgress()) {
        LOG_WARN("Main", QStringLiteral("Capture already in progress, ignoring hotkey; overlay: %1")
                             .arg(captureWindow ? m_platform->describeWindowPlacement(captureWindow)
                                                : QStringLiteral("window=null")));
        return;
    }
    if (m_hooks.isOnboardingVisible && m_hooks.isOnboardingVisible()) {
        LOG_INFO("Main", QStringLiteral("Onboarding open, ignoring capture request"));
        if (m_hooks.raiseOnboarding)
            m_hooks.raiseOnboarding();
        return;
    }
    if (!m_settings->legalAccepted()) {
        LOG_INFO("Main", QStringLiteral("Legal terms not accepted, showing onboarding"));
        if (m_hooks.showOnboarding)
            m_hooks.showOnboarding();
        else
            LOG_WARN("Main", QStringLiteral("No onboarding window in this build; the capture stays refused until "
                                            "the legal terms are accepted"));
        return;
    }
    if (overlayMode != int(Mode::ScanCodes)) {
        Document* current = m_documents->currentDocument();
        const bool inEditor = current && m_hooks.isDocumentOpenInEditor && m_hooks.isDocumentOpenInEditor(current);
        if (current && ((current->commandStack() && current->commandStack()->isDirty()) || inEditor
                        || (current->isDirty() && !current->isSaving()))) {
            // Without an editor to close nothing stands in the way: the capture goes on.
            if (m_hooks.runAfterEditorClose) {
                LOG_INFO("Main", QStringLiteral("Closing editor before starting capture"));
                if (m_hooks.runAfterEditorClose([this, mode, source] { rerun(mode, source); }))
                    return;
            }
        }
    }
    if (m_platform->needsPermissions() && m_platform->checkScreenRecording() != PermissionStatus::Granted) {
        LOG_WARN("Main", QStringLiteral("Screen recording permission not granted, showing permissions window"));
        if (m_hooks.showPermissionsWindow)
            m_hooks.showPermissionsWindow();
        return;
    }

    LOG_DEBUG("Main", QStringLiteral("Starting capture session with mode %1").arg(overlayMode));
    const bool cursorModes = mode == int(Mode::Screen) || mode == int(Mode::DelayedRegion)
                             || mode == int(Mode::DelayedScreen) || mode == int(Mode::DelayedWindow);

    const QString modeValue = mode == int(Mode::FrozenRegion) ? AnalyticsEvents::ValModeFrozenRegion
                                                              : CaptureInitializer::captureModeAnalyticsValue(mode);
    m_initializer->setCaptureMode(modeValue);
    m_initializer->setCaptureStage(AnalyticsEvents::ValStageSelection);

    QVariantMap properties{{AnalyticsEvents::KeyMode, modeValue}, {AnalyticsEvents::KeySource, source}};
    if (overlayMode == int(Mode::DelayedRegion) || overlayMode == int(Mode::DelayedScreen)
        || overlayMode == int(Mode::DelayedWindow)) {
        properties.insert(AnalyticsEvents::KeyDelaySeconds, QString::number(m_settings->captureDelaySeconds()));
        properties.insert(AnalyticsEvents::KeyShowCursor,
                          m_settings->showCursorOnCaptures() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (m_analytics)
        m_analytics->recordEvent(AnalyticsEvents::CaptureStarted, properties);

    if (overlayMode == int(Mode::ScanCodes)) {
        if (m_hooks.startCodeScan)
            m_hooks.startCodeScan();
        else
            LOG_WARN("Main", QStringLiteral("Scan Codes is not available in this build"));
        return;
    }

    Document* document = m_documents->createDocument();
    const qulonglong generation = m_lifecycle->begin(document);
    if (CaptureModel* model = document->captureModel()) {
        model->setShowCursor(cursorModes && m_settings->showCursorOnCaptures());
        // Cancels only while this document is still the live capture.
        QObject::connect(model, &CaptureModel::errorOccurred, m_lifecycle, [lifecycle = m_lifecycle, generation](const QString&) {
            if (lifecycle->accepts(generation))
                lifecycle->cancel();
        });
    }
    // The document hands the flag to its capture model; the after-capture flow reads it
    // through the meta-object.
    document->setTextRecognitionCapture(overlayMode == int(Mode::OcrRegion));
    const QString path = QDir::cleanPath(usableSaveDirectory(m_settings) + QLatin1Char('/')
                                         + DocumentSerializer::generateCaptureFilename(document->createdAt()));
    document->setFilePath(path);
    LOG_INFO("Main", QStringLiteral("Document path set at creation: %1").arg(path));

    CaptureModel* model = document->captureModel();
    if (mode == int(Mode::CompositeScreen)) {
        if (!model)
            return;
        // The grabs block the event loop: the processing overlay covers the wait.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (m_hooks.showProcessingOverlay)
            m_hooks.showProcessingOverlay(screen ? screen->availableGeometry() : QRect());
        model->captureCompositeScreen();
        if (m_hooks.hideProcessingOverlay)
            m_hooks.hideProcessingOverlay();
        return;
    }
    if (mode == int(Mode::Screen)) {
        if (model)
            model->captureFullScreen();
        return;
    }
    if (m_captureRoot) {
        m_captureRoot->setProperty("document", QVariant::fromValue(static_cast<QObject*>(document)));
        m_captureRoot->setProperty("captureMode", overlayMode);
    }
    if (model && (mode == int(Mode::FrozenRegion) || needsStillUnderOverlay(mode)))
        model->freezeOnOpen(true);
    if (m_hooks.showCaptureOverlay)
        m_hooks.showCaptureOverlay();
    else
        LOG_WARN("Main", QStringLiteral("No capture overlay in this build; mode %1 needs one").arg(overlayMode));
}
