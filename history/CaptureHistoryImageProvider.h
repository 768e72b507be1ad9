#pragma once

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>

#include <utility>

// The "capturehistory" image provider: a saved document's "thumbnail.jpg", decoded at the
// requested size (rounded up to multiples of 64) and kept in a 32 MiB memory cache checked
// against the file's modification time; the thumbnail of a document still being saved is
// served from its pending slot, one for each capture whose save has not ended (captures made in
// a row each keep theirs until their own save ends; at most kMaxPending, the oldest going
// first). A request for a missing file emits sourceMissing.
//
// requestImage runs on the GUI thread and on Qt Quick's image-loading thread; the setters on
// the GUI thread. m_mutex guards the cache and the pending slots, held only for short sections.
class CaptureHistoryImageProvider : public QQuickImageProvider
{
    Q_OBJECT

public:
    CaptureHistoryImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    void setPendingThumbnail(const QString& path, const QImage& image);
    void clearPendingThumbnail(const QString& path);
    void purge(const QString& path);

    static QString cacheKey(const QString& normalizedPath, const QSize& requestedSize);
    static QString pathFromId(const QString& id);

signals:
    void sourceMissing(const QString& path);

private:
    struct CachedThumbnail
    {
        QImage image;
        QDateTime mtime;
    };

    static constexpr qsizetype kMaxPending = 8;

    QImage pendingImage(const QString& path);

    QMutex m_mutex;
    QCache<QString, CachedThumbnail> m_cache;
    // The pending thumbnails, oldest first.
    QList<std::pair<QString, QImage>> m_pending;
};
