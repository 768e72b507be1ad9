/*
 * Checks how spotlight, redact, media and counter annotations behave on their own, inside a
 * document and after being stored. The table tests build a type by name through the factory and
 * reach it by property name and the common Annotation interface, so one body serves all rows;
 * rules peculiar to one type are tested on its own class. The undo tests work through a document's
 * command stack and learn a new annotation's id from the addAnnotationEnded signal. The storage
 * test compares the CBOR map taken before a trip through an archive with the one that comes back.
 */
#include "AnnotationRoundTrip.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/CounterAnnotation.h"
#include "document/annotations/MediaAnnotation.h"
#include "document/annotations/RedactAnnotation.h"
#include "document/annotations/SpotlightAnnotation.h"

#include <QCborArray>
#include <QCborMap>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// Wraps the factory's raw pointer so that the annotation is deleted when the test function ends,
// also when a failed check returns early.
std::unique_ptr<Annotation> create(const QString& type)
{
    return std::unique_ptr<Annotation>(AnnotationFactory::instance()->createAnnotation(type));
}

} // namespace

// Spotlights, redactions, media and counters: defaults, resizing, hit tests and stored state.
class RegionAnnotationsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the types are registered by the time
    // create() asks for them by name.
    void initTestCase() { AnnotationFactory::initialize(); }

    void factoryDefaults_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<int>("requiredPoints");
        QTest::addColumn<QString>("group");
        QTest::newRow("spotlight") << "spotlight" << QPointF(100, 100) << 2 << "spotlight";
        QTest::newRow("redact") << "redact" << QPointF(100, 100) << 2 << "redact";
        QTest::newRow("media") << "media" << QPointF(100, 100) << 2 << "media";
        // The counter differs from the other rows: one point is enough to place it, it takes its
        // defaults from the shape group, and its end point matches its starting size of 60.
        QTest::newRow("counter") << "counter" << QPointF(60, 60) << 1 << "shape";
    }
    void factoryDefaults()
    {
        QFETCH(QString, type);
        QFETCH(QPointF, end);
        QFETCH(int, requiredPoints);
        QFETCH(QString, group);
        auto region = create(type);
        QVERIFY(region);
        QCOMPARE(region->type(), type);
        QCOMPARE(region->property("endPoint").toPointF(), end);
        QCOMPARE(region->spec().requiredPoints, requiredPoints);
        QCOMPARE(region->spec().defaultsGroup, group);
        QVERIFY(region->spec().showBoundingBox);
        QCOMPARE(region->getControlPoints().size(), 2);
        // A handle name the region does not have is refused with false.
        QVERIFY(!region->updateControlPoint(QStringLiteral("middle"), QPointF()));
    }

    void counterSizeKeepsItSquare()
    {
        CounterAnnotation counter;
        QCOMPARE(counter.color(), QColor(QStringLiteral("#F88020")));
        QSignalSpy geometry(&counter, &Annotation::geometryChanged);
        // Size and corners move together: with the start at the origin, size 30 brings the end
        // from (60, 60) to (30, 30) and reports one geometry change. Setting 30 again must report
        // nothing.
        counter.setSize(30);
        QCOMPARE(counter.endPoint(), QPointF(30, 30));
        QCOMPARE(geometry.count(), 1);
        counter.setSize(30);
        QCOMPARE(geometry.count(), 1);
        QVERIFY(counter.spec().alwaysConstrained);
        QCOMPARE(counter.spec().boundsChangedProperties, QStringList{QStringLiteral("size")});
    }

    void counterBounds_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<int>("source");
        QTest::addColumn<QRectF>("square");
        using S = EditorTypes::ResizeSource;
        // The square takes the longer side, made whole and kept within 10 to 999: 50.4 x 20 gives
        // 50, 5 x 5 gives 10, and 2000 x 10 gives 999. A drag on the south edge therefore still
        // follows the width when that is longer.
        QTest::newRow("south") << QRectF(0, 0, 50.4, 20) << int(S::South) << QRectF(0, 0, 50, 50);
        QTest::newRow("too small") << QRectF(0, 0, 5, 5) << int(S::SouthEast) << QRectF(0, 0, 10, 10);
        QTest::newRow("too large") << QRectF(0, 0, 2000, 10) << int(S::East) << QRectF(0, 0, 999, 999);
        // The corner opposite the dragged one stays put. Here the bottom right is at (140, 130),
        // so a side of 40 puts the top at 130 - 40 = 90, above the 100 that was asked for. In the
        // south west row the fixed corner is the top right, so the top stays at 100 and the square
        // grows downwards.
        QTest::newRow("north west") << QRectF(100, 100, 40, 30) << int(S::NorthWest) << QRectF(100, 90, 40, 40);
        QTest::newRow("north east") << QRectF(100, 100, 40, 30) << int(S::NorthEast) << QRectF(100, 90, 40, 40);
        QTest::newRow("south west") << QRectF(100, 100, 40, 30) << int(S::SouthWest) << QRectF(100, 100, 40, 40);
    }
    void counterBounds()
    {
        QFETCH(QRectF, bounds);
        QFETCH(int, source);
        QFETCH(QRectF, square);
        CounterAnnotation counter;
        QVERIFY(counter.updateFromBounds(bounds, EditorTypes::ResizeSource(source)));
        QCOMPARE(QRectF(counter.startPoint(), counter.endPoint()), square);
        // The size has to agree with the corners after a resize, since both are stored.
        QCOMPARE(counter.size(), square.width());
    }

    // Stored counters keep to the sizes the editor gives a counter, whatever their corners or
    // size say; one the editor made reopens as it was.
    void storedCountersKeepToTheEditorsSizes_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<double>("size");
        QTest::addColumn<QRectF>("square");
        QTest::addColumn<double>("loadedSize");
        const double far = 65536;
        // The start corner is kept and the end is pulled in: a span of 131072 becomes 999. The
        // size then follows the corrected corners, so the stored 60 is replaced.
        QTest::newRow("corners spanning +-65536")
            << QPointF(-far, -far) << QPointF(far, far) << 60.0 << QRectF(-far, -far, 999, 999) << 999.0;
        QTest::newRow("corners one pixel apart")
            << QPointF(5, 5) << QPointF(6, 6) << 60.0 << QRectF(5, 5, 10, 10) << 10.0;
        // Corners already within the range stay as they are, and the size is limited by itself:
        // 1e6 becomes 999 while the square remains 40 wide.
        QTest::newRow("size of a million") << QPointF(0, 0) << QPointF(40, 40) << 1e6 << QRectF(0, 0, 40, 40) << 999.0;
        QTest::newRow("a counter the editor made")
            << QPointF(100, 90) << QPointF(140, 130) << 40.0 << QRectF(100, 90, 40, 40) << 40.0;
    }
    void storedCountersKeepToTheEditorsSizes()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(double, size);
        QFETCH(QRectF, square);
        QFETCH(double, loadedSize);
        CounterAnnotation counter;
        counter.fromCbor(QCborMap{{QStringLiteral("type"), QStringLiteral("counter")},
                                  {QStringLiteral("size"), size},
                                  {QStringLiteral("startPoint"), QCborArray{start.x(), start.y()}},
                                  {QStringLiteral("endPoint"), QCborArray{end.x(), end.y()}}});
        QCOMPARE(QRectF(counter.startPoint(), counter.endPoint()), square);
        QCOMPARE(counter.size(), loadedSize);
    }

    void hitTests_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<bool>("hit");
        // Spotlight ellipse 200 x 100: tolerance 5 over the smaller radius of 50.
        QTest::newRow("spotlight inside") << "spotlight" << 0 << QPointF(100, 60) << 1.0 << true;
        // The centre is (100, 50) and the tolerance adds 5 / 50 = 0.1 to a normalised radius of 1.
        // At y = -4 the distance is 54 / 50 = 1.08, within 1.1; at y = -6 it is 1.12, outside. The
        // box corner (2, 2) lies at about 1.37.
        QTest::newRow("spotlight 4 above") << "spotlight" << 0 << QPointF(100, -4) << 1.0 << true;
        QTest::newRow("spotlight 6 above") << "spotlight" << 0 << QPointF(100, -6) << 1.0 << false;
        QTest::newRow("spotlight box corner") << "spotlight" << 0 << QPointF(2, 2) << 1.0 << false;
        QTest::newRow("spotlight rect margin") << "spotlight" << 1 << QPointF(-5, -5) << 1.0 << true;
        QTest::newRow("spotlight rect beyond") << "spotlight" << 1 << QPointF(-5.5, 50) << 1.0 << false;
        // The margin is 5 times the multiplier: 205 is just within 200 + 5, and 209 is reached
        // only with the multiplier of 2, which widens the margin to 10.
        QTest::newRow("redact margin") << "redact" << 0 << QPointF(205, 50) << 1.0 << true;
        QTest::newRow("redact doubled") << "redact" << 0 << QPointF(209, 50) << 2.0 << true;
        QTest::newRow("redact beyond") << "redact" << 0 << QPointF(206, 50) << 1.0 << false;
        QTest::newRow("media edge") << "media" << 0 << QPointF(200, 100) << 1.0 << true;
        // Media has no margin for a multiplier to widen: its edge at 200 counts as a hit, but one
        // pixel further misses even at 4.
        QTest::newRow("media one out") << "media" << 0 << QPointF(201, 50) << 4.0 << false;
        QTest::newRow("counter centre") << "counter" << 0 << QPointF(100, 50) << 1.0 << true;
        QTest::newRow("counter band") << "counter" << 0 << QPointF(204, 50) << 1.0 << true;
        QTest::newRow("counter beyond") << "counter" << 0 << QPointF(206, 50) << 1.0 << false;
    }
    void hitTests()
    {
        QFETCH(QString, type);
        QFETCH(int, shape);
        QFETCH(QPointF, point);
        QFETCH(double, multiplier);
        QFETCH(bool, hit);
        auto region = create(type);
        // Gives every type the same 200 x 100 box from the origin, which the points in the table
        // are measured against.
        region->updateControlPoint(QStringLiteral("end"), QPointF(200, 100));
        if (type == QLatin1String("spotlight"))
            region->setProperty("shape", shape);
        QCOMPARE(region->containsPoint(point, multiplier), hit);
    }

    void marqueeInsideASpotlightEllipseMissesIt()
    {
        SpotlightAnnotation spotlight;
        spotlight.setEndPoint(QPointF(200, 100));
        // A marquee follows a different rule from a click. This one lies wholly within the ellipse
        // and misses, though a click inside hits; the next two hit because one covers the centre
        // and the other crosses the outline at x = 200. As a rectangle, the same spotlight is hit
        // by the first marquee too.
        QVERIFY(!spotlight.intersectsRect(QRectF(40, 30, 10, 10)));
        QVERIFY(spotlight.intersectsRect(QRectF(95, 45, 10, 10)));
        QVERIFY(spotlight.intersectsRect(QRectF(195, 45, 10, 10)));
        spotlight.setShape(SpotlightAnnotation::Rectangle);
        QVERIFY(spotlight.intersectsRect(QRectF(40, 30, 10, 10)));
    }

    void mediaAspectAndStoredDimensions()
    {
        MediaAnnotation media;
        media.setOriginalWidth(1600);
        media.setOriginalHeight(900);
        QVERIFY(qFuzzyCompare(media.originalAspectRatio(), 16.0 / 9.0));
        // A height of zero must give a ratio of 1 instead of a division by zero.
        media.setOriginalHeight(0);
        QCOMPARE(media.originalAspectRatio(), 1.0);

        // Starting from a complete map leaves only the three altered entries to explain the
        // result. A fractional width is cut, not rounded, so 640.9 gives 640; a height stored as
        // text is not parsed and gives 0; a missing asset id clears the old one.
        QCborMap map = media.toCbor();
        map.insert(QStringLiteral("originalWidth"), 640.9);
        map.insert(QStringLiteral("originalHeight"), QStringLiteral("480"));
        map.remove(QStringLiteral("assetId"));
        MediaAnnotation restored;
        restored.setAssetId(QStringLiteral("old"));
        restored.fromCbor(map);
        QCOMPARE(restored.originalWidth(), 640);
        QCOMPARE(restored.originalHeight(), 0);
        QVERIFY(restored.assetId().isEmpty());
    }

    void counterResizeIsOneUndoableStep()
    {
        auto document = ArchiveFixture::newDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy ended(stack, &DocumentCommandStack::addAnnotationEnded);
        stack->addAnnotation(QStringLiteral("counter"), {}, {});
        const QString id = ended.first().first().toString();
        // Counted after the addition, so that base + 1 below stands for the resizes alone.
        const int base = stack->undoStack()->count();
        for (int w : {70, 80, 90})
            stack->updateAnnotationBounds(id, QRectF(0, 0, w, w), EditorTypes::ResizeSource::SouthEast);
        // The three resizes merge into one step, so a single undo goes from 90 straight back to
        // the initial 60, not to 80.
        QCOMPARE(stack->undoStack()->count(), base + 1);
        QCOMPARE(document->getAnnotation(id)->property("size").toDouble(), 90.0);
        stack->undoStack()->undo();
        QCOMPARE(document->getAnnotation(id)->property("size").toDouble(), 60.0);
    }

    // The step that added an image falls off the history while a later step, the deletion, can
    // still bring the image back: the image stays until nothing in the history needs it.
    void importedImageOutlivesTheStepThatAddedIt()
    {
        auto document = ArchiveFixture::newDocument();
        DocumentCommandStack* stack = document->commandStack();
        // Has to come before the first command: QUndoStack accepts a new limit only while it is
        // empty.
        stack->undoStack()->setUndoLimit(3);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString assetId =
            document->assetManager()->importPixmap(QPixmap::fromImage(image), QStringLiteral("PNG"));
        QSignalSpy ended(stack, &DocumentCommandStack::addAnnotationEnded);
        stack->addAnnotation(QStringLiteral("media"), {{QStringLiteral("assetId"), assetId}}, {});
        const QString media = ended.last().first().toString();
        stack->removeAnnotations({media});
        // With a limit of 3, these additions push the oldest steps, the one that added the image
        // among them, out of the history.
        for (int i = 0; i < 3; ++i)
            stack->addAnnotation(QStringLiteral("counter"), {}, {});
        QVERIFY(stack->undoStack()->count() <= 3);
        QVERIFY(document->assetManager()->allAssetIds().contains(assetId));
        // Once the deletion is gone too, nothing can bring the image back; it stays until the
        // document closes, which loses nothing.
        while (stack->undoStack()->canUndo())
            stack->undoStack()->undo();
        QVERIFY(document->assetManager()->allAssetIds().contains(assetId));
    }

    void savedAndReloadedUnchanged_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("spotlight") << "spotlight";
        QTest::newRow("redact") << "redact";
        QTest::newRow("media") << "media";
        QTest::newRow("counter") << "counter";
    }
    void savedAndReloadedUnchanged()
    {
        QFETCH(QString, type);
        auto region = create(type);
        region->updateFromBounds(QRectF(10, 20, 130, 90));
        // One list of properties serves all four types: setProperty() with a name the class does
        // not declare only stores a dynamic property on the object. The values are chosen to show
        // losses, such as 42.5, which would not survive being cut to a whole number.
        region->setProperty("shape", 1);
        region->setProperty("effectType", 2);
        region->setProperty("intensity", 42.5);
        region->setProperty("originalWidth", 1280);
        region->setProperty("originalHeight", 720);
        region->setProperty("counterStyle", 2);
        region->setProperty("shadowEnabled", false);
        const QCborMap state = region->toCbor();
        QString error;
        QCOMPARE(AnnotationRoundTrip::throughArchive(state, &error), state);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

// QTEST_MAIN creates a GUI application when built with Qt GUI, which QPixmap needs in
// importedImageOutlivesTheStepThatAddedIt.
QTEST_MAIN(RegionAnnotationsTest)
#include "region_annotations_test.moc"
