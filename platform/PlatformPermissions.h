#pragma once

#include "platform/PermissionStatus.h"

#include <QObject>
#include <QRectF>
#include <QString>

class PlatformCaptureEngine;
class PlatformPermissionManager;
class QTimer;

// What the display lets this process do: screen recording and the key grabs (accessibility),
// their states for the interface (polled while the permissions window shows, and told again
// when the capture engine finds the screen refused or given back), the requests, the settings
// panes and the instructions. Without a permission manager everything counts as granted.
// Published to QML as the singleton `PlatformPermissions`; owned by CrossPlatformManager.
//
// GUI thread.
class PlatformPermissions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY permissionsChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY permissionsChanged)
    Q_PROPERTY(QString accessibilityPermissionName READ accessibilityPermissionName CONSTANT)

public:
    PlatformPermissions(PlatformPermissionManager* permissionManager, PlatformCaptureEngine* engine,
                        QObject* parent = nullptr);

    PermissionStatus checkScreenRecording();
    PermissionStatus checkAccessibility();
    bool screenRecordingGranted();
    bool accessibilityGranted();
    QString accessibilityPermissionName() const;
    void requestPermissions();

    Q_INVOKABLE QString getPermissionInstructions();
    Q_INVOKABLE bool hasScreenRecordingPermission();
    Q_INVOKABLE bool hasAccessibilityPermission();
    // Whether the capture engine needs any permission granted before it can capture.
    Q_INVOKABLE bool needsPermissions();
    Q_INVOKABLE void openSystemPreferences();
    Q_INVOKABLE void requestScreenRecording();
    Q_INVOKABLE void requestAccessibility();
    Q_INVOKABLE void openAccessibilitySettings();
    Q_INVOKABLE void openPermissionPane(const QString& permission, const QRectF& sourceRect);
    Q_INVOKABLE void openPermissionPane(const QString& permission);
    Q_INVOKABLE void openExtensionsSettings();
    Q_INVOKABLE void openKeyboardShortcutsSettings();
    Q_INVOKABLE void startPermissionPolling();
    Q_INVOKABLE void stopPermissionPolling();
    Q_INVOKABLE void refreshPermissions();

signals:
    void permissionStatusChanged(PermissionStatus status);
    void permissionGranted();
    void permissionRevoked();
    void permissionsChanged();

private slots:
    void onPermissionStatusChanged(PermissionStatus status);
    void onPermissionGranted();
    void onPermissionRevoked();

private:
    struct PermissionResults
    {
        bool screenRecording = false;
        bool accessibility = false;
    };

    PermissionResults evaluatePermissions(bool probe);
    void storePermissions(const PermissionResults& results);
    void pollPermissions();

    PlatformPermissionManager* m_permissionManager = nullptr;
    PlatformCaptureEngine* m_engine = nullptr;
    QTimer* m_permissionTimer = nullptr;
    bool m_lastScreenRecordingGranted = false;
    bool m_lastAccessibilityGranted = false;
    bool m_screenRecordingRevoked = false;
};
