#include "platform/PlatformFactory.h"

#include "core/Logger.h"
#include "platform/linux/LinuxCaptureEngine.h"
#include "platform/linux/LinuxHotkeyManager.h"
#include "platform/linux/LinuxPermissionManager.h"
#include "platform/linux/LinuxTextDetector.h"

std::unique_ptr<PlatformHotkeyManager> PlatformFactory::createHotkeyManager()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating Linux hotkey manager"));
    return std::make_unique<LinuxHotkeyManager>(nullptr);
}

std::unique_ptr<PlatformPermissionManager> PlatformFactory::createPermissionManager()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating Linux permission manager"));
    return std::make_unique<LinuxPermissionManager>(nullptr);
}

std::unique_ptr<PlatformCaptureEngine> PlatformFactory::createCaptureEngine()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating Linux capture engine"));
    return std::make_unique<LinuxCaptureEngine>();
}

std::unique_ptr<PlatformTextDetector> PlatformFactory::createTextDetector()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating Linux text detector (Tesseract)"));
    return std::make_unique<LinuxTextDetector>();
}
