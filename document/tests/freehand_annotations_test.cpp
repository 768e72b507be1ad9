/*
 * Drives pen and highlighter strokes from raw samples through the stroke model to outlines, and
 * through editing, undo and storage. Samples travel as flat lists of x, y and pressure. They enter
 * by the property, by addPoint or from CBOR, and are then simplified, resized, hit-tested or
 * turned into centreline points with radii. Expected numbers are mostly worked out by hand from
 * the default options, so a changed default or formula shows up here as a wrong figure. The
 * factory has to be initialised before the checks that create annotations by type name.
 */
#include "AnnotationRoundTrip.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/HighlighterAnnotation.h"
#include "document/annotations/PenAnnotation.h"
#include "document/annotations/PerfectFreehand.h"
#include "document/annotations/StrokeRenderer.h"

#include <QCborArray>
#include <QCborMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <memory>

namespace {

// A recorded pen stroke: a loose spiral sampled as a pointer delivers it, with uneven spacing.
QList<PerfectFreehand::InputPoint> recordedStroke(int samples)
{
    // Each sample turns 0.01 radians, so 2000 of them make a little over three turns while the
    // radius grows from 40 to about 240. The i % 3 term shifts x by 0, 0.3 or 0.6, which makes the
    // spacing uneven.
    QList<PerfectFreehand::InputPoint> points;
    for (int i = 0; i < samples; ++i) {
        const double t = i * 0.01;
        const double radius = 40 + i * 0.1;
        points.append({300 + radius * std::cos(t) + (i % 3) * 0.3, 300 + radius * std::sin(t), 0.5});
    }
    return points;
}

} // namespace

