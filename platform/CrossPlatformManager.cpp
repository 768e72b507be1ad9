#include "platform/CrossPlatformManager.h"

#include "core/Logger.h"
#include "platform/PlatformCaptureEngine.h"
#include "platform/PlatformFactory.h"
#include "platform/PlatformHotkeyManager.h"
#include "platform/PlatformPermissionManager.h"
#include "platform/PlatformTextDetector.h"
#include "platform/linux/CaptureSession.h"
#include "platform/linux/KeyRecordingMonitor.h"
#include "platform/linux/LinuxAppHelpers.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/linux/LinuxActiveSpaceObserver.h"
#include "platform/linux/PermissionProbe.h"
#include "platform/sys/KeyboardCapture.h"
#include "platform/sys/PointerMonitor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kUnnamedKey = 0x1FFFFFF;

QString joinHotkey(bool ctrl, bool meta, bool alt, bool shift, const QString& name)
{
    QStringList parts;
    if (ctrl)
        parts << QStringLiteral("Ctrl");
    if (meta)
        parts << QStringLiteral("Meta");
    if (alt)
        parts << QStringLiteral("Alt");
    if (shift)
        parts << QStringLiteral("Shift");
    parts << name;
    return parts.join(QLatin1Char('+'));
}

} // namespace

CrossPlatformManager::CrossPlatformManager(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<HotkeyConflict>("HotkeyConflict");
    qRegisterMetaType<PermissionStatus>("PermissionStatus");

    m_hotkeyManager = PlatformFactory::createHotkeyManager();
    m_permissionManager = PlatformFactory::createPermissionManager();
    m_captureEngine = PlatformFactory::createCaptureEngine();
    m_textDetector = PlatformFactory::createTextDetector();

    if (m_hotkeyManager) {
        connect(m_hotkeyManager.get(), &PlatformHotkeyManager::hotkeyConflict, this,
                &CrossPlatformManager::onHotkeyConflict);
    }
    if (m_permissionManager) {
        connect(m_permissionManager.get(), &PlatformPermissionManager::permissionStatusChanged, this,
                &CrossPlatformManager::onPermissionStatusChanged);
        connect(m_permissionManager.get(), &PlatformPermissionManager::permissionGranted, this,
                &CrossPlatformManager::onPermissionGranted);
        connect(m_permissionManager.get(), &PlatformPermissionManager::permissionRevoked, this,
                &CrossPlatformManager::onPermissionRevoked);
    }

    m_mouseMoveRequests.onActiveChanged = [this](bool active) { updateGlobalMouseTracking(active); };
    m_mousePressRequests.onActiveChanged = [this](bool active) { updateGlobalMousePressTracking(active); };

    if (qGuiApp) {
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watchScreen(screen);
            raiseScreenGeometryGeneration();
        });
    }

    if (m_captureEngine) {
        connect(m_captureEngine.get(), &PlatformCaptureEngine::captureCompleted, this,
                &CrossPlatformManager::onCaptureCompleted);
        connect(m_captureEngine.get(), &PlatformCaptureEngine::captureError, this,
                &CrossPlatformManager::captureError);
        connect(
            m_captureEngine.get(), &PlatformCaptureEngine::screenRecordingPermissionRevoked, this,
            [this] {
                m_screenRecordingRevoked = true;
                storePermissions(evaluatePermissions(true));
            },
            Qt::QueuedConnection);
        connect(
            m_captureEngine.get(), &PlatformCaptureEngine::screenRecordingPermissionRestored, this,
            [this] {
                m_screenRecordingRevoked = false;
                storePermissions(evaluatePermissions(true));
            },
            Qt::QueuedConnection);
    }

    LOG_INFO("CrossPlatformManager", QStringLiteral("Initialized for platform: %1").arg(getPlatformName()));
    linuxBeginLatencyCriticalActivity();
    m_activeSpaceObserver = linuxObserveActiveSpace(this);
}

CrossPlatformManager::~CrossPlatformManager()
{
    m_activeSpaceObserver.reset();
    if (m_keyRecording)
        endKeyRecording();
    m_mouseMovedMonitor.reset();
    m_mousePressMonitor.reset();
    m_mouseMoveRequests.onActiveChanged = nullptr;
    m_mousePressRequests.onActiveChanged = nullptr;
    m_textDetector.reset();
    m_captureEngine.reset();
    m_permissionManager.reset();
    m_hotkeyManager.reset();
}

