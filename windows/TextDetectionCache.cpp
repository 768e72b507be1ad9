/*
 * Recognises text lines on a worker thread and answers position queries from a hash keyed by frame
 * index. detectForFrame either reports a cached result at once or gathers path and size on the
 * calling thread and starts a worker. The watcher brings the lines back to onDetectionFinished,
 * which stores and announces them. m_pendingFrame ties the running job to its frame, and clear()
 * resets it so that a late result is dropped.
 */
#include "windows/TextDetectionCache.h"

#include "capture/CaptureModel.h"
#include "capture/CaptureStorage.h"
#include "core/Logger.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

#include <QtConcurrent>

namespace {

QVariantMap regionMap(const QRectF& rect)
{
    return {{QStringLiteral("x"), rect.x()},
            {QStringLiteral("y"), rect.y()},
            {QStringLiteral("width"), rect.width()},
            {QStringLiteral("height"), rect.height()}};
}

} // namespace

TextDetectionCache::TextDetectionCache(CrossPlatformManager* platformManager, QObject* parent)
    : QObject(parent)
    , m_platformManager(platformManager)
{
    connect(&m_watcher, &QFutureWatcher<QList<TextLineRegion>>::finished, this,
            &TextDetectionCache::onDetectionFinished);
}

bool TextDetectionCache::isAvailable() const
{
    return m_platformManager && m_platformManager->capture()->isTextDetectionAvailable();
}

bool TextDetectionCache::hasResults(int frameIndex) const
{
    return m_resultsByFrame.contains(frameIndex);
}

void TextDetectionCache::detectForFrame(int frameIndex, CaptureModel* captureModel)
{
    if (!captureModel || !isAvailable())
        return;
    // Checked before m_detecting, so cached frames are answered even during a run. The signal is
    // then emitted before this call returns.
    if (const auto cached = m_resultsByFrame.constFind(frameIndex); cached != m_resultsByFrame.cend()) {
        emit detectionCompleted(frameIndex, int(cached->size()));
        return;
    }
    if (m_detecting)
        return;
    const QString path = captureModel->resolveFramePath(frameIndex);
    const QList<FrameData> frames = captureModel->frames();
    // An index outside the list gives an invalid size, which turns off the scaling in the worker.
    const QSize size = frameIndex >= 0 && frameIndex < frames.size()
                           ? QSize(frames.at(frameIndex).width, frames.at(frameIndex).height)
                           : QSize();
    if (path.isEmpty())
        return;
    m_detecting = true;
    m_pendingFrame = frameIndex;
    emit detectingChanged();
    CrossPlatformManager* platform = m_platformManager;
    // The worker gets copies of the path and size and does not touch the capture model.
    m_watcher.setFuture(QtConcurrent::run([platform, path, size]() -> QList<TextLineRegion> {
        const QImage image = CaptureStorage::readFrame(path, size);
        if (image.isNull())
            return {};
        QList<TextLineRegion> lines = platform->capture()->detectTextLines(image, false);
        // The lines are in the frame's pixels, of which a frame stored at a lower resolution
        // holds fewer (the reader never scales a frame up).
        if (size.isValid() && !size.isEmpty() && image.size() != size) {
            // A 3840 by 2160 frame stored at 1920 by 1080 gives factors of 2, so a line at x 100,
            // 300 wide, becomes x 200, 600 wide.
            const double sx = double(size.width()) / image.width();
            const double sy = double(size.height()) / image.height();
            for (TextLineRegion& line : lines) {
                const QRectF r = line.boundingRect;
                line.boundingRect = QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
            }
        }
        return lines;
    }));
}

void TextDetectionCache::onDetectionFinished()
{
    // Result and index are taken and the state reset before any signal, because a handler of
    // detectingChanged may start the next detection and set m_pendingFrame again.
    const QList<TextLineRegion> lines = m_watcher.future().result();
    const int frame = m_pendingFrame;
    m_detecting = false;
    m_pendingFrame = -1;
    emit detectingChanged();
    // clear() ran during the detection, so these lines belong to the earlier content.
    if (frame < 0)
        return;
    m_resultsByFrame.insert(frame, lines);
    LOG_INFO("TextDetectionCache",
             QStringLiteral("Detection complete for frame %1: %2 text lines").arg(frame).arg(lines.size()));
    emit detectionCompleted(frame, int(lines.size()));
}

QVariantMap TextDetectionCache::findNearestLine(int frameIndex, double x, double y, double threshold) const
{
    const auto found = m_resultsByFrame.constFind(frameIndex);
    if (found == m_resultsByFrame.cend())
        return {};
    double best = threshold;
    const TextLineRegion* chosen = nullptr;
    for (const TextLineRegion& line : *found) {
        const QRectF& r = line.boundingRect;
        // A line from x 100 to 300 and 20 high accepts x from 80 to 320.
        if (x < r.left() - r.height() || x > r.left() + r.width() + r.height())
            continue;
        const double distance = std::abs(y - (r.top() + r.height() * 0.5));
        // The strict comparison excludes a line exactly at the threshold and keeps the earlier of
        // two equally near ones.
        if (distance < best) {
            best = distance;
            chosen = &line;
        }
    }
    return chosen ? regionMap(chosen->boundingRect) : QVariantMap();
}

QVariantList TextDetectionCache::getRegions(int frameIndex) const
{
    QVariantList regions;
    for (const TextLineRegion& line : m_resultsByFrame.value(frameIndex))
        regions.append(regionMap(line.boundingRect));
    return regions;
}

void TextDetectionCache::clear()
{
    // A running job is not stopped: m_detecting stays true, and new requests are dropped, until it
    // finishes.
    m_resultsByFrame.clear();
    m_pendingFrame = -1;
}
