// The reader of images from outside: real pictures of every format it reads decode to what Qt's
// own plugins make of them, at 8 bits a channel, with their colour space; a few bytes that
// declare a huge canvas, a header without its data or a stream of thousands of scans are refused
// before the memory they claim is taken.
#include "core/BoundedImageReader.h"
#include "core/DecodeBudget.h"
#include "core/JpegDecoder.h"
#include "test-support/HostileImages.h"
#include "test-support/PeakMemory.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <png.h>

#include <memory>

namespace {

using Outcome = BoundedImageReader::Outcome;

// Left half red, right half translucent blue, a grey bar across the middle.
QImage picture(const QSize& size, QImage::Format format = QImage::Format_ARGB32)
{
    // The picture is painted in ARGB32 whatever the format asked for, then converted, so that
    // every format starts from the same pixels. At 97 x 61 the red covers columns 0 to 47 and the
    // bar rows 20 to 39. The painter must end before the image is converted.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 220, 160));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(230, 40, 30));
    painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 3), QColor(128, 128, 128));
    painter.end();
    return image.convertToFormat(format);
}

// The result of the write is not looked at: a format without a writer gives empty bytes, which a
// caller must check for itself. A quality of -1 leaves the choice to the format's plugin.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// An interlaced RGBA PNG, which Qt's writer does not make.
QByteArray interlacedPng(const QImage& source)
{
    // RGBA8888 lies in memory as R, G, B, A on either byte order, which is how libpng takes rows
    // of PNG_COLOR_TYPE_RGB_ALPHA, so no swap has to be set.
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, [](png_structp p, png_bytep data, size_t length) {
        static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), qsizetype(length));
    }, nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // png_write_image goes over the picture once for each Adam7 pass, so it needs pointers to all
    // the rows at once. The image has to outlive the call, as the pointers lead into its own
    // pixels.
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(image.constScanLine(y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A GIF of an opaque picture, which Qt has no writer for: every pixel its own code, the code
// table cleared before it would need codes of ten bits.
QByteArray gifOf(const QImage& source)
{
    // The step over RGB32 drops the transparency, so no palette entry is translucent. Indexed8
    // then gives at most 256 colours, and a pixel's byte is its GIF code as it stands.
    const QImage image = source.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    QByteArray gif("GIF89a");
    // GIF stores its numbers low byte first: a width of 97 is written as 0x61, 0x00.
    const auto little16 = [&gif](int v) { gif.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    little16(image.width());
    little16(image.height());
    gif.append(char(0xf7)).append(char(0)).append(char(0));
    // The flags above promise a table of 256 colours. A decoder reads that many whatever the image
    // uses, so the entries past the image's own colours are filled with black.
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
        gif.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    }
    gif.append(',');
    little16(0);
    little16(0);
    little16(image.width());
    little16(image.height());
    // A minimum code size of 8 makes the codes nine bits wide from the start, with 256 as the
    // clear code and 257 as the end code. Both are put by their number below.
    gif.append(char(0)).append(char(8));
    QByteArray data;
    quint32 accumulator = 0;
    int filled = 0;
    // Packs nine-bit codes into bytes, lowest bit first. The clear code 256 in an empty
    // accumulator gives the byte 0x00 and leaves a single 1 bit; a following code 5 makes 5 * 2 +
    // 1 = 11, which goes out as 0x0b with two bits left. At most seven bits wait between calls, so
    // the accumulator never holds more than sixteen.
    const auto put = [&](quint32 code) {
        accumulator |= code << filled;
        filled += 9;
        while (filled >= 8) {
            data.append(char(accumulator & 0xff));
            accumulator >>= 8;
            filled -= 8;
        }
    };
    // Starting at the limit puts a clear code before the first pixel. After a clear the decoder's
    // table holds 258 entries and grows by one for each code but the first: 250 pixels bring it to
    // 258 + 249 = 507, below the 512 at which codes become ten bits wide. A limit much above 250
    // would break the fixed width in put.
    int sinceClear = 250;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (sinceClear == 250) {
                put(256);
                sinceClear = 0;
            }
            put(image.constScanLine(y)[x]);
            ++sinceClear;
        }
    }
    // The end code can leave up to seven bits waiting, which need a last byte padded with zeros.
    // Without it the decoder would miss the end of that code.
    put(257);
    if (filled > 0)
        data.append(char(accumulator & 0xff));
    // The data goes out in blocks with their length in one byte, so 255 bytes at most, and the
    // zero length after the loop ends them. For 97 x 61 there are 5917 pixels, 24 clears and the
    // end code: 5942 codes of nine bits, or 6685 bytes, in 26 full blocks and one of 55 bytes.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append(char(0)).append(';');
    return gif;
}

