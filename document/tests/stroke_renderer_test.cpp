#include "document/annotations/PenAnnotation.h"
#include "document/annotations/StrokeRenderer.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QDebug>
#include <QTest>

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
        QVERIFY(renderer.vertexCount() > 0);
        QCOMPARE(renderer.vertexCount() % 6, 0);
        // Each segment's box reaches past the stroke by its larger radius, 2 px of antialiasing
        // and 40 px for the shadow: the stroke runs along y = 0 from x = 0, so the box is at least
        // 42 px wider than it on every side, as far above as below, and the item is its size.
        const QRectF bounds = renderer.strokeBounds();
        QVERIFY2(bounds.left() <= -42 && bounds.top() <= -42 && bounds.right() >= 42, qPrintable(QDebug::toString(bounds)));
        QCOMPARE(bounds.bottom(), -bounds.top());
        QCOMPARE(renderer.width(), bounds.width());
        QCOMPARE(renderer.height(), bounds.height());
        // One point: no geometry and empty bounds.
        pen.setStrokeDataVariant({5, 5, 0.5});
        QCOMPARE(renderer.vertexCount(), 0);
        QCOMPARE(renderer.strokeBounds(), QRectF(0, 0, 0, 0));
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

    void liveSamplesAppendAndTheEndRebuilds()
    {
        PenAnnotation pen;
        StrokeRenderer renderer;
        renderer.setAnnotation(&pen);
        pen.addPoint(0, 0, 0.5);
        pen.addPoint(10, 0, 0.5);
        const int afterRebuild = renderer.vertexCount();
        pen.addPoint(30, 0, 0.5);
        QCOMPARE(renderer.vertexCount(), afterRebuild + 6);
        // The streamlined position now stands at 5.75 + 0.575 * (30 - 5.75); a raw step of 0.8 from
        // there moves it by 0.46, under the 0.5 that adds a capsule.
        pen.addPoint(5.75 + 0.575 * (30 - 5.75) + 0.8, 0, 0.5);
        QCOMPARE(renderer.vertexCount(), afterRebuild + 6);
        pen.finalizeCreation();
        QVERIFY(renderer.vertexCount() > 0);
    }

    void recordedStrokeRendersWhereItPasses()
    {
        QQuickWindow window;
        window.resize(400, 400);
        window.setColor(Qt::white);
        PenAnnotation pen;
        pen.setStrokeWidth(12);
        auto* renderer = new StrokeRenderer(window.contentItem());
        renderer->setStrokeColor(QColor(255, 0, 0));
        renderer->setAnnotation(&pen);
        const QList<QPointF> samples = recordedStroke();
        for (const QPointF& p : samples)
            pen.addPoint(p.x(), p.y(), 0.5);
        pen.finalizeCreation();
        QCOMPARE(pen.pointCount(), 2000);
        QVERIFY(renderer->vertexCount() > 6 * 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));

        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT((image = window.grabWindow(), !image.isNull() && isStrokeColour(image.pixel(
                                      samples.at(1000).toPoint()))),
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
};

QTEST_MAIN(StrokeRendererTest)
#include "stroke_renderer_test.moc"
