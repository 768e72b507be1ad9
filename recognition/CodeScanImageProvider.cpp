/*
 * Keeps one image per screen index behind a mutex and hands it out by the number at the start of
 * the requested id.
 */
#include "recognition/CodeScanImageProvider.h"

CodeScanImageProvider::CodeScanImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

CodeScanImageProvider::~CodeScanImageProvider() = default;

QImage CodeScanImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    Q_UNUSED(requestedSize);
    bool ok = false;
    // "1?7" gives key 1; the part after '?' only makes the URL differ between sessions. An unknown
    // key yields a null image.
    const int key = id.section(QLatin1Char('?'), 0, 0).toInt(&ok, 10);
    QImage image;
    if (ok) {
        QMutexLocker lock(&m_mutex);
        image = m_images.value(key);
    }
    if (size)
        *size = image.isNull() ? QSize(0, 0) : image.size();
    return image;
}

void CodeScanImageProvider::setImage(int screenIndex, const QImage& image)
{
    QMutexLocker lock(&m_mutex);
    m_images.insert(screenIndex, image);
}

void CodeScanImageProvider::clear()
{
    QMutexLocker lock(&m_mutex);
    m_images.clear();
}
