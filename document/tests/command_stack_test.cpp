/*
 * Drives a Document through its command stack and checks the result from two sides: the stack's
 * signals, index, undo texts and clean state, and the annotations and compositions the Document
 * then holds. init() builds a fresh Document before each test and cleanup() drops it, while the
 * box type is registered once before the first test. Most tests push content steps with addBox()
 * and use the id it returns to query the document. The later tests follow image assets: which ids
 * the stack releases when its steps are deleted, and whether the AssetManager still holds the
 * image afterwards.
 */
#include "TestBoxAnnotation.h"

#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// Both corners derive from x, so boxes with different x are distinguishable: box(5) runs from (5,
// 5) to (15, 25).
QVariantMap box(double x, const QString& label = QString())
{
    return {{QStringLiteral("startPoint"), QPointF(x, x)},
            {QStringLiteral("endPoint"), QPointF(x + 10, x + 20)},
            {QStringLiteral("label"), label}};
}

// A content step: one annotation added through the stack (a "Create" macro).
QString addBox(DocumentCommandStack* stack, double x)
{
    // The id is read from the first argument of this signal, so the spy has to exist before the
    // add. If the signal does not come, the caller gets an empty string.
    QSignalSpy ended(stack, &DocumentCommandStack::addAnnotationEnded);
    stack->addAnnotation(QStringLiteral("test_box"), box(x), {});
    return ended.isEmpty() ? QString() : ended.first().first().toString();
}

} // namespace

// The document command stack with the add, paste, remove and selection commands: undo and
// redo keep ids and stored state, and the clean state follows the content.
class CommandStackTest : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"addAnnotationsFromCbor: mismatched input sizes or empty data"};

private:
    // stack() reads through this pointer on every call, so it follows a replaced Document but must
    // not be called after cleanup().
    std::unique_ptr<Document> m_document;
    DocumentCommandStack* stack() const { return m_document->commandStack(); }

