/*
 * Takes a still of the screen on a pool thread and publishes it to the image provider under a URL
 * that changes with each still. grab() queues behind the previous grab and only reports an image
 * through grabbed(); the capture becomes frozen when apply() is called with one. A request number
 * filters late results on the GUI thread, and a shared flag lets the pool task stop early.
 */
#include "capture/FrozenSnapshot.h"

#include <QCursor>
#include <QDateTime>
#include <QThreadPool>
#include <QWindow>
#include <QtConcurrent>

#include "capture/CaptureImageProvider.h"
#include "capture/FutureWatch.h"
#include "core/Logger.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

namespace {

const QString kProviderId = QStringLiteral("frozen");

// A grab of the screen is opaque in every pixel: shown as an opaque image, the overlay draws the
// still without blending it over what is below. The view shares the still's pixels.
QImage opaqueView(const QImage& still)
{
    if (still.format() != QImage::Format_ARGB32_Premultiplied)
        return still;
    // The heap copy shares the still's pixels and keeps them alive until the cleanup function runs
    // with the view's last user; constBits() avoids the deep copy that bits() would make.
    auto* kept = new QImage(still);
    QImage view(kept->constBits(), kept->width(), kept->height(), kept->bytesPerLine(), QImage::Format_RGB32,
                [](void* held) { delete static_cast<QImage*>(held); }, kept);
    view.setDevicePixelRatio(still.devicePixelRatio());
    return view;
}

} // namespace

FrozenSnapshot::FrozenSnapshot(QObject* parent)
    : QObject(parent)
{
}

QString FrozenSnapshot::url() const
{
    // The version gives each still its own URL, so a view that caches by URL loads the new one.
    return m_frozen ? QStringLiteral("image://capture/frozen?%1").arg(m_version) : QString();
}

void FrozenSnapshot::grab(CrossPlatformManager* platform, const QRect& geometry, const CaptureOptions& options,
                          QWindow* overlay, const QFuture<void>& lastWrite, int diskIndex)
{
    const QFuture<void> previousGrab = m_lastGrab;
    const QPoint cursor = QCursor::pos();
    m_pending = true;
    emit pendingChanged();
    const quint64 request = ++m_request;
    // Each grab has its own flag, which the task holds too, so it stays readable after a newer
    // grab has replaced m_cancel or this object is gone.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;

    QFuture<QImage> grab = QtConcurrent::run(QThreadPool::globalInstance(), [=]() -> QImage {
        QFuture<void> previous = previousGrab;
        previous.waitForFinished();
        QFuture<void> write = lastWrite;
        if (!write.isFinished())
            write.waitForFinished();
        if (cancel->load(std::memory_order_acquire))
            return QImage();
        if (options.includeWindowShadows) {
            const QImage shadowed = platform->capture()->captureArea(geometry, true, overlay);
            if (!shadowed.isNull())
                return shadowed;
            LOG_WARN(
                "CaptureModel",
                QStringLiteral(
                    "freeze(): the shadow-inclusive area grab failed — falling back to the frame stream (no shadows)"));
        }
        const QImage frame = platform->capture()->captureFrameImage();
        if (!frame.isNull())
            return frame;
        if (cancel->load(std::memory_order_acquire))
            return QImage();
        return platform->capture()->captureArea(geometry, false, overlay);
    });
    whenFinished(grab, this, [this, request, cursor, diskIndex](const QFuture<QImage>& taken) {
        // A newer grab or a cancel has raised m_request since; m_pending is left as it is for
        // them.
        if (request != m_request)
            return;
        const QImage image = taken.result();
        m_pending = false;
        emit pendingChanged();
        emit grabbed(image, cursor, diskIndex);
    });
    m_lastGrab = QFuture<void>(grab);
}

void FrozenSnapshot::cancelGrab()
{
    // The new number drops a result that is already past the task's last flag check; the flag
    // spares captures not yet begun.
    ++m_request;
    if (m_cancel)
        m_cancel->store(true, std::memory_order_release);
}

void FrozenSnapshot::apply(const QImage& image, const QPoint& cursor, int diskIndex)
{
    m_image = image;
    FrameData frame;
    frame.width = image.width();
    frame.height = image.height();
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    frame.inputEvent.mouseX = cursor.x();
    frame.inputEvent.mouseY = cursor.y();
    frame.diskIndex = diskIndex;
    m_frame = frame;
    if (m_imageProvider)
        m_imageProvider->setScreenshot(opaqueView(image), kProviderId);
    // Raised before the signal, so a slot that reads url() on frozenChanged gets the new still's
    // address.
    ++m_version;
    m_frozen = true;
    emit frozenChanged();
}

void FrozenSnapshot::clear()
{
    // Comes first so that a grab still running cannot report a still after the thaw.
    cancelGrab();
    m_frozenAtOpen = false;
    m_frame = FrameData();
    m_image = QImage();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(kProviderId);
    if (m_pending) {
        m_pending = false;
        emit pendingChanged();
    }
    if (m_frozen) {
        m_frozen = false;
        emit frozenChanged();
    }
}
