#include "app/CaptureRoutine.h"

#include "app/CaptureInitializer.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "capture/RunWhenFutureFinished.h"
#include "core/AnalyticsEvents.h"
#include "core/CaptureModes.h"
#include "core/EditorTypes.h"
#include "core/FilePaths.h"
#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/DocumentSerializer.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformPermissions.h"
#include "platform/PlatformWindows.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/GraphicsDriver.h"
#include "recognition/CodeScanSession.h"
#include "services/AnalyticsService.h"
#include "windows/ScreenUtils.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

using Mode = EditorTypes::CaptureMode;

namespace {

// Without a compositing manager the overlay cannot show the live screen through itself: the
// modes that select on the screen then select on a still of it (the frozen-region path), so the
// user always sees what they select. The delayed and scrolling ones let the still go once the
// countdown or the scrolling begins: the overlay then keeps only its outline over the live
// screen, and their pixels are the live screen's.
bool needsStillUnderOverlay(const CaptureModeRow& row)
{
    if (!row.selectsOnStill || linuxCompositingManagerRunning())
        return false;
    LOG_INFO("Main", QStringLiteral("No compositing manager: selecting on a still of the screen"));
    return true;
}

// A live owner in a phase from Choosing to Committing.
bool lifecycleActive(const CaptureLifecycle* lifecycle)
{
    return lifecycle->isActive();
}

} // namespace

CaptureRoutine::CaptureRoutine(DocumentManager* documents, SettingsManager* settings, CrossPlatformManager* platform,
                               CaptureInitializer* initializer, CaptureLifecycle* lifecycle,
                               AnalyticsService* analytics, WindowManager* windows, QObject* parent)
    : QObject(parent)
    , m_documents(documents)
    , m_settings(settings)
    , m_platform(platform)
    , m_initializer(initializer)
    , m_lifecycle(lifecycle)
    , m_analytics(analytics)
    , m_windows(windows)
{
}

void CaptureRoutine::setCodeScanSession(const CodeScanSession* session)
{
    m_codeScan = session;
}

void CaptureRoutine::requestCaptureStart(Mode mode, const QString& source)
{
    const quint64 number = ++*m_requestCounter;
    if (lifecycleActive(m_lifecycle)) {
        startCaptureSession(mode, source);
        return;
    }
    runWhenFutureFinished(m_platform, m_initializer, [this, mode, source, number, counter = m_requestCounter] {
        if (*counter == number)
            startCaptureSession(mode, source);
    });
}

QString CaptureRoutine::usableSaveDirectory(SettingsManager* settings, QString* refusal)
{
    const QString stored = settings->saveDirectory();
    const bool own = isOwnFolder(stored);
    if (own && QDir().mkpath(stored))
        return QDir::cleanPath(stored);
    const QString fallback = settings->getDefaultSaveDirectory();
    if (stored.isEmpty())
        LOG_WARN("Main", QStringLiteral("No save folder is set; saving to %1").arg(fallback));
    else if (!own)
        LOG_WARN(
            "Main",
            QStringLiteral("Save folder %1 is a system folder or another user's; saving to %2").arg(stored, fallback));
    else
        LOG_WARN("Main", QStringLiteral("Save folder %1 cannot be created; saving to %2").arg(stored, fallback));
    if (refusal && !stored.isEmpty()) {
        *refusal = own ? tr("The capture could not be saved in %1 (the folder cannot be made). It is being saved in %2 "
                            "instead.")
                             .arg(stored, fallback)
                       : tr("The capture could not be saved in %1 (it is a system folder or another user's). It is "
                            "being saved in %2 instead.")
                             .arg(stored, fallback);
    }
    if (!QDir().mkpath(fallback))
        LOG_ERROR("Main", QStringLiteral("Default save folder %1 cannot be created").arg(fallback));
    return QDir::cleanPath(fallback);
}

bool CaptureRoutine::overlayVisible() const
{
    auto* overlay = m_windows ? qobject_cast<QWindow*>(m_windows->windowRoot(WindowManager::Capture)) : nullptr;
    return overlay && overlay->isVisible();
}