private slots:
    void initTestCase() { TestBoxAnnotation::registerTypes(); }
    void init() { m_document = std::make_unique<Document>(nullptr); }
    void cleanup() { m_document.reset(); }

    void createIsOneStepThatUndoAndRedoKeepById()
    {
        QSignalSpy removed(stack(), &DocumentCommandStack::annotationRemoved);
        QSignalSpy added(stack(), &DocumentCommandStack::annotationAdded);
        const QString id = addBox(stack(), 5);
        QVERIFY(!id.isEmpty());
        QCOMPARE(stack()->undoStack()->count(), 1);
        QCOMPARE(stack()->undoStack()->undoText(), QStringLiteral("Create Test_box"));

        // These two changes bypass the stack, so the history still has one step. The undo must
        // therefore record the annotation as it is when removed, not as it was created, or the
        // redo would lose the translation and the layer.
        m_document->setAnnotationTransform(id, QTransform::fromTranslate(30, 40));
        m_document->compositionModel()->setAnnotationLayer(id, 7);
        const QCborMap stored = m_document->getAnnotation(id)->toCbor();

        stack()->undo();
        QCOMPARE(m_document->getAllAnnotationIds(), QStringList());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().first().toString(), id);
        stack()->redo();
        // The spy was in place before the add, yet the count is 1: the stack emits annotationAdded
        // for the redo and not for the first add.
        QCOMPARE(added.count(), 1);
        QCOMPARE(m_document->getAllAnnotationIds(), QStringList{id});
        QCOMPARE(m_document->getAnnotation(id)->toCbor(), stored);
        QCOMPARE(m_document->getAnnotationTransform(id), QTransform::fromTranslate(30, 40));
        QCOMPARE(m_document->getComposition(id)->layer, 7);
    }

    void selectionStepsNeverMakeTheDocumentDirty()
    {
        addBox(stack(), 1);
        addBox(stack(), 2);
        addBox(stack(), 3);
        // The clean state is taken at index 3, after three content steps.
        stack()->setClean();
        QVERIFY(!stack()->isDirty());
        // The two selection steps raise the index to 5. Their ids need not exist in the document.
        stack()->changeSelection({}, {QStringLiteral("a")});
        stack()->changeSelection({QStringLiteral("a")}, {QStringLiteral("b")});
        QVERIFY(!stack()->isDirty());
        stack()->undo();
        stack()->undo();
        QVERIFY(!stack()->isDirty());
        QCOMPARE(stack()->undoIndex(), 3);
        // This undo takes back the third box, so index 2 is the first position whose content
        // differs from the saved one.
        stack()->undo();
        QVERIFY(stack()->isDirty());
        stack()->redo();
        QVERIFY(!stack()->isDirty());
        // Indexes 3 and 5 differ from the clean state by selection steps at most, while 2 lacks a
        // box. With five steps the valid indexes are 0 to 5, so -1 and 6 are refused.
        QVERIFY(stack()->isContentEquivalent(3));
        QVERIFY(stack()->isContentEquivalent(5));
        QVERIFY(!stack()->isContentEquivalent(2));
        QVERIFY(!stack()->isContentEquivalent(-1));
        QVERIFY(!stack()->isContentEquivalent(stack()->undoStack()->count() + 1));
    }

    void aPushBelowTheSavedStateForgetsIt()
    {
        addBox(stack(), 1);
        addBox(stack(), 2);
        stack()->setClean();
        stack()->undo();
        // The clean state was index 2. This push deletes the undone step and reaches index 2 again
        // with other content, so comparing indexes alone would wrongly report a clean document.
        addBox(stack(), 3);
        QVERIFY(stack()->isDirty());
        stack()->undo();
        QVERIFY(stack()->isDirty());
    }

    void savedStateIsTakenOnlyWhenItIsKnown()
    {
        addBox(stack(), 1);
        // A saved state is a pair of content version and index. With one step on the stack, a
        // wrong version, a negative index and an index past the end are each ignored, and only the
        // matching pair makes the document clean.
        const int version = stack()->contentVersion();
        stack()->setSavedState(version + 1, 1);
        QVERIFY(stack()->isDirty());
        stack()->setSavedState(version, -1);
        QVERIFY(stack()->isDirty());
        stack()->setSavedState(version, 5);
        QVERIFY(stack()->isDirty());
        stack()->setSavedState(version, 1);
        QVERIFY(!stack()->isDirty());
    }

    void clearingTheHistoryKeepsUnsavedContentDirty()
    {
        addBox(stack(), 1);
        QVERIFY(stack()->isDirty());
        // Index 0 usually means an untouched document, but here the box is still present and
        // unsaved, so the dirty state must survive the clear.
        stack()->clear();
        QCOMPARE(stack()->undoIndex(), 0);
        QVERIFY(stack()->isDirty());
        stack()->setClean();
        addBox(stack(), 2);
        stack()->setClean();
        stack()->clear();
        QVERIFY(!stack()->isDirty());
    }

    void droppingTheOldestStepKeepsTheCleanStateOnTheContent()
    {
        m_document = std::make_unique<Document>(nullptr);
        // QUndoStack accepts a new limit only while it is empty, so this comes before the first
        // add.
        stack()->setUndoLimit(2);
        addBox(stack(), 1);
        addBox(stack(), 2);
        stack()->setClean();
        QSignalSpy dirty(stack(), &DocumentCommandStack::dirtyChanged);
        addBox(stack(), 3); // drops the first step: the saved state moves down with the rest
        // The index stays at 2 because one step was dropped and one added. The saved content now
        // sits at index 1: one undo is clean, a second goes past it and is dirty again.
        QCOMPARE(stack()->undoIndex(), 2);
        QVERIFY(stack()->isDirty());
        QCOMPARE(dirty.count(), 1);
        stack()->undo();
        QVERIFY(!stack()->isDirty());
        stack()->undo();
        QVERIFY(stack()->isDirty());

        // Saved at the bottom of a full stack: the saved state itself is dropped.
        stack()->redo();
        stack()->redo();
        stack()->undo();
        stack()->undo();
        // Clean is now index 0. Boxes 4 and 5 fill the two places, and box 6 pushes out the step
        // of box 4, so index 0 afterwards means content that includes box 4 and the saved state
        // can no longer be reached.
        stack()->setClean();
        addBox(stack(), 4);
        addBox(stack(), 5);
        addBox(stack(), 6);
        stack()->undo();
        stack()->undo();
        QCOMPARE(stack()->undoIndex(), 0);
        QVERIFY(stack()->isDirty());
    }

    void pushesDuringUndoAreDropped()
    {
        addBox(stack(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Dropped re-entrant pushCommand")));
        // indexChanged is emitted from inside the undo, so this handler pushes while the stack is
        // still moving. The connection fires once and leaves later index changes alone.
        connect(stack()->undoStack(), &QUndoStack::indexChanged, this, [this] { stack()->changeSelection({}, {}); },
                Qt::SingleShotConnection);
        stack()->undo();
        QCOMPARE(stack()->undoIndex(), 0);
        // The undone step is still there to redo. An accepted push would have deleted it and moved
        // the index to 1.
        QCOMPARE(stack()->undoStack()->count(), 1);
        QVERIFY(m_document->getAllAnnotationIds().isEmpty());
    }

    void toolHintsFollowTheToolOfEachStep()
    {
        QSignalSpy hints(stack(), &DocumentCommandStack::toolSwitchHint);
        stack()->setCurrentToolType(EditorTypes::ToolType::Pen);
        addBox(stack(), 1);
        stack()->setCurrentToolType(EditorTypes::ToolType::Arrow);
        addBox(stack(), 2);
        stack()->undo();
        // An undo hints the tool of the step that is now on top, here Pen from the first box. With
        // no step left the hint is Select, and a redo hints the tool of the step it restored.
        QCOMPARE(hints.last().first().value<EditorTypes::ToolType>(), EditorTypes::ToolType::Pen);
        stack()->undo();
        QCOMPARE(hints.last().first().value<EditorTypes::ToolType>(), EditorTypes::ToolType::Select);
        stack()->redo();
        stack()->redo();
        QCOMPARE(hints.last().first().value<EditorTypes::ToolType>(), EditorTypes::ToolType::Arrow);
    }

    void pasteLandsOnTopAndKeepsItsIdsThroughUndo()
    {
        addBox(stack(), 1);
        addBox(stack(), 2);
        const QStringList clipboardIds = m_document->getAllAnnotationIds();
        QList<QCborMap> annotations;
        QList<QCborMap> compositions;
        for (int i = 0; i < 3; ++i) {
            TestBoxAnnotation source(QStringLiteral("test_box"));
            source.setLabel(QStringLiteral("pasted %1").arg(i));
            annotations.append(source.toCbor());
            AnnotationComposition composition;
            // The layer from the clipboard must not survive: the paste assigns 2, 3 and 4, above
            // the two boxes already there.
            composition.layer = 99;
            compositions.append(composition.toCbor());
        }
        // Two types and two annotations against three compositions: the whole paste is refused and
        // no id is returned.
        QVERIFY(stack()
                    ->addAnnotationsFromCbor({"test_box", "test_box"}, annotations.mid(0, 2), compositions, {})
                    .isEmpty());

        const QStringList ids =
            stack()->addAnnotationsFromCbor({"test_box", "test_box", "test_box"}, annotations, compositions, {});
        QCOMPARE(ids.size(), 3);
        QCOMPARE(stack()->undoStack()->undoText(), QStringLiteral("Paste 3 Annotation(s)"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!clipboardIds.contains(ids.at(i)));
            QCOMPARE(m_document->getComposition(ids.at(i))->layer, 2 + i);
            QCOMPARE(m_document->getAnnotationProperty(ids.at(i), QStringLiteral("label")).toString(),
                     QStringLiteral("pasted %1").arg(i));
        }
        // The three pasted boxes are one step, so a single undo removes them all, and the redo
        // brings them back under the same ids.
        stack()->undo();
        QCOMPARE(m_document->getAllAnnotationIds().size(), 2);
        stack()->redo();
        for (const QString& id : ids)
            QVERIFY(m_document->getAllAnnotationIds().contains(id));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Annotation data missing type")));
        // The entry with the empty type is skipped alone; the ones before and after it are still
        // pasted.
        const QStringList partial =
            stack()->addAnnotationsFromCbor({"test_box", "", "test_box"}, annotations, compositions, {});
        QCOMPARE(partial.size(), 2);
    }

    void removeAndUndoRestoreTheZOrder()
    {
        const QString a = addBox(stack(), 1);
        const QString b = addBox(stack(), 2);
        const QString c = addBox(stack(), 3);
        const QStringList order = m_document->getAnnotationOrder();
        // b lies between the other two, so an undo that merely appended it would change the order.
        stack()->removeAnnotations({b});
        QCOMPARE(stack()->undoStack()->undoText(), QStringLiteral("Remove Annotation"));
        QCOMPARE(m_document->getAllAnnotationIds().size(), 2);
        stack()->undo();
        QCOMPARE(m_document->getAnnotationOrder(), order);
        stack()->removeAnnotations({a, c});
        QCOMPARE(stack()->undoStack()->undoText(), QStringLiteral("Remove 2 Annotations"));
        QSignalSpy added(stack(), &DocumentCommandStack::annotationAdded);
        stack()->undo();
        QCOMPARE(added.count(), 2);
        QCOMPARE(m_document->getAnnotationOrder(), order);
    }

    void droppedAddsReportTheirAssets()
    {
        QSignalSpy released(stack(), &DocumentCommandStack::assetReleased);
        QVariantMap withAsset = box(1);
        withAsset.insert(QStringLiteral("assetId"), QStringLiteral("asset-1"));
        stack()->addAnnotation(QStringLiteral("test_box"), withAsset, {});
        stack()->addAnnotation(QStringLiteral("test_box"), box(2), {});
        // Nothing is released while the steps are on the stack. Clearing deletes both, and only
        // the first names an asset. The signal reports that a step let go, not that the image is
        // unused, as the box is still in the document.
        QCOMPARE(released.count(), 0);
        stack()->clear();
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.first().first().toString(), QStringLiteral("asset-1"));
    }

    // Closing a document clears its history after the user pasted an image and took it back:
    // each deleted step lets go of the image, and the document then asks whether any step
    // still shows it, while the history is still deleting its steps.
    void clearingTheHistoryDropsOnlyImagesNothingShows_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("undone");
        QTest::addColumn<bool>("kept");
        QTest::newRow("one step, undone") << 1 << 1 << false;
        QTest::newRow("three steps, all undone") << 3 << 3 << false;
        // Three adds less two undos leave one box showing the image, so it has to outlive the
        // history.
        QTest::newRow("three steps, one still shown") << 3 << 2 << true;
    }
    void clearingTheHistoryDropsOnlyImagesNothingShows()
    {
        QFETCH(int, steps);
        QFETCH(int, undone);
        QFETCH(bool, kept);
        AssetManager* assets = m_document->assetManager();
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString assetId = assets->importPixmap(QPixmap::fromImage(image));
        QVERIFY(!assetId.isEmpty());
        QVariantMap withAsset = box(1);
        withAsset.insert(QStringLiteral("assetId"), assetId);
        for (int i = 0; i < steps; ++i)
            stack()->addAnnotation(QStringLiteral("test_box"), withAsset, {});
        for (int i = 0; i < undone; ++i)
            stack()->undo();
        // Undone steps still need the image for a redo, so it stays until the history is cleared.
        QVERIFY(assets->hasAsset(assetId));

        QSignalSpy released(stack(), &DocumentCommandStack::assetReleased);
        stack()->clear();
        // The steps share one asset id, and it is reported once however many of them are deleted.
        QCOMPARE(released.count(), 1);
        QCOMPARE(stack()->undoStack()->count(), 0);
        QCOMPARE(assets->hasAsset(assetId), kept);
    }
};

// QPixmap needs a GUI application, so a guiless main would not do here.
QTEST_MAIN(CommandStackTest)
#include "command_stack_test.moc"
