#pragma once

#include "platform/CaptureOptions.h"
#include "platform/PlatformCaptureEngine.h"
#include "platform/sys/CaptureTypes.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sys {
class FrameStream;
class SerialQueue;
struct CaptureBackend;
} // namespace sys

// The capture engine over the X server: one live stream at a time for the chosen screen, the
// capture scope and format prepared for that screen, the latest frame under a mutex (turned
// into an image only on demand), throttled scaled previews, fresh grabs of the prepared
// screen, one-shot captures of screens, windows, areas and the desktop, and the window list.
//
// Threads: operations run on the caller's thread (the GUI thread, the frame thread or a pool
// thread) and block it for at most 2 s per server operation (1 s to stop a stream); frames and
// previews arrive on the serial queue "com.bramblecove.quillora.capture". captureError and
// screenRecordingPermissionRevoked are emitted on the calling thread,
// screenRecordingPermissionRestored on the GUI thread.
class LinuxCaptureEngine : public PlatformCaptureEngine
{
    Q_OBJECT

public:
    LinuxCaptureEngine();
    ~LinuxCaptureEngine() override;

    // Milliseconds since the epoch, used by the preview throttle; replaceable so the throttle
    // can be driven without sleeping.
    void setClock(std::function<qint64()> nowMs);

public slots:
    QImage captureScreen(int screen) override;
    QImage captureWindow(qint64 windowId) override;
    QImage captureArea(const QRect& rect, bool useWindowList, QWindow* window) override;
    CaptureCapabilities getCapabilities() override;
    QImage captureDesktop(int screen) override;
    QList<WindowInfo> listWindows() override;
    WindowInfo getWindowAtPoint(const QPoint& point) override;
    QList<QRect> getVisibleRegion(qint64 windowId) override;
    void switchToScreen(int screen) override;
    int currentScreen() override;
    void prepareForScreen(int screen) override;
    void stopCapture() override;
    void warmupStream() override;
    void releaseIdleMemory() override;
    QImage latestFrameImage() override;
    QImage captureFrameImage() override;
    QImage latestFrameThumbnail(int maxSide) override;
    void setPreviewCallback(PreviewCallback callback, int minIntervalMs, float scale) override;
    void clearPreviewCallback() override;
    void probeScreenRecordingPermission() override;

public:
    QImage getLatestFrame();
    // A frame of the live stream (called on the capture queue).
    void processSampleBuffer(const QImage& frame, int generation);
    bool startFrameStream(int screen, const CaptureOptions& options);
    // The display a screen index names, or an error logged and nothing.
    std::optional<sys::DisplayInfo> displayToPrepare(int screen);
    // Caches the screen's filter and format; m_streamMutex is held.
    void cacheScreenLocked(int screen, const sys::DisplayInfo& display, const CaptureOptions& options);
    void stopFrameStream();
    bool screenPermissionCurrentlyGranted();
    bool isStreamRunning() const { return m_streamRunning.load(); }
    int streamGeneration() const { return m_streamGeneration.load(); }

    QImage captureScreenNative(int screen, const CaptureOptions& options);
    QImage captureWindowNative(qint64 windowId, const CaptureOptions& options);
    QImage captureAreaNative(const QRect& rect, const CaptureOptions& options);

    // Marks the permission declined, as a failed query that the system refused does; the next
    // permission check turns it into the revoked signal.
    void notePermissionDeclined();

private:
    struct StreamReceiver;

    // A one-shot grab, waited for at most kCallTimeoutMs.
    struct Grab
    {
        QImage image;
        bool timedOut = false;
        sys::CaptureFailure failure;
    };
    // tracksPermission: a refusal the server gives for a withdrawn permission marks it declined,
    // and the permission is checked once the wait ends.
    Grab grabBounded(const sys::CaptureScope& scope, const sys::FrameFormat& format, bool tracksPermission = true);
    QList<WindowInfo> passingWindows(QList<sys::ContentWindow>* raw = nullptr);
    QRect logicalToNative(const QRect& rect) const;
    // Whether the running stream shows `screen` as `options` ask.
    bool streamServes(int screen, const CaptureOptions& options);
    // What a capture made now shows: the pointer as last set, the capture interface and the
    // window shadows as the settings have them.
    CaptureOptions captureOptions() const;

    std::unique_ptr<sys::CaptureBackend> m_backend;

    std::atomic<int> m_streamGeneration{0};
    std::unique_ptr<sys::FrameStream> m_stream;
    std::shared_ptr<StreamReceiver> m_streamDelegate;
    std::unique_ptr<sys::SerialQueue> m_captureQueue;
    std::optional<sys::CaptureScope> m_cachedFilter;
    std::optional<sys::FrameFormat> m_cachedConfig;
    int m_cachedScreen = -1; // the screen the cached scope belongs to
    std::atomic<bool> m_permissionGranted{false};
    std::shared_ptr<std::atomic<bool>> m_permissionDeclined;
    QImage m_latestImage;
    QImage m_latestPixelBuffer; // the newest stream frame
    QImage m_latestGrab;        // the newest grab of the prepared screen
    int m_latestPixelBufferScreen = -1;
    int m_latestGrabScreen = -1;
    QMutex m_frameMutex;
    QMutex m_streamMutex;
    QMutex m_switchMutex; // one screen switch at a time
    std::atomic<bool> m_streamRunning{false};
    // Set while the start-up warm-up starts the stream.
    std::atomic<bool> m_warmingUp{false};
    std::atomic<int> m_currentScreen{-1};
    std::atomic<int> m_streamScreen{-1}; // the screen the running stream shows
    CaptureOptions m_streamOptions;      // what it was started with; under m_streamMutex
    QMutex m_previewMutex;
    PreviewCallback m_previewCallback;
    std::atomic<qint64> m_lastPreviewMs{0};
    int m_previewIntervalMs = 33;
    float m_previewScale = 0.25f;
    std::atomic<bool> m_probeInFlight{false};
    std::function<qint64()> m_nowMs;
};
