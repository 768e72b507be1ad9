#pragma once

#include "platform/CaptureCapabilities.h"
#include "platform/WindowInfo.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>

class QWindow;

// Screen, window and area images, the live frame stream of one screen and the on-screen window
// list. Screen indexes are indexes into QGuiApplication::screens(); rectangles and points are
// global, in logical pixels; images are in device pixels.
//
// Operations run on the GUI thread, except those the frame thread and pool threads call
// (captureFrameImage, latestFrameImage, prepareForScreen, the one-shot grabs). Signals may be
// emitted on the calling thread: receivers that touch GUI state connect them queued.
class PlatformCaptureEngine : public QObject
{
    Q_OBJECT

public:
    using PreviewCallback = std::function<void(const QImage&)>;

    // Why a capture failed: the screen recording permission is missing, or the grab failed.
    enum class CaptureErrorKind { PermissionRequired, GrabFailed };
    Q_ENUM(CaptureErrorKind)

    ~PlatformCaptureEngine() override = default;

    // Whether captures draw the pointer, as the capture routine last said; any thread. Every
    // grab and stream preparation reads it.
    void setShowCursor(bool show) { m_showCursor.store(show); }
    bool showCursor() const { return m_showCursor.load(); }

signals:
    void captureCompleted(QImage screenshot);
    void captureError(QString error, PlatformCaptureEngine::CaptureErrorKind kind);
    void screenRecordingPermissionRevoked();
    void screenRecordingPermissionRestored();

public slots:
    // One image of the whole screen; null on failure.
    virtual QImage captureScreen(int screen) = 0;
    // One image of the window with that system window id; null on failure.
    virtual QImage captureWindow(qint64 windowId) = 0;
    // One image of a global rectangle. useWindowList selects the window-list path, which, when
    // window is given, shows only what lies below that window.
    virtual QImage captureArea(const QRect& rect, bool useWindowList, QWindow* window) = 0;
    virtual CaptureCapabilities getCapabilities() = 0;
    // The screen's desktop without application windows.
    virtual QImage captureDesktop(int screen) = 0;
    // The on-screen windows, front to back.
    virtual QList<WindowInfo> listWindows() = 0;
    // The front-most listed window containing the global point; window id 0 when none.
    virtual WindowInfo getWindowAtPoint(const QPoint& point) = 0;
    // The parts of the window that no other listed window covers.
    virtual QList<QRect> getVisibleRegion(qint64 windowId) = 0;
    // Makes the live stream run for that screen.
    virtual void switchToScreen(int screen) = 0;
    // The screen the stream was last prepared or started for; -1 before any.
    virtual int currentScreen() = 0;
    // Prepares (and caches) what a capture of that screen needs, ahead of the capture.
    virtual void prepareForScreen(int screen) = 0;
    virtual void stopCapture() = 0;
    // Starts and stops the stream once so that the first real capture starts fast.
    virtual void warmupStream() = 0;
    // Forgets the cached latest frame; the default does nothing.
    virtual void invalidateCachedFrame() {}
    // Lets go of what is kept for the next captures (the shared memory of the grabs and the last
    // one-shot grab), once no capture is under way; later captures get it anew. The default
    // does nothing.
    virtual void releaseIdleMemory() {}
    // The newest frame of the live stream; null when there is none.
    virtual QImage latestFrameImage() = 0;
    // A fresh grab of the prepared screen.
    virtual QImage captureFrameImage() = 0;
    // The last grab scaled to fit maxSide.
    virtual QImage latestFrameThumbnail(int maxSide) = 0;
    // Delivers scaled preview images of the stream to the callback, at most one per
    // minIntervalMs, on the engine's capture queue.
    virtual void setPreviewCallback(PreviewCallback callback, int minIntervalMs, float scale) = 0;
    virtual void clearPreviewCallback() = 0;
    // Re-checks the permission without blocking; the outcome arrives through the two
    // permission signals.
    virtual void probeScreenRecordingPermission() = 0;

protected:
    PlatformCaptureEngine()
        : QObject(nullptr)
    {
    }

private:
    std::atomic_bool m_showCursor{false};
};
