/*
 * Keeps one image under a mutex: setImage() and clear() replace it, and requestImage() answers
 * from a shared handle taken under the lock.
 */
#include "scroll/ScrollPreviewImageProvider.h"

#include <QMutexLocker>

ScrollPreviewImageProvider::ScrollPreviewImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage ScrollPreviewImageProvider::requestImage(const QString&, QSize* size, const QSize& requestedSize)
{
    QImage image;
    {
        QMutexLocker lock(&m_mutex);
        image = m_image; // shared, so the scaling below runs without the lock
    }
    if (image.isNull())
        return QImage();
    // Reports the full size even when a scaled image is returned.
    if (size)
        *size = image.size();
    // Both sides must be given; the ratio is kept, so 480x1400 asked for as 100x140 gives 48x140.
    if (requestedSize.width() >= 1 && requestedSize.height() >= 1 && requestedSize != image.size())
        return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.copy();
}

void ScrollPreviewImageProvider::setImage(const QImage& image)
{
    QMutexLocker lock(&m_mutex);
    m_image = image;
}

void ScrollPreviewImageProvider::clear()
{
    QMutexLocker lock(&m_mutex);
    m_image = QImage();
}
