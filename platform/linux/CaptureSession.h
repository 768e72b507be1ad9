#pragma once

#include "platform/linux/KeyboardHold.h"
#include "platform/linux/LinuxCaptureMouse.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <memory>

class QScreen;
class QWindow;

namespace sys {
struct PanelPointerEvent;
class PointerMonitor;
} // namespace sys

// The native capture input session: while the capture overlay lets the user choose, transparent
// input panels cover every screen, the panel under the cursor holds the pointer grab (and the
// overlay the keyboard), and every pointer event that reaches a panel is sent to the overlay as
// a Qt mouse event. The session follows the cursor from screen to screen, gives the pointer up
// whenever the overlay is hidden or click-through, and takes it again as soon as it can.
//
// At most one session exists (the current session). Every callback carries the generation of
// the session that registered it and acts only while that session is still the current one.
// GUI thread only.
class CaptureSession : public QObject
{
public:
    CaptureSession(QWindow* window, LinuxCaptureMouseApi api);
    ~CaptureSession() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void start();
    void stop();

    QWindow* overlay() const { return m_window.data(); }
    quint64 generation() const { return m_generation; }
    bool isLive() const;
    bool isHolding() const { return m_mouse.isOwned(); }
    bool holdsKeyboard() const { return m_keyboard.isHeld(); }
    int panelCount() const { return int(m_panels.size()); }
    int screenIndex() const { return m_screenIndex; }
    void copyOverrideCursor();
    void queueRefresh();
    // Gives up the pointer and the keyboard and closes the panels (the overlay is not live).
    void closePanels();
    // Takes the keyboard for the overlay now (and keeps taking it while it is live); whether
    // the grab holds.
    bool holdKeyboard();
    // A pointer event from one of the panels.
    void forward(quint64 panel, const sys::PanelPointerEvent& event);

    static std::shared_ptr<CaptureSession> current();

private:
    struct Panel
    {
        QPointer<QScreen> screen;
        quint64 window = 0;
    };

    void applyOwnership(bool force, const QPointF& position);
    void makePanels();
    // Gives up the pointer and closes the panels; the keyboard stays with the overlay.
    void dropPanels();
    const Panel* panelAt(const QPointF& position) const;
    void followCursorDisplay(const QPointF& position);
    void onDisplayChanged();
    void onHealthTick();
    void trace(const char* word) const;

    QPointer<QWindow> m_window;
    QList<Panel> m_panels;
    LinuxCaptureMouse m_mouse;
    KeyboardHold m_keyboard;
    QImage m_cursor;
    QPoint m_cursorHotSpot;
    quint64 m_inputWindow = 0;
    Qt::MouseButtons m_buttons;
    bool m_stopped = false;
    bool m_refreshQueued = false;
    QTimer m_healthTimer;
    bool m_entered = false;
    int m_screenIndex = -1;
    quint64 m_generation;
    Qt::KeyboardModifiers m_startModifiers;
    quint64 m_desktopHandle = 0;
    // The pointer moving over other programs' windows while the capture does not hold it.
    std::unique_ptr<sys::PointerMonitor> m_motion;
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_screenConnections;
};

// Starts (or, for the same overlay, refreshes) the capture input session for the overlay.
void linuxStartCaptureCursorTracking(QWindow* window);
void linuxStartCaptureCursorTracking(QWindow* window, LinuxCaptureMouseApi api);
void linuxStopCaptureCursorTracking();
// After the overlay's click-through or input state changed: panels close while it is not live.
void linuxRefreshCaptureCursorTracking(QWindow* window);
// Gives the keyboard back to a non-activating capture window (through the session that serves
// it, which keeps taking it); whether it holds it now.
bool linuxRestoreCaptureKeyboardFocus(QWindow* window);
// Throws away a hidden top-level window's native window, so that its next show builds a fresh one.
bool linuxRecreateHiddenWindow(QWindow* window);
bool linuxKeepMenuItemImagesVisible();
