/*
 * Stores a batch of captured frames on the storage workers, either by encoding the grabbed file,
 * adopting a write already under way, or keeping a PNG that already meets the options. start()
 * runs the jobs side by side and gathers their outcomes in job order, then completed() hands them
 * over with the caller's ticket. finish() takes that outcome to close the pass and log it, and
 * statistics() condenses it into analytics properties. Both read the options and timer that
 * start() set, so they describe the latest pass started.
 */
#include "capture/CaptureStoragePass.h"

#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent>

#include "capture/FrameFiles.h"
#include "capture/FutureWatch.h"
#include "core/AnalyticsEvents.h"
#include "core/Logger.h"

namespace {

// One job's outcome on its way from the worker to the reducer. `frame` starts as a copy of the
// job's frame and changes only once storing has succeeded, so a failed job still yields a usable
// entry.
struct FrameResult
{
    FrameData frame;
    QString warning;
    QImage image; // the current frame as stored, when that differs from its grab
    CaptureStorage::Result result;
};

CaptureStorage::Result emptyResult()
{
    CaptureStorage::Result result;
    result.storedSize = QSize(-1, -1);
    return result;
}

// Waits for a frame write that may be queued on the very pool this job runs on: the job gives
// its thread back to the pool while it waits, so a pool whose workers all wait still runs the
// writes.
template <typename T>
void awaitOnStoragePool(const QFuture<T>& write)
{
    QFuture<T> future = write;
    if (future.isFinished())
        return;
    QThreadPool* pool = CaptureStorage::workerPool();
    // With a single worker, this job would hold the one thread that the queued write needs, and
    // neither would ever end. reserveThread() must follow the wait to balance the pool's count; it
    // does not block, so the pool may briefly run more threads than its maximum.
    pool->releaseThread();
    future.waitForFinished();
    pool->reserveThread();
}

// The outcome of a frame's pending write: the model's own write reports its result; a write of
// the frame thread is read back from the file it left.
CaptureStorage::Result pendingWriteResult(const CaptureStoragePass::FrameJob& job, const QString& dir,
                                          const CaptureStorage::Options& options)
{
    // A default-constructed QFuture counts as cancelled, so this also tells whether the job has a
    // write of its own at all.
    if (!job.ownWrite.isCanceled()) {
        awaitOnStoragePool(job.ownWrite);
        // A write cancelled during the wait leaves no result; the file on disk then decides, as it
        // does for the other kind of write.
        if (job.ownWrite.resultCount() > 0)
            return job.ownWrite.result();
    } else {
        awaitOnStoragePool(job.frame.writeFuture);
    }
    CaptureStorage::Result result = emptyResult();
    const QString path = FrameFiles::livePath(dir, job.frame.diskIndex);
    if (path.isEmpty()) {
        result.error =
            QStringLiteral("Cannot store capture frame: %1").arg(dir + QStringLiteral("/%1").arg(job.frame.diskIndex));
        return result;
    }
    const bool webp = path.endsWith(QLatin1String(".webp"));
    result.path = path;
    // Takes the size from the image header without decoding the pixels; an unreadable file gives
    // an invalid size.
    result.storedSize = QImageReader(path).size();
    result.format = webp ? QStringLiteral("webp") : QStringLiteral("png");
    // Inferred from the extension and the pass's options, not from the file's content: a .webp is
    // reported as lossy at quality 85 and as lossless at 100.
    result.qualityMode = webp && options.quality < 100 ? QStringLiteral("lossy") : QStringLiteral("lossless");
    result.bytes = QFileInfo(path).size();
    result.fallback = !webp && options.format == QLatin1String("webp");
    return result;
}

FrameResult storeOneFrame(const CaptureStoragePass::FrameJob& job, const std::shared_ptr<QTemporaryDir>& dir,
                          const QSize& targetSize, const CaptureStorage::Options& options)
{
    FrameResult out;
    out.frame = job.frame;
    out.result = emptyResult();
    // A frame that already has a stored file passes through unchanged with an empty result, so the
    // frame and result lists stay the same length.
    if (!dir || !dir->isValid() || !job.frame.storageFileName.isEmpty())
        return out;

    const bool hasPendingWrite = !job.frame.writeFuture.isCanceled();
    const bool keepPng = options.format == QLatin1String("png") && options.originalResolution;
    bool kept = false;
    // The source is already a full-size PNG, so nothing is encoded or copied and the result just
    // describes it.
    if (keepPng && !hasPendingWrite) {
        out.result.path = job.sourcePath;
        out.result.storedSize = QSize(job.frame.width, job.frame.height);
        out.result.format = QStringLiteral("png");
        out.result.qualityMode = QStringLiteral("lossless");
        out.result.bytes = job.sourcePath.isEmpty() ? 0 : QFileInfo(job.sourcePath).size();
        if (job.sourcePath.isEmpty())
            out.result.error = QStringLiteral("Cannot read capture frame: %1").arg(job.sourcePath);
        kept = true;
    } else if (hasPendingWrite) {
        out.result = pendingWriteResult(job, dir->path(), options);
        // When PNG at original size was asked for, the finished write's file stays the frame's
        // source and is not recorded as a separate stored file.
        kept = keepPng;
        if (out.result.path.isEmpty()) {
            out.warning = out.result.error;
            return out;
        }
    } else {
        const QString base = dir->path() + QStringLiteral("/stored_%1").arg(job.frame.diskIndex);
        // Runs on this worker's own thread, so there is no second job to wait for.
        out.result = CaptureStorage::storeFrame(job.sourcePath, base, targetSize, options);
    }

    if (out.result.path.isEmpty()) {
        out.warning = out.result.error + QStringLiteral("; keeping original PNG");
        return out;
    }
    // Back to the cancelled default state, which the pending-write test above reads as no write.
    out.frame.writeFuture = QFuture<void>();
    if (!kept) {
        out.frame.storageFileName = QFileInfo(out.result.path).fileName();
        out.frame.storedWidth = out.result.storedSize.width();
        out.frame.storedHeight = out.result.storedSize.height();
        out.frame.storageFormat = out.result.format;
        out.frame.storageQuality = out.result.qualityMode;
    }
    // Only lossy or scaled storage can change the pixels, so only then is the current frame read
    // back. It is never enlarged: a 3840x2160 frame stored at 1920x1080 comes back at 1920x1080.
    if (job.isCurrent && (out.result.qualityMode == QLatin1String("lossy") || !options.originalResolution))
        out.image = CaptureStorage::readFrame(out.result.path, QSize(job.frame.width, job.frame.height));
    return out;
}

QString qualityName(const CaptureStorage::Options& options)
{
    // Quality 99 is still lossy and 100 is lossless; PNG is lossless whatever the number.
    const bool png = options.format == QLatin1String("png");
    return (options.quality > 99 || png) ? QStringLiteral("lossless") : QStringLiteral("lossy");
}

QString resolutionName(const CaptureStorage::Options& options)
{
    return options.originalResolution ? QStringLiteral("original") : QStringLiteral("1x");
}

} // namespace