void CaptureRoutine::startCaptureSession(Mode mode, const QString& source)
{
    const CaptureModeRow row = captureModeRow(mode);
    const Mode overlayMode = row.overlayMode;

    if (m_codeScan && m_codeScan->isActive()) {
        LOG_DEBUG("Main", QStringLiteral("Capture requested during a Scan Codes session — ignored"));
        return;
    }

    QObject* captureRoot = m_windows ? m_windows->windowRoot(WindowManager::Capture) : nullptr;
    if (lifecycleActive(m_lifecycle)) {
        // Only the capture's own document can still be working on it: others may be storing
        // earlier captures meanwhile.
        bool busy = false;
        if (auto* document = qobject_cast<Document*>(m_lifecycle->owner())) {
            if (CaptureModel* model = document->captureModel())
                busy = model->isCapturing() || model->confirmFinalizePending();
        }
        if (m_lifecycle->cancelIfAbandoned(overlayVisible(), busy)) {
            requestCaptureStart(mode, source);
            return;
        }
    }
    if (lifecycleActive(m_lifecycle) || m_documents->isCaptureInProgress()) {
        auto* captureWindow = qobject_cast<QWindow*>(captureRoot);
        LOG_WARN("Main", QStringLiteral("Capture already in progress, ignoring hotkey; overlay: %1")
                             .arg(captureWindow ? m_platform->windows()->describeWindowPlacement(captureWindow)
                                                : QStringLiteral("window=null")));
        return;
    }
    if (m_windows && m_windows->isOnboardingVisible()) {
        LOG_INFO("Main", QStringLiteral("Onboarding open, ignoring capture request"));
        emit windowRaiseRequested(WindowManager::Onboarding);
        return;
    }
    if (!m_settings->legalAccepted()) {
        LOG_INFO("Main", QStringLiteral("Legal terms not accepted, showing onboarding"));
        emit windowRequested(WindowManager::Onboarding);
        return;
    }
    if (row.start != CaptureModes::Start::CodeScan) {
        Document* current = m_documents->currentDocument();
        const bool inEditor = current && m_windows && m_windows->isDocumentOpenInEditor(current);
        // Without an editor window nothing stands in the way: the capture goes on.
        const bool editorExists = m_windows && qobject_cast<QWindow*>(m_windows->windowRoot(WindowManager::Editor));
        if (editorExists && current
            && ((current->commandStack() && current->commandStack()->isDirty()) || inEditor
                || (current->isDirty() && !current->isSaving()))) {
            LOG_INFO("Main", QStringLiteral("Closing editor before starting capture"));
            emit editorCloseRequested(mode, source);
            return;
        }
    }
    if (m_platform->permissions()->needsPermissions()
        && !permissionAllowsCapture(m_platform->permissions()->checkScreenRecording())) {
        // No capture follows: where the editor stood before it closed for this one is not kept
        // for the next.
        if (m_windows)
            m_windows->takeCaptureEditorGeometry();
        LOG_WARN("Main", QStringLiteral("Screen recording permission not granted, showing permissions window"));
        emit windowRequested(WindowManager::Permissions);
        return;
    }

    if (row.scrolls && !m_scrollingAvailable) {
        LOG_WARN("Main", QStringLiteral("Scrolling capture is not available in this build"));
        return;
    }

    LOG_DEBUG("Main", QStringLiteral("Starting capture session with mode %1").arg(int(overlayMode)));
    // The capture's windows need the graphics driver, which start-up loads once it rests: a
    // capture asked for before that loads it here, beside the screen grab and the document's
    // making.
    sys::startLoadingGraphicsDriver();
    const bool showCursor = row.showsCursor && m_settings->showCursorOnCaptures();
    m_platform->capture()->setShowCursor(showCursor);
    m_initializer->setCaptureMode(row.analyticsName);
    m_initializer->setCaptureStage(AnalyticsEvents::ValStageSelection);

    QVariantMap properties{{AnalyticsEvents::KeyMode, row.analyticsName}, {AnalyticsEvents::KeySource, source}};
    if (row.delayed) {
        properties.insert(AnalyticsEvents::KeyDelaySeconds, QString::number(m_settings->captureDelaySeconds()));
        properties.insert(AnalyticsEvents::KeyShowCursor,
                          m_settings->showCursorOnCaptures() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (m_analytics)
        m_analytics->recordEvent(AnalyticsEvents::CaptureStarted, properties);
    emit captureStarting();

    if (row.start == CaptureModes::Start::CodeScan) {
        emit codeScanRequested();
        return;
    }

    Document* document = m_documents->createDocument();
    m_lifecycle->begin(document);
    CaptureModel* model = document->captureModel();
    if (model) {
        // Cancels only while this document is still the live capture's owner.
        connect(model, &CaptureModel::errorOccurred, m_lifecycle,
                [lifecycle = m_lifecycle, owner = QPointer<Document>(document)](const QString&) {
            if (owner && lifecycle->isActive() && lifecycle->owner() == owner.data())
                lifecycle->cancel();
        });
    }
    document->setTextRecognitionCapture(row.recognisesText);
    // Captures of the same second each get a name of their own.
    QString refusal;
    const QString path =
        DocumentSerializer::generateUniqueCapturePath(usableSaveDirectory(m_settings, &refusal), document->createdAt());
    if (!refusal.isEmpty())
        emit saveFolderRefused(refusal);
    document->setFilePath(path);
    LOG_INFO("Main", QStringLiteral("Document path set at creation: %1").arg(path));

    if (row.start == CaptureModes::Start::CompositeGrab) {
        if (!model)
            return;
        // The grabs block the event loop: the processing overlay covers the wait.
        QScreen* screen = ScreenUtils::screenAtCursor();
        emit processingOverlayRequested(screen ? screen->availableGeometry() : QRect());
        model->captureCompositeScreen();
        emit processingOverlayDismissed();
        return;
    }
    if (row.start == CaptureModes::Start::ScreenGrab) {
        if (model)
            model->captureFullScreen();
        return;
    }
    if (model && (row.freezesOnOpen || needsStillUnderOverlay(row)))
        model->freezeOnOpen(true);
    emit overlayRequested(document, overlayMode);
}
