// Frame storage with real files: WebP (lossy, lossless, with the colour profile) and PNG, the
// fall-backs, scaling, the worker pool's futures, and round trips (lossless ones bit-exact).

#include "capture/CaptureStorage.h"

#include <QColorSpace>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPromise>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <webp/decode.h>
#include <webp/encode.h>

namespace {

// The same size and seed give the same pixels on every call, which lets two tests images differ in
// one property alone. The alpha byte is forced to 255, so premultiplied and straight-alpha values
// are equal and a change between the two formats loses nothing.
QImage noiseImage(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return image;
}

// The WebP bitstream kind: "VP8 " is lossy, "VP8L" lossless.
QByteArray webpKind(const QString& path)
{
    // An unreadable file and a file with neither tag both give an empty array. The tags are looked
    // for through the whole file, so they are also found behind an extended header. The trailing
    // space in "VP8 " keeps it from matching "VP8L" or "VP8X".
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.indexOf("VP8L") >= 0)
        return "VP8L";
    if (bytes.indexOf("VP8 ") >= 0)
        return "VP8 ";
    return {};
}

bool sameOpaquePixels(const QImage& a, const QImage& b)
{
    // The loop below takes its row count and row length from the first image, so unequal sizes
    // have to end here, before a row outside the second image is read.
    if (a.size() != b.size())
        return false;
    // Both sides go to one straight-alpha format, so two images that differ only in how they hold
    // their pixels count as equal. Alpha is compared along with the colours.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        if (memcmp(x.constScanLine(row), y.constScanLine(row), size_t(x.width()) * 4) != 0)
            return false;
    }
    return true;
}

// The encoder calls this for each piece of output it has ready, so the bytes are appended and not
// assigned. custom_ptr is the QByteArray that oneCallLossyWebP sets. A return of 0 would make the
// encoder stop with an error.
int writeToByteArray(const uint8_t* data, size_t size, const WebPPicture* picture)
{
    static_cast<QByteArray*>(picture->custom_ptr)->append(reinterpret_cast<const char*>(data), qsizetype(size));
    return 1;
}

// The lossy bitstream the encoder makes of the image in one call, at the storage's settings.
QByteArray oneCallLossyWebP(const QImage& image, int quality)
{
    // The encoder expects straight alpha in 32-bit words, which is the layout of ARGB32. The
    // picture below points into this image's memory, so it has to live until WebPEncode has
    // returned.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    WebPConfig config;
    WebPPicture picture;
    // Both calls fill in defaults, lossy mode among them, so they have to come before any field is
    // set. They fail when the header and the library disagree on their interface version.
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        return {};
    // The tests compare this function's output with stored files byte for byte, so a setting that
    // shapes the bitstream has to be the same here and in the storage. Changing one side alone
    // makes those comparisons fail.
    config.quality = float(quality);
    config.method = 3;
    config.near_lossless = 100;
    config.exact = 1;
    config.alpha_quality = 100;
    config.thread_level = 1;
    config.low_memory = 1;
    config.use_sharp_yuv = 1;
    // This tells the encoder to take its input from argb and not from the Y, U and V planes, which
    // are not filled here.
    picture.use_argb = 1;
    picture.width = argb.width();
    picture.height = argb.height();
    // The picture's field is not const, hence the cast. constBits() hands out the pixels without
    // making a copy of them.
    picture.argb = reinterpret_cast<uint32_t*>(const_cast<uchar*>(argb.constBits()));
    // The stride is counted in pixels, not bytes: a row 203 pixels wide has 812 bytes, which gives
    // 203.
    picture.argb_stride = int(argb.bytesPerLine() / 4);
    QByteArray bytes;
    picture.writer = writeToByteArray;
    picture.custom_ptr = &bytes;
    const bool ok = WebPEncode(&config, &picture);
    // The encoder may have allocated planes of its own for the colour conversion, so the picture
    // is freed on success and on failure alike. The argb pixels were not allocated by the library
    // and stay with the QImage.
    WebPPictureFree(&picture);
    return ok ? bytes : QByteArray();
}

