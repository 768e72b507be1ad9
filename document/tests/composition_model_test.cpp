/*
 * Tests CompositionModel by itself, with no Document or command stack around it. box() and
 * placedAt() build an annotation and its composition, the model takes both and returns an id, and
 * that id is the key for the later calls. Results are read back through model roles, getters and
 * CBOR maps, while signal spies count what the model announces and what it keeps quiet about. Each
 * test makes its own models, so no annotation passes from one test to another. Tests with a
 * matching _data method run once for each row of its table.
 */
#include "TestBoxAnnotation.h"

#include "document/CompositionModel.h"
#include "document/TextureLimits.h"

#include <QCborArray>
#include <QSignalSpy>
#include <QTest>

using FrameRanges = QList<QPair<int, int>>;

namespace {

// The annotation has no parent and passes to the model that accepts it; after a refusal the caller
// still has to delete it. Both points are set before finalizeCreation(). The type string matters
// to the model, which numbers annotations of type "counter".
TestBoxAnnotation* box(const QPointF& start, const QPointF& end, const QString& type = QStringLiteral("test_box"))
{
    auto* annotation = new TestBoxAnnotation(type);
    annotation->setStartPoint(start);
    annotation->setEndPoint(end);
    annotation->finalizeCreation();
    return annotation;
}

// Everything but the translation keeps its default, so the annotation is visible and fully opaque.
AnnotationComposition placedAt(double x, double y)
{
    AnnotationComposition composition;
    composition.transform.translate(x, y);
    return composition;
}

// The roles are the third argument of dataChanged, after the two corner indexes. at selects the
// emission, 0 being the first since the spy was made or cleared.
QList<int> changedRoles(const QSignalSpy& spy, int at = 0)
{
    return spy.at(at).at(2).value<QList<int>>();
}

} // namespace

// The list model of a document's annotations: rows and roles as the editor reads them, the
// signals its listeners count, placement arithmetic, frame visibility, order, counter numbers
// and the annotation bundle of the document file.
class CompositionModelTest : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"Annotation .* not found",
                                                   "Annotation with ID .* already exists",
                                                   "Cannot add annotation with invalid ID or null annotation",
                                                   "exceeds safe size",
                                                   "Clamped annotation from",
                                                   "Loading newer composition format version",
                                                   "Unknown annotation type",
                                                   "Skipping annotation with missing ID"};

