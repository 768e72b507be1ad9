#pragma once

#include <memory>

class PlatformCaptureEngine;
class PlatformHotkeyManager;
class PlatformPermissionManager;
class PlatformTextDetector;

// Makes the platform's implementation of each platform interface, with no parent; the caller
// (CrossPlatformManager) is the only owner.
class PlatformFactory
{
public:
    static std::unique_ptr<PlatformHotkeyManager> createHotkeyManager();
    static std::unique_ptr<PlatformPermissionManager> createPermissionManager();
    static std::unique_ptr<PlatformCaptureEngine> createCaptureEngine();
    static std::unique_ptr<PlatformTextDetector> createTextDetector();
};
