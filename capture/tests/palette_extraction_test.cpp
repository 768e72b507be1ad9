#include <QtTest>

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "capture/CaptureModel.h"
#include "capture/PaletteExtraction.h"

// The harmonized palette of a capture: one colour per quadrant of the selection, livelier and
// held to a middle brightness, and the capture model extracting it off the GUI thread.
class PaletteExtractionTest : public QObject
{
    Q_OBJECT

private:
    // A frame of four quadrant colours: top-left, top-right, bottom-left, bottom-right.
    static QImage quadrants(QSize size, const QList<QColor>& colors)
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        const int w = size.width() / 2;
        const int h = size.height() / 2;
        painter.fillRect(0, 0, w, h, colors[0]);
        painter.fillRect(w, 0, size.width() - w, h, colors[1]);
        painter.fillRect(0, h, w, size.height() - h, colors[2]);
        painter.fillRect(w, h, size.width() - w, size.height() - h, colors[3]);
        return image;
    }

    static bool sameColor(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
               && std::abs(a.blue() - b.blue()) <= 1 && a.alpha() == 255;
    }

private slots:
    void quadrantsOfTheSelection_data()
    {
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<QRect>("frameQuadrantsRect");
        QTest::addColumn<QRect>("selection");
        QTest::newRow("whole frame") << QSize(200, 100) << QRect(0, 0, 200, 100) << QRect(0, 0, 200, 100);
        QTest::newRow("selection inside the frame")
            << QSize(400, 300) << QRect(100, 100, 200, 100) << QRect(100, 100, 200, 100);
        QTest::newRow("a tiny selection samples the whole frame")
            << QSize(200, 100) << QRect(0, 0, 200, 100) << QRect(10, 10, 3, 3);
        QTest::newRow("a selection off the frame samples the whole frame")
            << QSize(200, 100) << QRect(0, 0, 200, 100) << QRect(500, 500, 50, 50);
    }
    void quadrantsOfTheSelection()
    {
        QFETCH(QSize, frameSize);
        QFETCH(QRect, frameQuadrantsRect);
        QFETCH(QRect, selection);
        const QList<QColor> colors{QColor("#203050"), QColor("#e08030"), QColor("#f0f0f0"), QColor("#101010")};
        // Worked by hand: saturation times 1.6 plus 0.15 (at most 1), value held to 0.25-0.85.
        // #203050 (hue 220, s 0.6, v 0.31): s 1, v kept: #001b50. #e08030 (hue 27.3, s 0.79,
        // v 0.88): s 1, v 0.85: #d96300. #f0f0f0 (grey, v 0.94): v 0.85: #d9d9d9. #101010 (grey,
        // v 0.06): v 0.25: #404040.
        const QList<QColor> expected{QColor("#001b50"), QColor("#d96300"), QColor("#d9d9d9"), QColor("#404040")};
        QImage frame(frameSize, QImage::Format_RGB32);
        frame.fill(Qt::magenta);
        QPainter(&frame).drawImage(frameQuadrantsRect.topLeft(), quadrants(frameQuadrantsRect.size(), colors));
        const QList<QColor> palette = PaletteExtraction::harmonizedPalette(frame, selection);
        QCOMPARE(palette.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(sameColor(palette[i], expected[i]),
                     qPrintable(QStringLiteral("%1: %2").arg(i).arg(palette[i].name())));
        // Near white and near black are held to the value band.
        QCOMPARE(palette[2].valueF() <= 0.851f, true);
        QCOMPARE(palette[3].valueF() >= 0.249f, true);
    }

    // Each quadrant's 8 x 8 samples start at its first pixel and come an eighth of it apart, so
    // in quadrants 16 pixels wide (or high) they fall on every even column (or row) only.
    void samplesStartAtEachQuadrantsFirstPixel_data()
    {
        QTest::addColumn<bool>("stripesAcross");
        QTest::newRow("columns") << false;
        QTest::newRow("rows") << true;
    }
    void samplesStartAtEachQuadrantsFirstPixel()
    {
        QFETCH(bool, stripesAcross);
        QImage frame(32, 32, QImage::Format_RGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                frame.setPixelColor(x, y, ((stripesAcross ? y : x) % 2) == 0 ? QColor("#203050") : QColor("#e08030"));
        const QList<QColor> palette = PaletteExtraction::harmonizedPalette(frame, frame.rect());
        QCOMPARE(palette.size(), 4);
        // #203050 worked as above.
        for (const QColor& colour : palette)
            QCOMPARE(colour.name(), QStringLiteral("#001b50"));
    }

    void tooSmallFramesHaveNoPalette_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(3, 100);
        QTest::newRow("low") << QSize(100, 3);
        QTest::newRow("empty") << QSize(0, 0);
    }
    void tooSmallFramesHaveNoPalette()
    {
        QFETCH(QSize, size);
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(Qt::red);
        QVERIFY(PaletteExtraction::harmonizedPalette(frame, QRect(QPoint(0, 0), size)).isEmpty());
    }

    // From the frame's file, the selection given in the frame's pixels: a file stored with half
    // the pixels gives the colours of the same part of the picture.
    void aFrameFileGivesThePaletteOfItsSelection_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("storedScale");
        QTest::addColumn<bool>("hasPalette");
        QTest::newRow("stored at the frame's size") << "frame.png" << 1.0 << true;
        QTest::newRow("stored with half the pixels") << "frame.png" << 0.5 << true;
        QTest::newRow("no path") << "" << 1.0 << false;
        QTest::newRow("a file that is not there") << "missing.png" << 1.0 << false;
    }
    void aFrameFileGivesThePaletteOfItsSelection()
    {
        QFETCH(QString, file);
        QFETCH(double, storedScale);
        QFETCH(bool, hasPalette);
        const QList<QColor> colors{QColor("#aa2020"), QColor("#20aa20"), QColor("#2020aa"), QColor("#aaaa20")};
        // The selection is the lower right of the frame, itself in quadrants; the rest is grey.
        const QSize frameSize(400, 200);
        const QRect selection(200, 100, 200, 100);
        QImage frame(frameSize, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        QPainter(&frame).drawImage(selection.topLeft(), quadrants(selection.size(), colors));
        QTemporaryDir dir;
        const QImage stored = frame.scaled(frameSize * storedScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QVERIFY(stored.save(dir.filePath(QStringLiteral("frame.png"))));

        const QList<QVariant> palette =
            extractHarmonizedPalette(file.isEmpty() ? QString() : dir.filePath(file), selection, frameSize);
        if (!hasPalette) {
            QVERIFY(palette.isEmpty());
            return;
        }
        const QList<QColor> expected = PaletteExtraction::harmonizedPalette(frame, selection);
        QCOMPARE(palette.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(sameColor(palette[i].value<QColor>(), expected[i]),
                     qPrintable(QStringLiteral("%1: %2").arg(i).arg(palette[i].value<QColor>().name())));
    }

    void theModelExtractsItForItsFrame()
    {
        CaptureModel model(nullptr);
        QVERIFY(model.harmonizedPalette().isEmpty());
        QSignalSpy changed(&model, &CaptureModel::harmonizedPaletteChanged);
        const QList<QColor> colors{QColor("#aa2020"), QColor("#20aa20"), QColor("#2020aa"), QColor("#aaaa20")};
        const QImage frame = quadrants(QSize(160, 120), colors);
        model.setCompletedCapture(frame, 0, 1.0);
        QTRY_VERIFY(changed.count() >= 1);
        // The palette of its whole frame, as the cases above pin it.
        const QList<QColor> expected = PaletteExtraction::harmonizedPalette(frame, frame.rect());
        const QVariantList palette = model.harmonizedPalette();
        QCOMPARE(palette.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY(sameColor(palette[i].value<QColor>(), expected[i]));
    }

    void cleanupTestCase() { CaptureModel::waitForBackgroundWork(); }
};

QTEST_MAIN(PaletteExtractionTest)
#include "palette_extraction_test.moc"
