/*
 * Checks the square grid of "#rrggbb" names sampled around a point of an image. Each case reads
 * the same tiny generated picture, whose pixel values encode their own coordinates, so a swapped
 * axis or a shifted row shows up as a wrong name. A radius r gives 2r + 1 names per side, listed
 * row by row from the top left.
 */
#include "platform/ColorSampler.h"

#include <QColor>
#include <QImage>
#include <QTest>

// The grid of colour names the eyedropper shows, read from a small image: order, the black of
// positions outside the image, alpha dropped, and the empty answers.
class ColorSamplerTest : public QObject
{
    Q_OBJECT

private:
    // A 3 × 2 image whose pixel (x, y) is (10x, 10y, 200), with a translucent pixel at (2, 1).
    static QImage fixture()
    {
        // The format is not premultiplied, so the translucent pixel keeps its exact red, green and
        // blue; premultiplying by alpha 40 would round 0x12 (18) to 3 and bring it back as 19.
        QImage image(3, 2, QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                image.setPixelColor(x, y, QColor(10 * x, 10 * y, 200));
        }
        // Replaces the (20, 10, 200) the loop wrote here.
        image.setPixelColor(2, 1, QColor(0x12, 0x34, 0x56, 40));
        return image;
    }

private slots:
    void gridAroundAPoint_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("radius");
        QTest::addColumn<QStringList>("expected");
        const QString black = QStringLiteral("#000000");
        QTest::newRow("radius 0 is the pixel itself") << 1 << 0 << 0 << QStringList{QStringLiteral("#0a00c8")};
        // Indexes 0 to 2 are the row y = -1 and index 4 is the point itself; index 5 is (1, 0) and
        // index 7 is (0, 1), which fixes the row-by-row order.
        QTest::newRow("top-left corner reads black outside") << 0 << 0 << 1
                                                             << QStringList{black,
                                                                            black,
                                                                            black,
                                                                            black,
                                                                            QStringLiteral("#0000c8"),
                                                                            QStringLiteral("#0a00c8"),
                                                                            black,
                                                                            QStringLiteral("#000ac8"),
                                                                            QStringLiteral("#0a0ac8")};
        QTest::newRow("translucent pixel without alpha") << 2 << 1 << 0 << QStringList{QStringLiteral("#123456")};
        QTest::newRow("far outside is all black") << 50 << 50 << 1 << QStringList(9, black);
        QTest::newRow("negative radius") << 1 << 1 << -1 << QStringList{};
    }
    void gridAroundAPoint()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, radius);
        QFETCH(QStringList, expected);
        QCOMPARE(ColorSampler::sampleFromImage(fixture(), x, y, radius), expected);
    }

    void eyedropperGridHasItsCentreAtIndex24()
    {
        // Radius 3 gives 7 × 7 = 49 names, with the centre after three full rows and three
        // columns: 3 × 7 + 3 = 24.
        const QStringList grid = ColorSampler::sampleFromImage(fixture(), 1, 0, 3);
        QCOMPARE(grid.size(), 49);
        QCOMPARE(grid.at(24), QStringLiteral("#0a00c8"));
    }

    // A null image yields an empty list, unlike a point outside a real image, which yields black.
    void nullImageGivesNothing() { QVERIFY(ColorSampler::sampleFromImage(QImage(), 0, 0, 3).isEmpty()); }
};

QTEST_GUILESS_MAIN(ColorSamplerTest)
#include "color_sampler_test.moc"
