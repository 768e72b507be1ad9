#pragma once

#include "capture/CaptureStorage.h"
#include "capture/FrameData.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QSize>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class CrossPlatformManager;
class PlatformCaptureEngine;

namespace sys {
class InputStateSampler;
}

// Keeps a rolling buffer of screen frames while the capture overlay is open: grabs at an
// adaptive rate (1 to 60 frames a second), samples the input state at each frame, writes each
// frame to a numbered file through the frame storage pool, evicts frames older than the time
// window (and their files once written), and hands on thumbnails (when wanted) and live
// previews.
//
// Threads: start, pause, resume, switchToScreen, setFramesPath, setWindowDuration and
// requestStop on the GUI thread; stopCapturing(false), getFrameBuffer and waitForPendingWrites
// on the capture model's worker; the grabbing loop on this thread. previewFrameReady from the
// engine is emitted on the GUI thread, everything else this thread emits arrives queued.
class CaptureThread : public QThread
{
    Q_OBJECT

public:
    CaptureThread(CrossPlatformManager* platform, QObject* parent);
    ~CaptureThread() override;

    void startCapturing(int targetFps, int screen, bool livePreview, bool rollingBuffer);
    void stopCapturing(bool bounded);
    void requestStop();
    void pauseCapturing();
    void resumeCapturing();
    QList<FrameData> getFrameBuffer();
    void waitForPendingWrites();
    void sweepPendingDeletes();
    void setFramesPath(const QString& path);
    void setWindowDuration(int milliseconds);
    void switchToScreen(int screen);
    int getCurrentMouseScreen() const;
    void registerPreviewCallback(PlatformCaptureEngine* engine);
    // Whether frameThumbnailReady is wanted (a preview card shows it); off by default, since
    // scaling every frame down costs the thread a large share of its time. Any thread.
    void setThumbnailsWanted(bool wanted) { m_thumbnailsWanted = wanted; }
    // Every frame of the buffer is also handed on whole (liveFrameReady) while wanted.
    void setLiveFramesWanted(bool wanted) { m_liveFramesWanted = wanted; }

    // The frame-storage options; the capture model copies its own in before each start.
    CaptureStorage::Options storageOptions;

    int currentFps() const { return m_fps.load(); }
    // How many writes still hold their full-size pixels: the buffered frames' (the thread grabs
    // no further frame while CaptureStorage::pixelHoldLimit() do) and the capture model's, which
    // it counts in the same holds. Any thread.
    int framesHoldingPixels() const { return m_pixelHolds->load(); }
    const CaptureStorage::PixelHolds& pixelHolds() const { return m_pixelHolds; }
    bool isCapturing() const { return m_running.load(); }
    quint64 previewGeneration() const { return m_previewGeneration.load(); }

signals:
    void framesCaptured(int count);
    void firstFrameReady();
    void frameThumbnailReady(QImage thumbnail);
    void previewFrameReady(QImage image);
    void liveFrameReady(QImage image);
    void captureError(QString error);
    void performanceWarning(int actualFPS);

protected:
    void run() override;

private:
    void captureFrame();
    FrameData captureSingleFrame();
    void adjustAdaptiveFPS(qint64 frameMs);
    void removeFrameFiles(int diskIndex);

    CrossPlatformManager* m_platform;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QList<QSize> m_screenSizes;
    QList<FrameData> m_frames;
    QHash<int, QFuture<void>> m_pendingWrites;
    QSet<int> m_pendingDeletes;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_firstFrameSignalled{false};
    std::atomic<int> m_fps{30};
    std::atomic<int> m_requestedScreen{0};
    std::atomic<int> m_cursorScreen{0};
    std::atomic<bool> m_thumbnailsWanted{false};
    std::atomic<bool> m_liveFramesWanted{false};
    bool m_livePreview = false;
    bool m_rollingBuffer = true;
    bool m_previewCallbackRegistered = false;
    std::atomic<quint64> m_previewGeneration{0};
    qint64 m_lastFallbackPreviewMs = 0;
    std::atomic<int> m_windowMs{1000};
    int m_dropped = 0;
    QString m_framesPath;
    std::atomic<int> m_nextFrame{0};
    // The frames given to storage that still hold their full-size pixels.
    const CaptureStorage::PixelHolds m_pixelHolds = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<sys::InputStateSampler> m_input;
};
