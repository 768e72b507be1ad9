#include "platform/PlatformFactory.h"

#include "app/Logger.h"
#include "platform/macos/MacOSCaptureEngine.h"
#include "platform/macos/MacOSHotkeyManager.h"
#include "platform/macos/MacOSPermissionManager.h"
#include "platform/macos/MacOSTextDetector.h"

std::unique_ptr<PlatformHotkeyManager> PlatformFactory::createHotkeyManager()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating the hotkey manager (X11 key grabs)"));
    return std::make_unique<MacOSHotkeyManager>(nullptr);
}

std::unique_ptr<PlatformPermissionManager> PlatformFactory::createPermissionManager()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating the permission manager (X11 needs no permissions)"));
    return std::make_unique<MacOSPermissionManager>(nullptr);
}

std::unique_ptr<PlatformCaptureEngine> PlatformFactory::createCaptureEngine()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating the capture engine (X11)"));
    return std::make_unique<MacOSCaptureEngine>();
}

std::unique_ptr<PlatformTextDetector> PlatformFactory::createTextDetector()
{
    LOG_DEBUG("PlatformFactory", QStringLiteral("Creating the text detector (Tesseract)"));
    return std::make_unique<MacOSTextDetector>();
}
