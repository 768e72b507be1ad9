#pragma once

#include "platform/PermissionStatus.h"

#include <QObject>
#include <QString>

// The screen-recording and accessibility permissions of the platform. Requests never wait for
// the user's answer: callers learn it from later checks and from the signals. GUI thread.
class PlatformPermissionManager : public QObject
{
    Q_OBJECT

public:
    ~PlatformPermissionManager() override = default;

signals:
    // Whenever a cached state (screen recording or accessibility) changes.
    void permissionStatusChanged(PermissionStatus status);
    // After a screen-recording change to Granted.
    void permissionGranted();
    // After a screen-recording change to Denied.
    void permissionRevoked();

public slots:
    virtual PermissionStatus checkScreenRecording() = 0;
    virtual PermissionStatus checkAccessibility() = 0;
    virtual bool preflightScreenRecording() = 0;
    // Asks for screen recording, then for accessibility; returns at once.
    virtual void requestPermissions() = 0;
    virtual QString getPermissionInstructions() = 0;
    // Whether the running system needs no screen-recording permission at all.
    virtual bool canCaptureWithoutPermission() = 0;
    virtual void openSystemPreferences() = 0;
    virtual void requestScreenRecording() = 0;
    virtual void requestAccessibility() = 0;
    virtual void openAccessibilitySettings() = 0;
    virtual void openExtensionsSettings() = 0;
    virtual void openKeyboardShortcutsSettings() = 0;

protected:
    PlatformPermissionManager()
        : QObject(nullptr)
    {
    }
};
