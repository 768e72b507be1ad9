/*
 * Checks how line, rectangle and ellipse annotations take their defaults, react to handles and
 * bounds, answer hit tests, and survive undo and storage. Most tests are tables that create a type
 * by name through the factory and drive it by property and handle names, so that the three types
 * share one body. The line's bending and the very thin ellipse are tested on their own classes.
 * Edits that must be undoable go through a document's command stack, and stored state is compared
 * as CBOR maps around a trip through an archive.
 */
#include "AnnotationRoundTrip.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/EllipseAnnotation.h"
#include "document/annotations/LineAnnotation.h"
#include "document/annotations/RectangleAnnotation.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// The caller owns the result. It depends on initTestCase having initialised the factory.
std::unique_ptr<Annotation> create(const QString& type)
{
    return std::unique_ptr<Annotation>(AnnotationFactory::instance()->createAnnotation(type));
}

} // namespace

// Lines, rectangles and ellipses: defaults, handles, bounds changes, hit tests and stored state.
class ShapeAnnotationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    void factoryDefaults_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("strokeWidth");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<bool>("boundingBox");
        QTest::addColumn<int>("handles");
        // The line stands apart: it shows no bounding box and has a third handle, the control
        // point that bends it.
        QTest::newRow("line") << "line" << 12.0 << QPointF(100, 0) << false << 3;
        QTest::newRow("rectangle") << "rectangle" << 6.0 << QPointF(100, 100) << true << 2;
        QTest::newRow("ellipse") << "ellipse" << 6.0 << QPointF(100, 100) << true << 2;
    }
    void factoryDefaults()
    {
        QFETCH(QString, type);
        QFETCH(double, strokeWidth);
        QFETCH(QPointF, end);
        QFETCH(bool, boundingBox);
        QFETCH(int, handles);
        auto shape = create(type);
        QVERIFY(shape);
        QCOMPARE(shape->type(), type);
        QCOMPARE(shape->property("strokeWidth").toDouble(), strokeWidth);
        QCOMPARE(shape->property("endPoint").toPointF(), end);
        QCOMPARE(shape->property("color").value<QColor>(), QColor(QStringLiteral("#A2EAEB")));
        QCOMPARE(shape->spec().showBoundingBox, boundingBox);
        QCOMPARE(shape->spec().defaultsGroup, QStringLiteral("shape"));
        QCOMPARE(shape->getControlPoints().size(), handles);
        // The panel description is a map of maps: property name first, then its settings, such as
        // "max". Geometry like startPoint must stay out of it.
        const QVariantMap panel = shape->properties().value("configurableProperties").toMap();
        QVERIFY(panel.contains("strokeWidth") && panel.contains("shadowEnabled") && !panel.contains("startPoint"));
        QCOMPARE(panel.value("strokeWidth").toMap().value("max").toDouble(), 40.0);
    }

    void lineControlPointFollowsUntilBent()
    {
        LineAnnotation line;
        // Handle 2 is the control point, which starts at the middle of the line from (0, 0) to
        // (100, 0).
        QCOMPARE(line.getControlPoints().at(2).position, QPointF(50, 0));
        QStringList order;
        // Direct connections run inside the emit, so the list records the order of the signals.
        // The control point is moved and announced before the end point, and the geometry change
        // comes once, last, when both are in place.
        connect(&line, &LineAnnotation::controlPointChanged, [&] { order << "control"; });
        connect(&line, &LineAnnotation::endPointChanged, [&] { order << "end"; });
        connect(&line, &Annotation::geometryChanged, [&] { order << "geometry"; });
        line.setEndPoint(QPointF(200, 0));
        QCOMPARE(line.controlPoint(), QPointF(100, 0));
        QCOMPARE(order, (QStringList{"control", "end", "geometry"}));

        // A control point dropped 16 from the middle snaps back and the line stays straight, yet
        // the call still returns true because the handle exists. At 16.5 the line bends.
        QVERIFY(line.updateControlPoint(QStringLiteral("control"), QPointF(100, 16)));
        QCOMPARE(line.controlPoint(), QPointF(100, 0));
        QVERIFY(line.updateControlPoint(QStringLiteral("control"), QPointF(100, 16.5)));
        QCOMPARE(line.getControlPoints().at(2).position, QPointF(100, 16.5));
        // Bent: dragging an end keeps the control point.
        const QPointF bent = line.controlPoint();
        // A straight line would have moved its control point to the new middle, (150, 0); a bent
        // one keeps (100, 16.5).
        QVERIFY(line.updateControlPoint(QStringLiteral("end"), QPointF(300, 0)));
        QCOMPARE(line.controlPoint(), bent);
        QVERIFY(!line.updateControlPoint(QStringLiteral("nowhere"), QPointF()));
        // A line refuses bounds and is reshaped by its handles alone.
        QVERIFY(!line.updateFromBounds(QRectF(0, 0, 10, 10)));
    }

    void boundsNormaliseCorners_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("rectangle") << "rectangle";
        QTest::newRow("ellipse") << "ellipse";
    }
    void boundsNormaliseCorners()
    {
        QFETCH(QString, type);
        auto shape = create(type);
        // The negative width makes the rectangle run from x = 50 back to x = 10, so the corners
        // must be sorted into (10, 10) and (50, 40).
        QVERIFY(shape->updateFromBounds(QRectF(50, 10, -40, 30)));
        QCOMPARE(shape->property("startPoint").toPointF(), QPointF(10, 10));
        QCOMPARE(shape->property("endPoint").toPointF(), QPointF(50, 40));
        QSignalSpy geometry(shape.get(), &Annotation::geometryChanged);
        // These are the bounds the shape already has, and the geometry change is still reported,
        // once.
        QVERIFY(shape->updateFromBounds(QRectF(10, 10, 40, 30)));
        QCOMPARE(geometry.count(), 1);
        QVERIFY(shape->updateControlPoint(QStringLiteral("end"), QPointF(70, 80)));
        // The rectangle spans the two corners only; the stroke width of 6 is not added.
        QCOMPARE(shape->localBoundingRect(), QRectF(10, 10, 60, 70));
    }

    void hitTests_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<bool>("hit");
        // Line from (0, 0) to (100, 0), width 12: tolerance 17 around its 21 samples (one at x = 49).
        QTest::newRow("line on") << "line" << false << QPointF(49, 0) << 1.0 << true;
        QTest::newRow("line edge") << "line" << false << QPointF(49, 17) << 1.0 << true;
        QTest::newRow("line outside") << "line" << false << QPointF(49, 17.5) << 1.0 << false;
        // The multiplier scales the whole tolerance, stroke included: 2 x 17 = 34, so 33.9 still
        // hits.
        QTest::newRow("line doubled") << "line" << false << QPointF(49, 33.9) << 2.0 << true;
        // Rectangle 100 x 100, width 6: tolerance 11.
        QTest::newRow("open rect edge") << "rectangle" << false << QPointF(50, -11) << 1.0 << true;
        QTest::newRow("open rect outside") << "rectangle" << false << QPointF(50, -11.5) << 1.0 << false;
        QTest::newRow("open rect centre") << "rectangle" << false << QPointF(50, 50) << 1.0 << false;
        QTest::newRow("filled rect centre") << "rectangle" << true << QPointF(50, 50) << 1.0 << true;
        // The band is the box grown by 11 on each side, with square corners: (111, 111) hits
        // although it lies about 15.6 from the corner (100, 100).
        QTest::newRow("filled rect corner band") << "rectangle" << true << QPointF(111, 111) << 1.0 << true;
        QTest::newRow("filled rect outside") << "rectangle" << true << QPointF(112, 50) << 1.0 << false;
        // Ellipse radius 50, width 6: tolerance 8, a band of 0.16 radii.
        QTest::newRow("open ellipse outline") << "ellipse" << false << QPointF(100, 50) << 1.0 << true;
        // Distances are measured in radii from the centre: 57.9 / 50 = 1.158 is within 1.16, while
        // 108.5 gives 58.5 / 50 = 1.17 and misses.
        QTest::newRow("open ellipse band") << "ellipse" << false << QPointF(107.9, 50) << 1.0 << true;
        QTest::newRow("open ellipse outside") << "ellipse" << false << QPointF(108.5, 50) << 1.0 << false;
        QTest::newRow("open ellipse centre") << "ellipse" << false << QPointF(50, 50) << 1.0 << false;
        QTest::newRow("filled ellipse centre") << "ellipse" << true << QPointF(50, 50) << 1.0 << true;
        // Filling adds the inside of the ellipse, not of its box: (2, 2) is about 1.36 radii out.
        QTest::newRow("filled ellipse box corner") << "ellipse" << true << QPointF(2, 2) << 1.0 << false;
    }
    void hitTests()
    {
        QFETCH(QString, type);
        QFETCH(bool, filled);
        QFETCH(QPointF, point);
        QFETCH(double, multiplier);
        QFETCH(bool, hit);
        auto shape = create(type);
        // Rows that are not filled rely on a new shape being open, which is why their centres
        // miss.
        if (filled)
            shape->setProperty("fillStyle", 1);
        QCOMPARE(shape->containsPoint(point, multiplier), hit);
    }

    void degenerateEllipseIsNeverHit()
    {
        EllipseAnnotation ellipse;
        ellipse.setEndPoint(QPointF(0.1, 100));
        ellipse.setFillStyle(EllipseAnnotation::Filled);
        // The point is the exact centre of a filled ellipse, but with a horizontal radius of only
        // 0.05 it must not count as a hit.
        QVERIFY(!ellipse.containsPoint(QPointF(0.05, 50), 1.0));
    }

    void rectangleHits_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("hit");
        QTest::newRow("line through") << "line" << QRectF(40, -5, 20, 10) << true;
        // The line does cross this rectangle, but it is tested by its samples and none of them
        // lies between x = 51 and 53. The row above hits through the sample at x = 49.
        QTest::newRow("line between samples") << "line" << QRectF(51, -1, 2, 2) << false;
        QTest::newRow("rect edge") << "rectangle" << QRectF(45, -5, 10, 10) << true;
        // New shapes are open, so a marquee has to touch the outline; one lying wholly inside
        // selects nothing.
        QTest::newRow("rect inside only") << "rectangle" << QRectF(40, 40, 20, 20) << false;
        QTest::newRow("ellipse outline") << "ellipse" << QRectF(95, 45, 10, 10) << true;
        QTest::newRow("ellipse inside only") << "ellipse" << QRectF(40, 40, 20, 20) << false;
    }
    void rectangleHits()
    {
        QFETCH(QString, type);
        QFETCH(QRectF, rect);
        QFETCH(bool, hit);
        QCOMPARE(create(type)->intersectsRect(rect), hit);
    }

    void editsAreUndoableAndMergeWithinADrag()
    {
        auto document = ArchiveFixture::newDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy ended(stack, &DocumentCommandStack::addAnnotationEnded);
        // The second argument sets properties of the new annotation, here an end point of (40, 40)
        // in place of the default (100, 100).
        stack->addAnnotation(QStringLiteral("rectangle"), {{QStringLiteral("endPoint"), QPointF(40, 40)}}, {});
        const QString id = ended.first().first().toString();
        const int base = stack->undoStack()->count();
        for (int i = 1; i <= 5; ++i)
            stack->updateAnnotationBounds(id, QRectF(0, 0, 40 + i * 10, 40), EditorTypes::ResizeSource::East);
        // The five widths from 50 to 90 merge into one step: undo returns to 40, not 80, and redo
        // goes straight to 90.
        QCOMPARE(stack->undoStack()->count(), base + 1);
        QCOMPARE(document->getAnnotation(id)->property("endPoint").toPointF(), QPointF(90, 40));
        stack->undoStack()->undo();
        QCOMPARE(document->getAnnotation(id)->property("endPoint").toPointF(), QPointF(40, 40));
        stack->undoStack()->redo();
        QCOMPARE(document->getAnnotation(id)->property("endPoint").toPointF(), QPointF(90, 40));
    }

    void savedAndReloadedUnchanged_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("line") << "line";
        QTest::newRow("rectangle") << "rectangle";
        QTest::newRow("ellipse") << "ellipse";
    }
    void savedAndReloadedUnchanged()
    {
        QFETCH(QString, type);
        auto shape = create(type);
        shape->updateControlPoint(QStringLiteral("end"), QPointF(230, 70));
        // For the line this is about 57 from the middle at (115, 35), far beyond the snapping
        // distance, so it is stored bent. The result is not checked, as the other shapes have only
        // two handles.
        shape->updateControlPoint(QStringLiteral("control"), QPointF(100, 90));
        shape->setProperty("strokeWidth", 3.5);
        // The alpha of 100 makes the comparison cover transparency as well as the colour.
        shape->setProperty("color", QColor(200, 10, 10, 100));
        shape->setProperty("shadowEnabled", false);
        shape->setProperty("fillStyle", 1);
        shape->setProperty("cornerStyle", 1);
        shape->setProperty("capStyle", 1);
        const QCborMap state = shape->toCbor();
        QString error;
        QCOMPARE(AnnotationRoundTrip::throughArchive(state, &error), state);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

QTEST_MAIN(ShapeAnnotationsTest)
#include "shape_annotations_test.moc"
