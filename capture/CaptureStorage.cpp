#include "capture/CaptureStorage.h"

#include "core/BoundedImageReader.h"

#include <QColorSpace>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPromise>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>
#include <QThreadPool>

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kWebPMaxSide = 16384;

// A writeFrame job's frame, counted in its source's holds until its pixels are let go (or the
// job is dropped unrun). The job takes the image once; letGo may follow from any thread.
class HeldFrame
{
public:
    HeldFrame(const QImage& image, CaptureStorage::PixelHolds holds)
        : m_image(image)
        , m_holds(std::move(holds))
    {
        if (m_holds)
            m_holds->fetch_add(1);
    }
    ~HeldFrame() { letGo(); }
    HeldFrame(const HeldFrame&) = delete;
    HeldFrame& operator=(const HeldFrame&) = delete;

    QImage take() { return std::exchange(m_image, QImage()); }
    void letGo()
    {
        if (!m_counted.exchange(false))
            return;
        m_image = QImage();
        if (m_holds)
            m_holds->fetch_sub(1);
    }

private:
    QImage m_image;
    CaptureStorage::PixelHolds m_holds;
    std::atomic<bool> m_counted{true};
};

// Whether every pixel's alpha is 255: an opaque premultiplied image holds the same words as
// its straight-alpha form.
bool isOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint32 all = 0xff000000u;
        for (int x = 0; x < image.width(); ++x)
            all &= row[x];
        if (all < 0xff000000u)
            return false;
    }
    return true;
}

// Whether the image's pixels are already the encoder's 0xAARRGGBB words (on a little-endian
// machine, as Qt's 32-bit formats lie in memory).
bool sharesEncoderLayout(const QImage& image)
{
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || image.bytesPerLine() % 4 != 0)
        return false;
    switch (image.format()) {
    case QImage::Format_ARGB32: return true;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied: return isOpaque(image);
    default: return false;
    }
}

// The sharp conversion refines each pair of rows from its neighbours, so a band of rows
// converted with this many rows beyond each of its edges, and kept only between them, gets the
// planes that a conversion of the whole picture gives it, but for the odd sample a level apart.
constexpr int kBandMargin = 32; // even: a band starts on a pair of rows
constexpr int kMinBandRows = 64;
constexpr int kMaxBands = 16;

int bandCount(int height)
{
    // Frames stored side by side (a storage pass's) keep the cores busy already, and each band's
    // margins are work done twice: a frame is split only while it is the one being stored. A
    // recording's frames are never split (Options::convertInBands).
    if (CaptureStorage::workerPool()->activeThreadCount() > 1)
        return 1;
    return qMax(1, std::min({QThread::idealThreadCount(), kMaxBands, height / kMinBandRows}));
}

// The threads that convert bands beside the encoder's own thread: only these jobs run here, and
// none of them waits, so a frame's encode waiting for its bands always sees them finish.
QThreadPool* bandPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
        pool.setObjectName(QStringLiteral("CaptureStorage bands"));
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}

