#pragma once

#include <QObject>

#include <memory>

class LinuxAbsentFeatures;
class PlatformApplication;
class PlatformCapture;
class PlatformCaptureEngine;
class PlatformDesktop;
class PlatformHotkeyManager;
class PlatformHotkeys;
class PlatformPermissionManager;
class PlatformPermissions;
class PlatformTextDetector;
class PlatformWindows;

// The platform layer as the application holds it: the four platform objects made by
// PlatformFactory and the services in front of them, one for each kind of operating-system
// work, each a QML singleton of its own name:
//   capture()      PlatformCapture      grabs, the frame stream, the window list, text
//                                       detection, screen colours;
//   windows()      PlatformWindows      window roles and placement, capture exclusion, the
//                                       pointer over the desktop;
//   hotkeys()      PlatformHotkeys      the global hotkey, conflicts, key recording;
//   permissions()  PlatformPermissions  what the display allows, requests and settings panes;
//   desktop()      PlatformDesktop      the login item, desktop switches, the compositor;
//   application()  PlatformApplication  the platform's name, the hold-to-quit gesture;
// and absentFeatures() (LinuxAbsentFeatures), the calls for what X11 lacks, which only log.
// A service answers neutrally when the platform object behind it is missing.
//
// GUI thread; the services say which of their calls other threads may make.
class CrossPlatformManager : public QObject
{
    Q_OBJECT

public:
    explicit CrossPlatformManager(QObject* parent = nullptr);
    ~CrossPlatformManager() override;

    PlatformCapture* capture() const { return m_capture.get(); }
    PlatformWindows* windows() const { return m_windows.get(); }
    PlatformHotkeys* hotkeys() const { return m_hotkeys.get(); }
    PlatformPermissions* permissions() const { return m_permissions.get(); }
    PlatformDesktop* desktop() const { return m_desktop.get(); }
    PlatformApplication* application() const { return m_application.get(); }
    LinuxAbsentFeatures* absentFeatures() const { return m_absentFeatures.get(); }

private:
    // The platform objects first: the services in front of them go before them.
    std::unique_ptr<PlatformHotkeyManager> m_hotkeyManager;
    std::unique_ptr<PlatformPermissionManager> m_permissionManager;
    std::unique_ptr<PlatformCaptureEngine> m_captureEngine;
    std::unique_ptr<PlatformTextDetector> m_textDetector;

    std::unique_ptr<PlatformCapture> m_capture;
    std::unique_ptr<PlatformWindows> m_windows;
    std::unique_ptr<PlatformHotkeys> m_hotkeys;
    std::unique_ptr<PlatformPermissions> m_permissions;
    std::unique_ptr<PlatformApplication> m_application;
    std::unique_ptr<LinuxAbsentFeatures> m_absentFeatures;
    std::unique_ptr<PlatformDesktop> m_desktop;
};
