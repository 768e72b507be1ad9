#pragma once

#include "platform/CaptureOptions.h"
#include "platform/GlobalMouseTrackingRequests.h"
#include "platform/HotkeyConflict.h"
#include "platform/PermissionStatus.h"
#include "platform/PlatformCaptureEngine.h"
#include "platform/TextLineRegion.h"
#include "platform/WindowInfo.h"

#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWindow>

#include <memory>

class ActiveSpaceObserver;
class GlobalHotkey;
class PlatformHotkeyManager;
class PlatformPermissionManager;
class PlatformTextDetector;
class QKeyEvent;
class QScreen;
class QTimer;

namespace sys {
class KeyboardCapture;
class PointerMonitor;
}

// The platform facade: the one object through which the application reaches everything
// platform-bound (global hotkey and key recording, permissions, captures and the window list,
// text detection, window behaviour, the login item, global mouse tracking and the
// eyedropper). It owns the four platform objects made by PlatformFactory and answers with a
// neutral value when one is missing. Published to QML as the singleton `CrossPlatformManager`.
//
// GUI thread, except the capture forwarding operations, which the frame thread and pool
// threads may call too (they wait only inside the engine's bounded waits).
class CrossPlatformManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY permissionsChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY permissionsChanged)
    Q_PROPERTY(QString accessibilityPermissionName READ accessibilityPermissionName CONSTANT)
    Q_PROPERTY(int screenGeometryGeneration READ screenGeometryGeneration NOTIFY screenGeometryGenerationChanged)
    Q_PROPERTY(bool startupEnabled READ startupEnabled NOTIFY startupEnabledChanged)

