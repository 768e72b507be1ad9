#pragma once

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <atomic>
#include <memory>
#include <utility>

#include "capture/FrameData.h"
#include "platform/CaptureOptions.h"

class CaptureImageProvider;
class CrossPlatformManager;
class QWindow;

// The still of the screen that a capture selects on while it is frozen: its image in the
// "capture" image provider under "frozen", its frame record, and the grab that takes it off the
// GUI thread. One grab runs at a time; a grab that is cancelled or overtaken reports nothing.
//
// Threads: every function and signal runs on the GUI thread; the grab runs on Qt's global pool.
class FrozenSnapshot : public QObject
{
    Q_OBJECT

public:
    // Frozen stills are numbered apart from the rolling buffer's frames.
    static constexpr int kDiskIndexBase = 1000000000;

    explicit FrozenSnapshot(QObject* parent = nullptr);

    void setImageProvider(CaptureImageProvider* provider) { m_imageProvider = provider; }

    bool isFrozen() const { return m_frozen; }
    bool isPending() const { return m_pending; }
    // Frozen with a usable still.
    bool hasStill() const { return m_frozen && m_frame.isValid(); }
    QImage image() const { return m_image; }
    FrameData frame() const { return m_frame; }
    QString url() const;
    // Frozen before the overlay opened; the next live start keeps the still once.
    bool frozenAtOpen() const { return m_frozenAtOpen; }
    void setFrozenAtOpen() { m_frozenAtOpen = true; }
    bool takeFrozenAtOpen() { return std::exchange(m_frozenAtOpen, false); }

    // The desktop changed under a frozen or freezing capture: the still is taken again once the
    // rolling buffer runs anew, and the capture is not ready until it is.
    bool isRefreezing() const { return m_refreezing; }
    void setRefreezing(bool refreezing) { m_refreezing = refreezing; }

    int nextDiskIndex() { return kDiskIndexBase + ++m_counter; }

    // Grabs `geometry` of the screen on Qt's global pool after the previous grab and
    // `lastWrite`: with window shadows (when the options have them) through the window list
    // first, then the stream's frame, then the plain area. Reports `grabbed` unless cancelled
    // or overtaken first.
    void grab(CrossPlatformManager* platform, const QRect& geometry, const CaptureOptions& options, QWindow* overlay,
              const QFuture<void>& lastWrite, int diskIndex);
    // The running grab reports nothing.
    void cancelGrab();
    QFuture<void> lastGrab() const { return m_lastGrab; }
    QFuture<void> takeLastGrab() { return std::exchange(m_lastGrab, QFuture<void>()); }

    void apply(const QImage& image, const QPoint& cursor, int diskIndex);
    // Thaws: the still, its provider entry and a pending grab go.
    void clear();

signals:
    void frozenChanged();
    void pendingChanged();
    // The grab of `diskIndex` ended with `image` (null when it failed); the cursor is where it
    // was when the grab began. Pending is already cleared.
    void grabbed(const QImage& image, const QPoint& cursor, int diskIndex);

private:
    CaptureImageProvider* m_imageProvider = nullptr;
    bool m_frozen = false;
    bool m_pending = false;
    bool m_frozenAtOpen = false;
    bool m_refreezing = false;
    QImage m_image;
    FrameData m_frame;
    int m_version = 0;
    int m_counter = 0;
    quint64 m_request = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QFuture<void> m_lastGrab;
};
