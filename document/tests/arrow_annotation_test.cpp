/*
 * Checks the arrow annotation on its own, without a document or an undo history. Each test takes a
 * fresh default arrow from the factory, changes it through setters or by dragging a handle, and
 * compares the outline, the ratios, the hit results or the stored CBOR with worked-out numbers.
 * These numbers rest on the default shape: it runs from (0, 0) to (100, 0), is 30 wide, and has a
 * head that begins at x = 58.75 and reaches 20.625 to either side. Tests with a _data partner run
 * once per row of its table.
 */
#include "AnnotationRoundTrip.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ArrowAnnotation.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The caller is the sole owner, which requires that the factory sets no parent;
// factoryMakesTheDefaultArrow() checks that. The cast is unchecked and relies on the name "arrow"
// giving an ArrowAnnotation.
std::unique_ptr<ArrowAnnotation> newArrow()
{
    return std::unique_ptr<ArrowAnnotation>(
        static_cast<ArrowAnnotation*>(AnnotationFactory::instance()->createAnnotation(QStringLiteral("arrow"))));
}

// An unknown id gives NaN coordinates, which equal no real position. A missing handle therefore
// fails the comparison, where a default (0, 0) could pass by chance.
QPointF controlPointPosition(const Annotation& annotation, const QString& id)
{
    for (const ControlPoint& point : annotation.getControlPoints()) {
        if (point.id == id)
            return point.position;
    }
    return QPointF(qQNaN(), qQNaN());
}

// Points must match in order as well as in place. The tolerance is an absolute 1e-9 per
// coordinate, which absorbs rounding in the computed outline and also works for coordinates that
// are 0.
bool fuzzyEqual(const QList<QPointF>& a, const QList<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].x() - b[i].x()) > 1e-9 || std::abs(a[i].y() - b[i].y()) > 1e-9)
            return false;
    }
    return true;
}

} // namespace

