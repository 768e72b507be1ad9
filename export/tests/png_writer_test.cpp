// PNGs written in bands side by side: the usual reader reads back every pixel as it was, opaque
// images as RGB and the rest with straight alpha, with the colour space and the resolution kept;
// the image encoder hands large PNGs to it and keeps the usual writer for small ones and for text.
#include "export/ImageEncoder.h"
#include "export/PngWriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Noise and flat areas, so that every filter and both long and short matches come up.
QImage picture(QSize size, QImage::Format format, bool transparentCorner)
{
    // The picture is built as ARGB32 because the loop writes whole QRgb values through the scan
    // line; the conversion at the end gives the format asked for.
    QImage image(size, QImage::Format_ARGB32);
    // The seed depends on the size alone, so a size gives the same noise in every run and a
    // failure can be repeated: 300 x 200 seeds with 9500.
    QRandomGenerator random(quint32(size.width() * 31 + size.height()));
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Cells are 64 wide and 48 high, and every third one along a row or column is noise: x
            // = 0, y = 0 gives 0, noisy; x = 64, y = 0 gives 1, a gradient; x = 128, y = 48 gives
            // 2 + 1 = 3, noisy.
            const bool noisy = (x / 64 + y / 48) % 3 == 0;
            line[x] = noisy ? (0xff000000u | (random.generate() & 0xffffffu)) : qRgb(x & 0xff, y & 0xff, 90);
        }
    }
    if (transparentCorner) {
        QPainter painter(&image);
        // Source mode stores the alpha as given. Blending over the opaque picture would leave it
        // opaque, and the transparent rows would have nothing transparent in them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The + 1 keeps both areas from vanishing in tiny pictures: a width of 1 gives 1 / 3 + 1 =
        // 1.
        painter.fillRect(QRect(0, 0, size.width() / 3 + 1, size.height() / 3 + 1), QColor(200, 40, 10, 0));
        painter.fillRect(QRect(size.width() / 2, 0, size.width() / 4 + 1, size.height()), QColor(20, 240, 60, 90));
    }
    QImage converted = image.convertToFormat(format);
    converted.setDotsPerMeterX(5906);
    converted.setDotsPerMeterY(5906);
    return converted;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