public:
    enum WindowZOrder { Normal = 0, BelowPopupMenu = 1, AboveOverlay = 2 };
    Q_ENUM(WindowZOrder)

    // What a window is for, which decides how the system treats it (applyWindowRole).
    enum class WindowRole {
        CaptureOverlay, // over a whole screen while capturing or scanning codes
        PreviewFolder,  // the folder of recent captures, shown over other applications
        FloatingDialog, // a prompt of the preview folder, above the capture overlays
        Dialog,         // an application prompt that draws its own shadow
    };
    Q_ENUM(WindowRole)

    explicit CrossPlatformManager(QObject* parent = nullptr);
    ~CrossPlatformManager() override;

    // Hotkeys (application core). A press of the registered combination is the activated()
    // signal of registeredHotkey(), null while nothing is registered; every registration makes
    // a new one.
    bool registerHotkey(const QKeySequence& sequence);
    void unregisterHotkey();
    GlobalHotkey* registeredHotkey() const;
    bool isKeyRecording() const { return m_keyRecording; }

    // Permissions
    PermissionStatus checkScreenRecording();
    PermissionStatus checkAccessibility();
    bool screenRecordingGranted();
    bool accessibilityGranted();
    QString accessibilityPermissionName() const;
    int screenGeometryGeneration() const { return m_screenGeometryGeneration; }
    // The last known launch-at-login state; false until the first answer.
    bool startupEnabled() const { return m_startupEnabled; }
    void requestPermissions();
    Q_INVOKABLE QString getPermissionInstructions();
    QString getPlatformName() const;

    // Capture forwarding, each with the options of the capture it serves
    QImage captureScreen(int screen, const CaptureOptions& options = CaptureOptions());
    QImage captureDesktop(int screen, const CaptureOptions& options = CaptureOptions());
    QImage captureWindow(qint64 windowId, const CaptureOptions& options = CaptureOptions());
    QImage captureArea(const QRect& rect, bool useWindowList, QWindow* window,
                       const CaptureOptions& options = CaptureOptions());
    void prepareCaptureForScreen(int screen, const CaptureOptions& options = CaptureOptions());
    void stopCapture();
    void warmupCaptureStream();
    void invalidateCachedFrame();
    void releaseIdleCaptureMemory();
    QImage latestFrameImage();
    QImage captureFrameImage();
    QList<WindowInfo> listWindows();
    PlatformCaptureEngine* getCaptureEngine() const { return m_captureEngine.get(); }

    // Text detection (worker threads)
    bool isTextDetectionAvailable();
    QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate);

    // Launch at login
    void setStartupEnabled(bool enabled);

    bool eventFilter(QObject* watched, QEvent* event) override;

    Q_INVOKABLE bool conflictsWithSystemShortcut(const QString& sequence);
    // Up to three other combinations, in the hotkey text form, that no other program holds,
    // for a hotkey text that could not be had.
    Q_INVOKABLE QStringList freeHotkeySuggestions(const QString& sequence);
    // Whether a compositing manager runs, which translucent windows need to show as such.
    Q_INVOKABLE bool compositingManagerRunning() const;
    Q_INVOKABLE bool hasScreenRecordingPermission();
    Q_INVOKABLE bool hasAccessibilityPermission();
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
    Q_INVOKABLE QVariantList getWindowList();
    Q_INVOKABLE QVariantMap getWindowAtPoint(int x, int y);
    Q_INVOKABLE QVariantList getVisibleWindowRegion(qlonglong windowId);
    Q_INVOKABLE bool needsPermissions();
    // Gives `window` the system treatment of its role in one call:
    //   CaptureOverlay: left out of captures, kept when the application deactivates, fixed in
    //                   place, on every desktop, never activated by a click;
    //   PreviewFolder:  kept when the application deactivates, no system shadow, told of mouse
    //                   moves, on every desktop, never activated by a click;
    //   FloatingDialog: kept when the application deactivates, no system shadow, on every
    //                   desktop, above the capture overlays;
    //   Dialog:         no system shadow.
    // Safe to call again (after the native window was recreated, or on each show).
    Q_INVOKABLE void applyWindowRole(QWindow* window, CrossPlatformManager::WindowRole role);
    // Keeps the window out of captures, or, while the capture interface is to be included,
    // lets captures show it (still above other windows).
    Q_INVOKABLE void excludeWindowFromCapture(QWindow* window);
    // From now on every window this process shows is left out of captures (the tray icon, which
    // the tray host shows, apart), unless the capture interface is to be included. The
    // application calls it once at start.
    void excludeOwnWindowsFromCapture();
    // Whether captures show the application's own windows: the capture interface and, once
    // excludeOwnWindowsFromCapture() has run, every other window of the process.
    void setCaptureUiIncluded(bool included);
    Q_INVOKABLE void setWindowClickThrough(QWindow* window, bool passThrough);
    Q_INVOKABLE QRect screenAvailableGeometry(QWindow* window);
    Q_INVOKABLE void setWindowZOrder(QWindow* window, WindowZOrder level, QWindow* relativeTo);
    Q_INVOKABLE void setWindowZOrder(QWindow* window, WindowZOrder level);
    Q_INVOKABLE void fitWindowToItsMonitorNative(QWindow* window);
    Q_INVOKABLE void setWindowHidesOnDeactivate(QWindow* window, bool hides);
    Q_INVOKABLE void setWindowJoinsAllSpaces(QWindow* window, bool joinAll);
    Q_INVOKABLE void setWindowNonActivating(QWindow* window, bool nonActivating);
    Q_INVOKABLE void setWindowMovable(QWindow* window, bool movable);
    Q_INVOKABLE void recreateNativeWindowAfterHide(QWindow* window);
    Q_INVOKABLE void setWindowHasShadow(QWindow* window, bool hasShadow);
    Q_INVOKABLE void moveWindowToCurrentDesktop(QWindow* window);
    Q_INVOKABLE void setTrayAutosaveName(const QString& name);
    Q_INVOKABLE void setTrayIconTemplate(bool isTemplate);
    Q_INVOKABLE QPointF cursorPosition();
    Q_INVOKABLE QString describeWindowPlacement(QWindow* window);
    Q_INVOKABLE void installHoldToQuit();
    Q_INVOKABLE void installAppReopenHandler();
    Q_INVOKABLE void setWindowAcceptsMouseMoved(QWindow* window, bool accepts);
    Q_INVOKABLE void setWindowMask(QWindow* window, double x, double y, double w, double h);
    Q_INVOKABLE void clearWindowMask(QWindow* window);
    Q_INVOKABLE void setGlobalMouseTrackingEnabled(QObject* owner, bool enabled);
    Q_INVOKABLE void setGlobalMousePressTrackingEnabled(QObject* owner, bool enabled);
    Q_INVOKABLE QVariantList sampleScreenColors(int x, int y, int radius);
    Q_INVOKABLE void setEyedropperCursor(QWindow* window, bool active);
    Q_INVOKABLE bool isStartupEnabled();
    Q_INVOKABLE void refreshStartupEnabled();
    Q_INVOKABLE void startKeyRecording();
    Q_INVOKABLE void stopKeyRecording();