// The reference to compare with. No format is named, so Qt finds it from the bytes, as the reader
// under test has to.
QImage byQt(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// The largest gap in one channel of one pixel, from 0 to 255. Both images are brought to ARGB32
// first, so a difference of format alone counts for nothing. The loops follow the size of a, so b
// must be as large, and a null a gives 0: callers compare the sizes first.
int largestDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // Where a pixel is fully transparent its colour says nothing.
            if (qAlpha(p[column]) == 0 && qAlpha(q[column]) == 0)
                continue;
            largest = std::max(
                {largest, std::abs(qRed(p[column]) - qRed(q[column])), std::abs(qGreen(p[column]) - qGreen(q[column])),
                 std::abs(qBlue(p[column]) - qBlue(q[column])), std::abs(qAlpha(p[column]) - qAlpha(q[column]))});
        }
    }
    return largest;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and the rows of a test come from the slot
// of the same name with _data. The memory tests share one pattern: the input is ready, the peak is
// reset and read, the decode runs, and the growth of the peak is held against a bound.
class BoundedImageReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void picturesDecodeAsQtDecodesThemAtEightBitsAChannel_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("tolerance");
        // Both sides are odd, so that rows do not end evenly: at one bit a pixel, 97 pixels fill
        // twelve bytes and one bit of a thirteenth. A mistake in stride or padding then shows as
        // shifted rows.
        const QImage image = picture(QSize(97, 61));
        QTest::newRow("PNG, RGBA") << encoded(image, "png") << QByteArray("png") << 0;
        QTest::newRow("PNG, RGB") << encoded(image.convertToFormat(QImage::Format_RGB32), "png") << QByteArray("png")
                                  << 0;
        QTest::newRow("PNG, palette") << encoded(image.convertToFormat(QImage::Format_Indexed8), "png")
                                      << QByteArray("png") << 0;
        QTest::newRow("PNG, grey") << encoded(image.convertToFormat(QImage::Format_Grayscale8), "png")
                                   << QByteArray("png") << 0;
        QTest::newRow("PNG, one bit") << encoded(image.convertToFormat(QImage::Format_Mono), "png") << QByteArray("png")
                                      << 0;
        // Qt keeps 16 bits and rounds them to 8 only when asked; the reader scales them as it reads.
        QTest::newRow("PNG, 16-bit RGBA")
            << encoded(image.convertToFormat(QImage::Format_RGBA64), "png") << QByteArray("png") << 1;
        QTest::newRow("PNG, 16-bit grey")
            << encoded(image.convertToFormat(QImage::Format_Grayscale16), "png") << QByteArray("png") << 1;
        QTest::newRow("PNG, interlaced") << interlacedPng(image) << QByteArray("png") << 0;
        // Lossy formats have a tolerance of 0 as well, because the comparison is between two
        // decoders of the same bytes and not with the picture that was encoded. The loss is in the
        // bytes, so both sides have it.
        QTest::newRow("JPEG") << encoded(image.convertToFormat(QImage::Format_RGB32), "jpeg", 90) << QByteArray("jpeg")
                              << 0;
        QTest::newRow("JPEG, grey") << encoded(image.convertToFormat(QImage::Format_Grayscale8), "jpeg", 90)
                                    << QByteArray("jpeg") << 0;
        // At quality 100 Qt's WebP plugin writes the lossless format, below that the lossy one, so
        // these two rows cover both kinds of stream.
        QTest::newRow("WebP, lossless") << encoded(image, "webp", 100) << QByteArray("webp") << 0;
        QTest::newRow("WebP, lossy") << encoded(image, "webp", 80) << QByteArray("webp") << 0;
        QTest::newRow("GIF") << gifOf(image) << QByteArray("gif") << 0;
        QTest::newRow("BMP") << encoded(image.convertToFormat(QImage::Format_RGB32), "bmp") << QByteArray("bmp") << 0;
        QTest::newRow("TIFF, 16-bit") << encoded(image.convertToFormat(QImage::Format_RGBA64), "tiff")
                                      << QByteArray("tiff") << 1;
        QTest::newRow("TIFF, 32-bit float")
            << encoded(image.convertToFormat(QImage::Format_RGBA32FPx4), "tiff") << QByteArray("tiff") << 1;
    }

    void picturesDecodeAsQtDecodesThemAtEightBitsAChannel()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(int, tolerance);
        QVERIFY(!bytes.isEmpty());
        const BoundedImageReader::Result result = BoundedImageReader::read(bytes);
        QVERIFY(result.ok());
        QCOMPARE(result.header.format, format);
        QCOMPARE(result.header.canvas, QSize(97, 61));
        QCOMPARE(result.image.size(), QSize(97, 61));
        // Qt's own reader keeps the 16-bit and float rows at 64 or 128 bits a pixel. This holds
        // the reader to 8 bits a channel, which the comparison below cannot see, as it converts
        // both sides.
        QVERIFY2(result.image.depth() <= 32, qPrintable(QString::number(result.image.format())));
        QVERIFY(largestDifference(result.image, byQt(bytes)) <= tolerance);

        // From a file, as from memory.
        QTemporaryDir dir;
        // The name has no suffix, so the format can only come from the bytes.
        const QString path = dir.filePath(QStringLiteral("picture"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what QFile still buffers. Before that, readFile could find a short or
        // empty file.
        file.close();
        QCOMPARE(BoundedImageReader::readFile(path).image, result.image);
    }

    void theColourSpaceComesWithThePicture_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << QByteArray("png");
        QTest::newRow("JPEG") << QByteArray("jpeg");
        QTest::newRow("WebP") << QByteArray("webp");
    }

    void theColourSpaceComesWithThePicture()
    {
        QFETCH(QByteArray, format);
        QImage image = picture(QSize(32, 24), QImage::Format_RGB32);
        // Setting the colour space only labels the pixels and does not change them. Display P3 is
        // not the usual sRGB, so a decoder that drops the profile, or takes sRGB in its place,
        // fails the comparison.
        image.setColorSpace(QColorSpace::DisplayP3);
        const BoundedImageReader::Result result = BoundedImageReader::read(encoded(image, format.constData()));
        QVERIFY(result.ok());
        QCOMPARE(result.image.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    }

    // A lossless picture of one colour takes 30 bytes at any size; Qt's plugin wants 40 before it
    // looks.
    void aShortValidWebPDecodes()
    {
        const QByteArray webp = HostileImages::uniformWebP(QSize(4096, 4096), true);
        QVERIFY(webp.size() <= 32);
        const BoundedImageReader::Result result = BoundedImageReader::read(webp);
        QVERIFY(result.ok());
        QCOMPARE(result.image.size(), QSize(4096, 4096));
        // The last pixel shows that the decode reached the far corner of 16,777,216 pixels. qRgb
        // gives an alpha of 255, so a transparent black would not pass.
        QCOMPARE(result.image.pixel(4095, 4095), qRgb(0, 0, 0));
    }

    void bytesThatClaimMoreThanTheyHoldAreRefusedCheaply_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        // The size the header has to report even though the picture is refused. An invalid size
        // means that there is none to compare.
        QTest::addColumn<QSize>("canvas");
        QTest::newRow("GIF of one pixel on a 16000 x 16000 screen")
            << HostileImages::gifOnScreen(QSize(16000, 16000), QSize(1, 1)) << int(Outcome::TooLarge)
            << QSize(16000, 16000);
        // The canvas expected is that of the image and not of the screen: a check of the screen's
        // one pixel alone would let 144,000,000 pixels through.
        QTest::newRow("GIF whose image reaches past its screen")
            << HostileImages::gifOnScreen(QSize(1, 1), QSize(12000, 12000)) << int(Outcome::TooLarge)
            << QSize(12000, 12000);
        QTest::newRow("animated WebP on a canvas of 16000 x 16000")
            << HostileImages::animatedWebPOn(QSize(16000, 16000)) << int(Outcome::TooLarge) << QSize(16000, 16000);
        QTest::newRow("PNG of 16000 x 16000")
            << HostileImages::blankPng(QSize(16000, 16000)) << int(Outcome::TooLarge) << QSize(16000, 16000);
        // 8192 x 8192 is 67,108,864 pixels, which the limit on size lets pass. This row and the
        // others expected as Damaged therefore get beyond the check of the size and must fail on
        // their data, still without taking the memory.
        QTest::newRow("16-bit PNG header of 8192 x 8192 without its data")
            << HostileImages::pngHeaderOnly(QSize(8192, 8192)) << int(Outcome::Damaged) << QSize(8192, 8192);
        QTest::newRow("8-bit PNG header of 8192 x 8192 without its data")
            << HostileImages::pngHeaderOnly(QSize(8192, 8192), 8) << int(Outcome::Damaged) << QSize(8192, 8192);
        const QByteArray blank = HostileImages::blankPng(QSize(8192, 8192));
        // Only the last 200 bytes are missing, so the header is whole and the pixel data begins
        // well. A check of the header alone would accept this file.
        QTest::newRow("PNG of 8192 x 8192 cut in its data")
            << blank.left(blank.size() - 200) << int(Outcome::Damaged) << QSize(8192, 8192);
        QTest::newRow("progressive JPEG of 8192 x 8192 in 2,001 scans")
            << HostileImages::progressiveJpegDeclaring(QSize(8192, 8192), 2000) << int(Outcome::Damaged)
            << QSize(8192, 8192);
        QTest::newRow("JPEG declaring 30000 x 30000") << HostileImages::progressiveJpegDeclaring(QSize(30000, 30000))
                                                      << int(Outcome::TooLarge) << QSize(30000, 30000);
        // Its decoder decodes it at 16 bytes a pixel: four times what the bound's pixels take.
        QTest::newRow("TIFF of 8192 x 8192 in 32-bit float samples")
            << HostileImages::floatTiff(QSize(8192, 8192)) << int(Outcome::TooLarge) << QSize(8192, 8192);
        QTest::newRow("no image at all") << QByteArray("GIF89b and then some words") << int(Outcome::NoImage)
                                         << QSize();
        QTest::newRow("nothing") << QByteArray() << int(Outcome::NoImage) << QSize();
    }

    void bytesThatClaimMoreThanTheyHoldAreRefusedCheaply()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        QFETCH(QSize, canvas);
        // The reset and the first reading come after the fetch, so the input bytes belong to the
        // base and only what read takes counts as growth.
        resetPeakMemory();
        const qint64 before = peakMemoryKiB();
        const BoundedImageReader::Result result = BoundedImageReader::read(bytes);
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY(result.image.isNull());
        QVERIFY(!result.message().isEmpty());
        if (canvas.isValid())
            QCOMPARE(result.header.canvas, canvas);
        // The bound is 16 MiB. A whole picture of 8192 x 8192 at four bytes a pixel would take 256
        // MiB, and one of 16000 x 16000 about 977 MiB, so one such image filled with pixels breaks
        // it.
        QVERIFY2(peakMemoryKiB() - before < 16 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
        // The header check alone says as much, from the first bytes.
        if (outcome == int(Outcome::TooLarge))
            QCOMPARE(int(BoundedImageReader::check(bytes.left(int(ImageHeader::kHeadBytes))).outcome), outcome);
    }

    void aSixteenBitPictureCostsWhatItsEightBitImageCosts()
    {
        const QSize size(3000, 2000);
        QImage deep(size, QImage::Format_RGBA64);
        deep.fill(QColor(10, 200, 90, 255));
        const QByteArray bytes = encoded(deep, "png");
        // The source is let go before the peak is reset, so that its 48,000,000 bytes are not part
        // of the base.
        deep = QImage();
        resetPeakMemory();
        const qint64 before = peakMemoryKiB();
        const BoundedImageReader::Result result = BoundedImageReader::read(bytes);
        QVERIFY(result.ok());
        QCOMPARE(result.image.depth(), 32);
        // 3000 x 2000 pixels at four bytes are 23,437 KiB, so the bound is 29,296 KiB. Holding the
        // whole picture at 16 bits a channel would take 46,875 KiB and fail.
        const qint64 imageKiB = result.image.sizeInBytes() / 1024;
        QVERIFY2(
            peakMemoryKiB() - before < imageKiB * 5 / 4,
            qPrintable(QStringLiteral("%1 KiB for an image of %2 KiB").arg(peakMemoryKiB() - before).arg(imageKiB)));
    }

    void aLargerBoxNeverScalesUpAndASmallerOneScalesDown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PNG") << encoded(picture(QSize(400, 200)), "png");
        QTest::newRow("JPEG") << encoded(picture(QSize(400, 200), QImage::Format_RGB32), "jpeg");
        QTest::newRow("GIF") << gifOf(picture(QSize(400, 200)));
    }

    void aLargerBoxNeverScalesUpAndASmallerOneScalesDown()
    {
        QFETCH(QByteArray, bytes);
        BoundedImageReader::Limits limits;
        // 400 x 200 would fit this box ten times over in width but must keep its size. In the box
        // of 100 x 100 the width decides: a quarter of each side gives 100 x 50, with the
        // proportions kept.
        limits.fitIn = QSize(4000, 4000);
        QCOMPARE(BoundedImageReader::read(bytes, limits).image.size(), QSize(400, 200));
        limits.fitIn = QSize(100, 100);
        QCOMPARE(BoundedImageReader::read(bytes, limits).image.size(), QSize(100, 50));
    }

    // A PNG decoded to fit a box far smaller than it is shrunk as it is read: the decode holds
    // about the shrunk picture, never the whole one, and averages its pixels as a scale of the
    // whole would.
    void aPngShrunkAsItIsReadNeverHoldsTheWholePicture()
    {
        const QByteArray bytes = HostileImages::blankRgbaPng(QSize(8192, 8192));
        BoundedImageReader::Limits limits;
        limits.fitIn = QSize(512, 512);
        resetPeakMemory();
        const qint64 before = peakMemoryKiB();
        const BoundedImageReader::Result result = BoundedImageReader::read(bytes, limits);
        QVERIFY(result.ok());
        QCOMPARE(result.image.size(), QSize(512, 512));
        // The whole picture would take 256 MiB at four bytes a pixel and the shrunk one takes 1
        // MiB, so the 32 MiB allowed leave room for working memory but not for a full decode.
        QVERIFY2(peakMemoryKiB() - before < 32 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
        // The second half compares pixels. From 400 x 200 to 100 x 50, each pixel stands for a
        // block of 4 x 4. The grey bar starts at row 66, inside the block of rows 64 to 67, so
        // that row of the result mixes two rows of colour with two of grey. Picking one pixel of a
        // block instead of averaging would differ there.
        const QImage halves = picture(QSize(400, 200));
        limits.fitIn = QSize(100, 100);
        const QImage shrunk = BoundedImageReader::read(encoded(halves, "png"), limits).image;
        const QImage whole = BoundedImageReader::read(encoded(halves, "png")).image;
        const QImage expected = BoundedImageReader::weigh(whole, limits).image;
        QCOMPARE(shrunk.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    }

    // A header may lie further into a file than its first read: a JPEG's frame header after
    // tens of kilobytes of metadata, a TIFF's directory after its pixels.
    void aFileWhoseHeaderLiesPastItsFirstBytesIsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QByteArray jpeg = encoded(picture(QSize(64, 48), QImage::Format_RGB32), "jpeg");
        QByteArray comments;
        // Each comment is its marker, a length of 0xfff0 that counts its own two bytes, and 65,518
        // letters: 65,522 bytes in all, three times over. They go in at offset 2, since a JPEG
        // must open with its two-byte start marker.
        for (int i = 0; i < 3; ++i)
            comments += QByteArray("\xff\xfe\xff\xf0", 4) + QByteArray(0xfff0 - 2, 'c');
        jpeg.insert(2, comments);
        QTest::newRow("JPEG after 192 KB of comments") << jpeg << QSize(64, 48);
        QTest::newRow("TIFF with its directory at its end")
            << encoded(picture(QSize(300, 300)), "tiff") << QSize(300, 300);
    }

    void aFileWhoseHeaderLiesPastItsFirstBytesIsRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        // Without this the test could pass on a file whose header does lie in the first read.
        QVERIFY(bytes.size() > ImageHeader::kHeadBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const BoundedImageReader::Result result = BoundedImageReader::readFile(path);
        QVERIFY(result.ok());
        QCOMPARE(result.image.size(), size);
        QVERIFY(BoundedImageReader::checkFile(path).ok());
    }
    // Whatever their name, pictures of other formats than PNG, JPEG, GIF, WebP, TIFF and BMP are
    // no images: no decoder of theirs runs, so that a vector picture neither reads the files it
    // names nor decodes the pictures it embeds, and a nested one does not keep a core busy for
    // minutes. They are refused as any unreadable picture is, from memory and from a file.
    void picturesOfOtherFormatsAreNoImagesWhateverTheirName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Kept in a member because one row's SVG names a file in this directory. The rows are used
        // after this function has returned, and a local QTemporaryDir would have deleted the file
        // by then.
        m_private.reset(new QTemporaryDir);
        const QString privatePicture = m_private->filePath(QStringLiteral("private.png"));
        QVERIFY(encoded(picture(QSize(1024, 1024)), "png").size() > 0);
        QFile file(privatePicture);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(encoded(picture(QSize(1024, 1024)), "png")) > 0);
        file.close();
        QTest::newRow("SVG of eight GIFs of a pixel on a 16000 x 16000 screen") << HostileImages::svgOfEmbeddedGifs(8);
        QTest::newRow("SVG showing a picture of the disk") << HostileImages::svgShowingFile(privatePicture);
        QTest::newRow("SVG of 10^8 rectangles in eight levels of use") << HostileImages::nestedSvg();
        QTest::newRow("compressed SVG") << HostileImages::deflatedRepeats(HostileImages::nestedSvg(2, 2), 1, 31);
        QTest::newRow("icon holding a PNG") << HostileImages::iconHolding(encoded(picture(QSize(64, 64)), "png"));
        // Qt has a reader for PPM built in, so this row is refused by choice of format and not for
        // want of a decoder.
        QTest::newRow("PPM") << encoded(picture(QSize(64, 64)), "ppm");
    }

    void picturesOfOtherFormatsAreNoImagesWhateverTheirName()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        QTemporaryDir dir;
        // The name promises a PNG, so a reader that went by the suffix would treat the file as one
        // of the accepted formats.
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        resetPeakMemory();
        const qint64 before = peakMemoryKiB();
        // The list is built before the first pass of the loop, so all four calls have run by the
        // time the first result is checked, and the peak below covers them together.
        for (const BoundedImageReader::Result& result :
             {BoundedImageReader::check(bytes), BoundedImageReader::read(bytes), BoundedImageReader::checkFile(path),
              BoundedImageReader::readFile(path)}) {
            QCOMPARE(int(result.outcome), int(Outcome::NoImage));
            QVERIFY(result.image.isNull());
            // A default Result carries the message for an unreadable picture. Equal texts mean
            // that the user is not told of a special case.
            QCOMPARE(result.message(), BoundedImageReader::Result{}.message());
        }
        QVERIFY2(peakMemoryKiB() - before < 16 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
    }

    // A decode that has spent its budget of processor time gives its picture up as unreadable,
    // whichever decoder it is.
    void aDecodeThatSpendsItsBudgetGivesUp_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QImage image = picture(QSize(256, 192));
        QTest::newRow("PNG") << encoded(image, "png");
        QTest::newRow("progressive JPEG") << HostileImages::progressiveJpegDeclaring(QSize(2048, 2048), 100);
        QTest::newRow("WebP") << encoded(image, "webp", 100);
        QTest::newRow("GIF") << gifOf(image);
        QTest::newRow("TIFF") << encoded(image, "tiff");
        QTest::newRow("BMP") << encoded(image, "bmp");
    }

    void aDecodeThatSpendsItsBudgetGivesUp()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        BoundedImageReader::Limits spent;
        // With no time at all the budget is spent from the start, so the outcome does not depend
        // on the speed of the machine.
        spent.processorTime = std::chrono::milliseconds(0);
        for (const BoundedImageReader::Result& result :
             {BoundedImageReader::read(bytes, spent), BoundedImageReader::readFile(path, spent)}) {
            QCOMPARE(int(result.outcome), int(Outcome::GivenUp));
            QVERIFY(result.image.isNull());
            QCOMPARE(result.message(), BoundedImageReader::Result{}.message());
        }
        // The same bytes decode under the default limits, so the outcome above came from the
        // budget and not from bad input.
        QVERIFY(BoundedImageReader::read(bytes).ok());
    }

    // Last, as it lasts for the process: once the program ends, every decode gives up.
    void everyDecodeGivesUpOnceTheProgramEnds()
    {
        const QByteArray png = encoded(picture(QSize(64, 48)), "png");
        // A good read first, so that the refusal after endAll can only come from the call between
        // them.
        QVERIFY(BoundedImageReader::read(png).ok());
        DecodeBudget::endAll();
        QCOMPARE(int(BoundedImageReader::read(png).outcome), int(Outcome::GivenUp));
    }

private:
    std::unique_ptr<QTemporaryDir> m_private;
};

// Runs without a window system: decoding, and painting rectangles on a QImage, need no GUI
// application.
QTEST_GUILESS_MAIN(BoundedImageReaderTest)
#include "bounded_image_reader_test.moc"