// row, fetching the columns by name.
class PngWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void readsBackAsWritten_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        // Used twice: it chooses the picture and is the answer expected from hasAlphaChannel().
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("level");
        QTest::newRow("opaque 4K") << QSize(3840, 2160) << int(QImage::Format_RGB32) << false << 6;
        QTest::newRow("opaque 4K, fastest") << QSize(3840, 2160) << int(QImage::Format_RGB32) << false << 1;
        QTest::newRow("straight alpha, smallest") << QSize(1200, 1000) << int(QImage::Format_ARGB32) << true << 9;
        QTest::newRow("premultiplied with transparency")
            << QSize(2000, 900) << int(QImage::Format_ARGB32_Premultiplied) << true << 6;
        // The format has an alpha channel but no pixel uses it, and the file is expected without
        // one, so the pixels decide and not the format.
        QTest::newRow("premultiplied, all opaque")
            << QSize(1500, 800) << int(QImage::Format_ARGB32_Premultiplied) << false << 6;
        QTest::newRow("straight alpha") << QSize(1200, 1000) << int(QImage::Format_ARGB32) << true << 6;
        QTest::newRow("another format") << QSize(1100, 1000) << int(QImage::Format_RGBA8888) << true << 6;
        QTest::newRow("tall, many bands") << QSize(600, 4000) << int(QImage::Format_ARGB32) << true << 6;
        QTest::newRow("one column") << QSize(1, 5000) << int(QImage::Format_ARGB32) << true << 6;
        QTest::newRow("one pixel") << QSize(1, 1) << int(QImage::Format_RGB32) << false << 6;
        QTest::newRow("one wide row") << QSize(20000, 1) << int(QImage::Format_RGB32) << false << 6;
    }
    void readsBackAsWritten()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QFETCH(bool, transparent);
        QFETCH(int, level);
        const QImage image = picture(size, QImage::Format(format), transparent);
        const QByteArray png = PngWriter::encode(image, level);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage read = QImage::fromData(png, "PNG");
        QCOMPARE(read.size(), size);
        QCOMPARE(read.hasAlphaChannel(), transparent);
        // The reader picks its own format, and QImage counts pictures of different formats as
        // different, so both sides are brought to ARGB32 first.
        QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(read.dotsPerMeterX(), 5906);
        QCOMPARE(read.dotsPerMeterY(), 5906);
    }

    // Bands joined into one stream cost next to nothing over the usual writer's single one.
    void sizeStaysNearTheUsualWriters()
    {
        const QImage image = picture(QSize(3000, 2000), QImage::Format_RGB32, false);
        const QByteArray ours = PngWriter::encode(image);
        QByteArray usual;
        QBuffer buffer(&usual);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        // A usual file of 1,000,000 bytes allows fewer than 1,030,000 here.
        QVERIFY2(ours.size() < usual.size() * 1.03,
                 qPrintable(QStringLiteral("%1 vs %2").arg(ours.size()).arg(usual.size())));
    }

    void encoderChoosesTheWriter_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("banded");
        QImage large = picture(QSize(4200, 4100), QImage::Format_ARGB32_Premultiplied, true);
        QTest::newRow("large") << large << true;
        // 16,777,216 pixels still go to the usual writer, while the 17,220,000 of the large
        // picture do not.
        QTest::newRow("4096 x 4096 at most") << picture(QSize(4096, 4096), QImage::Format_RGB32, false) << false;
        QImage withSpace = large;
        // Changing the copy detaches it, so the large picture stays untagged for the rows after
        // it. The call only tags the pixels and converts none.
        withSpace.setColorSpace(QColorSpace::DisplayP3);
        QTest::newRow("colour space") << withSpace << true;
        QImage withText = large;
        withText.setText(QStringLiteral("Title"), QStringLiteral("Trip"));
        // The same pixels as in the large row: the text alone turns the choice.
        QTest::newRow("text") << withText << false;
        QTest::newRow("null") << QImage() << false;
    }
    void encoderChoosesTheWriter()
    {
        QFETCH(QImage, image);
        QFETCH(bool, banded);
        QCOMPARE(PngWriter::suits(image), banded);
        const QByteArray bytes = ImageEncoder::encode(image, QStringLiteral("PNG"), -1);
        // There is no PNG to read back from a null image, so its row ends here.
        if (image.isNull()) {
            QVERIFY(bytes.isEmpty());
            return;
        }
        const QImage read = QImage::fromData(bytes, "PNG");
        QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
        // The colour space and the text are still there.
        QCOMPARE(read.colorSpace(), image.colorSpace());
        // In rows without a title both sides are empty, so a title appearing from nowhere would
        // fail too.
        QCOMPARE(read.text(QStringLiteral("Title")), image.text(QStringLiteral("Title")));
    }

    // The usual writer (a small image) is held to the level asked for too, and writes the
    // picture as it is given.
    void smallImagesKeepTheLevel()
    {
        const QImage image = picture(QSize(300, 200), QImage::Format_ARGB32, false);
        // Holds the precondition: were this picture banded, the rest would test the other writer.
        QVERIFY(!PngWriter::suits(image));
        const QByteArray fastest = ImageEncoder::encodePng(image, 1);
        const QByteArray smallest = ImageEncoder::encodePng(image, 9);
        // If the level were ignored, both files would be equally long and this strict comparison
        // would fail.
        QVERIFY2(smallest.size() < fastest.size(),
                 qPrintable(QStringLiteral("%1 vs %2").arg(smallest.size()).arg(fastest.size())));
        for (const QByteArray& bytes : {fastest, smallest}) {
            const QImage read = QImage::fromData(bytes, "PNG");
            QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), image);
        }
    }

    void nullImageWritesNothing() { QVERIFY(PngWriter::encode(QImage()).isEmpty()); }
};

QTEST_MAIN(PngWriterTest)
#include "png_writer_test.moc"