void CrossPlatformManager::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::availableGeometryChanged, this,
            [this] { raiseScreenGeometryGeneration(); });
}

void CrossPlatformManager::raiseScreenGeometryGeneration()
{
    ++m_screenGeometryGeneration;
    emit screenGeometryGenerationChanged();
}

QString CrossPlatformManager::getPlatformName() const
{
    return QStringLiteral("Linux");
}

// --- Hotkeys ---------------------------------------------------------------------------------

bool CrossPlatformManager::registerHotkey(const QKeySequence& sequence)
{
    if (!m_hotkeyManager) {
        LOG_ERROR("CrossPlatformManager", QStringLiteral("No hotkey manager available"));
        return false;
    }
    return m_hotkeyManager->registerHotkey(sequence);
}

void CrossPlatformManager::unregisterHotkey()
{
    if (m_hotkeyManager)
        m_hotkeyManager->unregisterHotkey();
}

GlobalHotkey* CrossPlatformManager::registeredHotkey() const
{
    return m_hotkeyManager ? m_hotkeyManager->registeredHotkey() : nullptr;
}

bool CrossPlatformManager::conflictsWithSystemShortcut(const QString& sequence)
{
    if (!m_hotkeyManager)
        return false;
    return m_hotkeyManager->conflictsWithSystemShortcut(
        QKeySequence::fromString(sequence, QKeySequence::NativeText));
}

QStringList CrossPlatformManager::freeHotkeySuggestions(const QString& sequence)
{
    if (!m_hotkeyManager || sequence.isEmpty())
        return {};
    QStringList free;
    const QStringList alternatives =
        m_hotkeyManager->suggestAlternatives(QKeySequence::fromString(sequence, QKeySequence::NativeText));
    for (const QString& alternative : alternatives) {
        if (free.size() == 3)
            break;
        if (!conflictsWithSystemShortcut(alternative))
            free.append(alternative);
    }
    return free;
}

bool CrossPlatformManager::compositingManagerRunning() const
{
    return linuxCompositingManagerRunning();
}

void CrossPlatformManager::onHotkeyConflict(HotkeyConflict conflict)
{
    LOG_WARN("CrossPlatformManager", QStringLiteral("Hotkey conflict: %1")
                                         .arg(conflict.requested.toString(QKeySequence::PortableText)));
    emit hotkeyConflict(conflict);
}

// --- Key recording ---------------------------------------------------------------------------

void CrossPlatformManager::startKeyRecording()
{
    if (m_keyRecording)
        return;
    m_keyRecording = true;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    const quint64 generation = ++m_keyRecordingGeneration;
    QPointer<CrossPlatformManager> self(this);
    m_keyRecordingMonitor = linuxInstallKeyRecordingMonitor([self, generation](int key, int modifiers) {
        if (!self || !self->m_keyRecording || self->m_keyRecordingGeneration != generation)
            return;
        self->onKeyMonitorResult(key, modifiers);
    });
}

void CrossPlatformManager::stopKeyRecording()
{
    if (!m_keyRecording)
        return;
    endKeyRecording();
}

void CrossPlatformManager::endKeyRecording()
{
    m_keyRecording = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_keyRecordingMonitor.reset();
}

void CrossPlatformManager::onKeyMonitorResult(int key, int modifiers)
{
    if (key == Qt::Key_Escape) {
        endKeyRecording();
        emit keyRecordingCanceled();
        return;
    }
    if (!m_hotkeyManager)
        return;
    const Qt::KeyboardModifiers held = Qt::KeyboardModifiers::fromInt(modifiers);
    const QString name = m_hotkeyManager->keyDisplayName(key, 0, held);
    if (name.isEmpty())
        return;
    const QString text = joinHotkey(held & Qt::ControlModifier, held & Qt::MetaModifier,
                                    held & Qt::AltModifier, held & Qt::ShiftModifier, name);
    if (!m_keyRecording)
        return;
    endKeyRecording();
    emit keyRecorded(text);
}

