#pragma once

#include "platform/GlobalMouseTrackingRequests.h"

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWindow>

#include <memory>

class QScreen;

namespace sys {
class PointerMonitor;
}

// How the system treats the application's windows and where they go: the role of a window
// (capture overlay, preview folder, floating dialog, dialog) and the single calls it is made
// of, leaving windows out of captures, stacking levels, click-through and masks, the native
// window made anew after a hide, the screens' available geometry and the pointer over the
// whole desktop (its position, and its moves and presses for as long as an owner asks).
// Published to QML as the singleton `PlatformWindows`; owned by CrossPlatformManager.
//
// GUI thread.
class PlatformWindows : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int screenGeometryGeneration READ screenGeometryGeneration NOTIFY screenGeometryGenerationChanged)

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

    explicit PlatformWindows(QObject* parent = nullptr);
    ~PlatformWindows() override;

    // Raised whenever a screen comes or the available geometry of one changes.
    int screenGeometryGeneration() const { return m_screenGeometryGeneration; }

    // Gives `window` the system treatment of its role in one call:
    //   CaptureOverlay: left out of captures, kept when the application deactivates, fixed in
    //                   place, on every desktop, never activated by a click;
    //   PreviewFolder:  kept when the application deactivates, no system shadow, told of mouse
    //                   moves, on every desktop, never activated by a click;
    //   FloatingDialog: kept when the application deactivates, no system shadow, on every
    //                   desktop, above the capture overlays;
    //   Dialog:         no system shadow.
    // Safe to call again (after the native window was recreated, or on each show).
    Q_INVOKABLE void applyWindowRole(QWindow* window, PlatformWindows::WindowRole role);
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
    Q_INVOKABLE void setWindowZOrder(QWindow* window, PlatformWindows::WindowZOrder level, QWindow* relativeTo);
    Q_INVOKABLE void setWindowZOrder(QWindow* window, PlatformWindows::WindowZOrder level);
    Q_INVOKABLE void setWindowHidesOnDeactivate(QWindow* window, bool hides);
    Q_INVOKABLE void setWindowJoinsAllSpaces(QWindow* window, bool joinAll);
    Q_INVOKABLE void setWindowNonActivating(QWindow* window, bool nonActivating);
    Q_INVOKABLE void setWindowMovable(QWindow* window, bool movable);
    // Once the window hides, its native window is made anew (nativeWindowRecreated follows).
    Q_INVOKABLE void recreateNativeWindowAfterHide(QWindow* window);
    Q_INVOKABLE void setWindowHasShadow(QWindow* window, bool hasShadow);
    Q_INVOKABLE void moveWindowToCurrentDesktop(QWindow* window);
    Q_INVOKABLE void setWindowAcceptsMouseMoved(QWindow* window, bool accepts);
    Q_INVOKABLE void setWindowIgnoresMouseEvents(QWindow* window, bool ignores);
    // A prompt drawn inside a window is up (`shown`) or gone: while it is, the pinned images leave
    // the level above all other windows, where the prompt's window is (PromptPresence).
    Q_INVOKABLE void setPromptShown(QObject* prompt, bool shown);
    // Whether the window has been given the keyboard focus since it was last shown, as the
    // display told the process (also when the toolkit's own report of it came late or not at
    // all).
    Q_INVOKABLE bool focusHeldSinceShown(QWindow* window) const;
    // Gives the window the keyboard focus back while no window has it, and never from a window
    // given it since (one the user turned to keeps it, however late the request comes): false
    // when another window has the focus.
    Q_INVOKABLE bool refocusWhileUnfocused(QWindow* window) const;
    Q_INVOKABLE void setWindowMask(QWindow* window, double x, double y, double w, double h);
    Q_INVOKABLE void clearWindowMask(QWindow* window);
    Q_INVOKABLE QString describeWindowPlacement(QWindow* window);

    Q_INVOKABLE QPointF cursorPosition();
    // globalMouseMoved and globalMousePressed are emitted while at least one owner asks for
    // them; an owner's request ends with the owner.
    Q_INVOKABLE void setGlobalMouseTrackingEnabled(QObject* owner, bool enabled);
    Q_INVOKABLE void setGlobalMousePressTrackingEnabled(QObject* owner, bool enabled);

signals:
    void nativeWindowRecreated(QWindow* window);
    void globalMouseMoved(QPointF pos);
    void globalMousePressed(QPointF pos);
    void screenGeometryGenerationChanged();

private:
    void watchScreen(QScreen* screen);
    void raiseScreenGeometryGeneration();
    void updateGlobalMouseTracking(bool active);
    void updateGlobalMousePressTracking(bool active);

    int m_screenGeometryGeneration = 0;
    bool m_captureUiIncluded = false;
    QSet<QWindow*> m_recreateWatchedWindows;
    GlobalMouseTrackingRequests m_mouseMoveRequests;
    GlobalMouseTrackingRequests m_mousePressRequests;
    std::unique_ptr<sys::PointerMonitor> m_mouseMovedMonitor;
    std::unique_ptr<sys::PointerMonitor> m_mousePressMonitor;
};