// Gives the picture its colour planes (and its alpha plane where a pixel is translucent) by the
// sharp conversion of the 0xAARRGGBB words, in bands of rows converted side by side: the
// conversion of a whole screen takes longer than the encoding that follows it.
bool sharpColourPlanes(WebPPicture& picture, const uint32_t* pixels, int stride, bool inBands)
{
    const int width = picture.width;
    const int height = picture.height;
    const int count = inBands ? bandCount(height) : 1;
    if (count == 1) {
        picture.argb = const_cast<uint32_t*>(pixels);
        picture.argb_stride = stride;
        const bool ok = WebPPictureSharpARGBToYUVA(&picture);
        picture.argb = nullptr;
        picture.argb_stride = 0;
        return ok;
    }

    struct Band
    {
        int first = 0; // the rows it keeps
        int end = 0;
        int from = 0; // the rows it converts
        WebPPicture planes;
        bool ok = false;
    };
    struct Bands
    {
        std::vector<Band> bands;
        std::latch done;
        explicit Bands(int count)
            : bands(size_t(count))
            , done(count - 1)
        {
        }
    };
    auto state = std::make_shared<Bands>(count);
    // At least kMinBandRows rows a band, so that no band is left empty by the rounding.
    const int rows = ((height + count - 1) / count + 1) & ~1;
    for (int i = 0; i < count; ++i) {
        Band& band = state->bands[size_t(i)];
        band.first = i * rows;
        band.end = qMin(height, band.first + rows);
        band.from = qMax(0, band.first - kBandMargin);
        WebPPictureInit(&band.planes);
        band.planes.use_argb = 1;
        band.planes.width = width;
        band.planes.height = qMin(height, band.end + kBandMargin) - band.from;
        band.planes.argb = const_cast<uint32_t*>(pixels + size_t(band.from) * size_t(stride));
        band.planes.argb_stride = stride;
    }
    const auto convert = [](Band& band) { band.ok = WebPPictureSharpARGBToYUVA(&band.planes); };
    for (int i = 1; i < count; ++i) {
        bandPool()->start([state, i, convert] {
            convert(state->bands[size_t(i)]);
            state->done.count_down();
        });
    }
    convert(state->bands[0]);
    state->done.wait();

    bool ok = true;
    bool translucent = false;
    for (const Band& band : state->bands) {
        ok = ok && band.ok;
        translucent = translucent || (band.ok && band.planes.a);
    }
    picture.use_argb = 0;
    picture.colorspace = translucent ? WEBP_YUV420A : WEBP_YUV420;
    ok = ok && WebPPictureAlloc(&picture);
    for (Band& band : state->bands) {
        if (ok) {
            const WebPPicture& planes = band.planes;
            for (int y = band.first; y < band.end; ++y) {
                const int row = y - band.from;
                std::memcpy(picture.y + size_t(y) * size_t(picture.y_stride),
                            planes.y + size_t(row) * size_t(planes.y_stride), size_t(width));
                if (!translucent)
                    continue;
                uint8_t* alpha = picture.a + size_t(y) * size_t(picture.a_stride);
                if (planes.a)
                    std::memcpy(alpha, planes.a + size_t(row) * size_t(planes.a_stride), size_t(width));
                else
                    std::memset(alpha, 0xff, size_t(width));
            }
            const size_t chromaWidth = size_t((width + 1) / 2);
            for (int y = band.first / 2; y < (band.end + 1) / 2; ++y) {
                const int row = y - band.from / 2;
                std::memcpy(picture.u + size_t(y) * size_t(picture.uv_stride),
                            planes.u + size_t(row) * size_t(planes.uv_stride), chromaWidth);
                std::memcpy(picture.v + size_t(y) * size_t(picture.uv_stride),
                            planes.v + size_t(row) * size_t(planes.uv_stride), chromaWidth);
            }
        }
        WebPPictureFree(&band.planes);
    }
    return ok;
}

} // namespace

int CaptureStorage::workerCount()
{
    return qBound(1, QThread::idealThreadCount(), 4);
}

QThreadPool* CaptureStorage::workerPool()
{
    // A function-local static: concurrent first calls create one pool, destroyed at exit.
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(workerCount());
        pool.setObjectName(QStringLiteral("CaptureStorage"));
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}

int CaptureStorage::pixelHoldLimit()
{
    return qMax(1, workerCount() - 1);
}

QFuture<CaptureStorage::Result> CaptureStorage::writeFrame(const QImage& image, const QString& pathBase,
                                                           const QSize& targetSize, const Options& options,
                                                           const QFuture<void>& after, const PixelHolds& holds)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();

    // Every copy of the job shares the one frame, whose pixels the run takes.
    auto frame = std::make_shared<HeldFrame>(image, holds);
    auto job = [promise, timer, frame, pathBase, targetSize, options] {
        const qint64 queueMs = timer->elapsed();
        Result result = storeOwned(frame->take(), pathBase, targetSize, options, [frame] { frame->letGo(); });
        frame->letGo();
        result.queueMs = queueMs;
        promise->addResult(result);
        promise->finish();
    };

    if (after.isFinished()) {
        workerPool()->start(job);
        return future;
    }
    QFuture<void> prerequisite = after;
    prerequisite.then(QtFuture::Launch::Sync, [job] { workerPool()->start(job); })
        .onCanceled([promise, frame] {
        frame->letGo();
        promise->future().cancel();
        promise->finish();
    }).onFailed([promise, frame] {
        frame->letGo();
        promise->future().cancel();
        promise->finish();
    });
    return future;
}