signals:
    void activeSpaceChanged();
    void startupEnabledChanged();
    void nativeWindowRecreated(QWindow* window);
    void hotkeyConflict(HotkeyConflict conflict);
    void keyRecorded(QString hotkey);
    void keyRecordingCanceled();
    void permissionStatusChanged(PermissionStatus status);
    void permissionGranted();
    void permissionRevoked();
    void permissionsChanged();
    void captureCompleted(QImage screenshot);
    void captureError(QString error, PlatformCaptureEngine::CaptureErrorKind kind);
    void globalMouseMoved(QPointF pos);
    void globalMousePressed(QPointF pos);
    void quitGestureStarted();
    void quitGestureArmed();
    void quitGestureCanceled();
    void quitGestureConfirmed();
    void screenGeometryGenerationChanged();

private slots:
    void onHotkeyConflict(HotkeyConflict conflict);
    void onPermissionStatusChanged(PermissionStatus status);
    void onPermissionGranted();
    void onPermissionRevoked();
    void onCaptureCompleted(QImage screenshot);

private:
    struct PermissionResults {
        bool screenRecording = false;
        bool accessibility = false;
    };

    void watchScreen(QScreen* screen);
    void raiseScreenGeometryGeneration();
    PermissionResults evaluatePermissions(bool probe);
    void storePermissions(const PermissionResults& results);
    void pollPermissions();
    void updateGlobalMouseTracking(bool active);
    void updateGlobalMousePressTracking(bool active);
    void applyStartupEnabled(bool enabled);
    void endKeyRecording();
    void onKeyMonitorResult(int key, int modifiers);
    QString buildRecordedHotkey(QKeyEvent* event) const;
    bool logMissingEngine() const;

    static QVariantMap windowMap(const WindowInfo& info);

    std::unique_ptr<PlatformHotkeyManager> m_hotkeyManager;
    int m_screenGeometryGeneration = 0;
    std::unique_ptr<ActiveSpaceObserver> m_activeSpaceObserver;
    std::unique_ptr<PlatformPermissionManager> m_permissionManager;
    std::unique_ptr<PlatformCaptureEngine> m_captureEngine;
    std::unique_ptr<PlatformTextDetector> m_textDetector;
    GlobalMouseTrackingRequests m_mouseMoveRequests;
    GlobalMouseTrackingRequests m_mousePressRequests;
    std::unique_ptr<sys::PointerMonitor> m_mouseMovedMonitor;
    std::unique_ptr<sys::PointerMonitor> m_mousePressMonitor;
    QTimer* m_eyedropperTimer = nullptr;
    QSet<QWindow*> m_recreateWatchedWindows;
    bool m_keyRecording = false;
    bool m_startupEnabled = false;
    bool m_startupEnabledKnown = false;
    // Raised by every login-item refresh: only the newest refresh's answer is applied.
    quint64 m_startupRefreshGeneration = 0;
    std::unique_ptr<sys::KeyboardCapture> m_keyRecordingMonitor;
    quint64 m_keyRecordingGeneration = 0;
    QTimer* m_permissionTimer = nullptr;
    bool m_lastScreenRecordingGranted = false;
    bool m_lastAccessibilityGranted = false;
    bool m_screenRecordingRevoked = false;
    bool m_captureUiIncluded = false;
};
