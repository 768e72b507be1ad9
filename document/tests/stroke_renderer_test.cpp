#include "document/annotations/PenAnnotation.h"
#include "document/annotations/StrokeRenderer.h"

#include <QDebug>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A recorded pen stroke of 2,000 samples: a loose spiral, unevenly spaced as pointer moves come.
QList<QPointF> recordedStroke()
{
    QList<QPointF> points;
    for (int i = 0; i < 2000; ++i) {
        const double t = i * 0.004;
        const double radius = 60 + i * 0.05;
        points.append(QPointF(200 + radius * std::cos(t) + (i % 3) * 0.3, 200 + radius * std::sin(t)));
    }
    return points;
}

bool isStrokeColour(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// A white window of `size` and a pen stroke of `strokeWidth` drawn red in it, at its origin; the
// test gives the renderer the stroke once it holds what the test needs.
struct StrokeWindow
{
    StrokeWindow(QSize size, double strokeWidth)
    {
        window.resize(size);
        window.setColor(Qt::white);
        pen.setStrokeWidth(strokeWidth);
        renderer = new StrokeRenderer(window.contentItem());
        renderer->setStrokeColor(QColor(255, 0, 0));
    }

    QQuickWindow window;
    PenAnnotation pen;
    StrokeRenderer* renderer = nullptr;
};

} // namespace

