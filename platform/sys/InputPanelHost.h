#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QtGlobal>

#include <functional>

namespace sys {

// A pointer event that reached one of the input panels.
struct PanelPointerEvent
{
    enum Type { Move, Down, Up };
    Type type = Move;
    Qt::MouseButton button = Qt::NoButton; // Down and Up only
    QPointF globalLogical;
    quint64 timeMs = 0; // the server's time stamp
    Qt::KeyboardModifiers modifiers;
};

// Transparent input-only panels over the screens that take the pointer during a capture, and
// the pointer grab that routes every pointer event to one of them. The panels never show and
// never take the keyboard. GUI thread only; events arrive from the GUI event loop.
class InputPanelHost
{
public:
    virtual ~InputPanelHost() = default;

    virtual bool available() const = 0;
    // A panel covering the native rectangle; its window number, 0 when it could not be made.
    virtual quint64 createPanel(const QRect& nativeRect) = 0;
    virtual void closePanel(quint64 panel) = 0;
    // Panels are on every desktop: true while the panel exists.
    virtual bool isOnActiveDesktop(quint64 panel) const = 0;
    // The cursor shown over the panels and carried by the pointer grab.
    virtual void setCaptureCursor(const QImage& argbDevicePixels, const QPoint& hotSpot) = 0;

    // The three calls of exclusive pointer capture over this host's connection: a connection
    // token (0 when there is none), whether this connection holds the pointer, and taking it
    // for a window with an event mask (mask 0 gives it back). 0 is success.
    virtual quint32 connectionToken() = 0;
    virtual qint32 isCaptured(quint32 token, bool* captured) = 0;
    virtual qint32 setCapture(quint32 token, quint32 window, quint32 mask, quint32 flags) = 0;

    std::function<void(quint64 panel, const PanelPointerEvent& event)> onPointerEvent;

    // The process's host, made on first use on the GUI thread; never null (it answers
    // available() false without a display server).
    static InputPanelHost* instance();
};

} // namespace sys
