#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

class QThreadPool;

// Writes capture frames to disk as WebP or PNG and reads them back. Static functions over one
// process-wide pool of one to four worker threads. Every file goes through QSaveFile: it is
// either complete or absent.
//
// Thread-safe: everything is reentrant; writeFrame may be called from any thread, its job runs
// on the pool; storeFrame and readFrame run on the calling thread.
class CaptureStorage
{
public:
    struct Options
    {
        QString format = QStringLiteral("webp"); // exactly "webp" asks for WebP; anything else PNG
        int quality = 85;                        // WebP quality; 100 or more means lossless
        bool originalResolution = true;          // false: scale down to the requested size
    };

    struct Result
    {
        QString path;                  // the written file; empty when nothing was written
        QSize storedSize = QSize(-1, -1);
        QString format;                // "webp" or "png", as written
        QString qualityMode;           // "lossy" or "lossless"
        QString error;                 // empty on success
        qint64 encodeMs = 0;
        qint64 queueMs = 0;            // writeFrame only: from the call to the start of the job
        qint64 bytes = 0;
        bool fallback = false;         // WebP was asked for, PNG was written
    };

    CaptureStorage() = delete;

    static int workerCount();
    static QThreadPool* workerPool();

    // Stores the image on the pool once after has finished; a cancelled after cancels the write.
    static QFuture<Result> writeFrame(const QImage& image, const QString& pathBase,
                                      const QSize& targetSize, const Options& options,
                                      const QFuture<void>& after);
    static Result storeFrame(const QImage& image, const QString& pathBase, const QSize& targetSize,
                             const Options& options);
    static Result storeFrame(const QString& sourcePath, const QString& pathBase,
                             const QSize& targetSize, const Options& options);
    static QImage readFrame(const QString& path, const QSize& size);
    static QByteArray encodeWebP(const QImage& image, bool lossless, int nearLossless, int quality,
                                 int losslessLevel);
};

Q_DECLARE_METATYPE(CaptureStorage::Result)
