#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QtGlobal>

// Value types of the capture OS layer. Coordinates are logical unless a name says native
// (device pixels of the X screen).
namespace sys {

// How an operation of the OS layer failed.
struct CaptureFailure
{
    enum Kind { None, AccessDenied, NotFound, TimedOut, Failed };
    Kind kind = None;
    QString text;

    bool ok() const { return kind == None; }
    static CaptureFailure failed(Kind kind, const QString& text) { return {kind, text}; }
};

// One display as the application's screen list has it.
struct DisplayInfo
{
    quint32 id = 0;         // stable within a run; 0 for no display
    int qtScreenIndex = -1; // index in QGuiApplication::screens()
    QRect logicalFrame;
    QRect nativeFrame;
    qreal dpr = 1.0;
    bool primary = false;
};

// One on-screen top-level window, as the window list reports it.
struct ContentWindow
{
    quint64 id = 0;      // the client window (the one the application created)
    quint64 frameId = 0; // its top-level ancestor, the window manager's frame or itself
    qint64 ownerPid = 0; // 0 when unknown
    QString ownerName;
    QString title;
    int layer = 0;     // 0 = normal windows; other layers are docks, panels, overlays
    QRect nativeFrame; // the client area in native pixels
    QRectF logicalFrame;
    bool ours = false;
    bool excludedFromCapture = false;
};

// What a capture shows.
struct CaptureScope
{
    enum Mode {
        DisplayExcept, // the display without the excluded windows (ours, unless kept)
        OnlyWindow,    // one window, complete even when covered
        Desktop,       // the display's desktop, without application windows
        BelowWindow,   // everything below one window, without that window
        AllWindows,    // everything on screen, as it is
    };
    Mode mode = DisplayExcept;
    quint32 displayId = 0;
    QRect displayNative;           // the display's native frame
    quint64 window = 0;            // OnlyWindow, BelowWindow
    bool excludeOwnWindows = true; // DisplayExcept: leave the exclusion set out
};

// How a capture is delivered.
struct FrameFormat
{
    QRect sourceNative; // the part of the screen to capture, native pixels; empty = the display
    bool drawCursor = false;
    bool includeShadows = true;
    int queueDepth = 2;
};

} // namespace sys
