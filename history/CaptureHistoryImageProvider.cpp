/*
 * Answers a thumbnail request from the first source that has it: the pending image, the memory
 * cache, then the archive on disk. The lock is held for the lookups and the insert but not while
 * decoding, so two threads may decode the same thumbnail and the later insert replaces the
 * earlier. Paths are normalized on the way in, so that requests, setters and purge() compare equal
 * strings.
 */
#include "history/CaptureHistoryImageProvider.h"

#include "core/JpegImage.h"
#include "core/Logger.h"
#include "core/NormalizeFilePath.h"
#include "document/format/ZipArchive.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

namespace {

constexpr qint64 kMaxThumbnailBytes = 64 * 1024 * 1024;
constexpr int kMaxPendingSide = 2048;

// 1 and 64 give 64, 65 gives 128; zero and negative sizes, meaning no limit, give 0.
int roundUp64(int value)
{
    return value > 0 ? ((value + 63) / 64) * 64 : 0;
}

} // namespace

// The capacity is in KiB, the unit of the costs that requestImage() inserts with.
CaptureHistoryImageProvider::CaptureHistoryImageProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
    , m_cache(32768)
{
}

// A request of 100 x 70 gives the path followed by "|128x128"; purge() relies on the path and the
// bar coming first.
QString CaptureHistoryImageProvider::cacheKey(const QString& normalizedPath, const QSize& requestedSize)
{
    return normalizedPath + u'|' + QString::number(roundUp64(requestedSize.width())) + u'x'
           + QString::number(roundUp64(requestedSize.height()));
}

QString CaptureHistoryImageProvider::pathFromId(const QString& id)
{
    // The query is cut off before decoding, so a question mark in a file name, encoded as %3F,
    // survives.
    const qsizetype query = id.indexOf(u'?');
    const QString encoded = query >= 0 ? id.left(query) : id;
    return normalizeFilePath(QUrl::fromPercentEncoding(encoded.toUtf8()));
}

QImage CaptureHistoryImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString path = pathFromId(id);
    const QImage pending = pendingImage(path);
    if (!pending.isNull()) {
        if (size)
            *size = pending.size();
        if (requestedSize.width() >= 1 && requestedSize.height() >= 1) {
            // An image of 2048 x 1024 in a box of 256 x 256 becomes 256 x 128. A very long one
            // keeps at least one pixel, and nothing is scaled up.
            const QSize target = pending.size().scaled(requestedSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            if (target.width() < pending.width() || target.height() < pending.height())
                return pending.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return pending;
    }

    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) {
        // Emitted without the lock, so a directly connected slot may call purge(), which takes it.
        emit sourceMissing(path);
        if (size)
            *size = QSize(-1, -1);
        return {};
    }
    // Read before the archive is opened: if the file is replaced in between, the cached entry
    // carries the older time and the next request decodes again.
    const QDateTime mtime = info.fileTime(QFileDevice::FileModificationTime);
    const QString key = cacheKey(path, requestedSize);
    {
        QMutexLocker lock(&m_mutex);
        // The cache owns the entry and may delete it once the lock is released, so the image is
        // copied out under it.
        if (CachedThumbnail* cached = m_cache.object(key); cached && cached->mtime == mtime) {
            if (size)
                *size = cached->image.size();
            LOG_DEBUG("CaptureHistoryProvider", QStringLiteral("requestImage [mem cache]: %1 (req %2x%3)")
                                                    .arg(info.fileName())
                                                    .arg(requestedSize.width())
                                                    .arg(requestedSize.height()));
            return cached->image;
        }
    }

    QImage image;
    ZipArchive archive;
    if (archive.openForReading(path)) {
        const QByteArray jpeg = archive.readEntry(QStringLiteral("thumbnail.jpg"), kMaxThumbnailBytes);
        archive.close();
        const bool boxed = requestedSize.width() >= 1 && requestedSize.height() >= 1;
        QSize stored;
        image = readJpegImage(jpeg, boxed ? requestedSize : QSize(), &stored);
        if (!image.isNull() && boxed) {
            // The target comes from the stored size, since the decoded image may already be
            // reduced: 1600 x 1200 in a box of 200 x 200 gives 200 x 150.
            const QSize target = stored.scaled(requestedSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            if (target.width() < image.width())
                image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (image.isNull()) {
        if (size)
            *size = QSize(-1, -1);
        return {};
    }
    {
        QMutexLocker lock(&m_mutex);
        // At least 1, so that tiny images count too.
        const qsizetype cost = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
        m_cache.insert(key, new CachedThumbnail{image, mtime}, cost);
    }
    if (size)
        *size = image.size();
    LOG_DEBUG("CaptureHistoryProvider", QStringLiteral("requestImage [zip extract]: %1 (req %2x%3)")
                                            .arg(info.fileName())
                                            .arg(requestedSize.width())
                                            .arg(requestedSize.height()));
    return image;
}

void CaptureHistoryImageProvider::setPendingThumbnail(const QString& path, const QImage& image)
{
    QImage capped = image;
    if (qMax(image.width(), image.height()) > kMaxPendingSide) {
        capped = image.width() >= image.height() ? image.scaledToWidth(kMaxPendingSide, Qt::SmoothTransformation)
                                                 : image.scaledToHeight(kMaxPendingSide, Qt::SmoothTransformation);
    }
    const QString normalized = normalizeFilePath(path);
    QMutexLocker lock(&m_mutex);
    // Keeps one slot for each path and moves a renewed one to the end as the newest. A null image
    // thus only clears the slot.
    m_pending.removeIf([&normalized](const auto& entry) { return entry.first == normalized; });
    if (capped.isNull())
        return;
    if (m_pending.size() >= kMaxPending)
        m_pending.removeFirst();
    m_pending.append({normalized, capped});
}

void CaptureHistoryImageProvider::clearPendingThumbnail(const QString& path)
{
    const QString normalized = normalizeFilePath(path);
    QMutexLocker lock(&m_mutex);
    m_pending.removeIf([&normalized](const auto& entry) { return entry.first == normalized; });
}

QImage CaptureHistoryImageProvider::pendingImage(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    for (const auto& [pendingPath, image] : std::as_const(m_pending)) {
        if (pendingPath == path)
            return image;
    }
    return {};
}

void CaptureHistoryImageProvider::purge(const QString& path)
{
    const QString normalized = normalizeFilePath(path);
    // The bar keeps a path from matching a longer one that starts with it.
    const QString prefix = normalized + u'|';
    QMutexLocker lock(&m_mutex);
    const QList<QString> keys = m_cache.keys();
    for (const QString& key : keys)
        if (key.startsWith(prefix))
            m_cache.remove(key);
    m_pending.removeIf([&normalized](const auto& entry) { return entry.first == normalized; });
}