// Pen and highlighter strokes and the stroke model that outlines them.
class FreehandAnnotationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    void factoryDefaults()
    {
        std::unique_ptr<Annotation> pen(AnnotationFactory::instance()->createAnnotation(QStringLiteral("pen")));
        auto* p = qobject_cast<PenAnnotation*>(pen.get());
        QVERIFY(p);
        QCOMPARE(p->strokeWidth(), 15.0);
        QCOMPARE(p->color(), QColor(QStringLiteral("#00BFFF")));
        QCOMPARE(p->thinning(), 70.0);
        QVERIFY(p->shadowEnabled());
        QVERIFY(p->spec().continuousDrawing);
        QCOMPARE(p->spec().defaultsGroup, QStringLiteral("pen"));

        std::unique_ptr<Annotation> marker(
            AnnotationFactory::instance()->createAnnotation(QStringLiteral("highlight")));
        auto* h = qobject_cast<HighlighterAnnotation*>(marker.get());
        QVERIFY(h);
        QCOMPARE(h->strokeWidth(), 45.0);
        // 0x6666 is 26214 of 65535, an opacity of 40 percent. The next check uses rgb(), which
        // leaves the alpha out, so colour and opacity are compared separately.
        QCOMPARE(h->color().rgba64().alpha(), quint16(0x6666));
        QCOMPARE(h->color().rgb(), QColor(QStringLiteral("#FFF01F")).rgb());
        QVERIFY(!h->shadowEnabled());
        QCOMPARE(h->getFreehandOptions().start.taperEnabled, false);
        const QVariantMap panel = h->properties().value("configurableProperties").toMap();
        // QVariantMap keeps its keys sorted, so the expected names are in alphabetical order, not
        // in the order a panel might show them.
        QCOMPARE(panel.keys(), (QStringList{"color", "shadowEnabled", "strokeWidth", "thinning"}));
    }

    void penOptionsFollowItsProperties()
    {
        // The annotation holds thinning as a percentage and the stroke model takes a fraction, so
        // the default 70 arrives as 0.7. The two ends ease differently: at 0.5 the start gives
        // 0.75, as t(2 - t) does, and the end gives 0.875, as 1 - (1 - t)^3 does.
        PenAnnotation pen;
        pen.setStrokeWidth(10);
        const PerfectFreehand::StrokeOptions options = pen.getFreehandOptions();
        QCOMPARE(options.size, 10.0);
        QCOMPARE(options.thinning, 0.7);
        QCOMPARE(options.streamline, 0.5);
        QCOMPARE(options.start.taper, 30.0);
        QCOMPARE(options.end.taper, 30.0);
        QVERIFY(options.start.taperEnabled && options.end.taperEnabled);
        QCOMPARE(options.start.easing(0.5), 0.75);
        QCOMPARE(options.end.easing(0.5), 0.875);
    }

    void strokeDataReadsCompleteTriples()
    {
        // Five numbers hold one whole sample, and the trailing 3 and 4 are dropped. Two numbers
        // hold none, so the stroke becomes empty, which still signals both changes once and leaves
        // a zero rectangle at the origin as bounds.
        PenAnnotation pen;
        QSignalSpy stroke(&pen, &FreehandAnnotation::strokeDataChanged);
        QSignalSpy geometry(&pen, &Annotation::geometryChanged);
        pen.setStrokeDataVariant({1, 2, 0.5, 3, 4});
        QCOMPARE(pen.pointCount(), 1);
        QCOMPARE(pen.strokeDataVariant(), (QVariantList{1.0, 2.0, 0.5}));
        pen.setStrokeDataVariant({1, 2});
        QCOMPARE(pen.pointCount(), 0);
        QCOMPARE(stroke.count(), 2);
        QCOMPARE(geometry.count(), 2);
        QCOMPARE(pen.computeBounds(), QRectF(0, 0, 0, 0));
    }

    // A stored stroke is read from its numbers as the property would take the same list: whole
    // numbers, texts of numbers and what is no number at all, an incomplete last sample; stored
    // data that is no list leaves the stroke empty.
    void storedSamplesReadAsThePropertyTakesThem_data()
    {
        QTest::addColumn<QCborValue>("stored");
        QTest::newRow("doubles") << QCborValue(QCborArray{1.5, -2.25, 0.5, 3.0, 4.0, 1.0});
        // Seven numbers make two samples; the last 7 has no partners and is left out.
        QTest::newRow("whole numbers") << QCborValue(QCborArray{1, -2, 0, 65536, 4, 1, 7});
        QTest::newRow("texts, lists, nothing") << QCborValue(
            QCborArray{QStringLiteral("12.5"), QStringLiteral("x"), QCborValue(), QCborArray{1, 2}, true, QCborMap{}});
        QTest::newRow("no list") << QCborValue(QStringLiteral("1, 2, 0.5"));
    }
    void storedSamplesReadAsThePropertyTakesThem()
    {
        QFETCH(QCborValue, stored);
        PenAnnotation read;
        QSignalSpy geometry(&read, &Annotation::geometryChanged);
        read.fromCbor(
            QCborMap{{QStringLiteral("type"), QStringLiteral("pen")}, {QStringLiteral("strokeData"), stored}});
        PenAnnotation set;
        // The property setter supplies the expected value, so the two ways of reading cannot drift
        // apart unnoticed. toArray() gives an empty array for anything that is no array, which
        // makes the "no list" row expect an empty stroke.
        set.setStrokeDataVariant(stored.toArray().toVariantList());
        QCOMPARE(read.strokeDataVariant(), set.strokeDataVariant());
        // A stored array signals its geometry once however many samples it has; a value of another
        // kind signals nothing.
        QCOMPARE(geometry.count(), stored.isArray() ? 1 : 0);
    }

    void finishingSimplifiesOnlyUnthinnedStrokes()
    {
        // With the default thinning, all ten samples stay although they lie on one line.
        PenAnnotation thinned;
        for (int i = 0; i < 10; ++i)
            thinned.addPoint(i * 10, 0, 0.5);
        thinned.finalizeCreation();
        QCOMPARE(thinned.pointCount(), 10);

        // With thinning at 0 the same line needs just its two ends.
        PenAnnotation straight;
        straight.setThinning(0);
        for (int i = 0; i < 10; ++i)
            straight.addPoint(i * 10, 0, 0.5);
        straight.finalizeCreation();
        QCOMPARE(straight.pointCount(), 2);

        // The middle sample stands 9 px off the line between the ends, and all three remain.
        PenAnnotation shortStroke;
        shortStroke.setThinning(0);
        shortStroke.setStrokeDataVariant({0, 0, 0, 5, 9, 0, 10, 0, 0});
        shortStroke.finalizeCreation();
        QCOMPARE(shortStroke.pointCount(), 3);
    }

    void simplificationKeepsOnlyWhatDeviates_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("kept");
        // A deviation equal to epsilon is still dropped, so the comparison must be strictly
        // greater.
        QTest::newRow("exactly epsilon") << 1.0 << 2;
        QTest::newRow("just above") << 1.0001 << 3;
    }
    void simplificationKeepsOnlyWhatDeviates()
    {
        QFETCH(double, offset);
        QFETCH(int, kept);
        PenAnnotation pen;
        pen.setThinning(0);
        // Only the sample at x = 20 leaves the chord from (0, 0) to (40, 0). At 1.0001 it is kept
        // and splits the stroke; the samples at 10 and 30 then lie about 0.5 from the new chords
        // and are dropped, leaving three.
        pen.setStrokeDataVariant({0, 0, 0, 10, 0, 0, 20, offset, 0, 30, 0, 0, 40, 0, 0});
        pen.simplifyPath(1.0);
        QCOMPARE(pen.pointCount(), kept);
    }

    // Every sample of this stroke stands out from the chord of the rest, the case in which a
    // recursive split nests once per sample.
    void simplifyingAVeryLongStrokeDoesNotExhaustTheStack()
    {
        PenAnnotation pen;
        pen.setThinning(0);
        const int samples = 200000;
        QVariantList data;
        data.reserve(samples * 3);
        for (int i = 0; i < samples; ++i)
            data << double(i) << std::sqrt(double(i)) * 100.0 << 0.0;
        pen.setStrokeDataVariant(data);
        pen.simplifyPath(1.0);
        QVERIFY(pen.pointCount() > 2);
        // x is the sample's index, so the values 0 and 199999 show that both ends survived the
        // simplification.
        QCOMPARE(pen.points().first().x, 0.0);
        QCOMPARE(pen.points().last().x, double(samples - 1));
    }

    void resizeWaitsForItsEnd()
    {
        // The stroke is mapped from its old bounds to the new ones. Here x stretches from 100 to
        // 200, but a flat stroke has no height to scale, so both samples take the new top, y = 20,
        // and the height of 50 has no effect.
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 10, 0.5, 100, 10, 0.5});
        QVERIFY(pen.updateFromBounds(QRectF(0, 20, 200, 50)));
        QCOMPARE(pen.points().at(1).x, 200.0);
        QCOMPARE(pen.points().at(1).y, 20.0);

        // While resizing is set, new bounds are only held back: computeBounds() reports them, but
        // the samples keep their old places and no geometry change is signalled.
        pen.setResizing(true);
        QSignalSpy geometry(&pen, &Annotation::geometryChanged);
        QVERIFY(pen.updateFromBounds(QRectF(10, 10, 100, 0)));
        QCOMPARE(pen.points().at(1).x, 200.0);
        QCOMPARE(pen.computeBounds(), QRectF(10, 10, 100, 0));
        QCOMPARE(geometry.count(), 0);
        // Two spies would give counts but not which signal came first, so both handlers write into
        // one list. Listeners must see the end of the resize before the geometry that follows from
        // it.
        QStringList order;
        connect(&pen, &Annotation::resizingChanged, [&] { order << "resizing"; });
        connect(&pen, &Annotation::geometryChanged, [&] { order << "geometry"; });
        pen.setResizing(false);
        QCOMPARE(order, (QStringList{"resizing", "geometry"}));
        // The held bounds are applied now: x from 0 to 200 maps onto 10 to 110.
        QCOMPARE(pen.points().at(0).x, 10.0);
        QCOMPARE(pen.points().at(1).x, 110.0);

        // A single sample has no extent in either direction, so there is nothing to scale and the
        // call reports false.
        PenAnnotation dot;
        dot.addPoint(5, 5, 0.5);
        QVERIFY(!dot.updateFromBounds(QRectF(0, 0, 10, 10)));
    }

    // The shape digest is the same for the same samples wherever they lie, differs with any
    // sample's place or pressure, and is empty while a resize waits to be applied.
    void shapeDigestFollowsTheSamplesAlone()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 10, 0.5, 100, 10, 0.5, 120, 40, 0.7});
        const QString digest = pen.shapeDigest();
        QVERIFY(!digest.isEmpty());
        // The digest leaves the position out; firstPoint() gives it separately.
        QCOMPARE(pen.firstPoint(), QPointF(0, 10));
        PenAnnotation moved;
        // The same three samples shifted by (300, -60), with unchanged pressures.
        moved.setStrokeDataVariant({300, -50, 0.5, 400, -50, 0.5, 420, -20, 0.7});
        QCOMPARE(moved.shapeDigest(), digest);
        // Only the last pressure differs, 0.8 instead of 0.7.
        PenAnnotation pressed;
        pressed.setStrokeDataVariant({0, 10, 0.5, 100, 10, 0.5, 120, 40, 0.8});
        QVERIFY(pressed.shapeDigest() != digest);
        // Only the middle sample differs, lower by one pixel.
        PenAnnotation bent;
        bent.setStrokeDataVariant({0, 10, 0.5, 100, 11, 0.5, 120, 40, 0.7});
        QVERIFY(bent.shapeDigest() != digest);
        pen.setResizing(true);
        QVERIFY(pen.updateFromBounds(QRectF(0, 0, 60, 60)));
        // The samples still have the old shape while the bounds already give the new one, so no
        // digest would fit both. It returns once the resize has been applied, and differs because
        // the shape was stretched.
        QCOMPARE(pen.shapeDigest(), QString());
        pen.setResizing(false);
        QVERIFY(!pen.shapeDigest().isEmpty());
        QVERIFY(pen.shapeDigest() != digest);
    }

    void controlPointsAreTheSamples()
    {
        // A control point's id is the sample's index written as text. Moving it changes the place
        // and keeps the pressure.
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 0, 0.5, 10, 0, 0.5});
        QCOMPARE(pen.getControlPoints().at(1).id, QStringLiteral("1"));
        QVERIFY(pen.updateControlPoint(QStringLiteral("1"), QPointF(20, 5)));
        QCOMPARE(pen.points().at(1).x, 20.0);
        QCOMPARE(pen.points().at(1).pressure, 0.5);
        // One past the last index, a text that is no number and a negative index are all refused,
        // so a stale id cannot touch another sample.
        QVERIFY(!pen.updateControlPoint(QStringLiteral("2"), QPointF()));
        QVERIFY(!pen.updateControlPoint(QStringLiteral("x"), QPointF()));
        QVERIFY(!pen.updateControlPoint(QStringLiteral("-1"), QPointF()));
    }

    void hitTests_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<bool>("hit");
        QTest::newRow("on the stroke") << QPointF(50, 0) << 1.0 << true;
        // The tolerance is 15 px times the multiplier, limit included. It also reaches past the
        // ends: (114, 0) lies 14 px beyond the last sample at x = 100.
        QTest::newRow("at the tolerance") << QPointF(50, 15) << 1.0 << true;
        QTest::newRow("just outside") << QPointF(50, 15.01) << 1.0 << false;
        QTest::newRow("past the end") << QPointF(114, 0) << 1.0 << true;
        QTest::newRow("doubled") << QPointF(50, 29.9) << 2.0 << true;
        QTest::newRow("far") << QPointF(50, 200) << 1.0 << false;
    }
    void hitTests()
    {
        QFETCH(QPointF, point);
        QFETCH(double, multiplier);
        QFETCH(bool, hit);
        PenAnnotation pen;
        // Were half the width used as the tolerance, it would be 20 here and the row at 15.01
        // would hit.
        pen.setStrokeWidth(40); // the tolerance does not follow the width
        pen.setStrokeDataVariant({0, 0, 0.5, 100, 0, 0.5});
        QCOMPARE(pen.containsPoint(point, multiplier), hit);
    }

    void rectangleHitsSampleTheSegments()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 0, 0.5, 100, 0, 0.5});
        // The segment runs through both rectangles, but just the one around its middle counts:
        // points sampled along the segment are tested, and none of them falls between x = 30 and
        // 40.
        QVERIFY(pen.intersectsRect(QRectF(45, -5, 10, 10)));
        QVERIFY(!pen.intersectsRect(QRectF(30, -5, 10, 10)));
        // A stroke without samples meets no rectangle, however large.
        QVERIFY(!PenAnnotation().intersectsRect(QRectF(-1000, -1000, 2000, 2000)));
    }

    void strokeModel()
    {
        PerfectFreehand::StrokeOptions options;
        options.size = 15;
        QVERIFY(PerfectFreehand::getStrokePoints({}, options).isEmpty());
        // A lone sample still yields two points, so that a dot has a direction. The second lies
        // 0.575 further on each axis, which is the share of a step that streamlining lets through.
        // The vector points back from the second point to the first, hence -1/√2.
        const QList<PerfectFreehand::StrokePoint> single = PerfectFreehand::getStrokePoints({{10, 10, 0.5}}, options);
        QCOMPARE(single.size(), 2);
        QCOMPARE(single[1].x, 10.575);
        QCOMPARE(single[1].pressure, 0.5);
        QVERIFY(std::abs(single[0].vectorX + M_SQRT1_2) < 1e-9);

        QList<PerfectFreehand::InputPoint> line;
        // A pressure of -1 stands for a missing one: the first point then takes 0.25 and later
        // ones 0.5.
        for (int i = 0; i < 12; ++i)
            line.append({double(i), 0, -1});
        const QList<PerfectFreehand::StrokePoint> streamlined = PerfectFreehand::getStrokePoints(line, options);
        QCOMPARE(streamlined[0].pressure, 0.25);
        // Points are held back until the running length reaches the size of 15. Until then each is
        // measured from the first point, so input i lies at 0.575 * i and adds as much to the
        // length. The first to pass is input 7: its x is 4.025 and the sum 0.575 * (1 + ... + 7)
        // is 16.1.
        QVERIFY(std::abs(streamlined[1].x - 4.025) < 1e-9);
        QVERIFY(std::abs(streamlined[1].runningLength - 16.1) < 1e-9);
        QCOMPARE(streamlined[1].pressure, 0.5);

        // With last set, the stroke ends exactly on the final input instead of at the streamlined
        // position short of it.
        options.last = true;
        const QList<PerfectFreehand::StrokePoint> two =
            PerfectFreehand::getStrokePoints({{0, 0, 0.5}, {40, 0, 0.5}}, options);
        QCOMPARE(two.last().x, 40.0);

        // The pressure moves towards 1 - v, with v the distance over the size, by a share of v /
        // 2. At rest it stays as it is; at full speed 0.5 goes halfway to 0, giving 0.25; at half
        // speed 1.0 goes a quarter of the way to 0.5, giving 0.875.
        QCOMPARE(PerfectFreehand::simulatePressureFromVelocity(0.5, 0, 10), 0.5);
        QCOMPARE(PerfectFreehand::simulatePressureFromVelocity(0.5, 10, 10), 0.25);
        QCOMPARE(PerfectFreehand::simulatePressureFromVelocity(1.0, 5, 10), 0.875);
        // The radius is size * (0.5 - thinning * (0.5 - pressure)): 15 * 0.5 at medium pressure,
        // 15 * 0.15 at none and 15 * 0.85 at full. The empty easing passed here leaves the value
        // unchanged.
        QCOMPARE(PerfectFreehand::getStrokeRadius(15, 0.7, 0.5, {}), 7.5);
        QVERIFY(std::abs(PerfectFreehand::getStrokeRadius(15, 0.7, 0, {}) - 2.25) < 1e-12);
        QCOMPARE(PerfectFreehand::getStrokeRadius(15, 0.7, 1, {}), 12.75);
    }

    void tapersShrinkTheEnds()
    {
        PenAnnotation pen;
        // Without thinning the radius is half the width throughout, 7.5, so any smaller value
        // comes from the tapers alone. The stroke is 495 px long, which leaves its middle clear of
        // both.
        pen.setThinning(0);
        QList<PerfectFreehand::InputPoint> samples;
        for (int i = 0; i < 100; ++i)
            samples.append({i * 5.0, 0, 0.5});
        const PerfectFreehand::StrokeOptions options = pen.getFreehandOptions();
        QList<QPointF> points;
        QList<double> radii;
        QVERIFY(StrokeRenderer::subdividedCentreline(samples, options, points, radii));
        QCOMPARE(radii.size(), points.size());
        // A taper starts from 0.01 rather than zero; the recorded stroke below is held to the same
        // lower limit.
        QCOMPARE(radii.first(), 0.01);
        QCOMPARE(radii.at(radii.size() / 2), 7.5);
        QVERIFY(radii.last() < 1.0);
    }

    // A recorded stroke of 2,000 samples outlines into as many radii, all within the pen's width.
    void recordedStrokeOutlines()
    {
        PenAnnotation pen;
        const QList<PerfectFreehand::InputPoint> samples = recordedStroke(2000);
        for (const auto& sample : samples)
            pen.addPoint(sample.x, sample.y, sample.pressure);
        QCOMPARE(pen.pointCount(), 2000);
        const PerfectFreehand::StrokeOptions options = pen.getFreehandOptions();
        // Fewer points than samples come back, since those at the start are held back until the
        // stroke is as long as its size.
        QVERIFY(PerfectFreehand::getStrokePoints(samples, options).size() > 1500);
        QList<QPointF> points;
        QList<double> radii;
        QVERIFY(StrokeRenderer::subdividedCentreline(samples, options, points, radii));
        for (double radius : radii)
            QVERIFY(radius >= 0.01 && radius <= options.size);

        // Drawn live, sample by sample: a capsule for most samples.
        PenAnnotation live;
        // The renderer gets the stroke while it is still empty, so its capsules must grow with
        // each addPoint(). It is declared after the annotation and is therefore destroyed before
        // it.
        StrokeRenderer renderer;
        renderer.setAnnotation(&live);
        for (const auto& sample : samples)
            live.addPoint(sample.x, sample.y, sample.pressure);
        QVERIFY2(renderer.capsuleCount() > 1000, qPrintable(QString::number(renderer.capsuleCount())));
    }

    void strokeEditsAreUndoable()
    {
        auto document = ArchiveFixture::newDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy ended(stack, &DocumentCommandStack::addAnnotationEnded);
        stack->addAnnotation(QStringLiteral("pen"),
                             {{QStringLiteral("strokeData"), QVariantList{0, 0, 0.5, 50, 50, 0.5}}}, {});
        // The stack chooses the id, and the signal's first argument is how a caller learns it.
        const QString id = ended.first().first().toString();
        auto* pen = qobject_cast<PenAnnotation*>(document->getAnnotation(id));
        QVERIFY(pen);
        QCOMPARE(pen->pointCount(), 2);
        // Taken after the add, so that only the edits below are counted.
        const int base = stack->undoStack()->count();
        // Three consecutive changes of one property merge into a single command, as when a slider
        // is dragged. One undo therefore goes back to 15, the width before the first change, and
        // not to 25.
        for (double width : {20.0, 25.0, 30.0})
            stack->updateAnnotationProperty(id, QStringLiteral("strokeWidth"), width);
        QCOMPARE(stack->undoStack()->count(), base + 1);
        stack->undoStack()->undo();
        QCOMPARE(pen->strokeWidth(), 15.0);
        // Moving a control point is a command of its own, and its undo restores the sample's old x
        // of 50.
        stack->updateAnnotationControlPoint(id, QStringLiteral("1"), QPointF(80, 10));
        QCOMPARE(pen->points().at(1).x, 80.0);
        stack->undoStack()->undo();
        QCOMPARE(pen->points().at(1).x, 50.0);
    }

    void savedAndReloadedUnchanged_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("pen") << "pen";
        QTest::newRow("highlight") << "highlight";
    }
    void savedAndReloadedUnchanged()
    {
        QFETCH(QString, type);
        std::unique_ptr<Annotation> stroke(AnnotationFactory::instance()->createAnnotation(type));
        // A borrowed view of the same object; the unique_ptr keeps ownership.
        auto* freehand = qobject_cast<FreehandAnnotation*>(stroke.get());
        for (const auto& sample : recordedStroke(300))
            freehand->addPoint(sample.x, sample.y, sample.pressure);
        // Values other than the defaults, so that a property lost on the way through the archive
        // shows as a difference.
        freehand->setConstrained(true);
        stroke->setProperty("thinning", 40.0);
        stroke->setProperty("color", QColor(1, 2, 3, 4));
        const QCborMap state = stroke->toCbor();
        QCOMPARE(state.value(QStringLiteral("pointCount")).toInteger(), 300);
        QString error;
        // The whole map is compared, so a key added, dropped or changed in type fails as well.
        QCOMPARE(AnnotationRoundTrip::throughArchive(state, &error), state);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A stored stroke of half a million samples opens thinned evenly to what a drawn stroke
    // keeps, its ends and its extent where they were; one within the bound opens as stored.
    void storedStrokesAreBoundedToWhatTheEditorDraws_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("kept");
        // -1 marks a stroke that has to be thinned; its exact count is left open and only a range
        // is checked.
        QTest::newRow("500,000 samples") << 500000 << -1;
        QTest::newRow("as many as a drawn stroke keeps")
            << int(FreehandAnnotation::kMaxStoredPoints) << int(FreehandAnnotation::kMaxStoredPoints);
    }
    void storedStrokesAreBoundedToWhatTheEditorDraws()
    {
        QFETCH(int, samples);
        QFETCH(int, kept);
        QCborArray data;
        // The samples sweep rows of 1000: x runs from 0 to 999 and y is the row number, by integer
        // division. 500,000 samples fill rows 0 to 499, so the last is (999, 499) and the extent
        // is 999 by 499.
        for (int i = 0; i < samples; ++i)
            data << double(i % 1000) << double(i / 1000) << 0.5;
        // The expectation must be set before the stroke is read. It also checks the warning
        // itself, because Qt Test fails a check whose expected message does not come.
        if (kept < 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("A stored stroke of %1 samples was "
                                                                                 "thinned to \\d+")
                                                                      .arg(samples)));
        PenAnnotation pen;
        pen.fromCbor(QCborMap{{QStringLiteral("type"), QStringLiteral("pen")}, {QStringLiteral("strokeData"), data}});
        if (kept >= 0) {
            QCOMPARE(pen.pointCount(), kept);
        } else {
            QVERIFY(pen.pointCount() <= FreehandAnnotation::kMaxStoredPoints);
            // The lower limit keeps the thinning from discarding far more than the bound asks for.
            QVERIFY(pen.pointCount() > FreehandAnnotation::kMaxStoredPoints / 2);
        }
        QCOMPARE(pen.points().first().x, 0.0);
        QCOMPARE(pen.points().last().x, double((samples - 1) % 1000));
        QCOMPARE(pen.points().last().y, double((samples - 1) / 1000));
        QCOMPARE(pen.computeBounds(), QRectF(0, 0, 999, (samples - 1) / 1000));
    }

    // A stored stroke of sharp teeth, each tip a single sample, keeps every tip and every slope:
    // no sample of it lies more than a pixel from the thinned stroke.
    void aThinnedStrokeKeepsItsShape()
    {
        constexpr int samples = 500000;
        constexpr int tooth = 5000;
        // Each tooth falls from 500 to 0 over 2500 samples and climbs back over the next 2500.
        // With x steps of 0.002 that makes 100 teeth, each 10 px wide; neighbouring samples differ
        // by 0.2 px in y, so the pixel allowed below is worth five samples of slope.
        const auto yAt = [](int i) { return 500.0 * std::abs(double(i % tooth) / (tooth / 2) - 1.0); };
        QCborArray data;
        for (int i = 0; i < samples; ++i)
            data << i * 0.002 << yAt(i) << 0.5;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("A stored stroke of 500000 samples was "
                                                                             "thinned to \\d+")));
        PenAnnotation pen;
        pen.fromCbor(QCborMap{{QStringLiteral("type"), QStringLiteral("pen")}, {QStringLiteral("strokeData"), data}});
        const QList<StrokePoint> kept = pen.points();
        QVERIFY(kept.size() <= FreehandAnnotation::kMaxStoredPoints);
        QCOMPARE(kept.first().y, yAt(0));
        QCOMPARE(kept.last().x, (samples - 1) * 0.002);
        double worst = 0;
        qsizetype segment = 0;
        for (int i = 0; i < samples; ++i) {
            const double x = i * 0.002;
            // x grows in both lists, so the segment only moves forward and one pass is enough. The
            // bound of segment + 2 keeps segment + 1 a valid index for the last sample too.
            while (segment + 2 < kept.size() && kept.at(segment + 1).x < x)
                ++segment;
            const StrokePoint& a = kept.at(segment);
            const StrokePoint& b = kept.at(segment + 1);
            // Interpolates the thinned stroke at this x; two kept samples with equal x would
            // otherwise divide by zero. The gap is measured vertically, which is at least the true
            // distance to the segment, so the check is the stricter one.
            const double t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 0.0;
            worst = std::max(worst, std::abs(a.y + t * (b.y - a.y) - yAt(i)));
        }
        QVERIFY2(worst <= 1.0, qPrintable(QStringLiteral("a sample lies %1 px from the thinned stroke").arg(worst)));
    }
};

QTEST_MAIN(FreehandAnnotationsTest)
#include "freehand_annotations_test.moc"
