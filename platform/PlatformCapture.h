#pragma once

#include "platform/PlatformCaptureEngine.h"
#include "platform/TextLineRegion.h"
#include "platform/WindowInfo.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QVariantList>
#include <QVariantMap>

class PlatformTextDetector;
class QTimer;
class QWindow;

// Captures and what they read from the screen: one-shot grabs and the live stream of the
// capture engine, the on-screen windows, text detection in captured images, and the screen's
// colours around the eyedropper. Answers with empty values (and, for a grab, an error line)
// when the engine or the detector is missing. Published to QML as the singleton
// `PlatformCapture`; owned by CrossPlatformManager.
//
// GUI thread, except the capture forwarding operations and text detection, which the frame
// thread and pool threads may call too (they wait only inside the engine's bounded waits).
class PlatformCapture : public QObject
{
    Q_OBJECT

public:
    PlatformCapture(PlatformCaptureEngine* engine, PlatformTextDetector* textDetector, QObject* parent = nullptr);
    // Waits for a stream stop still under way: it works on this service and its engine.
    ~PlatformCapture() override;

    // Capture forwarding
    QImage captureScreen(int screen);
    QImage captureDesktop(int screen);
    QImage captureWindow(qint64 windowId);
    QImage captureArea(const QRect& rect, bool useWindowList, QWindow* window);
    void prepareCaptureForScreen(int screen);
    void stopCapture();
    void warmupCaptureStream();
    void invalidateCachedFrame();
    void releaseIdleCaptureMemory();
    QImage latestFrameImage();
    QImage captureFrameImage();
    QList<WindowInfo> listWindows();
    PlatformCaptureEngine* getCaptureEngine() const { return m_engine; }

    // Whether captures draw the pointer, stored on the engine, which reads it for every grab;
    // false without one.
    Q_INVOKABLE void setShowCursor(bool show);
    Q_INVOKABLE bool showCursor() const;

    // The stop of the stream of the most recently retired frame thread, each one chained after
    // the one before; not running while none is under way. GUI thread.
    QFuture<void> captureThreadRetirement() const { return m_captureThreadRetirement; }
    void setCaptureThreadRetirement(const QFuture<void>& retirement) { m_captureThreadRetirement = retirement; }

    // Text detection (worker threads)
    bool isTextDetectionAvailable();
    QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate, bool* stopped = nullptr);

    // The on-screen windows as maps of windowId, title, appName, x, y, width and height.
    Q_INVOKABLE QVariantList getWindowList();
    Q_INVOKABLE QVariantMap getWindowAtPoint(int x, int y);
    Q_INVOKABLE QVariantList getVisibleWindowRegion(qlonglong windowId);

    // (2 * radius + 1)^2 colour names of the screen around a global point, row by row.
    Q_INVOKABLE QVariantList sampleScreenColors(int x, int y, int radius);
    // The eyedropper's cursor over `window` and over every other window, kept while active.
    Q_INVOKABLE void setEyedropperCursor(QWindow* window, bool active);

signals:
    void captureCompleted(QImage screenshot);
    void captureError(QString error, PlatformCaptureEngine::CaptureErrorKind kind);

private slots:
    void onCaptureCompleted(QImage screenshot);
    void onCaptureError(QString error, PlatformCaptureEngine::CaptureErrorKind kind);

private:
    bool logMissingEngine() const;
    static QVariantMap windowMap(const WindowInfo& info);

    PlatformCaptureEngine* m_engine = nullptr;
    PlatformTextDetector* m_textDetector = nullptr;
    QTimer* m_eyedropperTimer = nullptr;
    QFuture<void> m_captureThreadRetirement;
};
