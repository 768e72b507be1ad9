#include "platform/CrossPlatformManager.h"

#include "core/Logger.h"
#include "platform/PlatformApplication.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformCaptureEngine.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformFactory.h"
#include "platform/PlatformHotkeyManager.h"
#include "platform/PlatformHotkeys.h"
#include "platform/PlatformPermissionManager.h"
#include "platform/PlatformPermissions.h"
#include "platform/PlatformTextDetector.h"
#include "platform/PlatformWindows.h"
#include "platform/linux/LinuxAbsentFeatures.h"

CrossPlatformManager::CrossPlatformManager(QObject* parent)
    : QObject(parent)
    , m_hotkeyManager(PlatformFactory::createHotkeyManager())
    , m_permissionManager(PlatformFactory::createPermissionManager())
    , m_captureEngine(PlatformFactory::createCaptureEngine())
    , m_textDetector(PlatformFactory::createTextDetector())
    , m_capture(std::make_unique<PlatformCapture>(m_captureEngine.get(), m_textDetector.get()))
    , m_windows(std::make_unique<PlatformWindows>())
    , m_hotkeys(std::make_unique<PlatformHotkeys>(m_hotkeyManager.get()))
    , m_permissions(std::make_unique<PlatformPermissions>(m_permissionManager.get(), m_captureEngine.get()))
    , m_application(std::make_unique<PlatformApplication>())
    , m_absentFeatures(std::make_unique<LinuxAbsentFeatures>(m_application.get()))
{
    LOG_INFO("CrossPlatformManager",
             QStringLiteral("Initialized for platform: %1").arg(m_application->getPlatformName()));
    m_absentFeatures->beginLatencyCriticalActivity();
    m_desktop = std::make_unique<PlatformDesktop>();
}

CrossPlatformManager::~CrossPlatformManager()
{
    // The desktop observer goes first, then every service, then the platform objects.
    m_desktop.reset();
    m_absentFeatures.reset();
    m_application.reset();
    m_permissions.reset();
    m_hotkeys.reset();
    m_windows.reset();
    m_capture.reset();
    m_textDetector.reset();
    m_captureEngine.reset();
    m_permissionManager.reset();
    m_hotkeyManager.reset();
}