bool CrossPlatformManager::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_keyRecording)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case 0:
            return QObject::eventFilter(watched, event);
        case Qt::Key_Escape:
            stopKeyRecording();
            emit keyRecordingCanceled();
            return true;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case kUnnamedKey:
            return QObject::eventFilter(watched, event);
        default:
            break;
        }
        const QString text = buildRecordedHotkey(key);
        if (!text.isEmpty()) {
            stopKeyRecording();
            emit keyRecorded(text);
        }
        return true;
    }
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Print) {
        const QString text = buildRecordedHotkey(static_cast<QKeyEvent*>(event));
        if (!text.isEmpty()) {
            stopKeyRecording();
            emit keyRecorded(text);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString CrossPlatformManager::buildRecordedHotkey(QKeyEvent* event) const
{
    if (!m_hotkeyManager)
        return QString();
    int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ShiftModifier | Qt::AltModifier)) {
        // Shift or Alt may have turned the key into another character ("@" for Shift+2): the
        // first of the key and the key without modifiers that has a name is the one recorded.
        for (int candidate : {key, sys::unmodifiedQtKey(event->nativeScanCode())}) {
            const int keyPart = candidate & kUnnamedKey;
            if (!m_hotkeyManager->keyDisplayName(keyPart, 0, Qt::NoModifier).isEmpty()) {
                key = keyPart;
                break;
            }
        }
    }
    const QString name = m_hotkeyManager->keyDisplayName(key, event->nativeScanCode(), modifiers);
    if (name.isEmpty())
        return QString();
    // Qt on Linux names the keys as stored hotkeys do: Control is "Ctrl", Super is "Meta".
    return joinHotkey(modifiers & Qt::ControlModifier, modifiers & Qt::MetaModifier,
                      modifiers & Qt::AltModifier, modifiers & Qt::ShiftModifier, name);
}

// --- Permissions -----------------------------------------------------------------------------

PermissionStatus CrossPlatformManager::checkScreenRecording()
{
    return m_permissionManager ? m_permissionManager->checkScreenRecording() : PermissionStatus::NotRequired;
}

PermissionStatus CrossPlatformManager::checkAccessibility()
{
    return m_permissionManager ? m_permissionManager->checkAccessibility() : PermissionStatus::NotRequired;
}

bool CrossPlatformManager::screenRecordingGranted()
{
    if (m_screenRecordingRevoked)
        return false;
    if (!m_permissionManager)
        return true;
    return permissionAllowsCapture(m_permissionManager->checkScreenRecording());
}

bool CrossPlatformManager::accessibilityGranted()
{
    if (!m_permissionManager)
        return true;
    return permissionAllowsCapture(m_permissionManager->checkAccessibility());
}

bool CrossPlatformManager::hasScreenRecordingPermission()
{
    return screenRecordingGranted();
}

bool CrossPlatformManager::hasAccessibilityPermission()
{
    return accessibilityGranted();
}

QString CrossPlatformManager::accessibilityPermissionName() const
{
    return linuxAccessibilityPermissionName();
}

void CrossPlatformManager::requestPermissions()
{
    if (m_permissionManager)
        m_permissionManager->requestPermissions();
}

void CrossPlatformManager::openSystemPreferences()
{
    if (m_permissionManager)
        m_permissionManager->openSystemPreferences();
}

void CrossPlatformManager::requestScreenRecording()
{
    if (m_permissionManager)
        m_permissionManager->requestScreenRecording();
}

void CrossPlatformManager::requestAccessibility()
{
    if (m_permissionManager)
        m_permissionManager->requestAccessibility();
}

void CrossPlatformManager::openAccessibilitySettings()
{
    if (m_permissionManager)
        m_permissionManager->openAccessibilitySettings();
}

void CrossPlatformManager::openPermissionPane(const QString& permission, const QRectF& sourceRect)
{
    // No permission needs granting on X11, so there is no settings pane to guide the user to:
    // the request goes to the permission manager's pane openers, which say so.
    Q_UNUSED(sourceRect);
    if (permission == QLatin1String("accessibility"))
        openAccessibilitySettings();
    else if (permission == QLatin1String("screen-recording"))
        openSystemPreferences();
}

void CrossPlatformManager::openPermissionPane(const QString& permission)
{
    openPermissionPane(permission, QRectF());
}

void CrossPlatformManager::openExtensionsSettings()
{
    if (m_permissionManager)
        m_permissionManager->openExtensionsSettings();
}

void CrossPlatformManager::openKeyboardShortcutsSettings()
{
    if (m_permissionManager)
        m_permissionManager->openKeyboardShortcutsSettings();
}

QString CrossPlatformManager::getPermissionInstructions()
{
    return m_permissionManager ? m_permissionManager->getPermissionInstructions()
                               : QStringLiteral("No permissions required on this platform.");
}