// The stroke renderer draws a pen stroke in a real window, live while it is drawn and in full
// afterwards.
class StrokeRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void segmentBoundsArePadded()
    {
        PenAnnotation pen;
        pen.setThinning(0);
        StrokeRenderer renderer;
        pen.setStrokeDataVariant({0, 0, 0.5, 10, 0, 0.5});
        renderer.setAnnotation(&pen);
        QVERIFY(renderer.capsuleCount() > 0);
        // Each segment's box reaches past the stroke by its larger radius, 2 px of antialiasing
        // and 40 px for the shadow: the stroke runs along y = 0 from x = 0, so the box is at least
        // 42 px wider than it on every side, as far above as below, and the item is its size.
        const QRectF bounds = renderer.strokeBounds();
        QVERIFY2(bounds.left() <= -42 && bounds.top() <= -42 && bounds.right() >= 42,
                 qPrintable(QDebug::toString(bounds)));
        QCOMPARE(bounds.bottom(), -bounds.top());
        QCOMPARE(renderer.width(), bounds.width());
        QCOMPARE(renderer.height(), bounds.height());
        // One point: no geometry and empty bounds.
        pen.setStrokeDataVariant({5, 5, 0.5});
        QCOMPARE(renderer.capsuleCount(), 0);
        QCOMPARE(renderer.strokeBounds(), QRectF(0, 0, 0, 0));
    }

    // During a bounding-box resize the stroke is only stretched by its node's transform, from its
    // bounds when the resize began to the annotation's pending bounds, and made again when the
    // resize ends. A level or upright line has no extent across itself: that side keeps its
    // scale (a scale by the pending size over nothing is infinite, and the stroke would vanish).
    void aResizeStretchesTheStrokeUntilItEnds_data()
    {
        QTest::addColumn<QVariantList>("strokeData");
        QTest::addColumn<double>("xScale");
        QTest::addColumn<double>("yScale");
        QTest::newRow("to twice its width") << QVariantList{0, 0, 0.5, 50, 20, 0.5, 100, 40, 0.5} << 2.0 << 1.0;
        QTest::newRow("a level line, to twice its width")
            << QVariantList{0, 10, 0.5, 50, 10, 0.5, 100, 10, 0.5} << 2.0 << 1.0;
        QTest::newRow("an upright line, to half its height")
            << QVariantList{10, 0, 0.5, 10, 50, 0.5, 10, 100, 0.5} << 1.0 << 0.5;
    }

    void aResizeStretchesTheStrokeUntilItEnds()
    {
        QFETCH(QVariantList, strokeData);
        QFETCH(double, xScale);
        QFETCH(double, yScale);
        PenAnnotation pen;
        pen.setThinning(0);
        pen.setStrokeDataVariant(strokeData);
        StrokeRenderer renderer;
        renderer.setAnnotation(&pen);
        const QRectF before = renderer.strokeBounds();
        const int capsules = renderer.capsuleCount();
        QVERIFY(capsules > 0);
        const QRectF start = pen.computeBounds();
        pen.setResizing(true);
        pen.updateFromBounds(QRectF(start.x(), start.y(), start.width() * xScale, start.height() * yScale));
        const QRectF stretched = renderer.strokeBounds();
        const QRectF expected(start.x() + (before.x() - start.x()) * xScale,
                              start.y() + (before.y() - start.y()) * yScale, before.width() * xScale,
                              before.height() * yScale);
        QVERIFY2(std::abs(stretched.left() - expected.left()) <= 1 && std::abs(stretched.top() - expected.top()) <= 1
                     && std::abs(stretched.right() - expected.right()) <= 1
                     && std::abs(stretched.bottom() - expected.bottom()) <= 1,
                 qPrintable(QDebug::toString(stretched) + " against " + QDebug::toString(expected)));
        QCOMPARE(renderer.capsuleCount(), capsules);
        // The end of the resize maps the points and makes the geometry again from them.
        pen.setResizing(false);
        const QRectF points = pen.computeBounds();
        QCOMPARE(points.width(), start.width() * xScale);
        QCOMPARE(points.height(), start.height() * yScale);
        PenAnnotation resized;
        resized.setThinning(0);
        resized.setStrokeDataVariant(pen.strokeDataVariant());
        StrokeRenderer fresh;
        fresh.setAnnotation(&resized);
        QCOMPARE(renderer.strokeBounds(), fresh.strokeBounds());
        QCOMPARE(renderer.capsuleCount(), fresh.capsuleCount());
    }

    // Translucent strokes' layers share one budget: past it every stroke still has its layer, at
    // a lower resolution, the same for strokes of one size; a layer given back goes to the others.
    void layersPastTheirBudgetAreMadeSmaller()
    {
        QCOMPARE(StrokeRenderer::layerPixelsGranted(), 0);
        // Strokes across 5,000 x 2,000 pixels: the budget holds a few of their layers, not eight.
        const QVariantList across{0, 0, 0.5, 2500, 1000, 0.5, 5000, 2000, 0.5};
        std::vector<std::unique_ptr<PenAnnotation>> strokes;
        std::vector<std::unique_ptr<StrokeRenderer>> renderers;
        for (int i = 0; i < 8; ++i) {
            strokes.push_back(std::make_unique<PenAnnotation>());
            strokes.back()->setStrokeDataVariant(across);
            renderers.push_back(std::make_unique<StrokeRenderer>());
            renderers.back()->setAnnotation(strokes.back().get());
            renderers.back()->setWantsLayer(true);
        }
        const QRectF bounds = renderers.front()->strokeBounds();
        const qint64 each = qint64(std::ceil(bounds.width())) * qint64(std::ceil(bounds.height()));
        QVERIFY(each > StrokeRenderer::kLayerBudgetPixels / 8);
        const QSize reduced = renderers.front()->layerTextureSize();
        QVERIFY2(!reduced.isEmpty() && reduced.width() < bounds.width() && reduced.height() < bounds.height(),
                 qPrintable(QDebug::toString(reduced)));
        for (const auto& renderer : renderers)
            QCOMPARE(renderer->layerTextureSize(), reduced);
        QVERIFY(StrokeRenderer::layerPixelsGranted() <= StrokeRenderer::kLayerBudgetPixels);
        // An opaque stroke wants none; strokes that go give theirs back, and the layers of those
        // that stay, which now fit, are made at the strokes' own size.
        renderers.front()->setWantsLayer(false);
        QVERIFY(renderers.front()->layerTextureSize().isEmpty());
        renderers.resize(3);
        QTRY_VERIFY(renderers.back()->layerTextureSize().isEmpty());
        QVERIFY(renderers[1]->layerTextureSize().isEmpty());
        QCOMPARE(StrokeRenderer::layerPixelsGranted(), 2 * each);
        renderers.clear();
        QCOMPARE(StrokeRenderer::layerPixelsGranted(), 0);
    }

    // A stroke whose samples reach far past what is ever drawn makes the capsules of what is,
    // keeps the bounds of all of them, and makes the others once a region comes near them;
    // a stroke wholly inside the regions makes every capsule.
    void capsulesBeyondTheDrawnRegionsAreNotMade_data()
    {
        QTest::addColumn<QVariantList>("samples");
        QTest::addColumn<QRectF>("moved"); // where the regions go next
        QTest::addColumn<bool>("culled");
        // 3,000 samples crossing from x -30000 to 30000, climbing 20 pixels each.
        QVariantList spread;
        for (int i = 0; i < 3000; ++i)
            spread << (i % 2 ? 30000.0 : -30000.0) << -30000.0 + 20.0 * i << 0.5;
        QTest::newRow("spread over 60,000 pixels") << spread << QRectF(0, 20000, 1920, 1080) << true;
        QTest::newRow("inside the regions")
            << QVariantList{100, 100, 0.5, 900, 500, 0.5, 1800, 200, 0.5} << QRectF(-100, -100, 2200, 1300) << false;
    }

    void capsulesBeyondTheDrawnRegionsAreNotMade()
    {
        QFETCH(QVariantList, samples);
        QFETCH(QRectF, moved);
        QFETCH(bool, culled);
        PenAnnotation pen;
        pen.setStrokeDataVariant(samples);
        StrokeRenderer everything;
        everything.setAnnotation(&pen);
        StrokeRenderer drawn;
        drawn.setDrawnRegions({QRectF(0, 0, 1920, 1080), QRectF()});
        drawn.setAnnotation(&pen);
        QCOMPARE(drawn.strokeBounds(), everything.strokeBounds());
        if (!culled) {
            QCOMPARE(drawn.capsuleCount(), everything.capsuleCount());
            drawn.setDrawnRegions({moved});
            QCOMPARE(drawn.capsuleCount(), everything.capsuleCount());
            return;
        }
        const int all = everything.capsuleCount();
        QVERIFY2(drawn.capsuleCount() > 0 && drawn.capsuleCount() * 5 < all,
                 qPrintable(QStringLiteral("%1 of %2").arg(drawn.capsuleCount()).arg(all)));
        // Made at first before the regions came, the stroke leaves out what they do not reach.
        everything.setDrawnRegions({QRectF(0, 0, 1920, 1080)});
        QCOMPARE(everything.capsuleCount(), drawn.capsuleCount());
        // A region far from what was made brings that part's capsules.
        drawn.setDrawnRegions({moved});
        QVERIFY(drawn.capsuleCount() > 0 && drawn.capsuleCount() * 5 < all);
        QCOMPARE(drawn.strokeBounds(), everything.strokeBounds());
    }

    // A stroke the regions leave wholly out makes nothing and keeps its bounds, and makes its
    // capsules once a region reaches it.
    void aStrokeLeftWhollyOutIsMadeOnceARegionReachesIt()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({100, 100, 0.5, 900, 500, 0.5, 1800, 200, 0.5});
        StrokeRenderer everything;
        everything.setAnnotation(&pen);
        StrokeRenderer drawn;
        drawn.setDrawnRegions({QRectF(10000, 10000, 1920, 1080)});
        drawn.setAnnotation(&pen);
        QCOMPARE(drawn.capsuleCount(), 0);
        drawn.setDrawnRegions({QRectF(0, 0, 1920, 1080)});
        QCOMPARE(drawn.capsuleCount(), everything.capsuleCount());
        QCOMPARE(drawn.strokeBounds(), everything.strokeBounds());
    }

    void catmullRomPassesThroughItsPoints()
    {
        QList<QPointF> points;
        QList<double> radii;
        StrokeRenderer::subdivideCatmullRom({{0, 0}, {10, 0}, {20, 0}}, {1, 2, 3}, 4, points, radii);
        QCOMPARE(points.size(), 3 + 2 * 4);
        QCOMPARE(points.at(5), QPointF(10, 0));
        QCOMPARE(radii.at(5), 2.0);
        QCOMPARE(points.last(), QPointF(20, 0));
        StrokeRenderer::subdivideCatmullRom({{0, 0}}, {1}, 4, points, radii);
        QVERIFY(points.isEmpty());
    }

    // Capsules that one longer capsule covers are merged: a straight run to one, a curve to as
    // many as keep every point within the tolerance, centre and radius alike.
    void coveredCapsulesAreMerged_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QList<double>>("radii");
        QTest::addColumn<int>("atMost");
        QList<QPointF> line, circle, swelling;
        QList<double> lineRadii, circleRadii, swellingRadii;
        for (int i = 0; i <= 1000; ++i) {
            line.append(QPointF(i * 0.5, i * 0.25));
            lineRadii.append(4);
            const double a = i * 2 * M_PI / 1000;
            circle.append(QPointF(100 * std::cos(a), 100 * std::sin(a)));
            circleRadii.append(4);
            swelling.append(QPointF(i * 0.5, 0));
            swellingRadii.append(4 + 3 * std::sin(i * M_PI / 1000));
        }
        // A capsule reaches at most 256 points on.
        QTest::newRow("straight line") << line << lineRadii << 6;
        QTest::newRow("circle") << circle << circleRadii << 120;
        QTest::newRow("straight, swelling") << swelling << swellingRadii << 60;
    }

    void coveredCapsulesAreMerged()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(QList<double>, radii);
        QFETCH(int, atMost);
        QList<QPointF> kept = points;
        QList<double> keptRadii = radii;
        StrokeRenderer::mergeCoveredCapsules(kept, keptRadii, StrokeRenderer::kOutlineTolerance);
        QVERIFY2(kept.size() <= atMost, qPrintable(QString::number(kept.size())));
        QCOMPARE(kept.first(), points.first());
        QCOMPARE(kept.last(), points.last());
        // Every point lies within the tolerance of a kept capsule's axis, its radius within it too.
        for (qsizetype j = 0; j < points.size(); ++j) {
            double best = 1e9;
            for (qsizetype k = 0; k + 1 < kept.size(); ++k) {
                const QPointF ab = kept[k + 1] - kept[k];
                const double length2 = QPointF::dotProduct(ab, ab);
                const double t =
                    length2 > 0 ? std::clamp(QPointF::dotProduct(points[j] - kept[k], ab) / length2, 0.0, 1.0) : 0;
                const QPointF off = points[j] - kept[k] - t * ab;
                const double radius = keptRadii[k] + t * (keptRadii[k + 1] - keptRadii[k]);
                best = std::min(best, std::max(std::hypot(off.x(), off.y()), std::abs(radii[j] - radius)));
            }
            QVERIFY2(best <= StrokeRenderer::kOutlineTolerance + 1e-9,
                     qPrintable(QStringLiteral("point %1 off by %2").arg(j).arg(best)));
        }
    }

    // A stored stroke of thousands of samples along straight runs costs the capsules its outline
    // needs, not one per sample, and is drawn where it passes.
    void aDenseStrokeCostsWhatItsOutlineNeeds()
    {
        StrokeWindow shown(QSize(1100, 600), 8);
        auto& [window, pen, renderer] = shown;
        QVariantList data;
        QList<QPointF> samples;
        for (int i = 0; i < 3000; ++i) {
            samples.append(QPointF(40 + i % 1000, 40 + ((i / 1000) % 2 == 0 ? i % 500 : 500 - i % 500)));
            data << samples.last().x() << samples.last().y() << 0.5;
        }
        pen.setStrokeDataVariant(data);
        renderer->setAnnotation(&pen);
        QVERIFY2(renderer->capsuleCount() < 300, qPrintable(QString::number(renderer->capsuleCount())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT(
            (image = window.grabWindow(), !image.isNull() && isStrokeColour(image.pixel(samples.at(1200).toPoint()))),
            10000);
        const qreal dpr = image.devicePixelRatio();
        for (int i : {100, 400, 1250, 1700, 2300, 2900})
            QVERIFY2(isStrokeColour(image.pixel((samples.at(i) * dpr).toPoint())),
                     qPrintable(QStringLiteral("sample %1").arg(i)));
        QCOMPARE(image.pixel((QPointF(1080, 580) * dpr).toPoint()), qRgb(255, 255, 255));
    }

    void liveSamplesAppendAndTheEndRebuilds()
    {
        PenAnnotation pen;
        StrokeRenderer renderer;
        renderer.setAnnotation(&pen);
        pen.addPoint(0, 0, 0.5);
        pen.addPoint(10, 0, 0.5);
        const int afterRebuild = renderer.capsuleCount();
        pen.addPoint(30, 0, 0.5);
        QCOMPARE(renderer.capsuleCount(), afterRebuild + 1);
        // The streamlined position now stands at 5.75 + 0.575 * (30 - 5.75); a raw step of 0.8 from
        // there moves it by 0.46, under the 0.5 that adds a capsule.
        pen.addPoint(5.75 + 0.575 * (30 - 5.75) + 0.8, 0, 0.5);
        QCOMPARE(renderer.capsuleCount(), afterRebuild + 1);
        pen.finalizeCreation();
        QVERIFY(renderer.capsuleCount() > 0);
    }

    void recordedStrokeRendersWhereItPasses()
    {
        StrokeWindow shown(QSize(400, 400), 12);
        auto& [window, pen, renderer] = shown;
        renderer->setAnnotation(&pen);
        const QList<QPointF> samples = recordedStroke();
        for (const QPointF& p : samples)
            pen.addPoint(p.x(), p.y(), 0.5);
        pen.finalizeCreation();
        QCOMPARE(pen.pointCount(), 2000);
        QVERIFY(renderer->capsuleCount() > 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));

        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT(
            (image = window.grabWindow(), !image.isNull() && isStrokeColour(image.pixel(samples.at(1000).toPoint()))),
            10000);
        // The item sits at the origin, so local coordinates are window coordinates.
        const qreal dpr = image.devicePixelRatio();
        for (int i : {300, 700, 1000, 1500, 1800}) {
            const QPoint at = (samples.at(i) * dpr).toPoint();
            QVERIFY2(isStrokeColour(image.pixel(at)), qPrintable(QStringLiteral("sample %1").arg(i)));
        }
        // Away from the stroke the background shows: the centre of the spiral and a far corner.
        QCOMPARE(image.pixel((QPointF(200, 200) * dpr).toPoint()), qRgb(255, 255, 255));
        QCOMPARE(image.pixel((QPointF(5, 395) * dpr).toPoint()), qRgb(255, 255, 255));
    }

    // A stroke drawn thinner than a pixel, as a thin stroke is once zoomed out or at its tapered
    // ends, still shows as an unbroken line a pixel wide: every column it crosses holds some of it.
    void aStrokeThinnerThanAPixelShowsUnbroken()
    {
        StrokeWindow shown(QSize(500, 200), 2);
        auto& [window, pen, renderer] = shown;
        QVariantList data;
        for (int i = 0; i <= 100; ++i)
            data << 40.0 + i * 17.6 << 40.0 + i * 5.3 << 0.5;
        pen.setStrokeDataVariant(data);
        renderer->setTransformOrigin(QQuickItem::TopLeft);
        renderer->setScale(0.25);
        renderer->setAnnotation(&pen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));

        // The columns that show nothing between x = 20 and 430 (window pixels), where the line runs
        // from (10, 10) to (450, 142.5); all of them if nothing is drawn yet (or no picture taken).
        const qreal dpr = window.devicePixelRatio();
        const int from = qCeil(20 * dpr);
        const int to = qFloor(430 * dpr);
        const auto emptyColumns = [&](const QImage& image) {
            QList<int> empty;
            for (int x = from; x <= to; ++x) {
                int y = 0;
                while (y < image.height() && image.pixel(x, y) == qRgb(255, 255, 255))
                    ++y;
                if (y == image.height())
                    empty.append(x);
            }
            return empty;
        };
        QList<int> empty;
        const auto drawnYet = [&] {
            empty = emptyColumns(window.grabWindow());
            return empty.size() <= to - from;
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawnYet(), 10000);
        QVERIFY2(empty.isEmpty(), qPrintable(QStringLiteral("%1 columns without the stroke, the first at %2")
                                                 .arg(empty.size())
                                                 .arg(empty.value(0))));
    }
};

QTEST_MAIN(StrokeRendererTest)
#include "stroke_renderer_test.moc"
