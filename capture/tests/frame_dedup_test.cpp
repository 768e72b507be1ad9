/*
 * Checks FrameDedup with images drawn in the tests, so each expected result follows from known
 * pixel values. The data-driven tests change a few pixels of a plain grey image and compare it
 * with the untouched one, first varying the colour and then the number of pixels. The last test
 * writes a picture to a temporary folder and reads signatures back from it with different crops.
 */
#include <QtTest>

#include "capture/FrameDedup.h"

// The comparison primitives of the duplicate collapse: tolerance and budget at their edges,
// and the signatures made from frame files.
class FrameDedupTest : public QObject
{
    Q_OBJECT

private:
    static QImage grey(int w, int h, int level)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(level, level, level));
        return image;
    }

private slots:
    void channelTolerance_data()
    {
        QTest::addColumn<QRgb>("other");
        QTest::addColumn<bool>("duplicate");
        // A 512 × 288 signature has a budget of 14 pixels; 20 pixels of the given colour on grey 100.
        QTest::newRow("difference 8 does not count") << qRgb(108, 100, 100) << true;
        // The tolerance is 8 per channel, so 9 makes all 20 pixels count, which is over the budget
        // of 14.
        QTest::newRow("difference 9 counts") << qRgb(100, 109, 100) << false;
        QTest::newRow("blue 9 below counts") << qRgb(100, 100, 91) << false;
        QTest::newRow("alpha only never counts") << qRgba(100, 100, 100, 0) << true;
    }

    void channelTolerance()
    {
        QFETCH(QRgb, other);
        QFETCH(bool, duplicate);
        QImage a = grey(512, 288, 100);
        // The copy needs a format that stores alpha, or the row that differs only in alpha would
        // test nothing.
        QImage b = a.convertToFormat(QImage::Format_ARGB32);
        for (int i = 0; i < 20; ++i)
            b.setPixel(i, 0, other);
        QCOMPARE(FrameDedup::framesAreNearDuplicate(a, b, 8, 0.0001), duplicate);
    }

    void pixelBudget_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("differing");
        QTest::addColumn<bool>("duplicate");
        // The budget is the pixel count times 0.0001, rounded down: 512 * 288 = 147456 gives 14.
        QTest::newRow("14 of 512x288") << QSize(512, 288) << 14 << true;
        QTest::newRow("15 of 512x288") << QSize(512, 288) << 15 << false;
        // 99 * 99 = 9801 pixels give 0.98, rounded down to 0, so a single differing pixel is
        // already too many.
        QTest::newRow("0 of small") << QSize(99, 99) << 0 << true;
        QTest::newRow("1 of small") << QSize(99, 99) << 1 << false;
    }

    void pixelBudget()
    {
        QFETCH(QSize, size);
        QFETCH(int, differing);
        QFETCH(bool, duplicate);
        const QImage a = grey(size.width(), size.height(), 50);
        // Both share their pixels until the first setPixel gives b its own, so a stays unchanged.
        QImage b = a;
        for (int i = 0; i < differing; ++i)
            b.setPixel(i % size.width(), i / size.width(), qRgb(200, 50, 50));
        QCOMPARE(FrameDedup::framesAreNearDuplicate(a, b, 8, 0.0001), duplicate);
    }

    void differentSizesAndNullsNeverMatch()
    {
        // Half of the pixels may differ here, so only the size can be the reason for the refusal.
        QVERIFY(!FrameDedup::framesAreNearDuplicate(grey(10, 10, 0), grey(10, 11, 0), 8, 0.5));
        QVERIFY(!FrameDedup::framesAreNearDuplicate(QImage(), grey(10, 10, 0), 8, 0.5));
        QVERIFY(FrameDedup::framesAreNearDuplicate(grey(10, 10, 0), grey(10, 10, 0), 8, 0.0001));
    }

    void signatureOfFileIsCroppedScaledAndRgb32()
    {
        QTemporaryDir dir;
        QImage frame(2880, 1620, QImage::Format_ARGB32);
        frame.fill(Qt::white);
        // A half-size file of a 2880 × 1620 frame; the crop is in frame pixels.
        const QString path = dir.filePath(QStringLiteral("3.png"));
        // The red square covers 100 x 100 pixels of the file, which stand for 200 x 200 of the
        // frame.
        QImage half = frame.scaled(1440, 810);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                half.setPixel(x, y, qRgb(255, 0, 0));
        QVERIFY(half.save(path));

        // An empty rectangle means no crop. The width becomes 512 and the height 1620 * 512 / 2880
        // = 288, while the decoded image comes back in frame size although the file is half that.
        const auto whole = FrameDedup::decodeFrameSignature(path, QRect(), 512, true, QSize(2880, 1620));
        QCOMPARE(whole.signature.size(), QSize(512, 288));
        QCOMPARE(whole.signature.format(), QImage::Format_RGB32);
        QCOMPARE(whole.decoded.size(), QSize(2880, 1620));

        const auto corner =
            FrameDedup::decodeFrameSignature(path, QRect(0, 0, 100, 100), 512, false, QSize(2880, 1620));
        // A crop narrower than 512 is not enlarged. Its pixel (50, 50) lies near (25, 25) in the
        // file, well inside the red square.
        QCOMPARE(corner.signature.size(), QSize(100, 100));
        QCOMPARE(QColor(corner.signature.pixel(50, 50)), QColor(Qt::red));
        QVERIFY(corner.decoded.isNull());

        const auto outside =
            FrameDedup::decodeFrameSignature(path, QRect(5000, 5000, 10, 10), 512, false, QSize(2880, 1620));
        // A crop that misses the frame is ignored, and the signature covers the whole picture.
        QCOMPARE(outside.signature.size(), QSize(512, 288));

        const auto missing =
            FrameDedup::decodeFrameSignature(dir.filePath(QStringLiteral("nope.png")), QRect(), 512, false, QSize());
        QVERIFY(missing.signature.isNull());
    }
};

// QImage works without a display, so no GUI application is started.
QTEST_GUILESS_MAIN(FrameDedupTest)
#include "frame_dedup_test.moc"