CrossPlatformManager::PermissionResults CrossPlatformManager::evaluatePermissions(bool probe)
{
    PermissionResults results;
    if (m_screenRecordingRevoked) {
        if (probe && m_captureEngine)
            m_captureEngine->probeScreenRecordingPermission();
        results.screenRecording = false;
    } else {
        results.screenRecording = screenRecordingGranted();
    }
    results.accessibility = accessibilityGranted();
    return results;
}

void CrossPlatformManager::storePermissions(const PermissionResults& results)
{
    m_lastScreenRecordingGranted = results.screenRecording;
    m_lastAccessibilityGranted = results.accessibility;
    emit permissionsChanged();
}

void CrossPlatformManager::refreshPermissions()
{
    storePermissions(evaluatePermissions(true));
}

void CrossPlatformManager::startPermissionPolling()
{
    if (!m_permissionTimer) {
        m_permissionTimer = new QTimer(this);
        m_permissionTimer->setInterval(1000);
        connect(m_permissionTimer, &QTimer::timeout, this, &CrossPlatformManager::pollPermissions);
    }
    storePermissions(evaluatePermissions(false));
    m_permissionTimer->start();
}

void CrossPlatformManager::stopPermissionPolling()
{
    if (m_permissionTimer)
        m_permissionTimer->stop();
}

void CrossPlatformManager::pollPermissions()
{
    const PermissionResults results = evaluatePermissions(true);
    if (results.screenRecording != m_lastScreenRecordingGranted ||
        results.accessibility != m_lastAccessibilityGranted)
        storePermissions(results);
}

void CrossPlatformManager::onPermissionStatusChanged(PermissionStatus status)
{
    LOG_DEBUG("CrossPlatformManager",
              QStringLiteral("Permission status changed: %1").arg(static_cast<int>(status)));
    emit permissionStatusChanged(status);
}

void CrossPlatformManager::onPermissionGranted()
{
    LOG_INFO("CrossPlatformManager", QStringLiteral("Permission granted"));
    emit permissionGranted();
}

void CrossPlatformManager::onPermissionRevoked()
{
    LOG_WARN("CrossPlatformManager", QStringLiteral("Permission revoked"));
    emit permissionRevoked();
}

// --- Capture forwarding ----------------------------------------------------------------------

bool CrossPlatformManager::logMissingEngine() const
{
    if (m_captureEngine)
        return false;
    LOG_ERROR("CrossPlatformManager", QStringLiteral("No capture engine available"));
    return true;
}

QImage CrossPlatformManager::captureScreen(int screen, const CaptureOptions& options)
{
    return logMissingEngine() ? QImage() : m_captureEngine->captureScreen(screen, options);
}

QImage CrossPlatformManager::captureDesktop(int screen, const CaptureOptions& options)
{
    return logMissingEngine() ? QImage() : m_captureEngine->captureDesktop(screen, options);
}

QImage CrossPlatformManager::captureWindow(qint64 windowId, const CaptureOptions& options)
{
    return logMissingEngine() ? QImage() : m_captureEngine->captureWindow(windowId, options);
}

QImage CrossPlatformManager::captureArea(const QRect& rect, bool useWindowList, QWindow* window,
                                         const CaptureOptions& options)
{
    return logMissingEngine() ? QImage() : m_captureEngine->captureArea(rect, useWindowList, window, options);
}

void CrossPlatformManager::prepareCaptureForScreen(int screen, const CaptureOptions& options)
{
    if (!logMissingEngine())
        m_captureEngine->prepareForScreen(screen, options);
}

void CrossPlatformManager::stopCapture()
{
    if (logMissingEngine())
        return;
    LOG_DEBUG("CrossPlatformManager", QStringLiteral("Stopping capture stream"));
    m_captureEngine->stopCapture();
}

void CrossPlatformManager::warmupCaptureStream()
{
    if (logMissingEngine())
        return;
    LOG_DEBUG("CrossPlatformManager", QStringLiteral("Pre-warming capture stream"));
    m_captureEngine->warmupStream();
}

void CrossPlatformManager::invalidateCachedFrame()
{
    if (m_captureEngine)
        m_captureEngine->invalidateCachedFrame();
}

void CrossPlatformManager::releaseIdleCaptureMemory()
{
    if (m_captureEngine)
        m_captureEngine->releaseIdleMemory();
}

