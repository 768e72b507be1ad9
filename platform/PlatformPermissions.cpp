#include "platform/PlatformPermissions.h"

#include "core/Logger.h"
#include "platform/PlatformCaptureEngine.h"
#include "platform/PlatformPermissionManager.h"
#include "platform/linux/PermissionProbe.h"

#include <QTimer>

PlatformPermissions::PlatformPermissions(PlatformPermissionManager* permissionManager, PlatformCaptureEngine* engine,
                                         QObject* parent)
    : QObject(parent)
    , m_permissionManager(permissionManager)
    , m_engine(engine)
{
    qRegisterMetaType<PermissionStatus>("PermissionStatus");
    if (m_permissionManager) {
        connect(m_permissionManager, &PlatformPermissionManager::permissionStatusChanged, this,
                &PlatformPermissions::onPermissionStatusChanged);
        connect(m_permissionManager, &PlatformPermissionManager::permissionGranted, this,
                &PlatformPermissions::onPermissionGranted);
        connect(m_permissionManager, &PlatformPermissionManager::permissionRevoked, this,
                &PlatformPermissions::onPermissionRevoked);
    }
    if (m_engine) {
        connect(m_engine, &PlatformCaptureEngine::screenRecordingPermissionRevoked, this, [this] {
            m_screenRecordingRevoked = true;
            storePermissions(evaluatePermissions(true));
        }, Qt::QueuedConnection);
        connect(m_engine, &PlatformCaptureEngine::screenRecordingPermissionRestored, this, [this] {
            m_screenRecordingRevoked = false;
            storePermissions(evaluatePermissions(true));
        }, Qt::QueuedConnection);
    }
}

void PlatformPermissions::onPermissionStatusChanged(PermissionStatus status)
{
    LOG_DEBUG("PlatformPermissions", QStringLiteral("Permission status changed: %1").arg(static_cast<int>(status)));
    emit permissionStatusChanged(status);
}

void PlatformPermissions::onPermissionGranted()
{
    LOG_INFO("PlatformPermissions", QStringLiteral("Permission granted"));
    emit permissionGranted();
}

void PlatformPermissions::onPermissionRevoked()
{
    LOG_WARN("PlatformPermissions", QStringLiteral("Permission revoked"));
    emit permissionRevoked();
}

// --- Permissions -----------------------------------------------------------------------------

PermissionStatus PlatformPermissions::checkScreenRecording()
{
    return m_permissionManager ? m_permissionManager->checkScreenRecording() : PermissionStatus::NotRequired;
}

PermissionStatus PlatformPermissions::checkAccessibility()
{
    return m_permissionManager ? m_permissionManager->checkAccessibility() : PermissionStatus::NotRequired;
}

bool PlatformPermissions::screenRecordingGranted()
{
    if (m_screenRecordingRevoked)
        return false;
    if (!m_permissionManager)
        return true;
    return permissionAllowsCapture(m_permissionManager->checkScreenRecording());
}

bool PlatformPermissions::accessibilityGranted()
{
    if (!m_permissionManager)
        return true;
    return permissionAllowsCapture(m_permissionManager->checkAccessibility());
}

bool PlatformPermissions::hasScreenRecordingPermission()
{
    return screenRecordingGranted();
}

bool PlatformPermissions::hasAccessibilityPermission()
{
    return accessibilityGranted();
}

QString PlatformPermissions::accessibilityPermissionName() const
{
    return linuxAccessibilityPermissionName();
}

void PlatformPermissions::requestPermissions()
{
    if (m_permissionManager)
        m_permissionManager->requestPermissions();
}

void PlatformPermissions::openSystemPreferences()
{
    if (m_permissionManager)
        m_permissionManager->openSystemPreferences();
}

void PlatformPermissions::requestScreenRecording()
{
    if (m_permissionManager)
        m_permissionManager->requestScreenRecording();
}

void PlatformPermissions::requestAccessibility()
{
    if (m_permissionManager)
        m_permissionManager->requestAccessibility();
}

void PlatformPermissions::openAccessibilitySettings()
{
    if (m_permissionManager)
        m_permissionManager->openAccessibilitySettings();
}

void PlatformPermissions::openPermissionPane(const QString& permission, const QRectF& sourceRect)
{
    // No permission needs granting on X11, so there is no settings pane to guide the user to:
    // the request goes to the permission manager's pane openers, which say so.
    Q_UNUSED(sourceRect);
    if (permission == QLatin1String("accessibility"))
        openAccessibilitySettings();
    else if (permission == QLatin1String("screen-recording"))
        openSystemPreferences();
}

void PlatformPermissions::openPermissionPane(const QString& permission)
{
    openPermissionPane(permission, QRectF());
}

void PlatformPermissions::openExtensionsSettings()
{
    if (m_permissionManager)
        m_permissionManager->openExtensionsSettings();
}

void PlatformPermissions::openKeyboardShortcutsSettings()
{
    if (m_permissionManager)
        m_permissionManager->openKeyboardShortcutsSettings();
}

QString PlatformPermissions::getPermissionInstructions()
{
    return m_permissionManager ? m_permissionManager->getPermissionInstructions()
                               : QStringLiteral("No permissions required on this platform.");
}

PlatformPermissions::PermissionResults PlatformPermissions::evaluatePermissions(bool probe)
{
    PermissionResults results;
    if (m_screenRecordingRevoked) {
        if (probe && m_engine)
            m_engine->probeScreenRecordingPermission();
        results.screenRecording = false;
    } else {
        results.screenRecording = screenRecordingGranted();
    }
    results.accessibility = accessibilityGranted();
    return results;
}

void PlatformPermissions::storePermissions(const PermissionResults& results)
{
    m_lastScreenRecordingGranted = results.screenRecording;
    m_lastAccessibilityGranted = results.accessibility;
    emit permissionsChanged();
}

void PlatformPermissions::refreshPermissions()
{
    storePermissions(evaluatePermissions(true));
}

void PlatformPermissions::startPermissionPolling()
{
    if (!m_permissionTimer) {
        m_permissionTimer = new QTimer(this);
        m_permissionTimer->setInterval(1000);
        connect(m_permissionTimer, &QTimer::timeout, this, &PlatformPermissions::pollPermissions);
    }
    storePermissions(evaluatePermissions(false));
    m_permissionTimer->start();
}

void PlatformPermissions::stopPermissionPolling()
{
    if (m_permissionTimer)
        m_permissionTimer->stop();
}

void PlatformPermissions::pollPermissions()
{
    const PermissionResults results = evaluatePermissions(true);
    if (results.screenRecording != m_lastScreenRecordingGranted || results.accessibility != m_lastAccessibilityGranted)
        storePermissions(results);
}

bool PlatformPermissions::needsPermissions()
{
    return m_engine ? m_engine->getCapabilities().requiresPermissions : false;
}
