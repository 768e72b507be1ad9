#pragma once

#include "platform/PlatformPermissionManager.h"

// The platform's permissions. An X11 desktop asks for neither screen recording nor
// accessibility: any client of the display may read the screen and grab keys, so both checks
// answer NotRequired, the requests have nothing to ask, and there are no settings panes to
// open. The probe of a fresh process (macosCheckPermissionInThisProcess) answers from an X
// connection.
//
// GUI thread only.
class MacOSPermissionManager : public PlatformPermissionManager
{
    Q_OBJECT

public:
    explicit MacOSPermissionManager(QObject* parent = nullptr);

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