CaptureStoragePass::CaptureStoragePass(QObject* parent)
    : QObject(parent)
{
}

void CaptureStoragePass::start(const QList<FrameJob>& jobs, const std::shared_ptr<QTemporaryDir>& dir,
                               const QSize& targetSize, const CaptureStorage::Options& options, quint64 ticket)
{
    m_state = State::Running;
    m_options = options;
    m_passTimer.start();
    // Capturing the shared pointer by value keeps the temporary directory alive until the jobs are
    // done with it. Ordered reduction keeps the frames in job order even when a later one finishes
    // first, and sequential reduction lets the lists be appended to without a lock.
    m_future = QtConcurrent::mappedReduced<StoredFrames>(CaptureStorage::workerPool(), jobs,
                                                         [dir, targetSize, options](const FrameJob& job) {
        return storeOneFrame(job, dir, targetSize, options);
    }, [](StoredFrames& stored, const FrameResult& result) {
        stored.frames.append(result.frame);
        stored.results.append(result.result);
        if (!result.warning.isEmpty())
            stored.warnings.append(result.warning);
        if (!result.image.isNull())
            stored.currentImage = result.image;
    }, QtConcurrent::OrderedReduce | QtConcurrent::SequentialReduce);
    whenFinished(m_future, this, [this, ticket](const QFuture<StoredFrames>& pass) {
        // A pass that ended without a result, such as a cancelled one, is still reported, with
        // empty lists.
        emit completed(ticket, pass.resultCount() > 0 ? pass.result() : StoredFrames());
    });
}

