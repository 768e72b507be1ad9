#include "platform/PlatformFactory.h"

#include "core/Logger.h"
#include "platform/linux/LinuxCaptureEngine.h"
#include "platform/linux/LinuxHotkeyManager.h"
#include "platform/linux/LinuxPermissionManager.h"
#include "platform/linux/LinuxTextDetector.h"

std::unique_ptr<PlatformHotkeyManager> PlatformFactory::createHotkeyManager()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating the hotkey manager (X11 key grabs)"));
    return std::make_unique<LinuxHotkeyManager>(nullptr);
}

std::unique_ptr<PlatformPermissionManager> PlatformFactory::createPermissionManager()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating the permission manager (X11 needs no permissions)"));
    return std::make_unique<LinuxPermissionManager>(nullptr);
}

std::unique_ptr<PlatformCaptureEngine> PlatformFactory::createCaptureEngine()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating the capture engine (X11)"));
    return std::make_unique<LinuxCaptureEngine>();
}

std::unique_ptr<PlatformTextDetector> PlatformFactory::createTextDetector()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating the text detector (Tesseract)"));
    return std::make_unique<LinuxTextDetector>();
}