QImage CrossPlatformManager::latestFrameImage()
{
    return m_captureEngine ? m_captureEngine->latestFrameImage() : QImage();
}

QImage CrossPlatformManager::captureFrameImage()
{
    return m_captureEngine ? m_captureEngine->captureFrameImage() : QImage();
}

QList<WindowInfo> CrossPlatformManager::listWindows()
{
    return m_captureEngine ? m_captureEngine->listWindows() : QList<WindowInfo>();
}

bool CrossPlatformManager::needsPermissions()
{
    return m_captureEngine ? m_captureEngine->getCapabilities().requiresPermissions : false;
}

void CrossPlatformManager::onCaptureCompleted(QImage screenshot)
{
    LOG_DEBUG("CrossPlatformManager", QStringLiteral("Capture completed, size: %1x%2")
                                          .arg(screenshot.width())
                                          .arg(screenshot.height()));
    emit captureCompleted(screenshot);
}


// --- Window queries --------------------------------------------------------------------------

QVariantMap CrossPlatformManager::windowMap(const WindowInfo& info)
{
    return {{QStringLiteral("windowId"), qlonglong(info.windowId)},
            {QStringLiteral("title"), info.title},
            {QStringLiteral("appName"), info.appName},
            {QStringLiteral("x"), info.bounds.x()},
            {QStringLiteral("y"), info.bounds.y()},
            {QStringLiteral("width"), info.bounds.width()},
            {QStringLiteral("height"), info.bounds.height()}};
}

QVariantList CrossPlatformManager::getWindowList()
{
    QVariantList windows;
    if (!m_captureEngine)
        return windows;
    for (const WindowInfo& info : m_captureEngine->listWindows())
        windows.append(windowMap(info));
    LOG_DEBUG("CrossPlatformManager", QStringLiteral("Listed %1 windows").arg(windows.size()));
    return windows;
}

QVariantMap CrossPlatformManager::getWindowAtPoint(int x, int y)
{
    if (!m_captureEngine)
        return {};
    const QPoint point(x, y);
    const WindowInfo hit = m_captureEngine->getWindowAtPoint(point);
    if (hit.windowId != 0)
        return windowMap(hit);
    LOG_DEBUG("CrossPlatformManager", QStringLiteral("Primary lookup failed, trying fallback iteration"));
    for (const WindowInfo& info : m_captureEngine->listWindows()) {
        if (info.bounds.contains(point))
            return windowMap(info);
    }
    LOG_DEBUG("CrossPlatformManager", QStringLiteral("No window found at point"));
    return {};
}

QVariantList CrossPlatformManager::getVisibleWindowRegion(qlonglong windowId)
{
    QVariantList rectangles;
    if (!m_captureEngine)
        return rectangles;
    for (const QRect& rect : m_captureEngine->getVisibleRegion(windowId))
        rectangles.append(QVariantMap{{QStringLiteral("x"), rect.x()},
                                      {QStringLiteral("y"), rect.y()},
                                      {QStringLiteral("width"), rect.width()},
                                      {QStringLiteral("height"), rect.height()}});
    return rectangles;
}

// --- Text detection --------------------------------------------------------------------------

bool CrossPlatformManager::isTextDetectionAvailable()
{
    return m_textDetector && m_textDetector->isAvailable();
}

QList<TextLineRegion> CrossPlatformManager::detectTextLines(const QImage& image, bool accurate)
{
    if (!m_textDetector || !m_textDetector->isAvailable())
        return {};
    return m_textDetector->detectTextLines(image, accurate);
}

// --- Launch at login -------------------------------------------------------------------------

void CrossPlatformManager::applyStartupEnabled(bool enabled)
{
    if (m_startupEnabledKnown && m_startupEnabled == enabled)
        return;
    m_startupEnabledKnown = true;
    m_startupEnabled = enabled;
    emit startupEnabledChanged();
}

void CrossPlatformManager::setStartupEnabled(bool enabled)
{
    linuxSetStartupEnabled(enabled);
    applyStartupEnabled(enabled);
    refreshStartupEnabled();
}

void CrossPlatformManager::refreshStartupEnabled()
{
    // Refreshes can overlap; an older answer arriving late must not overwrite a newer one.
    const quint64 generation = ++m_startupRefreshGeneration;
    QtConcurrent::run(QThreadPool::globalInstance(), &linuxIsStartupEnabled)
        .then(this, [this, generation](bool enabled) {
            if (generation == m_startupRefreshGeneration)
                applyStartupEnabled(enabled);
        });
}

