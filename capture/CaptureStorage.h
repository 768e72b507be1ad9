#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

// Writes capture frames to disk as WebP or PNG and reads them back. Static functions over one
// process-wide pool of one to four worker threads (a lossy frame that may be converted in bands,
// stored while no other frame is, converts its colours in bands of rows on threads of its own).
// Every file goes through QSaveFile: it is either complete or absent.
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
        // A lossy frame's colour conversion may run in bands on threads of its own; a recording
        // stores its frames side by side on the workers alone, so that it takes at most their
        // cores.
        bool convertInBands = true;
    };

    struct Result
    {
        QString path; // the written file; empty when nothing was written
        QSize storedSize = QSize(-1, -1);
        QString format;      // "webp" or "png", as written
        QString qualityMode; // "lossy" or "lossless"
        QString error;       // empty on success
        qint64 encodeMs = 0;
        qint64 queueMs = 0; // writeFrame only: from the call to the start of the job
        qint64 bytes = 0;
        bool fallback = false; // WebP was asked for, PNG was written
    };

    CaptureStorage() = delete;

    static int workerCount();
    static QThreadPool* workerPool();

    // A count of one source's frames given to writeFrame that still hold their full-size
    // pixels: waiting for a worker or being converted. A lossy WebP frame lets them go once it
    // is converted to the encoder's colour planes, any other once it is written. A source that
    // keeps its count below pixelHoldLimit() bounds the screen-sized buffers and colour
    // conversions alive at once.
    using PixelHolds = std::shared_ptr<std::atomic<int>>;
    static int pixelHoldLimit(); // one fewer than the workers, at least one

    // Stores the image on the pool once after has finished; a cancelled after cancels the write.
    // The job lets go of its copy of the pixels as early as it can, counted in holds when given
    // (see PixelHolds); a lossy WebP encode that fails after that reports an error where
    // storeFrame writes a PNG.
    static QFuture<Result> writeFrame(const QImage& image, const QString& pathBase, const QSize& targetSize,
                                      const Options& options, const QFuture<void>& after, const PixelHolds& holds = {});
    static Result storeFrame(const QImage& image, const QString& pathBase, const QSize& targetSize,
                             const Options& options);
    static Result storeFrame(const QString& sourcePath, const QString& pathBase, const QSize& targetSize,
                             const Options& options);
    // A frame file through the bounded image reader. A frame holding more pixels than `size` (its
    // record) is scaled down to it, one holding fewer comes back as it is: never scaled up. No
    // size (a negative side) reads the file as it is.
    static QImage readFrame(const QString& path, const QSize& size);
    // The most a frame of the application's own may hold: what an image reader may allocate,
    // 1024 MB at 4 bytes a pixel.
    static constexpr qint64 kMaxFramePixels = qint64(1024) * 1024 * 1024 / 4;
    static QByteArray encodeWebP(const QImage& image, bool lossless, int nearLossless, int quality, int losslessLevel);

private:
    // storeFrame over pixels no caller keeps. Given letGo, a lossy WebP encode drops them once
    // they are converted and calls it; a PNG fall-back after that has nothing to write.
    static Result storeOwned(QImage image, const QString& pathBase, const QSize& targetSize, const Options& options,
                             const std::function<void()>& letGo);
    // encodeWebP, which given converted clears image once the encoder no longer reads it and
    // calls converted; inBands as in Options.
    static QByteArray encodeWebPOwned(QImage& image, bool lossless, int nearLossless, int quality, int losslessLevel,
                                      bool inBands, const std::function<void()>& converted);
};

Q_DECLARE_METATYPE(CaptureStorage::Result)
