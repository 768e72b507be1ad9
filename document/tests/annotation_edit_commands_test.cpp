/*
 * Drives edits to arrow annotations through the document's command stack and checks two things
 * after them: the state of the annotation, its transform or its layer, and the length of the undo
 * history. The usual test adds arrows, notes the undo count as its base, applies some edits and
 * expects a fixed number of new steps above that base. Edits of the same kind on the same target
 * fold into the step before them, and endDragSession() marks where one drag stops and the next
 * begins. One test builds two commands by hand instead, to call their merge function directly.
 */
#include "document/AnnotationComposition.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/TransformHelper.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ArrowAnnotation.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/commands/MoveAnnotationCommand.h"
#include "document/commands/UpdateAnnotationPropertyCommand.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// The new id is the first argument of addAnnotationEnded, so the spy must be connected before the
// add and the signal must arrive during the call. If it does not, the result is an empty string.
QString addArrow(DocumentCommandStack* stack, const QPointF& end = QPointF(100, 0))
{
    QSignalSpy ended(stack, &DocumentCommandStack::addAnnotationEnded);
    stack->addAnnotation(QStringLiteral("arrow"), {{QStringLiteral("endPoint"), end}}, {});
    return ended.isEmpty() ? QString() : ended.first().first().toString();
}

} // namespace

// The annotation edit commands through the document's stack: each change is undone and redone,
// and the steps of one drag merge into one.
class AnnotationEditCommandsTest : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"Clamped annotation from"};

private:
    std::unique_ptr<Document> m_document;
    // The stack belongs to the current document, so what this and undo() return is usable only
    // between init() and cleanup().
    DocumentCommandStack* stack() const { return m_document->commandStack(); }
    QUndoStack* undo() const { return stack()->undoStack(); }
    // The cast gives null for an annotation of another type. The tests use the result directly, so
    // the id must name an arrow in the document.
    ArrowAnnotation* arrow(const QString& id) const
    {
        return qobject_cast<ArrowAnnotation*>(m_document->getAnnotation(id));
    }