bool CrossPlatformManager::isStartupEnabled()
{
    return linuxIsStartupEnabled();
}

// --- Window behaviour ------------------------------------------------------------------------

void CrossPlatformManager::applyWindowRole(QWindow* window, WindowRole role)
{
    if (!window) {
        LOG_WARN("CrossPlatformManager", QStringLiteral("Cannot give a window role to a null window"));
        return;
    }
    switch (role) {
    case WindowRole::CaptureOverlay:
        excludeWindowFromCapture(window);
        setWindowHidesOnDeactivate(window, false);
        setWindowMovable(window, false);
        setWindowJoinsAllSpaces(window, true);
        setWindowNonActivating(window, true);
        break;
    case WindowRole::PreviewFolder:
        setWindowHidesOnDeactivate(window, false);
        setWindowHasShadow(window, false);
        setWindowAcceptsMouseMoved(window, true);
        setWindowJoinsAllSpaces(window, true);
        setWindowNonActivating(window, true);
        break;
    case WindowRole::FloatingDialog:
        setWindowHidesOnDeactivate(window, false);
        setWindowHasShadow(window, false);
        setWindowJoinsAllSpaces(window, true);
        setWindowZOrder(window, AboveOverlay);
        break;
    case WindowRole::Dialog:
        setWindowHasShadow(window, false);
        break;
    }
}

void CrossPlatformManager::excludeWindowFromCapture(QWindow* window)
{
    if (!window) {
        LOG_WARN("CrossPlatformManager", QStringLiteral("Cannot exclude null window from capture"));
        return;
    }
    linuxExcludeWindowFromCapture(window, m_captureUiIncluded);
}

void CrossPlatformManager::excludeOwnWindowsFromCapture()
{
    linuxExcludeOwnWindowsFromCapture(m_captureUiIncluded);
}

void CrossPlatformManager::setCaptureUiIncluded(bool included)
{
    m_captureUiIncluded = included;
    linuxIncludeOwnWindowsInCaptures(included);
}

void CrossPlatformManager::setWindowClickThrough(QWindow* window, bool passThrough)
{
    if (!window) {
        LOG_WARN("CrossPlatformManager", QStringLiteral("Cannot toggle click-through on null window"));
        return;
    }
    linuxSetWindowClickThrough(window, passThrough);
}

void CrossPlatformManager::setWindowZOrder(QWindow* window, WindowZOrder level, QWindow* relativeTo)
{
    if (!window || !window->handle())
        return;
    switch (level) {
    case Normal:
        linuxDemoteWindowBelow(window, relativeTo);
        break;
    case BelowPopupMenu:
        linuxSetWindowLevelBelowPopupMenu(window);
        break;
    case AboveOverlay:
        linuxSetWindowLevelAboveOverlay(window);
        break;
    }
}

void CrossPlatformManager::setWindowZOrder(QWindow* window, WindowZOrder level)
{
    setWindowZOrder(window, level, nullptr);
}

void CrossPlatformManager::fitWindowToItsMonitorNative(QWindow* window)
{
    Q_UNUSED(window);
}

void CrossPlatformManager::setWindowHidesOnDeactivate(QWindow* window, bool hides)
{
    if (window)
        linuxSetWindowHidesOnDeactivate(window, hides);
}

void CrossPlatformManager::setWindowJoinsAllSpaces(QWindow* window, bool joinAll)
{
    if (window)
        linuxSetWindowJoinsAllSpaces(window, joinAll);
}

void CrossPlatformManager::setWindowNonActivating(QWindow* window, bool nonActivating)
{
    if (window)
        linuxSetWindowNonActivating(window, nonActivating);
}

void CrossPlatformManager::setWindowMovable(QWindow* window, bool movable)
{
    if (window)
        linuxSetWindowMovable(window, movable);
}

void CrossPlatformManager::setWindowHasShadow(QWindow* window, bool hasShadow)
{
    if (window)
        linuxSetWindowHasShadow(window, hasShadow);
}

void CrossPlatformManager::moveWindowToCurrentDesktop(QWindow* window)
{
    if (window)
        linuxSetWindowMovesToActiveSpace(window, true);
}

void CrossPlatformManager::setWindowAcceptsMouseMoved(QWindow* window, bool accepts)
{
    if (window)
        linuxSetWindowAcceptsMouseMoved(window, accepts);
}

