/*
 * Drives a document's command stack through the calls of a pointer gesture: start, then updates or
 * stroke points, then end or cancel. The checks look at the undo stack, at the document by the id
 * the start returned, and at the stack's signals. The annotation is in the document from the start
 * on, and the gesture stays open until it is ended, cancelled or displaced by a new start. Each
 * test gets its own document, so undo counts begin at zero.
 */
#include "document/Document.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/PenAnnotation.h"
#include "document/commands/DocumentCommandStack.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <cmath>

#include <memory>

// Annotations drawn with the pointer: the whole gesture is one undo step, and Escape takes it
// back without a trace.
class InteractiveCreationTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Document> m_document;
    // Valid only between init() and cleanup(); outside them there is no document to ask.
    DocumentCommandStack* stack() const { return m_document->commandStack(); }

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }
    void init() { m_document = std::make_unique<Document>(nullptr); }
    void cleanup() { m_document.reset(); }

    void aDrawnRectangleIsOneStep()
    {
        QSignalSpy selection(stack(), &DocumentCommandStack::selectionChangeRequested);
        // The last argument is the selection before the gesture; undoing asks for it back, as
        // checked below.
        const QString id = stack()->startAddAnnotation(
            QStringLiteral("rectangle"), {{QStringLiteral("endPoint"), QPointF(1, 1)}}, {QStringLiteral("previous")});
        QVERIFY(m_document->getAnnotation(id));
        for (int i = 1; i <= 3; ++i)
            stack()->updateActiveAnnotation({{QStringLiteral("endPoint"), QPointF(i * 10, i * 20)}});
        // Repeats the loop's last point, 3 * 10 and 3 * 20; an update that changes nothing must
        // not add a step either.
        stack()->updateActiveAnnotation({{QStringLiteral("endPoint"), QPointF(30, 60)}});
        stack()->endAddAnnotation();
        QCOMPARE(stack()->undoStack()->count(), 1);
        QCOMPARE(stack()->undoStack()->undoText(), QStringLiteral("Create Rectangle"));
        stack()->undo();
        QVERIFY(!m_document->getAnnotation(id));
        QCOMPARE(selection.last().first().toStringList(), QStringList{QStringLiteral("previous")});
        stack()->redo();
        // Redo brings the annotation back under the same id and with the final point, not the (1,
        // 1) it started from.
        QCOMPARE(m_document->getAnnotation(id)->property("endPoint").toPointF(), QPointF(30, 60));
    }

    void aDrawnStrokeIsOneStepWithItsPoints()
    {
        const QString id = stack()->startAddAnnotation(QStringLiteral("pen"), {}, {});
        for (int i = 0; i < 50; ++i)
            stack()->addStrokePointToActive(i * 4.0, std::sin(i * 0.2) * 30);
        stack()->endAddAnnotation();
        QCOMPARE(stack()->undoStack()->count(), 1);
        auto* pen = qobject_cast<PenAnnotation*>(m_document->getAnnotation(id));
        QCOMPARE(pen->pointCount(), 50);
        stack()->undo();
        stack()->redo();
        // Looked up again because the undo took the annotation out of the document, so the earlier
        // pointer may no longer be valid.
        pen = qobject_cast<PenAnnotation*>(m_document->getAnnotation(id));
        QVERIFY(pen);
        QCOMPARE(pen->pointCount(), 50);
        QCOMPARE(pen->points().at(49).x, 196.0);
    }

    void escapeTakesTheCreationBack()
    {
        QSignalSpy hints(stack(), &DocumentCommandStack::toolSwitchHint);
        QSignalSpy cancelled(stack(), &DocumentCommandStack::addAnnotationCancelled);
        const QString id = stack()->startAddAnnotation(QStringLiteral("arrow"), {}, {});
        stack()->updateActiveAnnotation({{QStringLiteral("endPoint"), QPointF(80, 40)}});
        stack()->cancelAddAnnotation();
        QVERIFY(!m_document->getAnnotation(id));
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(hints.count(), 0);
        QVERIFY(!stack()->isDirty());
        // The cancelled creation leaves the stack clean, yet redo can still bring it back.
        stack()->redo();
        QVERIFY(m_document->getAnnotation(id));
    }

    void aNewStartCancelsTheOpenCreation()
    {
        QSignalSpy removed(stack(), &DocumentCommandStack::annotationRemoved);
        const QString first = stack()->startAddAnnotation(QStringLiteral("line"), {}, {});
        const QString second = stack()->startAddAnnotation(QStringLiteral("ellipse"), {}, {});
        QVERIFY(!m_document->getAnnotation(first));
        QVERIFY(m_document->getAnnotation(second));
        QCOMPARE(removed.count(), 1);
        stack()->endAddAnnotation();
        QCOMPARE(stack()->undoStack()->count(), 1);
    }

    void operationsWithoutACreationOnlyWarn()
    {
        // Each expected warning is announced before the call that gives it; Qt Test fails the test
        // if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No active annotation to end"));
        stack()->endAddAnnotation();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No active annotation to cancel"));
        stack()->cancelAddAnnotation();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No active annotation to add stroke point to"));
        stack()->addStrokePointToActive(1, 1);
        stack()->startAddAnnotation(QStringLiteral("rectangle"), {}, {});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Active annotation is not a FreehandAnnotation"));
        stack()->addStrokePointToActive(1, 1);
        // The refused point leaves the rectangle's creation open, so it ends normally as one step.
        stack()->endAddAnnotation();
        QCOMPARE(stack()->undoStack()->count(), 1);
    }

    void farStrokePointsStayDrawable()
    {
        const QString id = stack()->startAddAnnotation(QStringLiteral("pen"), {}, {});
        auto* pen = qobject_cast<PenAnnotation*>(m_document->getAnnotation(id));
        stack()->addStrokePointToActive(-1e7, 0); // the first point is never clamped
        stack()->addStrokePointToActive(1e7, 0);
        stack()->endAddAnnotation();
        QCOMPARE(pen->points().first().x, -1e7);
        // The second point was given 2e7 away from the first but must be stored less than 20000 to
        // its right, below x = -9,980,000.
        QVERIFY(pen->points().last().x < -1e7 + 20000);
    }

    void separateDragsAreSeparateSteps()
    {
        const QString id = stack()->startAddAnnotation(QStringLiteral("rectangle"), {}, {});
        stack()->endAddAnnotation();
        stack()->moveAnnotation(id, QPointF(1, 0));
        stack()->moveAnnotation(id, QPointF(1, 0));
        // Ends the drag: the two moves before it merge into one step and the third starts another.
        // With the creation that makes 1 + 1 + 1 = 3.
        stack()->endDragSession();
        stack()->moveAnnotation(id, QPointF(1, 0));
        QCOMPARE(stack()->undoStack()->count(), 3);
    }
};

QTEST_MAIN(InteractiveCreationTest)
#include "interactive_creation_test.moc"