private slots:
    void initTestCase() { TestBoxAnnotation::registerTypes(); }

    void addedAnnotationsBecomeRowsWithTheirRoles()
    {
        CompositionModel model(nullptr);
        QSignalSpy added(&model, &CompositionModel::annotationAdded);
        QSignalSpy changed(&model, &CompositionModel::annotationsChanged);
        QStringList ids;
        // The boxes share geometry and placement, so only the ids tell the rows apart.
        for (int i = 0; i < 3; ++i)
            ids << model.addAnnotation(box({0, 0}, {10, 10}), placedAt(40, 25));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(added.count(), 3);
        QCOMPARE(changed.count(), 3);
        for (const QString& id : ids) {
            // A UUID has 32 hex digits and 4 hyphens, 36 characters; with braces it would be 38.
            QCOMPARE(id.size(), 36);
            QVERIFY(!id.startsWith('{'));
        }
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 3);

        const QModelIndex first = model.index(0);
        QCOMPARE(model.data(first, CompositionModel::AnnotationIdRole).toString(), ids[0]);
        QVERIFY(model.data(first, CompositionModel::AnnotationRole).value<Annotation*>());
        // The map carries all nine matrix elements, and the translation (40, 25) is found in m31
        // and m32.
        const QVariantMap transform = model.data(first, CompositionModel::TransformRole).toMap();
        QCOMPARE(transform.size(), 9);
        QCOMPARE(transform.value("m31").toDouble(), 40.0);
        QCOMPARE(transform.value("m32").toDouble(), 25.0);
        QCOMPARE(transform.value("m11").toDouble(), 1.0);
        QCOMPARE(transform.value("m12").toDouble(), 0.0);
        QCOMPARE(model.data(first, CompositionModel::OpacityRole).toDouble(), 1.0);
        QCOMPARE(model.roleNames().size(), 8);
        QCOMPARE(model.roleNames().value(CompositionModel::VisibleOnFrameRole), QByteArray("visibleOnFrame"));

        // Three ways to ask for nothing: a row past the end, a role the model does not serve and
        // an invalid index. Each gives an invalid QVariant.
        QVERIFY(!model.data(model.index(3), CompositionModel::AnnotationIdRole).isValid());
        QVERIFY(!model.data(first, Qt::DisplayRole).isValid());
        QVERIFY(!model.data(QModelIndex(), CompositionModel::AnnotationIdRole).isValid());

        QSignalSpy removed(&model, &CompositionModel::annotationRemoved);
        model.removeAnnotation(ids[1]);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        // The third annotation has moved up into row 1, so a row number must not be kept across a
        // removal.
        QCOMPARE(model.data(model.index(1), CompositionModel::AnnotationIdRole).toString(), ids[2]);
        // A second removal of the same id gives a warning but no signal, so listeners cannot count
        // it twice.
        model.removeAnnotation(ids[1]);
        QCOMPARE(removed.count(), 1);
    }

    void annotationWithTakenIdIsRefusedAndNotAdopted()
    {
        CompositionModel model(nullptr);
        QVERIFY(model.addAnnotationWithId("a", box({0, 0}, {5, 5}), {}));
        auto* other = box({0, 0}, {5, 5});
        // Both refusals, for a taken id and for an empty one, leave the annotation with the
        // caller. That is why the same object can be offered twice, has no parent afterwards and
        // is deleted here.
        QVERIFY(!model.addAnnotationWithId("a", other, {}));
        QVERIFY(!model.addAnnotationWithId(QString(), other, {}));
        QCOMPARE(other->parent(), nullptr);
        QCOMPARE(model.rowCount(), 1);
        delete other;
    }

    void oversizedRestoredAnnotationIsScaledAboutItsOrigin_data()
    {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("expectedEnd");
        // The limit is asked for at run time, so the expected sizes are computed from it instead
        // of being written as fixed numbers.
        const double safe = TextureLimits::current().safeAnnotationSize();
        QTest::newRow("within the limit") << QPointF(1000, 1000) << 1.0 << QPointF(1000, 1000);
        // The longer side shrinks to the limit and the other by the same factor, which keeps the
        // 4:1 shape.
        QTest::newRow("wide") << QPointF(4000, 1000) << 1.0 << QPointF(safe, safe / 4);
        // The size that counts is the one on the canvas: 2000 at scale 2 covers 4000. The local
        // width becomes safe / 2, and the height follows as 100 * (safe / 2) / 2000 = safe / 40.
        QTest::newRow("scaled by the transform") << QPointF(2000, 100) << 2.0 << QPointF(safe / 2, safe / 40);
        // A flat annotation: the longer side decides, and a zero height cannot divide by zero.
        QTest::newRow("flat line") << QPointF(8000, 0) << 1.0 << QPointF(safe, 0);
    }

    void oversizedRestoredAnnotationIsScaledAboutItsOrigin()
    {
        QFETCH(QPointF, end);
        QFETCH(double, scale);
        QFETCH(QPointF, expectedEnd);
        CompositionModel model(nullptr);
        auto* annotation = box({0, 0}, end);
        AnnotationComposition composition;
        composition.transform.scale(scale, scale);
        QVERIFY(model.addAnnotationWithId("big", annotation, composition));
        QCOMPARE(annotation->startPoint(), QPointF(0, 0));
        QVERIFY(qAbs(annotation->endPoint().x() - expectedEnd.x()) < 1e-6);
        QVERIFY(qAbs(annotation->endPoint().y() - expectedEnd.y()) < 1e-6);
        // The geometry was reduced and the transform left alone, so the stored placement is still
        // valid.
        QCOMPARE(model.getAnnotationTransform("big"), composition.transform);
    }

    void settersSignalOnlyRealChanges()
    {
        CompositionModel model(nullptr);
        const QString id = model.addAnnotation(box({0, 0}, {10, 10}), {});
        QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy composition(&model, &CompositionModel::annotationCompositionChanged);
        QSignalSpy changed(&model, &CompositionModel::annotationsChanged);

        // These values equal the defaults, so the setters must return without a signal. The sum
        // below is zero only if all three spies are empty.
        model.setAnnotationLayer(id, 0);
        model.setAnnotationFlip(id, false, false);
        model.setAnnotationTransform(id, QTransform());
        QCOMPARE(data.count() + composition.count() + changed.count(), 0);

        model.setAnnotationLayer(id, 3);
        QCOMPARE(changedRoles(data), QList<int>{CompositionModel::LayerRole});
        QCOMPARE(composition.count(), 1);
        // A new layer also emits annotationsChanged; the flip below does not, which is why this
        // count is still 1 after it.
        QCOMPARE(changed.count(), 1);

        model.setAnnotationFlip(id, true, false);
        // Both flip roles are reported although only the horizontal flip changed.
        QCOMPARE(changedRoles(data, 1), (QList<int>{CompositionModel::FlipXRole, CompositionModel::FlipYRole}));
        model.setAnnotationFlip(id, true, false);
        QCOMPARE(data.count(), 2);
        QCOMPARE(changed.count(), 1);

        model.setAnnotationLayer("missing", 1);
        // One signal came from the layer and one from the flip. The unknown id added none.
        QCOMPARE(composition.count(), 2);
    }

    void annotationChangesReachItsRowUntilRemoved()
    {
        CompositionModel model(nullptr);
        auto* annotation = box({0, 0}, {10, 10});
        const QString id = model.addAnnotation(annotation, {});
        QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
        annotation->updateControlPoint("end", {20, 20});
        QCOMPARE(data.count(), 2); // geometryChanged and controlPointUpdated
        QCOMPARE(changedRoles(data), QList<int>{CompositionModel::AnnotationRole});

        QSignalSpy composition(&model, &CompositionModel::annotationCompositionChanged);
        // The annotation only asks for the scale. The model applies it to the transform it stores,
        // here turning the identity into scale (2, 3).
        emit annotation->scaleRequested(2.0, 3.0);
        QCOMPARE(composition.count(), 1);
        QCOMPARE(model.getAnnotationTransform(id), QTransform::fromScale(2.0, 3.0));

        // The pointer is used again below, so removal must cut the connections without deleting
        // the object at once.
        model.removeAnnotation(id);
        data.clear();
        annotation->updateControlPoint("end", {30, 30});
        QCOMPARE(data.count(), 0);
    }

    void visibilityFollowsFrameRanges_data()
    {
        QTest::addColumn<bool>("visible");
        // A range is a first and last frame, both inclusive, and an end of -1 leaves it open.
        QTest::addColumn<FrameRanges>("ranges");
        QTest::addColumn<QList<int>>("shownOn");
        QTest::addColumn<QList<int>>("hiddenOn");
        QTest::newRow("no ranges") << true << FrameRanges{} << QList<int>{0, 1, 99} << QList<int>{};
        QTest::newRow("closed") << true << FrameRanges{{2, 5}} << QList<int>{2, 5} << QList<int>{1, 6};
        QTest::newRow("open end") << true << FrameRanges{{3, -1}} << QList<int>{3, 1000} << QList<int>{2};
        // The pair {0, 0} covers a single frame, and frames 1 and 2 fall in the gap before the
        // second range.
        QTest::newRow("two ranges") << true << FrameRanges{{0, 0}, {3, 4}} << QList<int>{0, 3, 4}
                                    << QList<int>{1, 2, 5};
        // The range covers every frame from 0, yet nothing is shown: the visible flag is stronger
        // than the ranges.
        QTest::newRow("hidden") << false << FrameRanges{{0, -1}} << QList<int>{} << QList<int>{0, 1};
    }

    void visibilityFollowsFrameRanges()
    {
        QFETCH(bool, visible);
        QFETCH(FrameRanges, ranges);
        QFETCH(QList<int>, shownOn);
        QFETCH(QList<int>, hiddenOn);
        CompositionModel model(nullptr);
        AnnotationComposition composition;
        composition.visible = visible;
        composition.frameRanges = ranges;
        const QString id = model.addAnnotation(box({0, 0}, {1, 1}), composition);
        for (int frame : shownOn)
            QVERIFY2(model.isAnnotationVisibleOnFrame(id, frame), qPrintable(QString::number(frame)));
        for (int frame : hiddenOn)
            QVERIFY2(!model.isAnnotationVisibleOnFrame(id, frame), qPrintable(QString::number(frame)));
        // Without a capture model the role evaluates frame 0.
        QCOMPARE(model.data(model.index(0), CompositionModel::VisibleOnFrameRole).toBool(),
                 model.isAnnotationVisibleOnFrame(id, 0));
        // The list of ids for a frame must agree with the query for a single annotation.
        QCOMPARE(model.getAnnotationIdsForFrame(0).contains(id), model.isAnnotationVisibleOnFrame(id, 0));
    }

    void movesAndRotationsStayRigid()
    {
        CompositionModel model(nullptr);
        AnnotationComposition composition;
        // In this order the translation stays (10, 20), since QTransform applies the later
        // rotation first, in local space.
        composition.transform.translate(10, 20);
        composition.transform.rotate(30);
        const QString id = model.addAnnotation(box({0, 0}, {40, 20}), composition);

        // The offset is in canvas units: 10 + 5 = 15 and 20 - 3 = 17, unaffected by the rotation,
        // which stays at 30 degrees.
        model.moveAnnotation(id, {5, -3});
        const QTransform moved = model.getAnnotationTransform(id);
        QCOMPARE(moved.dx(), 15.0);
        QCOMPARE(moved.dy(), 17.0);
        QVERIFY(qAbs(std::atan2(moved.m12(), moved.m11()) * 180 / M_PI - 30) < 1e-9);

        // The middle of the 40 x 20 box, which must keep its place on the canvas while the box
        // turns.
        const QPointF centre(20, 10);
        const QPointF before = model.toCanvasCoordinates(id, centre);
        // The angle is absolute: starting from 30 degrees, two calls with 90 end at 90, where
        // adding them up would give 210.
        model.rotateAnnotation(id, 90);
        model.rotateAnnotation(id, 90);
        const QTransform rotated = model.getAnnotationTransform(id);
        QVERIFY(qAbs(std::atan2(rotated.m12(), rotated.m11()) * 180 / M_PI - 90) < 1e-9);
        const QPointF after = model.toCanvasCoordinates(id, centre);
        QVERIFY(qAbs(after.x() - before.x()) < 1e-9 && qAbs(after.y() - before.y()) < 1e-9);
        const QPointF local(7, 3);
        // Local to canvas and back must return the starting point, within rounding, for a
        // transform that both turns and shifts.
        const QPointF back = model.toLocalCoordinates(id, model.toCanvasCoordinates(id, local));
        QVERIFY(qAbs(back.x() - local.x()) < 1e-9 && qAbs(back.y() - local.y()) < 1e-9);

        AnnotationComposition scaled;
        scaled.transform.scale(2, 2);
        const QString scaledId = model.addAnnotation(box({0, 0}, {10, 10}), scaled);
        model.moveAnnotation(scaledId, {1, 1});
        // The scale of 2 is gone: the move writes back a transform without scaling, so only the
        // translation (1, 1) remains.
        QCOMPARE(model.getAnnotationTransform(scaledId), QTransform::fromTranslate(1, 1));
    }

    void edgesAreRoundedAndUnique()
    {
        CompositionModel model(nullptr);
        model.addAnnotation(box({0, 0}, {20, 10}), placedAt(10.5, 0));
        model.addAnnotation(box({0, 0}, {5, 10}), placedAt(10.5, 50));
        // This box has no width and adds no edges, so 300 is absent from the result. The hidden
        // box below is left out too.
        model.addAnnotation(box({0, 0}, {0, 10}), placedAt(300, 300));
        AnnotationComposition hidden = placedAt(500, 500);
        hidden.visible = false;
        model.addAnnotation(box({0, 0}, {10, 10}), hidden);
        const QVariantMap edges = model.getAnnotationEdges(0);
        QList<int> vertical;
        for (const QVariant& value : edges.value("vertical").toList())
            vertical << value.toInt();
        std::sort(vertical.begin(), vertical.end());
        // The first box spans 10.5 to 30.5 and the second 10.5 to 15.5. Rounding gives 11, 31, 11
        // and 16, and the shared left edge is listed once. The list is sorted first so that the
        // check does not depend on its order.
        QCOMPARE(vertical, (QList<int>{11, 16, 31}));
        // The two boxes that count span 0 to 10 and 50 to 60, four separate values.
        QCOMPARE(edges.value("horizontal").toList().size(), 4);
        // An empty model still returns both the vertical and the horizontal key, so callers can
        // read them without a check.
        QCOMPARE(CompositionModel(nullptr).getAnnotationEdges(0).size(), 2);
    }

    void countersAreNumberedInOrder()
    {
        CompositionModel model(nullptr);
        const QString a = model.addAnnotation(box({0, 0}, {1, 1}, "counter"), {});
        const QString b = model.addAnnotation(box({0, 0}, {1, 1}), {});
        const QString c = model.addAnnotation(box({0, 0}, {1, 1}, "counter"), {});
        QCOMPARE(model.getCounterDisplayNumber(a), 1);
        // An annotation of another type gets 0 and uses up no number, so the next counter is 2 and
        // not 3.
        QCOMPARE(model.getCounterDisplayNumber(b), 0);
        QCOMPARE(model.getCounterDisplayNumber(c), 2);

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The unknown id is dropped from the order. Numbers follow the order and not the time of
        // creation, so c becomes number 1.
        model.setAnnotationOrder({c, b, a, "unknown"});
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.getAnnotationOrder(), (QStringList{c, b, a}));
        QCOMPARE(model.getCounterDisplayNumber(c), 1);
        // Setting the order that already holds must not reset the model, as a reset makes views
        // rebuild their rows.
        model.setAnnotationOrder({c, b, a});
        QCOMPARE(reset.count(), 1);
        model.removeAnnotation(c);
        // Numbers are not stored with the annotation: with c gone, a moves up from 2 to 1.
        QCOMPARE(model.getCounterDisplayNumber(a), 1);
    }

    void compositionCborReadsTolerantly_data()
    {
        QTest::addColumn<QCborMap>("map");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("flipX");
        QTest::addColumn<FrameRanges>("ranges");
        QTest::newRow("empty") << QCborMap() << true << 1.0 << 0 << false << FrameRanges{};
        // A value of the wrong type falls back to its default: text for visible gives true and the
        // number 1 for flipX gives false. Numbers convert among themselves, so the integer 0 is a
        // valid opacity and 2.9 is cut to layer 2.
        QTest::newRow("odd types") << QCborMap{{"visible", "text"}, {"opacity", 0}, {"layer", 2.9}, {"flipX", 1}}
                                   << true << 0.0 << 2 << false << FrameRanges{};
        QTest::newRow("hidden") << QCborMap{{"visible", false}} << false << 1.0 << 0 << false << FrameRanges{};
        // A missing end reads as -1, an open range, and a missing start as frame 0.
        QTest::newRow("partial ranges") << QCborMap{{"frameRanges",
                                                     QCborArray{QCborMap{{"start", 4}}, QCborMap{{"end", 7}}}}}
                                        << true << 1.0 << 0 << false << FrameRanges{{4, -1}, {0, 7}};
    }

    void compositionCborReadsTolerantly()
    {
        QFETCH(QCborMap, map);
        AnnotationComposition composition;
        // A leftover range shows whether reading replaces the list: it must be gone even when the
        // map has no ranges.
        composition.frameRanges = {{9, 9}};
        composition.fromCbor(map);
        QTEST(composition.visible, "visible");
        QTEST(composition.opacity, "opacity");
        QTEST(composition.layer, "layer");
        QTEST(composition.flipX, "flipX");
        QTEST(composition.frameRanges, "ranges");
        // No row carries a transform, so the identity is expected for each.
        QVERIFY(composition.transform.isIdentity());
    }

    void defaultCompositionWritesEveryKey()
    {
        const QCborMap map = AnnotationComposition().toCbor();
        // Default values are written out too, so a reader does not have to know them.
        QCOMPARE(map.keys().size(), 7);
        QCOMPARE(map.value("transform").toArray().size(), 9);
        QCOMPARE(map.value("frameRanges").toArray().size(), 0);
        QVERIFY(map.value("visible").isTrue());
        QCOMPARE(map.value("opacity").toDouble(), 1.0);

        AnnotationComposition eight;
        // Eight numbers where nine are expected: the whole transform is ignored, so the 5s must
        // not turn up as a translation.
        eight.fromCbor({{"transform", QCborArray{1, 0, 0, 0, 1, 0, 5, 5}}});
        QVERIFY(eight.transform.isIdentity());
        QCOMPARE(CompositionModel(nullptr).toCbor(),
                 (QCborMap{{"annotations", QCborArray()}, {"annotationOrder", QCborArray()}, {"version", 1}}));
    }

    void bundleRoundTripKeepsEverything()
    {
        CompositionModel source(nullptr);
        // The values set here differ from the defaults, so a field lost on the way shows up in the
        // comparison.
        AnnotationComposition composition = placedAt(12, 34);
        composition.opacity = 0.5;
        composition.layer = 4;
        composition.frameRanges = {{1, 3}};
        composition.flipY = true;
        const QString first = source.addAnnotation(box({1, 2}, {30, 40}), composition);
        const QString second = source.addAnnotation(box({0, 0}, {5, 5}, "counter"), {});
        // The order is reversed, so a loader that simply kept the order of creation would fail.
        source.setAnnotationOrder({second, first});

        CompositionModel loaded(nullptr);
        QSignalSpy reset(&loaded, &QAbstractItemModel::modelReset);
        QSignalSpy added(&loaded, &CompositionModel::annotationAdded);
        QVERIFY(loaded.fromCbor(source.toCbor()));
        // Loading announces itself with one reset and no annotationAdded, so a listener that
        // counts additions has to handle the reset as well.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(added.count(), 0);
        QCOMPARE(loaded.getAnnotationOrder(), (QStringList{second, first}));
        const AnnotationComposition* read = loaded.getComposition(first);
        QVERIFY(read);
        QCOMPARE(read->transform, composition.transform);
        QCOMPARE(read->opacity, 0.5);
        QCOMPARE(read->layer, 4);
        QCOMPARE(read->frameRanges, composition.frameRanges);
        QVERIFY(read->flipY);
        auto* annotation = qobject_cast<TestBoxAnnotation*>(loaded.getAnnotation(first));
        QVERIFY(annotation);
        QCOMPARE(annotation->endPoint(), QPointF(30, 40));
        // Writing the loaded model again must give the same map, which also covers fields not
        // checked one by one above.
        QCOMPARE(loaded.toCbor(), source.toCbor());

        // A reopened annotation behaves as a new one: its changes reach its row.
        QSignalSpy data(&loaded, &QAbstractItemModel::dataChanged);
        QSignalSpy anyProperty(annotation, &Annotation::anyPropertyChanged);
        annotation->updateControlPoint("end", {50, 50});
        QVERIFY(data.count() > 0);
        QVERIFY(anyProperty.count() > 0);
    }

    void bundleOfNewerFileLosesNothing()
    {
        // An entry whose type has no registered class, with a field that nothing here can
        // interpret.
        const QCborMap future{{"id", "future"},
                              {"annotation", QCborMap{{"type", "hologram"}, {"depth", 3}}},
                              {"composition", placedAt(1, 2).toCbor()}};
        // A usable annotation that the order list does not mention.
        const QCborMap unlisted{
            {"id", "unlisted"}, {"annotation", TestBoxAnnotation("test_box").toCbor()}, {"composition", QCborMap()}};
        const QCborMap noId{{"annotation", QCborMap{{"type", "test_box"}}}};
        // The order also names "ghost", which has no entry, and the version is above the 1 that
        // this model writes.
        const QCborMap bundle{{"annotations", QCborArray{future, noId, unlisted}},
                              {"annotationOrder", QCborArray{"future", "ghost"}},
                              {"version", 2}};
        CompositionModel model(nullptr);
        QSignalSpy warning(&model, &CompositionModel::versionWarning);
        QVERIFY(model.fromCbor(bundle));
        QCOMPARE(warning.count(), 1);
        // "ghost" and the entry without an id are gone, and the unlisted annotation is appended
        // after the listed ones.
        QCOMPARE(model.getAnnotationOrder(), (QStringList{"future", "unlisted"}));
        QVERIFY(model.hasAnnotation("future"));
        // The id exists but has no object behind it, so hasAnnotation() returning true does not
        // mean that getAnnotation() returns a pointer.
        QCOMPARE(model.getAnnotation("future"), nullptr);

        const QCborArray written = model.toCbor().value("annotations").toArray();
        QCOMPARE(written.size(), 2);
        // The unknown annotation is written back as it was read, including its depth, so saving
        // here does not strip data from the newer file.
        QCOMPARE(written.at(0).toMap().value("annotation").toMap(), future.value("annotation").toMap());
        QCOMPARE(written.at(1).toMap().value("id").toString(), QString("unlisted"));
    }

    void loadingReplacesEarlierAnnotations()
    {
        CompositionModel model(nullptr);
        // QPointer turns null when its object is deleted, which lets the test observe the deletion
        // without touching freed memory.
        QPointer<Annotation> old = model.getAnnotation(model.addAnnotation(box({0, 0}, {1, 1}), {}));
        // An empty map counts as a successful load and leaves an empty model, not the earlier
        // content.
        QVERIFY(model.fromCbor(QCborMap()));
        QCOMPARE(model.rowCount(), 0);
        // The old annotation is deleted through a deferred delete event. No event loop runs in
        // this test, so the event has to be delivered by hand before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
    }
};

// Runs on a QCoreApplication, so a test added here must not use QPixmap or open a window.
QTEST_GUILESS_MAIN(CompositionModelTest)
#include "composition_model_test.moc"
