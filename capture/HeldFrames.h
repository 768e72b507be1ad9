#pragma once

#include <QImage>
#include <QSize>
#include <QUuid>
#include <QtGlobal>

// Frames as they were captured, held while what draws a capture of this run may still want them:
// a capture's stored frame may be lossy (WebP at the chosen quality), and a capture model whose
// frame is held shows the held pixels in place of the stored ones, so that the editor, its
// exports and a saved document drawn afresh (the preview folder's copy, save, share and drag)
// match the screen exactly. One frame a capture, by the capture's id and the moment its frame was
// taken; the newest up to Budget bytes. Captures of an earlier run, and those past the budget,
// are drawn from their stored frames.
//
// GUI thread.
class HeldFrames
{
public:
    HeldFrames() = delete;

    // Enough for the captures a preview folder shows at once (eight at 1080p, two at 4K).
    static constexpr qint64 Budget = 64LL * 1024 * 1024;

    // Holds `frame` for the capture's frame taken at `frameTimestamp`, in place of any frame held
    // for that capture before.
    static void hold(const QUuid& captureId, qint64 frameTimestamp, const QImage& frame);
    // The frame held for the capture's frame taken at `from` now stands for its frame taken at
    // `to` (the near-duplicate collapse kept that one for it).
    static void retime(const QUuid& captureId, qint64 from, qint64 to);
    // The frame held for that capture and moment when it has `size`, else a null image.
    static QImage frame(const QUuid& captureId, qint64 frameTimestamp, const QSize& size);
    // The cards that showed the held frames are gone (their folder was dismissed): the frames go
    // too, but for those of the captures in `kept` (open in an editor), and later reads of those
    // captures draw their stored frames.
    static void releaseAllBut(const QList<QUuid>& kept = {});
};
