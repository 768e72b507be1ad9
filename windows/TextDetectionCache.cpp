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

QRect TextDetectionCache::regionShown(int frameIndex) const
{
    if (!m_captureModel)
        return {};
    const QList<FrameData> frames = m_captureModel->frames();
    if (frameIndex < 0 || frameIndex >= frames.size())
        return {};
    const QRect frame(0, 0, frames.at(frameIndex).width, frames.at(frameIndex).height);
    const QRect shown = m_captureModel->getNativeSelectionMask().intersected(frame);
    return shown.isEmpty() ? frame : shown;
}

bool TextDetectionCache::hasResults(int frameIndex) const
{
    const auto cached = m_resultsByFrame.constFind(frameIndex);
    return cached != m_resultsByFrame.cend() && cached->region == regionShown(frameIndex);
}

void TextDetectionCache::detectForFrame(int frameIndex, CaptureModel* captureModel)
{
    if (!captureModel || !isAvailable())
        return;
    // Frame indices of one capture never answer for another's; a running recognition of the
    // other's frame is dropped when it ends.
    if (captureModel != m_captureModel) {
        clear();
        m_captureModel = captureModel;
    }
    if (hasResults(frameIndex)) {
        emit detectionCompleted(frameIndex, int(m_resultsByFrame.value(frameIndex).lines.size()));
        return;
    }
    if (m_detecting)
        return;
    const QString path = captureModel->resolveFramePath(frameIndex);
    const QRect region = regionShown(frameIndex);
    if (path.isEmpty() || region.isEmpty())
        return;
    const QList<FrameData> frames = captureModel->frames();
    const QSize size(frames.at(frameIndex).width, frames.at(frameIndex).height);
    m_detecting = true;
    m_pendingFrame = frameIndex;
    m_pendingRegion = region;
    emit detectingChanged();
    CrossPlatformManager* platform = m_platformManager;
    // The pixels the editor shows when they are decoded; any other frame is read from its file.
    const QImage shown = captureModel->decodedFrame(frameIndex);
    m_watcher.setFuture(QtConcurrent::run([platform, path, size, region, shown]() -> QList<TextLineRegion> {
        const QImage image = shown.isNull() ? CaptureStorage::readFrame(path, size) : shown;
        if (image.isNull())
            return {};
        // The region and the lines are in the frame's pixels, of which a frame stored at a lower
        // resolution holds fewer.
        const bool scaled = size.isValid() && !size.isEmpty() && image.size() != size;
        const double sx = scaled ? double(image.width()) / size.width() : 1.0;
        const double sy = scaled ? double(image.height()) / size.height() : 1.0;
        const QRect inImage =
            QRectF(region.x() * sx, region.y() * sy, region.width() * sx, region.height() * sy).toAlignedRect()
            & image.rect();
        if (inImage.isEmpty())
            return {};
        QList<TextLineRegion> lines = platform->capture()->detectTextLines(image.copy(inImage), false);
        for (TextLineRegion& line : lines) {
            const QRectF r = line.boundingRect.translated(inImage.topLeft());
            line.boundingRect = QRectF(r.x() / sx, r.y() / sy, r.width() / sx, r.height() / sy);
        }
        return lines;
    }));
}

void TextDetectionCache::onDetectionFinished()
{
    const QList<TextLineRegion> lines = m_watcher.future().result();
    const int frame = m_pendingFrame;
    m_detecting = false;
    m_pendingFrame = -1;
    emit detectingChanged();
    if (frame < 0)
        return;
    m_resultsByFrame.insert(frame, {m_pendingRegion, lines});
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
    for (const TextLineRegion& line : found->lines) {
        const QRectF& r = line.boundingRect;
        if (x < r.left() - r.height() || x > r.left() + r.width() + r.height())
            continue;
        const double distance = std::abs(y - (r.top() + r.height() * 0.5));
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
    for (const TextLineRegion& line : m_resultsByFrame.value(frameIndex).lines)
        regions.append(regionMap(line.boundingRect));
    return regions;
}

void TextDetectionCache::clear()
{
    m_resultsByFrame.clear();
    m_pendingFrame = -1;
}
