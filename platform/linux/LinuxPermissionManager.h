#pragma once

#include "platform/PlatformPermissionManager.h"

// The platform's permissions. An X11 desktop asks a trusted client for neither screen recording
// nor accessibility: it may read the screen and grab keys, so both checks answer NotRequired.
// An untrusted client (the SECURITY extension's, as a remote session's forwarding makes it) is
// refused both, which the checks answer as Denied, asking the display each time. There is
// nothing to request and no settings pane to open: the instructions say how to start Quillora
// as a trusted client. The probe of a fresh process (linuxCheckPermissionInThisProcess)
// answers the same way from an X connection of its own.
//
// GUI thread only.
class LinuxPermissionManager : public PlatformPermissionManager
{
    Q_OBJECT

public:
    explicit LinuxPermissionManager(QObject* parent = nullptr);

    PermissionStatus checkScreenRecording() override;
    PermissionStatus checkAccessibility() override;
    bool preflightScreenRecording() override;
    void requestPermissions() override;
    QString getPermissionInstructions() override;
    bool canCaptureWithoutPermission() override;
    void openSystemPreferences() override;
    void requestScreenRecording() override;
    void requestAccessibility() override;
    void openAccessibilitySettings() override;
    void openExtensionsSettings() override;
    void openKeyboardShortcutsSettings() override;

private slots:
    void checkPermissionStatus();

private:
    void requestScreenRecordingPermission();
    void requestAccessibilityPermission();
    static void noSettingsPane(const char* pane);

    PermissionStatus m_screenRecordingStatus = PermissionStatus::NotDetermined;
    PermissionStatus m_accessibilityStatus = PermissionStatus::NotDetermined;
};