void CrossPlatformManager::setWindowMask(QWindow* window, double x, double y, double w, double h)
{
    if (!window)
        return;
    if (w > 0 && h > 0)
        window->setMask(QRegion(int(x), int(y), int(w), int(h)));
    else
        window->setMask(QRegion());
}

void CrossPlatformManager::clearWindowMask(QWindow* window)
{
    if (window)
        window->setMask(QRegion());
}

void CrossPlatformManager::recreateNativeWindowAfterHide(QWindow* window)
{
    if (!window || m_recreateWatchedWindows.contains(window))
        return;
    m_recreateWatchedWindows.insert(window);
    connect(window, &QObject::destroyed, this, [this, window] { m_recreateWatchedWindows.remove(window); });
    connect(window, &QWindow::visibleChanged, this, [this, guarded = QPointer<QWindow>(window)](bool visible) {
        if (visible)
            return;
        QTimer::singleShot(0, this, [this, guarded] {
            if (!guarded || guarded->isVisible())
                return;
            LOG_DEBUG("CrossPlatformManager", QStringLiteral("Native window recreate (before): %1")
                                                  .arg(linuxDescribeWindowPlacement(guarded)));
            if (!linuxRecreateHiddenWindow(guarded))
                return;
            LOG_DEBUG("CrossPlatformManager", QStringLiteral("Native window recreate (after): %1")
                                                  .arg(linuxDescribeWindowPlacement(guarded)));
            emit nativeWindowRecreated(guarded);
        });
    });
}

QRect CrossPlatformManager::screenAvailableGeometry(QWindow* window)
{
    if (!window)
        return QRect();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPointF CrossPlatformManager::cursorPosition()
{
    return QPointF(QCursor::pos());
}

QString CrossPlatformManager::describeWindowPlacement(QWindow* window)
{
    return window ? linuxDescribeWindowPlacement(window) : QStringLiteral("window=null");
}

void CrossPlatformManager::setTrayAutosaveName(const QString& name)
{
    linuxConfigureTrayAutosaveName(name);
}

void CrossPlatformManager::setTrayIconTemplate(bool isTemplate)
{
    linuxSetStatusItemTemplate(isTemplate);
}

void CrossPlatformManager::installHoldToQuit()
{
    linuxInstallHoldToQuit(this);
}

void CrossPlatformManager::installAppReopenHandler()
{
    linuxInstallAppReopenHandler(this);
}

QVariantList CrossPlatformManager::sampleScreenColors(int x, int y, int radius)
{
    return linuxSampleScreenColors(x, y, radius);
}

void CrossPlatformManager::setEyedropperCursor(QWindow* window, bool active)
{
    linuxSetEyedropperCursor(window, active);
    if (active) {
        if (!m_eyedropperTimer) {
            m_eyedropperTimer = new QTimer(this);
            m_eyedropperTimer->setInterval(33);
            m_eyedropperTimer->setTimerType(Qt::CoarseTimer);
            connect(m_eyedropperTimer, &QTimer::timeout, this, [] { linuxReapplyEyedropperCursor(); });
        }
        m_eyedropperTimer->start();
    } else if (m_eyedropperTimer) {
        m_eyedropperTimer->stop();
    }
}

// --- Global mouse tracking -------------------------------------------------------------------

void CrossPlatformManager::setGlobalMouseTrackingEnabled(QObject* owner, bool enabled)
{
    m_mouseMoveRequests.setRequested(owner, enabled);
}

void CrossPlatformManager::setGlobalMousePressTrackingEnabled(QObject* owner, bool enabled)
{
    m_mousePressRequests.setRequested(owner, enabled);
}

void CrossPlatformManager::updateGlobalMouseTracking(bool active)
{
    if (active && !m_mouseMovedMonitor)
        m_mouseMovedMonitor = linuxInstallGlobalMouseMovedMonitor([this](QPointF pos) { emit globalMouseMoved(pos); });
    else if (!active)
        m_mouseMovedMonitor.reset();
}

void CrossPlatformManager::updateGlobalMousePressTracking(bool active)
{
    if (active && !m_mousePressMonitor)
        m_mousePressMonitor = linuxInstallGlobalMousePressMonitor([this](QPointF pos) { emit globalMousePressed(pos); });
    else if (!active)
        m_mousePressMonitor.reset();
}
