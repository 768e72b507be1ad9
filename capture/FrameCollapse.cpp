/*
 * Collapses runs of nearly identical frames in three steps: signatures are decoded on a pool,
 * distinctFrames picks the frames to keep, and removeDroppedFiles deletes the files of the others.
 * Signatures and frames are matched purely by position, so both lists must have the same order and
 * length.
 */
#include "capture/FrameCollapse.h"

#include <QFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "capture/FrameDedup.h"
#include "core/Logger.h"

namespace {

constexpr int kSignatureMaxSide = 512;
constexpr int kDuplicateTolerance = 8;
constexpr double kDuplicateFraction = 0.0001;

} // namespace

QFuture<QList<QImage>> FrameCollapse::signatures(QThreadPool* pool, const QList<QString>& paths,
                                                 const QList<QSize>& sizes, const QRect& crop,
                                                 const QList<int>& indices, int debugDelayMs)
{
    // Indices without a path or size are skipped silently, which shortens the result. If five
    // frames yield four signatures, distinctFrames sees the mismatch and keeps all five.
    QList<int> mapped;
    for (int i : indices)
        if (i >= 0 && i < paths.size() && i < sizes.size())
            mapped.append(i);
    // mapped() returns results in input order, whichever job ends first. The lambda holds its own
    // copies because the jobs outlive this call.
    return QtConcurrent::mapped(pool, mapped, [paths, sizes, crop, debugDelayMs](int i) {
        if (i == 0 && debugDelayMs >= 1)
            QThread::msleep(debugDelayMs);
        return FrameDedup::decodeFrameSignature(paths.at(i), crop, kSignatureMaxSide, false, sizes.at(i));
    }).then(QtFuture::Launch::Sync, [](QFuture<FrameDedup::FrameSignature> decoded) {
        QList<QImage> result;
        const QList<FrameDedup::FrameSignature> all = decoded.results();
        for (const FrameDedup::FrameSignature& signature : all)
            result.append(signature.signature);
        return result;
    });
}

QList<FrameData> FrameCollapse::distinctFrames(const QList<FrameData>& frames, const QList<QImage>& signatures)
{
    if (frames.size() != signatures.size()) {
        LOG_WARN("CaptureModel", QStringLiteral("dropDuplicateFrames: signature count mismatch, keeping all frames"));
        return frames;
    }
    QList<FrameData> kept;
    kept.reserve(frames.size());
    // Each frame is compared with the last one kept, not with its direct predecessor, so slow
    // drift still adds up to a new frame. For pictures A, A, B, A the result is A, B, A: only
    // neighbouring repeats collapse.
    QImage reference;
    for (int i = 0; i < frames.size(); ++i) {
        if (!kept.isEmpty()
            && FrameDedup::framesAreNearDuplicate(signatures.at(i), reference, kDuplicateTolerance, kDuplicateFraction))
            continue;
        kept.append(frames.at(i));
        reference = signatures.at(i);
    }
    if (kept.size() == frames.size())
        LOG_INFO("CaptureModel", QStringLiteral("Frame collapse: no duplicates among %1 frames").arg(frames.size()));
    return kept;
}

void FrameCollapse::removeDroppedFiles(const QList<FrameData>& frames, const QList<FrameData>& kept,
                                       const QList<QString>& paths, const QFuture<void>& lastFrameWrite,
                                       const std::shared_ptr<QTemporaryDir>& dir)
{
    // Frames are matched by disk index, since the kept list is shorter and its positions no longer
    // line up with the paths.
    QSet<int> keptIndices;
    for (const FrameData& frame : kept)
        keptIndices.insert(frame.diskIndex);
    const int lastDiskIndex = frames.isEmpty() ? -1 : frames.last().diskIndex;
    for (int i = 0; i < frames.size() && i < paths.size(); ++i) {
        const FrameData& frame = frames.at(i);
        const QString& path = paths.at(i);
        if (keptIndices.contains(frame.diskIndex) || path.isEmpty())
            continue;
        if (frame.diskIndex == lastDiskIndex && !lastFrameWrite.isFinished()) {
            // The confirm image may still be rewriting this file; remove it once that lands.
            QThreadPool::globalInstance()->start([lastFrameWrite, path, dir]() {
                QFuture<void> write = lastFrameWrite;
                write.waitForFinished();
                QFile::remove(path);
            });
        } else {
            QFile::remove(path);
        }
    }
}
