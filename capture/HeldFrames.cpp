/*
 * Keeps a process-wide list of captured images, one per capture id, ordered from oldest to newest
 * and trimmed from the old end when one is added.
 */
#include "capture/HeldFrames.h"

#include <QList>

namespace {

struct Held
{
    QUuid captureId;
    qint64 timestamp = 0;
    QImage image;
};

QList<Held>& held() // oldest first
{
    static QList<Held> frames;
    return frames;
}

} // namespace

void HeldFrames::hold(const QUuid& captureId, qint64 frameTimestamp, const QImage& frame)
{
    if (frame.isNull())
        return;
    QList<Held>& frames = held();
    // Removing before appending also makes a capture that is held again the newest, the last to be
    // trimmed.
    frames.removeIf([&](const Held& h) { return h.captureId == captureId; });
    frames.append({captureId, frameTimestamp, frame});
    qint64 bytes = 0;
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        bytes += frames.at(i).image.sizeInBytes();
        // Counted from the newest: at 1920 x 1080 and 4 bytes a pixel, eight frames take
        // 66,355,200 of 67,108,864 bytes, and a ninth is dropped with all older ones. The newest
        // stays even when it alone exceeds the budget.
        if (bytes > Budget && i < frames.size() - 1) {
            frames.remove(0, i + 1);
            break;
        }
    }
}

void HeldFrames::retime(const QUuid& captureId, qint64 from, qint64 to)
{
    for (Held& h : held()) {
        if (h.captureId == captureId && h.timestamp == from)
            h.timestamp = to;
    }
}

QImage HeldFrames::frame(const QUuid& captureId, qint64 frameTimestamp, const QSize& size)
{
    for (const Held& h : std::as_const(held())) {
        if (h.captureId == captureId && h.timestamp == frameTimestamp && h.image.size() == size)
            return h.image;
    }
    return QImage();
}

void HeldFrames::releaseAllBut(const QList<QUuid>& kept)
{
    held().removeIf([&](const Held& h) { return !kept.contains(h.captureId); });
}
