#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "capture/FrameData.h"

class QThreadPool;

// The near-duplicate collapse of a confirmed rolling buffer: frames whose selected region shows
// the same screen as the frame kept before them are dropped, and their files with them.
//
// Threads: the signatures are decoded on the pool given; the other functions run on the
// caller's thread, except the delayed removal of a file that a write still targets.
class FrameCollapse
{
public:
    FrameCollapse() = delete;

    // The signatures of the region `crop` of the frame files `paths` (each decoded at its
    // frame's size in `sizes`), in the order of `indices`; indices outside the lists are left
    // out. With a debug delay of 1 ms or more the first decode sleeps that long first.
    static QFuture<QList<QImage>> signatures(QThreadPool* pool, const QList<QString>& paths, const QList<QSize>& sizes,
                                             const QRect& crop, const QList<int>& indices, int debugDelayMs);

    // The frames kept: each frame that is not a near-duplicate of the frame kept before it.
    // Signatures that do not match the frames one to one keep every frame.
    static QList<FrameData> distinctFrames(const QList<FrameData>& frames, const QList<QImage>& signatures);

    // Removes the files (`paths`, one per frame; empty ones are skipped) of the frames not kept.
    // The last frame's file is removed only once `lastFrameWrite` has finished, since that
    // write may still be rewriting it; `dir` keeps the directory alive until then.
    static void removeDroppedFiles(const QList<FrameData>& frames, const QList<FrameData>& kept,
                                   const QList<QString>& paths, const QFuture<void>& lastFrameWrite,
                                   const std::shared_ptr<QTemporaryDir>& dir);
};