// The arrow: its outline polygon, handles, setters' ranges, hit tests and stored state.
class ArrowAnnotationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    void factoryMakesTheDefaultArrow()
    {
        auto arrow = newArrow();
        QVERIFY(arrow);
        QCOMPARE(arrow->type(), QStringLiteral("arrow"));
        QVERIFY(!arrow->parent());
        QCOMPARE(arrow->endPoint(), QPointF(100, 0));
        QCOMPARE(arrow->strokeWidth(), 30.0);
        QCOMPARE(arrow->color(), QColor(QStringLiteral("#A2EAEB")));
        QVERIFY(arrow->shadowEnabled());
        const AnnotationSpec spec = arrow->spec();
        QCOMPARE(spec.requiredPoints, 2);
        QCOMPARE(spec.defaultsGroup, QStringLiteral("shape"));
        const QVariantMap panel = AnnotationFactory::instance()
                                      ->getProperties(QStringLiteral("arrow"))
                                      .value("configurableProperties")
                                      .toMap();
        // Compared as sets, so the order of the panel's entries does not matter but an added or
        // missing one fails.
        QCOMPARE(QSet<QString>(panel.keyBegin(), panel.keyEnd()),
                 (QSet<QString>{"style", "rounded", "hasDoubleHead", "color", "shadowEnabled"}));
    }

    void defaultArrowIsTheStraightSevenPointOutline()
    {
        auto arrow = newArrow();
        // The outline goes from the tail along the positive y side to the tip and back along the
        // negative side. The shaft is 30 / 2 = 15 from the axis, and the head is 100 - 58.75 =
        // 41.25 long and equally wide.
        const QList<QPointF> expected = {{0, 15},          {58.75, 15},  {58.75, 20.625}, {100, 0},
                                         {58.75, -20.625}, {58.75, -15}, {0, -15}};
        QVERIFY(fuzzyEqual(arrow->computePolygonVerticesInternal(), expected));
        QCOMPARE(arrow->computePolygonVertices().size(), 7);
        // The public form wraps the same points in variants, hence toPointF().
        QCOMPARE(arrow->computePolygonVertices().first().toPointF(), QPointF(0, 15));
    }

    void outlineShapes_data()
    {
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<bool>("doubleHead");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<int>("vertices");
        // Straight: 7 single, 10 double; rounded straight: 5 or 6 corners of nine points each.
        QTest::newRow("straight") << QPointF() << false << false << 7;
        // The corners that are not rounded keep one point each. A single head has 7 - 5 = 2 of
        // them, giving 2 + 45 = 47 points, and a double head has 10 - 6 = 4, giving 4 + 54 = 58.
        QTest::newRow("straight double") << QPointF() << true << false << 10;
        QTest::newRow("straight rounded") << QPointF() << false << true << 2 + 5 * 9;
        QTest::newRow("straight double rounded") << QPointF() << true << true << 4 + 6 * 9;
        // The midpoint is (50, 0), so this control point is 0.9 away from it and the arrow still
        // gets the plain seven points.
        QTest::newRow("near midpoint stays straight") << QPointF(50, 0.9) << false << false << 7;
    }
    void outlineShapes()
    {
        // QFETCH finds a column by name and needs the exact type it was declared with in
        // outlineShapes_data().
        QFETCH(QPointF, control);
        QFETCH(bool, doubleHead);
        QFETCH(bool, rounded);
        QFETCH(int, vertices);
        auto arrow = newArrow();
        arrow->setControlPoint(control);
        arrow->setHasDoubleHead(doubleHead);
        arrow->setRounded(rounded);
        QCOMPARE(arrow->computePolygonVerticesInternal().size(), vertices);
    }

    void curvedOutlineFollowsTheCurve()
    {
        auto arrow = newArrow();
        arrow->setEndPoint(QPointF(300, 0));
        arrow->updateControlPoint(ArrowAnnotation::BEND_POINT_ID, QPointF(150, 80));
        // The bend handle lies on the curve itself and not on its control point, so it reads back
        // exactly where it was dropped.
        QCOMPARE(controlPointPosition(*arrow, ArrowAnnotation::BEND_POINT_ID), QPointF(150, 80));
        const QList<QPointF> polygon = arrow->computePolygonVerticesInternal();
        QVERIFY(polygon.size() > 10);
        // Both sides have the same number of points, which puts the tip in the middle of the list,
        // as at index 3 of the straight seven.
        QCOMPARE(polygon.at(polygon.size() / 2), QPointF(300, 0));
        QVERIFY(arrow->containsPoint(QPointF(150, 80), 1.0));
        // The middle of the chord is 80 from the curve, well outside half the width of 15 plus the
        // tolerance of 5.
        QVERIFY(!arrow->containsPoint(QPointF(150, 0), 1.0));
        // Rounding and double heads keep the outline closed around the same curve.
        arrow->setHasDoubleHead(true);
        arrow->setRounded(true);
        arrow->setStyle(ArrowAnnotation::Pointy);
        QVERIFY(arrow->containsPoint(QPointF(150, 80), 1.0));
        QVERIFY(arrow->computePolygonVerticesInternal().size() > polygon.size());
    }

    void degenerateArrowHasNoOutlineAndNoHits()
    {
        auto arrow = newArrow();
        // The start is at (0, 0) as well, so the arrow has no length and no direction to build
        // sides from. The outline is empty, and hit tests answer false even for a rectangle around
        // the point.
        arrow->setEndPoint(QPointF(0, 0));
        QVERIFY(arrow->computePolygonVerticesInternal().isEmpty());
        QCOMPARE(arrow->getControlPoints().size(), 2);
        QVERIFY(!arrow->containsPoint(QPointF(0, 0), 1.0));
        QVERIFY(!arrow->intersectsRect(QRectF(-10, -10, 20, 20)));
        const double width = arrow->strokeWidth();
        // The handle is recognised, so the call returns true, but there is no direction to measure
        // a width against and the width stays as it was.
        QVERIFY(arrow->updateControlPoint(ArrowAnnotation::WIDTH_LEFT_POINT_ID, QPointF(0, 90)));
        QCOMPARE(arrow->strokeWidth(), width);
    }

    void filletOfADegenerateCornerIsTheCorner()
    {
        // A side of zero length, and in the next line two sides in one straight line, leave
        // nothing to round, so a single point comes back.
        QCOMPARE(ArrowAnnotation::filletCorner(QPointF(0, 0), QPointF(0, 0), QPointF(1, 0), 25).size(), 1);
        QCOMPARE(ArrowAnnotation::filletCorner(QPointF(-10, 0), QPointF(0, 0), QPointF(10, 0), 25).size(), 1);
        // At a right angle with radius 25 the arc leaves the first side 25 before the corner and
        // meets the second 25 after it. The nine points include both ends.
        const QList<QPointF> arc = ArrowAnnotation::filletCorner(QPointF(-100, 0), QPointF(0, 0), QPointF(0, 100), 25);
        QCOMPARE(arc.size(), 9);
        QCOMPARE(arc.first(), QPointF(-25, 0));
        QCOMPARE(arc.last(), QPointF(0, 25));
    }

    void hitTests_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<bool>("hit");
        QTest::newRow("shaft") << QPointF(30, 0) << 1.0 << true;
        QTest::newRow("tip") << QPointF(99, 0) << 1.0 << true;
        QTest::newRow("on the shaft edge") << QPointF(30, 15) << 1.0 << true;
        // The reach is half the width plus 5 times the multiplier: 15 + 5 = 20 here and 15 + 10 =
        // 25 when doubled. The rows stay 0.1 to either side of the limit so that rounding cannot
        // decide them.
        QTest::newRow("within tolerance") << QPointF(30, 19.9) << 1.0 << true;
        QTest::newRow("beyond tolerance") << QPointF(30, 20.1) << 1.0 << false;
        QTest::newRow("doubled tolerance") << QPointF(30, 24.9) << 2.0 << true;
        QTest::newRow("beyond doubled") << QPointF(30, 25.1) << 2.0 << false;
        // The tolerance also applies past the ends: 6 behind the tail is too far, while 4.9 beyond
        // the tip still hits.
        QTest::newRow("behind the tail") << QPointF(-6, 0) << 1.0 << false;
        QTest::newRow("past the tip") << QPointF(104.9, 0) << 1.0 << true;
        QTest::newRow("far") << QPointF(300, 300) << 1.0 << false;
    }
    void hitTests()
    {
        QFETCH(QPointF, point);
        QFETCH(double, multiplier);
        QFETCH(bool, hit);
        auto arrow = newArrow();
        QCOMPARE(arrow->containsPoint(point, multiplier), hit);
    }

    void rectangleHits_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("hit");
        // The rows separate the ways to overlap. This rectangle contains the tail corner (0, 15);
        // the next has no vertex in it and touches no edge, so only a test for lying inside the
        // outline finds it.
        QTest::newRow("holds a vertex") << QRectF(-5, 10, 10, 10) << true;
        QTest::newRow("inside the shaft") << QRectF(20, -2, 4, 4) << true;
        // Spans y from -30 to 30 across the shaft: it holds no vertex and its own corners are all
        // outside, so only edge crossings reveal the hit.
        QTest::newRow("crosses edges only") << QRectF(20, -30, 5, 60) << true;
        QTest::newRow("outside") << QRectF(20, 30, 5, 5) << false;
        QTest::newRow("covers all") << QRectF(-50, -50, 200, 100) << true;
    }
    void rectangleHits()
    {
        QFETCH(QRectF, rect);
        QFETCH(bool, hit);
        QCOMPARE(newArrow()->intersectsRect(rect), hit);
    }

    void settersKeepTheirRanges_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::newRow("taper in range") << QByteArray("taperRatio") << 1.5 << 1.5;
        // Values out of range are moved to the nearest limit, not rejected: 3.0 is stored as 2.0.
        QTest::newRow("taper above") << QByteArray("taperRatio") << 3.0 << 2.0;
        QTest::newRow("width below") << QByteArray("strokeWidth") << 1.0 << 2.0;
        QTest::newRow("width above") << QByteArray("strokeWidth") << 600.0 << 500.0;
        QTest::newRow("head width below") << QByteArray("headWidthRatio") << 0.1 << 0.5;
        QTest::newRow("head length above") << QByteArray("headLengthRatio") << 9.0 << 3.0;
        QTest::newRow("offset above") << QByteArray("headTaperOffset") << 1.0 << 0.8;
    }
    void settersKeepTheirRanges()
    {
        QFETCH(QByteArray, property);
        QFETCH(double, value);
        QFETCH(double, stored);
        auto arrow = newArrow();
        // setProperty() returns true only for a declared property, so a misspelt name in the table
        // fails here.
        QVERIFY(arrow->setProperty(property.constData(), value));
        QCOMPARE(arrow->property(property.constData()).toDouble(), stored);
    }

    void endPointsKeepAStraightArrowStraight()
    {
        auto arrow = newArrow();
        arrow->setEndPoint(QPointF(200, 0));
        QCOMPARE(arrow->controlPoint(), QPointF(100, 0));
        arrow->setControlPoint(QPointF(100, 10)); // within 16 of the midpoint: follows
        // The distance is measured from the midpoint before the move. It was (100, 0), 10 from the
        // control point, so the control point goes to the new midpoint of (0, 100) and (200, 0),
        // which is (100, 50).
        arrow->setStartPoint(QPointF(0, 100));
        QCOMPARE(arrow->controlPoint(), QPointF(100, 50));
        arrow->setControlPoint(QPointF(100, 80)); // 30 away: stays
        arrow->setEndPoint(QPointF(300, 100));
        QCOMPARE(arrow->controlPoint(), QPointF(100, 80));
    }

    void bendSnapsStraightNearTheChord()
    {
        auto arrow = newArrow();
        QSignalSpy updated(arrow.get(), &Annotation::controlPointUpdated);
        // At 15 from the chord the bend snaps and the control point becomes the midpoint. At 17 it
        // holds, and the control point is 34 away because the middle of a quadratic curve reaches
        // only half as far out as its control point.
        QVERIFY(arrow->updateControlPoint(ArrowAnnotation::BEND_POINT_ID, QPointF(50, 15)));
        QCOMPARE(arrow->controlPoint(), QPointF(50, 0));
        QVERIFY(arrow->updateControlPoint(ArrowAnnotation::BEND_POINT_ID, QPointF(50, 17)));
        QCOMPARE(arrow->controlPoint(), QPointF(50, 34));
        QCOMPARE(updated.count(), 2);
        // An unknown handle returns false and emits nothing, whereas the snapped update above was
        // still signalled.
        QVERIFY(!arrow->updateControlPoint(QStringLiteral("nowhere"), QPointF()));
        QCOMPARE(updated.count(), 2);
    }

    void styleWritesItsRatiosAndSignalsEachOnce()
    {
        auto arrow = newArrow();
        QSignalSpy taper(arrow.get(), &ArrowAnnotation::taperRatioChanged);
        QSignalSpy width(arrow.get(), &ArrowAnnotation::headWidthRatioChanged);
        arrow->setStyle(ArrowAnnotation::Pointy);
        QCOMPARE(arrow->headWidthRatio(), 1.3);
        QCOMPARE(arrow->headLengthRatio(), 1.2);
        QCOMPARE(arrow->headTaperRatio(), 0.6);
        QCOMPARE(arrow->headTaperOffset(), 0.36);
        QCOMPARE(arrow->taperRatio(), 1.5);
        QCOMPARE(taper.count(), 1);
        QCOMPARE(width.count(), 1);
        // Setting the style again changes no ratio, so no further signal is emitted.
        arrow->setStyle(ArrowAnnotation::Pointy);
        QCOMPARE(taper.count(), 1);
    }

    void handlesOfTheDefaultArrow()
    {
        auto arrow = newArrow();
        const QList<ControlPoint> points = arrow->getControlPoints();
        QCOMPARE(points.size(), 11);
        // The order of the handles is relied on here: index 2 is the bend and index 5 carries the
        // reset of the taper.
        QCOMPARE(points.at(2).id, ArrowAnnotation::BEND_POINT_ID);
        QCOMPARE(points.at(2).position, QPointF(50, 0));
        QCOMPARE(controlPointPosition(*arrow, ArrowAnnotation::TAPER_LEFT_POINT_ID), QPointF(0, 15));
        QCOMPARE(controlPointPosition(*arrow, ArrowAnnotation::HEAD_WIDTH_RIGHT_POINT_ID), QPointF(58.75, -20.625));
        QCOMPARE(points.at(5).resetAction.property, QStringLiteral("taperRatio"));
        // Exactly the outline's extent, 2 * 20.625 = 41.25 high; the enabled shadow adds nothing
        // to it.
        QCOMPARE(arrow->localBoundingRect(), QRectF(0, -20.625, 100, 41.25));
        arrow->setHasDoubleHead(true);
        const QList<ControlPoint> doubled = arrow->getControlPoints();
        // With two heads these handles stay in the list but are hidden, so the indices of the
        // others do not shift.
        QVERIFY(!doubled.at(5).visible && !doubled.at(6).visible);
    }

    void shapeHandlesSetTheirRatios()
    {
        auto arrow = newArrow();
        // The tail corner moves from 15 to 7.5 off the axis, so the taper is 7.5 / 15 = 0.5.
        QVERIFY(arrow->updateControlPoint(ArrowAnnotation::TAPER_LEFT_POINT_ID, QPointF(0, 7.5)));
        QCOMPARE(arrow->taperRatio(), 0.5);
        const QPointF widthHandle = controlPointPosition(*arrow, ArrowAnnotation::WIDTH_LEFT_POINT_ID);
        // Dropping the handle where it already is must leave the width at 30, which shows that
        // reading a handle and writing it are inverse to each other.
        QVERIFY(arrow->updateControlPoint(ArrowAnnotation::WIDTH_LEFT_POINT_ID, widthHandle * 1.0 + QPointF(0, 0)));
        QCOMPARE(arrow->strokeWidth(), 30.0);
        // The barb goes from 20.625 to 41.25 off the axis, which doubles the width ratio. Its x is
        // unchanged, so the length ratio remains 1.0.
        QVERIFY(arrow->updateControlPoint(ArrowAnnotation::HEAD_WIDTH_LEFT_POINT_ID, QPointF(58.75, 41.25)));
        QCOMPARE(arrow->headWidthRatio(), 2.0);
        QCOMPARE(arrow->headLengthRatio(), 1.0);
    }

    // Drags far beyond a handle's sensible range store what the setters would, so the arrow a
    // document reopens with is the one the user left.
    void handleDragsKeepTheSettersRanges_data()
    {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<double>("stored");
        // Each row drags a handle to where the raw ratio or width would be zero or negative, and
        // expects the lower limit instead.
        QTest::newRow("head pushed past the tip") << ArrowAnnotation::HEAD_WIDTH_LEFT_POINT_ID << QPointF(200, 20.625)
                                                  << QByteArray("headLengthRatio") << 0.3;
        QTest::newRow("head barb onto the curve")
            << ArrowAnnotation::HEAD_WIDTH_LEFT_POINT_ID << QPointF(58.75, 0) << QByteArray("headWidthRatio") << 0.5;
        QTest::newRow("width onto the curve")
            << ArrowAnnotation::WIDTH_LEFT_POINT_ID << QPointF(29.375, 0) << QByteArray("strokeWidth") << 2.0;
    }
    void handleDragsKeepTheSettersRanges()
    {
        QFETCH(QString, handle);
        QFETCH(QPointF, position);
        QFETCH(QByteArray, property);
        QFETCH(double, stored);
        auto arrow = newArrow();
        QVERIFY(arrow->updateControlPoint(handle, position));
        QCOMPARE(arrow->property(property.constData()).toDouble(), stored);

        // Loads the stored state into a second arrow. Comparing the outlines as well as the CBOR
        // also covers what is derived from the stored values.
        auto reopened = newArrow();
        reopened->fromCbor(arrow->toCbor());
        QCOMPARE(reopened->toCbor(), arrow->toCbor());
        QVERIFY(fuzzyEqual(reopened->computePolygonVerticesInternal(), arrow->computePolygonVerticesInternal()));
    }

    void legacyCornerRadiusDecidesRounding_data()
    {
        QTest::addColumn<QCborValue>("radius");
        QTest::addColumn<bool>("storedRounded");
        QTest::addColumn<bool>("rounded");
        QTest::newRow("radius 4") << QCborValue(4) << false << true;
        // When a radius is stored it overrides the "rounded" flag: above 0 means rounded, 0 means
        // not. Text is not read as a number, so "4" counts as no rounding.
        QTest::newRow("radius 0") << QCborValue(0.0) << true << false;
        QTest::newRow("radius text") << QCborValue(QStringLiteral("4")) << true << false;
        // A default QCborValue is undefined and serves as the marker for leaving the key out; the
        // flag then decides.
        QTest::newRow("no radius") << QCborValue() << true << true;
    }
    void legacyCornerRadiusDecidesRounding()
    {
        QFETCH(QCborValue, radius);
        QFETCH(bool, storedRounded);
        QFETCH(bool, rounded);
        auto arrow = newArrow();
        // Starting from a complete saved state means that only the two keys under test differ from
        // a normal arrow.
        QCborMap map = arrow->toCbor();
        map.insert(QStringLiteral("rounded"), storedRounded);
        if (!radius.isUndefined())
            map.insert(QStringLiteral("cornerRadius"), radius);
        auto restored = newArrow();
        restored->fromCbor(map);
        QCOMPARE(restored->rounded(), rounded);
    }

    void savedAndReloadedUnchanged()
    {
        auto arrow = newArrow();
        // Values other than the defaults, including a colour with alpha, so that a field lost on
        // the way shows up as a difference.
        arrow->setEndPoint(QPointF(240, 60));
        arrow->updateControlPoint(ArrowAnnotation::BEND_POINT_ID, QPointF(100, 120));
        arrow->setStyle(ArrowAnnotation::Fancy);
        arrow->setHasDoubleHead(true);
        arrow->setRounded(true);
        arrow->setColor(QColor(10, 20, 30, 40));
        arrow->setShadowEnabled(false);
        const QCborMap state = arrow->toCbor();
        QCOMPARE(state.keys().first().toString(), QStringLiteral("type"));
        QString error;
        QCOMPARE(AnnotationRoundTrip::throughArchive(state, &error), state);
        // The error text is checked as well, so a matching state does not hide a reported failure.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

QTEST_MAIN(ArrowAnnotationTest)
#include "arrow_annotation_test.moc"