void CaptureStoragePass::finish(const StoredFrames& stored)
{
    // Dropping the future releases its own copy of the stored frames and the current image.
    m_future = QFuture<StoredFrames>();
    m_state = State::Done;
    LOG_INFO("CaptureStorage", QStringLiteral("Prepared %1 frames in %2 ms including queue time (%3, %4, %5)")
                                   .arg(stored.frames.size())
                                   .arg(m_passTimer.elapsed())
                                   .arg(m_options.format, qualityName(m_options), resolutionName(m_options)));
    for (const QString& warning : stored.warnings)
        LOG_WARN("CaptureStorage", warning);
}

QVariantMap CaptureStoragePass::statistics(const StoredFrames& stored, const QElapsedTimer& finalization) const
{
    int maxWidth = 0, maxHeight = 0, fallbacks = 0, failures = 0;
    qint64 bytes = 0, encodeMs = 0, maxEncodeMs = 0, maxQueueMs = 0;
    for (const CaptureStorage::Result& result : stored.results) {
        maxWidth = qMax(maxWidth, result.storedSize.width());
        maxHeight = qMax(maxHeight, result.storedSize.height());
        bytes += result.bytes;
        // Summed over frames that were encoded side by side, so the total can exceed the time that
        // passed: 100 ms and 150 ms give 250 here and 150 as the maximum.
        encodeMs += result.encodeMs;
        maxEncodeMs = qMax(maxEncodeMs, result.encodeMs);
        maxQueueMs = qMax(maxQueueMs, result.queueMs);
        if (result.fallback)
            ++fallbacks;
        if (!result.error.isEmpty())
            ++failures;
    }
    const bool png = m_options.format == QLatin1String("png");
    QVariantMap properties;
    properties.insert(AnalyticsEvents::KeyFormat, m_options.format);
    properties.insert(AnalyticsEvents::KeyQuality, qualityName(m_options));
    // Clamped as the encoder clamps it: 0 is reported as 1 and 120 as 100.
    properties.insert(AnalyticsEvents::KeyQualityValue, png ? 100 : qBound(1, m_options.quality, 100));
    properties.insert(AnalyticsEvents::KeyResolution, resolutionName(m_options));
    properties.insert(AnalyticsEvents::KeyFrameCount, qint64(stored.frames.size()));
    properties.insert(AnalyticsEvents::KeyWidth, maxWidth);
    properties.insert(AnalyticsEvents::KeyHeight, maxHeight);
    properties.insert(AnalyticsEvents::KeyStorageBytes, bytes);
    properties.insert(AnalyticsEvents::KeyEncodeMs, encodeMs);
    properties.insert(AnalyticsEvents::KeyMaxFrameEncodeMs, maxEncodeMs);
    properties.insert(AnalyticsEvents::KeyMaxFrameQueueMs, maxQueueMs);
    // Without a started finalization timer, the time since start() is reported.
    properties.insert(AnalyticsEvents::KeyFinalizationMs,
                      finalization.isValid() ? finalization.elapsed() : m_passTimer.elapsed());
    properties.insert(AnalyticsEvents::KeyFallbackCount, fallbacks);
    properties.insert(AnalyticsEvents::KeyFailureCount, failures);
    properties.insert(AnalyticsEvents::KeyWorkerCount, CaptureStorage::workerCount());
    return properties;
}