// A file that cannot be opened gives an empty array, which never equals the non-empty bitstream a
// test expects.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QTest runs each private slot as a test and calls it once for each row of the _data slot with the
// same name. A test that writes files makes its own QTemporaryDir, so every row starts in an empty
// folder that is removed when the test returns.
class CaptureStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void workerCountStaysWithinOneToFour()
    {
        const int count = CaptureStorage::workerCount();
        QVERIFY(count >= 1 && count <= 4);
        // With 2 hardware threads the count is 2, with 16 it is 4. The pool has to have the same
        // limit, since the hold limit tested further down is worked out from this count.
        QCOMPARE(count, qBound(1, QThread::idealThreadCount(), 4));
        QCOMPARE(CaptureStorage::workerPool()->maxThreadCount(), count);
    }

    void formatsAndQualities_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("kind");
        // Quality 100 is where WebP turns lossless: 85 and 0 give a "VP8 " stream, 100 and 150 a
        // "VP8L" one.
        QTest::newRow("webp 85") << "webp" << 85 << "webp" << "lossy" << QByteArray("VP8 ");
        QTest::newRow("webp 100") << "webp" << 100 << "webp" << "lossless" << QByteArray("VP8L");
        QTest::newRow("webp 150") << "webp" << 150 << "webp" << "lossless" << QByteArray("VP8L");
        QTest::newRow("webp 0") << "webp" << 0 << "webp" << "lossy" << QByteArray("VP8 ");
        QTest::newRow("png") << "png" << 85 << "png" << "lossless" << QByteArray();
        // The format name is matched by case, so "WEBP" is treated like the unknown "jpg" and ends
        // as PNG. The empty kind makes the test skip the bitstream check.
        QTest::newRow("upper-case WEBP") << "WEBP" << 85 << "png" << "lossless" << QByteArray();
        QTest::newRow("jpg") << "jpg" << 85 << "png" << "lossless" << QByteArray();
    }

    void formatsAndQualities()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        QFETCH(QString, written);
        QFETCH(QString, mode);
        QFETCH(QByteArray, kind);
        QTemporaryDir dir;
        const QImage image = noiseImage(64, 48, 7);
        // The path is given without an extension, and the storage adds the one of the format it
        // really wrote: "frame" becomes "frame.webp" or "frame.png". The invalid target size
        // leaves the frame at its own size.
        const CaptureStorage::Result result = CaptureStorage::storeFrame(image, dir.filePath(QStringLiteral("frame")),
                                                                         QSize(-1, -1), {format, quality, true});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.format, written);
        QCOMPARE(result.qualityMode, mode);
        // The flag stays false even for "WEBP" and "jpg", which were turned into PNG. It is set in
        // the oversized test, where a valid WebP request could not be met.
        QVERIFY(!result.fallback);
        QCOMPARE(result.path, dir.filePath(QStringLiteral("frame.") + written));
        QCOMPARE(result.storedSize, image.size());
        QCOMPARE(result.bytes, QFileInfo(result.path).size());
        QVERIFY(result.bytes > 0);
        if (!kind.isEmpty())
            QCOMPARE(webpKind(result.path), kind);

        const QImage back = CaptureStorage::readFrame(result.path, QSize(-1, -1));
        QCOMPARE(back.size(), image.size());
        if (mode == QLatin1String("lossless"))
            QVERIFY(sameOpaquePixels(back, image)); // bit-exact
    }

    void colourProfileIsEmbedded()
    {
        QTemporaryDir dir;
        QImage withProfile = noiseImage(32, 32, 3);
        withProfile.setColorSpace(QColorSpace::DisplayP3);
        // The same seed as above gives the same pixels, so the profile is the one thing in which
        // the two frames differ, and an ICCP chunk in just one file must come from it.
        const QImage without = noiseImage(32, 32, 3);
        const CaptureStorage::Options options{QStringLiteral("webp"), 85, true};
        const auto a = CaptureStorage::storeFrame(withProfile, dir.filePath("a"), QSize(-1, -1), options);
        const auto b = CaptureStorage::storeFrame(without, dir.filePath("b"), QSize(-1, -1), options);
        QFile fa(a.path), fb(b.path);
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        const QByteArray bytesA = fa.readAll();
        QVERIFY(bytesA.contains("ICCP"));
        QVERIFY(!fb.readAll().contains("ICCP"));
        // Finding the chunk's name does not show that the file is well formed, so the library also
        // has to accept its headers.
        WebPBitstreamFeatures features;
        QCOMPARE(
            WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytesA.constData()), size_t(bytesA.size()), &features),
            VP8_STATUS_OK);
        QCOMPARE(CaptureStorage::readFrame(a.path, QSize(-1, -1)).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    }

    // The encoder reads an opaque 32-bit image's own pixels and converts every other one; either
    // way the image is left as it was, and a lossless file holds its straight-alpha pixels.
    void encodingLeavesTheImageAsItWas_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<bool>("lossless");
        // Two modes with five kinds of image give ten rows. RGB888 is the one format here without
        // 32-bit pixels.
        for (const bool lossless : {true, false}) {
            const char* mode = lossless ? "lossless" : "lossy";
            QTest::addRow("opaque premultiplied, %s", mode)
                << int(QImage::Format_ARGB32_Premultiplied) << false << lossless;
            QTest::addRow("translucent premultiplied, %s", mode)
                << int(QImage::Format_ARGB32_Premultiplied) << true << lossless;
            QTest::addRow("rgb32, %s", mode) << int(QImage::Format_RGB32) << false << lossless;
            QTest::addRow("translucent argb32, %s", mode) << int(QImage::Format_ARGB32) << true << lossless;
            QTest::addRow("rgb888, %s", mode) << int(QImage::Format_RGB888) << false << lossless;
        }
    }

    void encodingLeavesTheImageAsItWas()
    {
        QFETCH(int, format);
        QFETCH(bool, translucent);
        QFETCH(bool, lossless);
        QImage image = noiseImage(61, 37, 11);
        // Row 5 alone becomes translucent. Over 61 columns x * 4 runs from 0 to 240, which fits in
        // a byte. Pixel (0, 5) is thus fully transparent and pixel (30, 20) stays opaque, and the
        // lossy checks below rely on both.
        if (translucent) {
            // A ramp of alphas, premultiplied where the format is.
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, 5, QColor(200, 100, 50, x * 4));
        }
        image = image.convertToFormat(QImage::Format(format));
        // A plain assignment would share the pixels, and a write made straight into that memory
        // would then change both images and go unnoticed. copy() gives the reference memory of its
        // own.
        const QImage before = image.copy();
        const QByteArray bytes = CaptureStorage::encodeWebP(image, lossless, 100, 85, 1);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(image, before);
        // QImage's own comparison ignores the unused alpha byte of RGB32, so the raw rows are
        // compared as well.
        for (int y = 0; y < image.height(); ++y)
            QVERIFY(memcmp(image.constScanLine(y), before.constScanLine(y), size_t(image.bytesPerLine())) == 0);

        QImage back;
        QVERIFY(back.loadFromData(bytes, "WEBP"));
        QCOMPARE(back.size(), image.size());
        if (lossless) {
            // The expected pixels come from the converted image, not from the colours that were
            // set, because premultiplying rounds. At x = 1 a red of 200 with alpha 4 is held as 3,
            // which reads back as about 191.
            const QImage expected = before.convertToFormat(QImage::Format_ARGB32);
            const QImage decoded = back.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < expected.height(); ++y)
                QVERIFY2(memcmp(decoded.constScanLine(y), expected.constScanLine(y), size_t(expected.width()) * 4) == 0,
                         qPrintable(QStringLiteral("row %1 differs").arg(y)));
        } else {
            // Lossy colours may shift, so just the alpha is checked: opaque stays exactly 255, and
            // the transparent pixel may rise a little from 0.
            QCOMPARE(back.pixelColor(30, 20).alpha(), 255);
            if (translucent)
                QVERIFY(back.hasAlphaChannel() && back.pixelColor(0, 5).alpha() < 16);
        }
    }

    // The frame's pixels go before the encoding, but the file is the very bitstream the encoder
    // makes of them in one call, stored directly or through the pool.
    void lossyFramesAreTheEncodersOwnBitstream_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<int>("quality");
        QTest::newRow("opaque, 85") << false << 85;
        QTest::newRow("opaque, 40") << false << 40;
        QTest::newRow("translucent, 85") << true << 85;
    }

    void lossyFramesAreTheEncodersOwnBitstream()
    {
        QFETCH(bool, translucent);
        QFETCH(int, quality);
        // Both sides are odd, so the half-size chroma planes have to round up, to 102 by 59, and
        // the last column and row are covered too.
        QImage image = noiseImage(203, 117, 21);
        // Alpha equals x here, from 0 to 202, so no value passes 255.
        if (translucent) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, 9, QColor(20, 200, 90, x));
        }
        const QByteArray expected = oneCallLossyWebP(image, quality);
        QVERIFY(!expected.isEmpty());

        QTemporaryDir dir;
        const CaptureStorage::Options options{QStringLiteral("webp"), quality, true};
        const auto direct = CaptureStorage::storeFrame(image, dir.filePath("direct"), QSize(-1, -1), options);
        QVERIFY2(direct.error.isEmpty(), qPrintable(direct.error));
        QCOMPARE(fileBytes(direct.path), expected);
        // The same image goes through the pool with no prerequisite, and it must give the same
        // bytes as the direct call.
        auto pooled =
            CaptureStorage::writeFrame(image, dir.filePath("pooled"), QSize(-1, -1), options, QFuture<void>());
        pooled.waitForFinished();
        QVERIFY2(pooled.result().error.isEmpty(), qPrintable(pooled.result().error));
        QCOMPARE(pooled.result().format, QStringLiteral("webp"));
        QCOMPARE(pooled.result().qualityMode, QStringLiteral("lossy"));
        QCOMPARE(fileBytes(pooled.result().path), expected);
    }

    // A frame tall enough to be converted in bands of rows side by side decodes to the picture
    // that the encoder's own conversion of the whole frame gives, translucent rows (in one band)
    // and an odd last row included.
    void bandedConversionMatchesTheWholeFramesOwn_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("translucent");
        QTest::newRow("opaque, 1080 rows") << 1080 << false;
        QTest::newRow("translucent, 1101 rows") << 1101 << true;
    }

    void bandedConversionMatchesTheWholeFramesOwn()
    {
        QFETCH(int, height);
        QFETCH(bool, translucent);
        QImage image = noiseImage(240, height, 31);
        {
            // Smooth areas and hard edges beside the noise, as a screen has.
            QPainter painter(&image);
            // The enclosing block ends the painter before the image is changed pixel by pixel or
            // encoded.
            QLinearGradient gradient(0, 0, 240, height);
            gradient.setColorAt(0, QColor(40, 90, 150));
            gradient.setColorAt(1, QColor(160, 80, 40));
            painter.fillRect(QRect(0, 0, 160, height), gradient);
            // The step is odd, so the two-row lines start on even and odd rows in turn: 20, 43,
            // 66. Their edges fall both on and across the row pairs that share chroma samples.
            for (int y = 20; y < height; y += 23)
                painter.fillRect(QRect(4 + y % 40, y, 90, 2), Qt::white);
        }
        // The translucent row is 200 from the bottom, row 901 of 1101, so a single row decides
        // that the whole frame needs an alpha channel.
        if (translucent) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, height - 200, QColor(20, 200, 90, x));
        }
        const QByteArray expected = oneCallLossyWebP(image, 85);
        QTemporaryDir dir;
        const auto stored = CaptureStorage::storeFrame(image, dir.filePath("banded"), QSize(-1, -1),
                                                       {QStringLiteral("webp"), 85, true});
        QVERIFY2(stored.error.isEmpty(), qPrintable(stored.error));
        QImage one, banded;
        // Both files are decoded by the same reader, so any difference comes from the bitstreams.
        QVERIFY(one.loadFromData(expected, "WEBP"));
        QVERIFY(banded.load(stored.path));
        QCOMPARE(banded.size(), one.size());
        // An opaque frame must not gain an alpha channel, and a translucent one must keep it
        // although most of its rows are opaque.
        QCOMPARE(banded.hasAlphaChannel(), translucent);
        one = one.convertToFormat(QImage::Format_ARGB32);
        banded = banded.convertToFormat(QImage::Format_ARGB32);
        // This counts pixels, not channels. At 240 wide the limit of one in a thousand allows 259
        // differing pixels for 1080 rows and 264 for 1101.
        qint64 differing = 0;
        int largest = 0;
        for (int y = 0; y < one.height(); ++y) {
            const auto* a = reinterpret_cast<const quint32*>(one.constScanLine(y));
            const auto* b = reinterpret_cast<const quint32*>(banded.constScanLine(y));
            for (int x = 0; x < one.width(); ++x) {
                // d is the largest difference among the four channels of one pixel: 0xff102030
                // against 0xff102233 differs by 2 in green and 3 in blue, so d is 3.
                int d = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    d = qMax(d, qAbs(int((a[x] >> shift) & 0xff) - int((b[x] >> shift) & 0xff)));
                differing += d > 0;
                largest = qMax(largest, d);
            }
        }
        // A sample a level apart can turn one of the encoder's choices: a few pixels, a few levels.
        QVERIFY2(differing <= one.width() * one.height() / 1000 && largest <= 8,
                 qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(differing).arg(largest)));

        // A recording's frames, stored side by side, are converted in one call.
        CaptureStorage::Options whole{QStringLiteral("webp"), 85, true};
        // With bands off the file has to equal the one-call bitstream exactly, so the tolerance
        // above is for the banded conversion alone.
        whole.convertInBands = false;
        const auto unbanded = CaptureStorage::storeFrame(image, dir.filePath("whole"), QSize(-1, -1), whole);
        QVERIFY2(unbanded.error.isEmpty(), qPrintable(unbanded.error));
        QCOMPARE(fileBytes(unbanded.path), expected);
    }

    // A frame given to the pool counts in its source's holds until its job lets the pixels go:
    // when it is stored, or when its prerequisite is cancelled.
    void pooledFramesAreCountedUntilTheyLetGo()
    {
        QTemporaryDir dir;
        // Four workers give a limit of 3. A single worker would give 0, with which no frame could
        // ever be held, so the limit is at least 1.
        QCOMPARE(CaptureStorage::pixelHoldLimit(), qMax(1, CaptureStorage::workerCount() - 1));
        const CaptureStorage::PixelHolds holds = std::make_shared<std::atomic<int>>(0);
        QImage image = noiseImage(64, 40, 9);
        for (const QString& format : {QStringLiteral("webp"), QStringLiteral("png")}) {
            QPromise<void> gate;
            // The promise has to be started for its future to count as running. The write then
            // waits until finish() is called.
            gate.start();
            auto write = CaptureStorage::writeFrame(image, dir.filePath(format), QSize(-1, -1), {format, 85, true},
                                                    gate.future(), holds);
            // The hold is counted in the call to writeFrame itself, not when a worker takes up the
            // job, so waiting frames are included.
            QCOMPARE(holds->load(), 1);
            QVERIFY(!image.isDetached()); // the job keeps the pixels while it waits
            gate.finish();
            write.waitForFinished();
            QVERIFY(QFile::exists(write.result().path));
            // This is read right after the write has finished, so the job has to drop its pixels
            // and its count before it reports its result. In the opposite order this check would
            // depend on timing.
            QCOMPARE(holds->load(), 0);
            // An image is detached when no other QImage shares its pixels, which shows that the
            // job's copy is really gone and not merely uncounted.
            QVERIFY(image.isDetached());
        }
        QPromise<void> cancelled;
        cancelled.start();
        auto never =
            CaptureStorage::writeFrame(image, dir.filePath("never"), QSize(-1, -1), {}, cancelled.future(), holds);
        QCOMPARE(holds->load(), 1);
        // cancel() just marks the promise as cancelled. finish() ends it, and the write waiting on
        // it can then be settled without a result.
        cancelled.future().cancel();
        cancelled.finish();
        never.waitForFinished();
        QCOMPARE(holds->load(), 0);
        QVERIFY(image.isDetached());
    }

    void oversizedWebPFallsBackToPng_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("fallback");
        // WebP allows at most 16383 pixels a side, so the two rows lie on either side of that
        // limit. The image is just 2 pixels high to keep it small.
        QTest::newRow("16384 wide") << 16384 << "png" << true;
        QTest::newRow("16383 wide") << 16383 << "webp" << false;
    }

    void oversizedWebPFallsBackToPng()
    {
        QFETCH(int, width);
        QFETCH(QString, format);
        QFETCH(bool, fallback);
        QTemporaryDir dir;
        QImage image(width, 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        const auto result =
            CaptureStorage::storeFrame(image, dir.filePath("wide"), QSize(-1, -1), {QStringLiteral("webp"), 85, true});
        QCOMPARE(result.format, format);
        QCOMPARE(result.fallback, fallback);
        QVERIFY(QFile::exists(result.path));
    }

    void scalingOnlyShrinks_data()
    {
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("half") << QSize(1440, 900) << QSize(1440, 900);
        // The proportional height for 1440 would be 900. A target of 1000 is still followed
        // exactly, so the storage does not keep the aspect ratio by itself.
        QTest::newRow("distorted") << QSize(1440, 1000) << QSize(1440, 1000);
        QTest::newRow("invalid") << QSize(-1, -1) << QSize(2880, 1800);
        // A target larger than the frame is ignored and the frame keeps its 2880 by 1800.
        QTest::newRow("larger") << QSize(4000, 3000) << QSize(2880, 1800);
    }

    void scalingOnlyShrinks()
    {
        QFETCH(QSize, target);
        QFETCH(QSize, stored);
        QTemporaryDir dir;
        QImage image(2880, 1800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        const auto result =
            CaptureStorage::storeFrame(image, dir.filePath("s"), target, {QStringLiteral("png"), 85, false});
        QCOMPARE(result.storedSize, stored);
        QCOMPARE(CaptureStorage::readFrame(result.path, QSize(-1, -1)).size(), stored);
    }

    void failuresLeaveNothingBehind()
    {
        QTemporaryDir dir;
        // Default options are enough here, as an empty image is turned down with an error and no
        // path.
        const auto empty = CaptureStorage::storeFrame(QImage(), dir.filePath("e"), QSize(), {});
        QCOMPARE(empty.error, QStringLiteral("Cannot store an empty capture frame"));
        QVERIFY(empty.path.isEmpty());

        const QString missing = dir.filePath(QStringLiteral("no/such/folder/frame"));
        const auto result = CaptureStorage::storeFrame(noiseImage(8, 8, 1), missing, QSize(-1, -1), {});
        // The message names the full path with its extension, which is .webp because that is the
        // default format.
        QCOMPARE(result.error, QStringLiteral("Cannot store capture frame: %1").arg(missing + QStringLiteral(".webp")));
        QVERIFY(result.path.isEmpty());
        QCOMPARE(result.bytes, 0);

        // A path as first argument selects the overload that reads its frame from a file. A source
        // that cannot be read leaves the stored size invalid.
        const auto unreadable = CaptureStorage::storeFrame(dir.filePath("none.png"), dir.filePath("x"), QSize(), {});
        QCOMPARE(unreadable.error, QStringLiteral("Cannot read capture frame: %1").arg(dir.filePath("none.png")));
        QCOMPARE(unreadable.storedSize, QSize(-1, -1));
        QVERIFY(CaptureStorage::readFrame(dir.filePath("none.png"), QSize(-1, -1)).isNull());
    }

    void pathOverloadAndReadScaling()
    {
        QTemporaryDir dir;
        const QImage image = noiseImage(120, 80, 11);
        const auto first =
            CaptureStorage::storeFrame(image, dir.filePath("src"), QSize(-1, -1), {QStringLiteral("png"), 100, true});
        // The source is PNG and quality 100 makes the WebP lossless, so after both steps the
        // pixels still have to equal the original exactly.
        const auto stored = CaptureStorage::storeFrame(first.path, dir.filePath("stored_0"), QSize(-1, -1),
                                                       {QStringLiteral("webp"), 100, true});
        QVERIFY(stored.error.isEmpty());
        QVERIFY(sameOpaquePixels(CaptureStorage::readFrame(stored.path, QSize(-1, -1)), image));
        // A record smaller than the file scales it down to it; nothing is ever scaled up.
        QCOMPARE(CaptureStorage::readFrame(stored.path, QSize(60, 40)).size(), QSize(60, 40));
        // Each side is limited on its own: the width goes from 120 to 100, while the height stays
        // 80 because 100 would enlarge it.
        QCOMPARE(CaptureStorage::readFrame(stored.path, QSize(100, 100)).size(), QSize(100, 80));
        QCOMPARE(CaptureStorage::readFrame(stored.path, QSize(960, 640)).size(), QSize(120, 80));
    }

    void writeFrameWaitsForItsPrerequisite()
    {
        QTemporaryDir dir;
        const QImage image = noiseImage(40, 30, 5);
        // A default-constructed QFuture already reports itself as cancelled, yet here it has to
        // mean that there is nothing to wait for. The write must run, unlike the one with the
        // cancelled promise below.
        auto now = CaptureStorage::writeFrame(image, dir.filePath("now"), QSize(-1, -1), {}, QFuture<void>());
        now.waitForFinished();
        QVERIFY(!now.isCanceled());
        QCOMPARE(now.result().format, QStringLiteral("webp"));
        QVERIFY(QFile::exists(now.result().path));

        QPromise<void> gate;
        gate.start();
        auto later = CaptureStorage::writeFrame(image, dir.filePath("later"), QSize(-1, -1), {}, gate.future());
        // This also shows that a waiting write occupies no worker: a job blocked inside the pool
        // would keep waitForDone from succeeding.
        QVERIFY(CaptureStorage::workerPool()->waitForDone(30000)); // a write not held back has run
        QVERIFY(!later.isFinished());
        QVERIFY(!QFile::exists(dir.filePath("later.webp")));
        gate.finish();
        later.waitForFinished();
        QVERIFY(QFile::exists(later.result().path));
        QVERIFY(later.result().queueMs >= 0);

        QPromise<void> cancelled;
        cancelled.start();
        auto never = CaptureStorage::writeFrame(image, dir.filePath("never"), QSize(-1, -1), {}, cancelled.future());
        cancelled.future().cancel();
        cancelled.finish();
        never.waitForFinished();
        QVERIFY(never.isCanceled());
        // A cancelled write holds no result at all, so a caller has to check isCanceled() before
        // asking for one.
        QCOMPARE(never.resultCount(), 0);
        // A job started in spite of the cancellation would get the time to write its file here, so
        // the check below cannot pass merely by being early.
        CaptureStorage::workerPool()->waitForDone();
        QVERIFY(!QFile::exists(dir.filePath("never.webp")));
    }
};

// No display is needed: this main creates a QCoreApplication, and QImage with a QPainter on it
// works without a GUI application.
QTEST_GUILESS_MAIN(CaptureStorageTest)
#include "capture_storage_test.moc"
