/*
 * Checks SnapGuideGenerator stage by stage and end to end. Small hand-made inputs go straight to
 * the line and cluster stages, while two-colour images are processed whole and their guides read
 * back by frame index. Each test makes its own generator, so none depends on another's stored
 * guides or settings.
 */
#include "capture/SnapGuideGenerator.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// Snap guides from a frame's edges: the Sobel pass, line runs, clustering, the per-frame table
// and the background path.
class TestSnapGuides : public QObject
{
    Q_OBJECT

    static QImage halves(const QColor& left, const QColor& right)
    {
        QImage image(200, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 100, 200, left);
        painter.fillRect(100, 0, 100, 200, right);
        return image;
    }

private slots:
    void guidesFollowRisingEdges_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QList<int>>("vertical");
        QTest::addColumn<QList<int>>("horizontal");
        // The step between columns 99 and 100 is reported at 99, the last black one. With the
        // colours swapped it falls and gives no guide, and the white half yields border column 0
        // instead. In both cases white reaches the bottom, giving row 199.
        QTest::newRow("black | white") << halves(Qt::black, Qt::white) << QList<int>{99} << QList<int>{199};
        QTest::newRow("white | black") << halves(Qt::white, Qt::black) << QList<int>{0} << QList<int>{199};
        QImage black(120, 80, QImage::Format_RGB32);
        black.fill(Qt::black);
        QTest::newRow("all black") << black << QList<int>{} << QList<int>{};
    }

    void guidesFollowRisingEdges()
    {
        QFETCH(QImage, image);
        QFETCH(QList<int>, vertical);
        QFETCH(QList<int>, horizontal);
        SnapGuideGenerator generator;
        generator.generateFromImage(image, 2);
        QVERIFY(generator.hasGuides(2));
        QVERIFY(!generator.hasGuides(0));
        QCOMPARE(generator.verticalGuides(2), vertical);
        QCOMPARE(generator.horizontalGuides(2), horizontal);
    }

    // A frame stored smaller than it was captured (here at half its side) gives its guides in
    // the frame's own pixels, where the artboard's edges are.
    void aFrameStoredSmallerGivesGuidesInItsOwnPixels()
    {
        SnapGuideGenerator generator;
        // The stored side is 200 and the captured side 400, so positions double: 99 becomes 198
        // and 199 becomes 398.
        generator.generateFromImage(halves(Qt::black, Qt::white), 1, QSize(400, 400));
        QCOMPARE(generator.verticalGuides(1), QList<int>{198});
        QCOMPARE(generator.horizontalGuides(1), QList<int>{398});
    }

    void aLineNeedsTheMinimumRun()
    {
        SnapGuideGenerator generator;
        // These two lengths pin the default minimum from both sides: a run of exactly 100 counts.
        for (const int length : {99, 100}) {
            QImage edges(40, 150, QImage::Format_Grayscale8);
            edges.fill(0);
            for (int y = 150 - length; y < 150; ++y) // the run ends at the border
                edges.setPixel(10, y, 200);
            QCOMPARE(generator.extractLines(edges, true), length >= 100 ? QList<int>{10} : QList<int>{});
        }
        QVERIFY(generator.extractLines(QImage(), true).isEmpty());
        generator.setMinLineLength(0);
        QCOMPARE(generator.extractLines(QImage(3, 2, QImage::Format_Grayscale8), false), QList<int>{0});
    }

    void positionsClusterInChains()
    {
        SnapGuideGenerator generator;
        // 10, 12 and 14 average to 12 though given out of order; 30 is 16 past the nearest and
        // stays alone.
        QCOMPARE(generator.clusterPositions({30, 12, 10, 14}), (QList<int>{12, 30}));
        // Neighbours 5 apart chain together although the ends are 15 apart; the mean 7.5 drops to
        // 7.
        QCOMPARE(generator.clusterPositions({0, 5, 10, 15}), QList<int>{7});
        QCOMPARE(generator.clusterPositions({}), QList<int>{});
    }

    void nullImagesStoreNothingAndClearingIsPerFrame()
    {
        // Named so that it lives to the end of the test; a temporary would be gone before the null
        // image is passed.
        const QuilloraTest::AllowedWarnings nullImages{"Cannot generate guides from null image"};
        SnapGuideGenerator generator;
        generator.generateFromImage(QImage(), 1);
        QVERIFY(!generator.hasGuides(1));
        const QImage image = halves(Qt::black, Qt::white);
        for (int frame = 0; frame < 4; ++frame)
            generator.generateFromImage(image, frame);
        generator.clearGuides(3);
        QVERIFY(!generator.hasGuides(3));
        QVERIFY(generator.hasGuides(2));
        generator.clearGuides();
        QVERIFY(!generator.hasGuides(0) && !generator.hasGuides(2));
    }

    // Only the latest request reports; an earlier one's guides stay stored under its frame.
    void backgroundRequestsReportTheLatestFrame()
    {
        SnapGuideGenerator generator;
        QSignalSpy generated(&generator, &SnapGuideGenerator::guidesGenerated);
        // 1.6 million pixels against 40,000 make it likely that this request is still running when
        // the next is made.
        QImage large(1600, 1000, QImage::Format_RGB32);
        large.fill(Qt::black);
        QPainter(&large).fillRect(800, 0, 800, 1000, Qt::white);
        generator.generateFromImageAsync(large, 0);
        generator.generateFromImageAsync(halves(Qt::black, Qt::white), 1);
        QTRY_COMPARE(generated.count(), 1);
        QCOMPARE(generated.first().first().toInt(), 1);
        QCOMPARE(generator.verticalGuides(1), QList<int>{99});
        // A count of 1 does not show that no more follow, so the event loop runs on to let a late
        // report of frame 0 arrive.
        QTest::qWait(50);
        QCOMPARE(generated.count(), 1);
    }
};

QTEST_MAIN(TestSnapGuides)
#include "snap_guides_test.moc"