private slots:
    // Runs once, before the first test: addArrow() asks for its annotation by type name, which
    // needs the factory set up.
    void initTestCase() { AnnotationFactory::initialize(); }
    // Qt Test calls this before each test function and cleanup() after it, so undo counts, layers
    // and transforms from one test cannot reach the next.
    void init() { m_document = std::make_unique<Document>(nullptr); }
    void cleanup() { m_document.reset(); }

    void propertyChangesOfOneDragAreOneStep()
    {
        const QString id = addArrow(stack());
        // Taken after the add, so whatever the add itself put on the history is not counted.
        const int base = undo()->count();
        for (double width : {40.0, 50.0, 60.0})
            stack()->updateAnnotationProperty(id, QStringLiteral("strokeWidth"), width);
        QCOMPARE(undo()->count(), base + 1);
        QCOMPARE(arrow(id)->strokeWidth(), 60.0);
        // The merged step keeps the value from before the first change: undo goes from 60 straight
        // to the default 30, not to 50 or 40.
        undo()->undo();
        QCOMPARE(arrow(id)->strokeWidth(), 30.0);
        undo()->redo();
        QCOMPARE(arrow(id)->strokeWidth(), 60.0);

        // Closes the merging. Without this call the change to 70 would belong to the same drag as
        // the 60 and the count would stay at base + 1.
        stack()->endDragSession();
        stack()->updateAnnotationProperty(id, QStringLiteral("strokeWidth"), 70.0);
        QCOMPARE(undo()->count(), base + 2);
        // An unchanged value or a property the type lacks pushes nothing.
        stack()->updateAnnotationProperty(id, QStringLiteral("strokeWidth"), 70.0);
        stack()->updateAnnotationProperty(id, QStringLiteral("fontSize"), 12);
        QCOMPARE(undo()->count(), base + 2);
    }

    void differentPropertiesNeverMerge()
    {
        const QString id = addArrow(stack());
        const int base = undo()->count();
        // No drag session ends between the two changes, so it is the differing property name alone
        // that keeps them as separate steps.
        stack()->updateAnnotationProperty(id, QStringLiteral("taperRatio"), 0.5);
        stack()->updateAnnotationProperty(id, QStringLiteral("headTaperRatio"), 0.5);
        QCOMPARE(undo()->count(), base + 2);
    }

    // Merge ids of two command classes may coincide; a merge offered by another class is refused.
    void aCommandOfAnotherClassIsNeverMerged()
    {
        const QString id = addArrow(stack());
        // Neither command is pushed, because a QUndoStack takes ownership of what it is given and
        // these two are local variables. Calling mergeWith() by hand also skips the id comparison
        // QUndoStack makes first, so the refusal has to come from the command itself. Both
        // directions are tried.
        UpdateAnnotationPropertyCommand property(m_document.get(), stack(), id, QStringLiteral("strokeWidth"), 40.0, 1);
        MoveAnnotationCommand move(m_document.get(), stack(), id, QPointF(1, 1), 1);
        QVERIFY(!property.mergeWith(&move));
        QVERIFY(!move.mergeWith(&property));
    }

    void batchUpdateSkipsAnnotationsWithoutTheProperty()
    {
        const QString a = addArrow(stack());
        const QString b = addArrow(stack());
        const int base = undo()->count();
        // One id names no annotation. It is passed over, while the arrows before and after it are
        // still changed, together in a single step that one undo reverts.
        stack()->batchUpdateAnnotationProperty({a, QStringLiteral("missing"), b}, QStringLiteral("rounded"), true);
        QCOMPARE(undo()->count(), base + 1);
        QVERIFY(arrow(a)->rounded() && arrow(b)->rounded());
        undo()->undo();
        QVERIFY(!arrow(a)->rounded() && !arrow(b)->rounded());
        stack()->batchUpdateAnnotationProperty({}, QStringLiteral("rounded"), true);
        QCOMPARE(undo()->count(), base + 1);
    }

    void controlPointMovesOfOneHandleMergeAcrossDrags()
    {
        const QString id = addArrow(stack());
        const int base = undo()->count();
        QSignalSpy moved(stack(), &DocumentCommandStack::annotationControlPointChanged);
        stack()->updateAnnotationControlPoint(id, QStringLiteral("end"), QPointF(150, 0));
        // Ending the session does not split these moves, unlike property changes: 150 and 200 for
        // the same handle still make one step.
        stack()->endDragSession();
        stack()->updateAnnotationControlPoint(id, QStringLiteral("end"), QPointF(200, 0));
        QCOMPARE(undo()->count(), base + 1);
        QCOMPARE(arrow(id)->endPoint(), QPointF(200, 0));
        // Another handle starts a new step, so two undos are needed below to bring the end back to
        // (100, 0).
        stack()->updateAnnotationControlPoint(id, QStringLiteral("bend"), QPointF(100, 60));
        QCOMPARE(undo()->count(), base + 2);
        undo()->undo();
        undo()->undo();
        QCOMPARE(arrow(id)->endPoint(), QPointF(100, 0));
        // Undo reports through the same signal as an edit. Its third argument is the position,
        // here the restored end.
        QCOMPARE(moved.last().at(2).toPointF(), QPointF(100, 0));
    }

    void movesOfOneDragSumTheirDeltas()
    {
        const QString id = addArrow(stack());
        const int base = undo()->count();
        // Moves are relative, so merging adds them: (10, 0) and (5, 2) become (15, 2). Redo must
        // apply that sum, not just the last delta.
        stack()->moveAnnotation(id, QPointF(10, 0));
        stack()->moveAnnotation(id, QPointF(5, 2));
        QCOMPARE(undo()->count(), base + 1);
        // Mapping the origin through the transform reads off its translation.
        QCOMPARE(m_document->getAnnotationTransform(id).map(QPointF(0, 0)), QPointF(15, 2));
        undo()->undo();
        QCOMPARE(m_document->getAnnotationTransform(id).map(QPointF(0, 0)), QPointF(0, 0));
        undo()->redo();
        QCOMPARE(m_document->getAnnotationTransform(id).map(QPointF(0, 0)), QPointF(15, 2));
    }

    void batchMovesMergeOnlyForTheSameIdsInOrder()
    {
        const QString a = addArrow(stack());
        const QString b = addArrow(stack());
        const int base = undo()->count();
        stack()->batchMoveAnnotations({a, b}, QPointF(3, 0));
        stack()->batchMoveAnnotations({a, b}, QPointF(4, 0));
        QCOMPARE(undo()->count(), base + 1);
        // The same two ids in another order do not match the previous step, so this becomes a
        // second one. The offsets still add up on the annotation: 3 + 4 + 1 = 8.
        stack()->batchMoveAnnotations({b, a}, QPointF(1, 0));
        QCOMPARE(undo()->count(), base + 2);
        QCOMPARE(m_document->getAnnotationTransform(b).map(QPointF()), QPointF(8, 0));
        undo()->undo();
        undo()->undo();
        QCOMPARE(m_document->getAnnotationTransform(a).map(QPointF()), QPointF());
        QCOMPARE(m_document->getAnnotationTransform(b).map(QPointF()), QPointF());
    }

    void rotationsOfOneDragKeepTheLastAngle()
    {
        const QString id = addArrow(stack());
        const int base = undo()->count();
        // The angles are relative too: 30 and then 15 leave the arrow at 45, and one undo returns
        // it to 0.
        stack()->rotateAnnotation(id, 30);
        stack()->rotateAnnotation(id, 15);
        QCOMPARE(undo()->count(), base + 1);
        QCOMPARE(TransformHelper::extractRotation(m_document->getAnnotationTransform(id)), 45.0);
        undo()->undo();
        QCOMPARE(TransformHelper::extractRotation(m_document->getAnnotationTransform(id)), 0.0);
        stack()->endDragSession();
        // With 45 as third argument the result lands on a multiple of 45. From 0, a turn of 20 is
        // nearer to 0 and stays there, while the turn of 30 below is nearer to 45.
        stack()->rotateAnnotation(id, 20, 45);
        QCOMPARE(TransformHelper::extractRotation(m_document->getAnnotationTransform(id)), 0.0);
        stack()->endDragSession();
        stack()->rotateAnnotation(id, 30, 45);
        QCOMPARE(TransformHelper::extractRotation(m_document->getAnnotationTransform(id)), 45.0);
    }

    void flipUndoRestoresFlagsAndRotation()
    {
        const QString id = addArrow(stack());
        m_document->setAnnotationTransform(id, QTransform().rotate(30));
        // Read back from the document, so the comparison after the undo is against the transform
        // as the document holds it.
        const QTransform rotated = m_document->getAnnotationTransform(id);
        stack()->flipAnnotation(id, true);
        bool flipX = false;
        bool flipY = false;
        m_document->getAnnotationFlip(id, flipX, flipY);
        QVERIFY(flipX && !flipY);
        undo()->undo();
        m_document->getAnnotationFlip(id, flipX, flipY);
        QVERIFY(!flipX && !flipY);
        QCOMPARE(m_document->getAnnotationTransform(id), rotated);
    }

    void layersGoToFrontAndBack()
    {
        const QString a = addArrow(stack());
        const QString b = addArrow(stack());
        const QString c = addArrow(stack());
        // Uneven layers, set straight on the model, show that the new layer is computed from the
        // other annotations and not by stepping the old one.
        m_document->compositionModel()->setAnnotationLayer(a, -2);
        m_document->compositionModel()->setAnnotationLayer(b, 0);
        m_document->compositionModel()->setAnnotationLayer(c, 3);
        // The highest layer is 3, so the arrow goes to 3 + 1 = 4. After that the lowest is 0, and
        // c goes to 0 - 1 = -1.
        stack()->bringToFront(a);
        QCOMPARE(m_document->getComposition(a)->layer, 4);
        stack()->sendToBack(c);
        QCOMPARE(m_document->getComposition(c)->layer, -1);
        undo()->undo();
        undo()->undo();
        QCOMPARE(m_document->getComposition(a)->layer, -2);
        QCOMPARE(m_document->getComposition(c)->layer, 3);
    }

    // A request that would not change the order changes nothing: repeated "Bring to Front" or
    // "Send to Back" on the annotation already there leaves its layer and the history alone.
    void repeatedFrontAndBackKeepTheLayerBounded()
    {
        const QString a = addArrow(stack());
        const QString b = addArrow(stack());
        stack()->bringToFront(a);
        const int front = m_document->getComposition(a)->layer;
        const int back = m_document->getComposition(b)->layer;
        QVERIFY(front > back);
        // Counted after the first bringToFront(), so the ten or so repeated requests below must
        // add nothing to it.
        const int steps = undo()->count();
        for (int i = 0; i < 5; ++i)
            stack()->bringToFront(a);
        QCOMPARE(m_document->getComposition(a)->layer, front);
        stack()->sendToBack(b);
        for (int i = 0; i < 5; ++i)
            stack()->sendToBack(b);
        QCOMPARE(m_document->getComposition(b)->layer, back);
        QCOMPARE(undo()->count(), steps);
        // This request does change the order, since a is in front, and so it adds exactly one
        // step.
        stack()->sendToBack(a);
        QVERIFY(m_document->getComposition(a)->layer < m_document->getComposition(b)->layer);
        QCOMPARE(undo()->count(), steps + 1);
    }

    void oversizedBoundsAreClampedOnce()
    {
        // Arrows keep their shape on a bounds change; the command still records the step.
        const QString id = addArrow(stack());
        const int base = undo()->count();
        // Must come before the update. Qt Test swallows one matching warning and fails the test if
        // none appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Clamping oversized annotation bounds from 100000x50"));
        stack()->updateAnnotationBounds(id, QRectF(0, 0, 100000, 50));
        // The second, ordinary size merges into the step of the clamped one, so the two updates
        // count as one.
        stack()->updateAnnotationBounds(id, QRectF(0, 0, 120, 50));
        QCOMPARE(undo()->count(), base + 1);
        undo()->undo();
        undo()->redo();
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(AnnotationEditCommandsTest)
#include "annotation_edit_commands_test.moc"
