// The reader of stored pictures: real thumbnails decode whole or at a smaller scale with their
// colour space; a few hundred bytes that declare a huge picture, or a stream of thousands of
// scans, give nothing, at the cost of a real thumbnail.
#include "core/JpegDecoder.h"
#include "core/JpegImage.h"
#include "test-support/HostileImages.h"
#include "test-support/PeakMemory.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>
#include <QTest>

namespace {

// The left half is red and the right half blue, so a decoded picture that is mirrored, shifted or
// has its channels swapped shows up in two pixel reads.
QImage picture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(230, 40, 30));
    return image;
}

// Encodes in memory. JPEG loses detail at quality 85, so tests compare colours with a threshold
// and not exactly.
QByteArray jpegOf(const QImage& image, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

} // namespace

// Genuine pictures are made here with Qt's own writer, while the lying ones come from
// HostileImages. Both go through readJpegImage, which takes an optional box to cover and reports
// the size the stream declares.
class JpegImageTest : public QObject
{
    Q_OBJECT

private slots:
    void picturesDecodeWholeOrAtTheScaleThatCoversTheBox_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");
        const QByteArray thumbnail = jpegOf(picture(QSize(320, 200)));
        QTest::newRow("whole") << thumbnail << QSize() << QSize(320, 200);
        QTest::newRow("an eighth covers 40 x 25") << thumbnail << QSize(40, 25) << QSize(40, 25);
        // An eighth would be 40 x 25, too small for 64 x 40, so the next scale up, a quarter at 80
        // x 50, is taken.
        QTest::newRow("a quarter covers 64 x 40") << thumbnail << QSize(64, 40) << QSize(80, 50);
        // No scale reaches 640 x 400; the picture comes whole and is not enlarged.
        QTest::newRow("a larger box, whole") << thumbnail << QSize(640, 400) << QSize(320, 200);
        QTest::newRow("progressive") << jpegOf(picture(QSize(320, 200)), true) << QSize() << QSize(320, 200);
    }

    void picturesDecodeWholeOrAtTheScaleThatCoversTheBox()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        QSize declared;
        const QImage image = readJpegImage(jpeg, box, &declared);
        QCOMPARE(image.size(), decoded);
        // The declared size is that of the stored picture, whatever scale was decoded.
        QCOMPARE(declared, QSize(320, 200));
        // Left red, right blue, as written.
        QVERIFY(qRed(image.pixel(image.width() / 4, image.height() / 2)) > 180);
        // Sampled in the middle of each half, away from the border where compression mixes the
        // colours.
        QVERIFY(qBlue(image.pixel(image.width() * 3 / 4, image.height() / 2)) > 180);
    }

    void theColourSpaceComesWithThePicture()
    {
        QImage image = picture(QSize(64, 48));
        image.setColorSpace(QColorSpace::DisplayP3);
        const QImage decoded = readJpegImage(jpegOf(image));
        QCOMPARE(decoded.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        // A picture written without a colour space may come back with none or as sRGB; both are
        // accepted.
        QVERIFY(!readJpegImage(jpegOf(picture(QSize(64, 48)))).colorSpace().isValid()
                || readJpegImage(jpegOf(picture(QSize(64, 48)))).colorSpace() == QColorSpace(QColorSpace::SRgb));
    }

    void bytesThatLieAreRefusedCheaply_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        // At four bytes a pixel, 30000 x 30000 would take 3.6 GB.
        QTest::newRow("declaring 30000 x 30000") << HostileImages::progressiveJpegDeclaring(QSize(30000, 30000));
        QTest::newRow("declaring 50000 x 50000") << HostileImages::progressiveJpegDeclaring(QSize(50000, 50000));
        QTest::newRow("16383 x 16383 in 3,001 scans")
            << HostileImages::progressiveJpegDeclaring(QSize(16383, 16383), 3000);
        // Built from the decoder's own limit, so the row stays just above it when maxScans
        // changes.
        QTest::newRow("2048 x 2048 in more scans than any file has")
            << HostileImages::progressiveJpegDeclaring(QSize(2048, 2048), JpegDecoder::maxScans + 10);
        QTest::newRow("no JPEG at all") << QByteArray("\xff\xd8 this is no picture", 22);
        QTest::newRow("nothing") << QByteArray();
    }

    void bytesThatLieAreRefusedCheaply()
    {
        QFETCH(QByteArray, jpeg);
        // Only the row "nothing" may be null; a null array elsewhere would pass without testing
        // anything.
        QVERIFY(!jpeg.isNull() || QTest::currentDataTag() == QByteArray("nothing"));
        const qint64 before = peakMemoryKiB();
        // Starts out valid, so an invalid size afterwards proves that the reader reset it.
        QSize declared(1, 1);
        QVERIFY(readJpegImage(jpeg, QSize(64, 64), &declared).isNull());
        QVERIFY(!declared.isValid());
        // The readings are in KiB, so the bound is 64 MiB.
        QVERIFY2(peakMemoryKiB() - before < 64 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
    }

    // Within both bounds a many-scan stream still decodes.
    void aProgressivePictureOfAFewScansDecodes()
    {
        QVERIFY(!readJpegImage(HostileImages::progressiveJpegDeclaring(QSize(512, 512), 50)).isNull());
    }
};

QTEST_GUILESS_MAIN(JpegImageTest)
#include "jpeg_image_test.moc"