CaptureStorage::Result CaptureStorage::storeFrame(const QImage& source, const QString& pathBase,
                                                  const QSize& targetSize, const Options& options)
{
    return storeOwned(source, pathBase, targetSize, options, {});
}

CaptureStorage::Result CaptureStorage::storeOwned(QImage image, const QString& pathBase, const QSize& targetSize,
                                                  const Options& options, const std::function<void()>& letGo)
{
    QElapsedTimer timer;
    timer.start();
    Result result;
    if (image.isNull()) {
        result.error = QStringLiteral("Cannot store an empty capture frame");
        return result;
    }

    if (!options.originalResolution && targetSize.width() >= 0 && targetSize.height() >= 0) {
        const QSize scaled(qMin(image.width(), targetSize.width()), qMin(image.height(), targetSize.height()));
        if (scaled != image.size())
            image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    result.storedSize = image.size();

    const bool useWebP =
        options.format == QLatin1String("webp") && image.width() < kWebPMaxSide && image.height() < kWebPMaxSide;
    result.format = useWebP ? QStringLiteral("webp") : QStringLiteral("png");
    result.fallback = options.format == QLatin1String("webp") && !useWebP;
    const int quality = qBound(1, options.quality, 100);
    result.qualityMode = useWebP && options.quality < 100 ? QStringLiteral("lossy") : QStringLiteral("lossless");
    result.path = pathBase + QLatin1Char('.') + result.format;

    QSaveFile file(result.path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && useWebP) {
        const QByteArray bytes =
            encodeWebPOwned(image, options.quality > 99, 100, quality, 1, options.convertInBands, letGo);
        if (bytes.isEmpty()) {
            file.cancelWriting();
            if (image.isNull()) {
                result.error = QStringLiteral("Cannot encode capture frame: %1").arg(result.path);
                result.path.clear();
                result.encodeMs = timer.elapsed();
                return result;
            }
            Options png = options;
            png.format = QStringLiteral("png");
            png.quality = 100;
            Result fallback = storeOwned(image, pathBase, targetSize, png, {});
            fallback.fallback = true;
            fallback.encodeMs = timer.elapsed();
            return fallback;
        }
        ok = file.write(bytes) == bytes.size();
    } else if (ok) {
        QImageWriter writer(&file, "PNG");
        ok = writer.write(image);
    }
    ok = ok && file.commit();
    if (!ok) {
        result.error = QStringLiteral("Cannot store capture frame: %1").arg(result.path);
        result.path.clear();
    }
    result.encodeMs = timer.elapsed();
    result.bytes = result.path.isEmpty() ? 0 : QFileInfo(result.path).size();
    return result;
}

CaptureStorage::Result CaptureStorage::storeFrame(const QString& sourcePath, const QString& pathBase,
                                                  const QSize& targetSize, const Options& options)
{
    const QImage image = readFrame(sourcePath, QSize(-1, -1));
    if (image.isNull()) {
        Result result;
        result.error = QStringLiteral("Cannot read capture frame: %1").arg(sourcePath);
        return result;
    }
    return storeFrame(image, pathBase, targetSize, options);
}

QImage CaptureStorage::readFrame(const QString& path, const QSize& size)
{
    // A frame the application grabbed may be larger than the bound on what it opens (a stitched
    // capture as tall as the largest texture): its own record bounds it then, within what an
    // image reader may allocate at all.
    BoundedImageReader::Limits limits;
    if (size.width() > 0 && size.height() > 0)
        limits.maxPixels = qBound(limits.maxPixels, qint64(size.width()) * size.height(), kMaxFramePixels);
    QImage image = BoundedImageReader::readFile(path, limits).image;
    if (image.isNull() || size.width() < 0 || size.height() < 0)
        return image;
    // Fewer pixels than the frame's record are kept as they are: whoever shows the frame at its
    // size scales it there, and a small file under a large record costs what it holds.
    const QSize smaller = size.boundedTo(image.size());
    if (smaller != image.size() && !smaller.isEmpty())
        image = image.scaled(smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QByteArray CaptureStorage::encodeWebP(const QImage& image, bool lossless, int nearLossless, int quality,
                                      int losslessLevel)
{
    QImage shared = image;
    return encodeWebPOwned(shared, lossless, nearLossless, quality, losslessLevel, true, {});
}

QByteArray CaptureStorage::encodeWebPOwned(QImage& image, bool lossless, int nearLossless, int quality,
                                           int losslessLevel, bool inBands, const std::function<void()>& converted)
{
    if (image.isNull() || image.width() >= kWebPMaxSide || image.height() >= kWebPMaxSide)
        return {};
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        return {};
    config.lossless = lossless ? 1 : 0;
    config.quality = float(qBound(0, quality, 100));
    config.method = 3;
    if (lossless)
        WebPConfigLosslessPreset(&config, qBound(0, losslessLevel, 9));
    config.near_lossless = qBound(0, nearLossless, 100);
    config.exact = nearLossless >= 100 ? 1 : (lossless ? 0 : 1);
    config.alpha_quality = 100;
    config.thread_level = 1;
    config.low_memory = 1;
    config.use_sharp_yuv = 1;
    if (!WebPValidateConfig(&config))
        return {};

    picture.use_argb = 1;
    picture.width = image.width();
    picture.height = image.height();
    const QByteArray profile = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    // The encoder reads 0xAARRGGBB words, which is how an opaque 32-bit image already lies in
    // memory: it reads the image's own pixels then. It writes to them only to clear what lies
    // under transparent pixels, which exact encoding never does.
    QImage argb;
    const bool readsImage = config.exact && sharesEncoderLayout(image);
    if (!readsImage)
        argb = image.convertToFormat(QImage::Format_ARGB32);
    const QImage& words = readsImage ? image : argb;
    const auto* pixels = reinterpret_cast<const uint32_t*>(words.constBits());
    const int stride = int(words.bytesPerLine() / 4);
    if (lossless) {
        if (readsImage) {
            picture.argb = const_cast<uint32_t*>(pixels);
            picture.argb_stride = stride;
        } else if (!WebPPictureImportBGRA(&picture, argb.constBits(), int(argb.bytesPerLine()))) {
            WebPPictureFree(&picture);
            return {};
        }
        argb = QImage();
    } else {
        // The sharp conversion to colour planes that the encoder would make first, made here so
        // that the pixels can go before the (longer) encoding.
        if (!sharpColourPlanes(picture, pixels, stride, inBands)) {
            WebPPictureFree(&picture);
            return {};
        }
        picture.use_argb = 0;
        argb = QImage();
        if (converted) {
            image = QImage();
            converted();
        }
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    QByteArray result;
    if (WebPEncode(&config, &picture)) {
        if (profile.isEmpty()) {
            result = QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
        } else if (WebPMux* mux = WebPMuxNew()) {
            WebPData bitstream{writer.mem, writer.size};
            WebPData icc{reinterpret_cast<const uint8_t*>(profile.constData()), size_t(profile.size())};
            WebPData assembled{nullptr, 0};
            if (WebPMuxSetImage(mux, &bitstream, 0) == WEBP_MUX_OK
                && WebPMuxSetChunk(mux, "ICCP", &icc, 0) == WEBP_MUX_OK
                && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK) {
                result = QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
            }
            WebPDataClear(&assembled);
            WebPMuxDelete(mux);
        }
    }
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return result;
}
