/*
 * Drives a real document through its command stack and checks both the resulting state and the
 * undo history: step count, step text and the values after undo and redo. Before each test a new
 * manager and document are built over a synthetic capture, and afterwards the manager is
 * destroyed, so no history carries over between tests. Consecutive changes of one kind can merge
 * into one step, so tests call endDragSession where they need a boundary. Many expected counts
 * depend on the exact order of calls.
 */
#include "capture/CaptureModel.h"
#include "document/ArtboardRect.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/Shadow.h"
#include "document/ToggleOption.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/commands/UpdateBackgroundBoundsCommand.h"
#include "document/commands/UpdateDocumentPropertyCommand.h"

#include <QHash>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// A document over a finished one-shot capture of 400x300, its frames finalised.
Document* captureDocument(DocumentManager& manager)
{
    Document* document = manager.createDocument();
    CaptureModel* capture = document->captureModel();
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor("#305070"));
    // The spy is connected before the capture is set, so an early emission is recorded too.
    // QSignalSpy::wait only notices a new emission, so waiting when nothing is pending would use
    // up the whole ten seconds.
    QSignalSpy finalized(capture, &CaptureModel::captureFramesFinalized);
    capture->setCompletedCapture(image, 0, 1.0);
    capture->beginPostCaptureWork();
    if (capture->captureFinalizationPending())
        finalized.wait(10000);
    return document;
}

// Keeps only the geometry. ArtboardRect also carries locked and maxValue, so a test that cares
// about those compares the struct itself.
QRect artboardOf(const Document* document)
{
    const ArtboardRect a = document->artboardRect();
    return QRect(a.x, a.y, a.width, a.height);
}

// The order is top, right, bottom, left. Tests index into it: [1] + [3] is the horizontal total,
// [0] + [2] the vertical one.
QList<int> paddingsOf(const Document* document)
{
    return {document->paddingTop(), document->paddingRight(), document->paddingBottom(), document->paddingLeft()};
}

// A property name whose hashed merge id is `id`.
QString nameWithId(int id)
{
    // Tries prop0, prop1 and so on until one hashes to the wanted id. The formula yields 11 to 98,
    // so a remainder of 3 gives 14; an id outside that range finds nothing and returns an empty
    // string. The explicit seed 0 keeps Qt's per-process hash seed out of the result. The formula
    // must agree with the property command's own id, which equalIdsOfDifferentClassesNeverMerge
    // checks on the pushed command.
    for (int i = 0; i < 100000; ++i) {
        const QString name = QStringLiteral("prop%1").arg(i);
        if (11 + int(quint64(qHash(QStringView(name), size_t(0))) % 88) == id)
            return name;
    }
    return QString();
}

} // namespace

// The commands that change the document rather than one annotation: frame rotation and flips,
// frame changes, the artboard gestures and reset, and document properties by name.
class DocumentCommandsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DocumentManager> m_manager;
    // Not owned here: it comes from m_manager, and is cleared as soon as that manager is gone.
    Document* m_document = nullptr;
    DocumentCommandStack* stack() const { return m_document->commandStack(); }
    // Gives access to the underlying QUndoStack for counts and texts; it undoes nothing. Stepping
    // back is stack()->undo().
    QUndoStack* undo() const { return stack()->undoStack(); }
    // The artboard gestures act on a background around the crop; without one the artboard is
    // the crop itself.
    void enableBackground()
    {
        BackgroundFill fill;
        // Type 0 turns a background on, while -1 is what a reset leaves behind. The fill is set
        // directly on the document, which adds no undo step, so later counts start from zero.
        fill.type = 0;
        m_document->setBackgroundFill(fill);
    }

private slots:
    // Qt Test runs this before every test function and every data row. A failed check here skips
    // the test body, so the tests may assume a captured area that is not empty.
    void init()
    {
        m_manager = std::make_unique<DocumentManager>(nullptr);
        m_document = captureDocument(*m_manager);
        QVERIFY(m_document->captureModel()->selectionMask().width() > 0);
    }
    void cleanup()
    {
        m_manager.reset();
        m_document = nullptr;
    }
    // Runs once, after the last test, when no document is left; hence the static call.
    void cleanupTestCase() { CaptureModel::waitForBackgroundWork(); }

    // Angles stay within 0 to 270: 270 plus a quarter wraps to 0, and 0 minus a quarter becomes
    // 270, not -90.
    void rotationTurnsByQuarters_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<int>("expected");
        QTest::newRow("cw from 0") << 0 << true << 90;
        QTest::newRow("cw from 270 wraps") << 270 << true << 0;
        QTest::newRow("ccw from 0") << 0 << false << 270;
        QTest::newRow("ccw from 90") << 90 << false << 0;
    }
    void rotationTurnsByQuarters()
    {
        QFETCH(int, start);
        QFETCH(bool, clockwise);
        QFETCH(int, expected);
        m_document->setFrameRotation(start);
        stack()->rotateFrame(clockwise);
        QCOMPARE(m_document->frameRotation(), expected);
        QCOMPARE(undo()->undoText(),
                 clockwise ? QStringLiteral("Rotate Clockwise") : QStringLiteral("Rotate Counter-Clockwise"));
        stack()->undo();
        // Compared with the row's start rather than 0, so an undo that restored a fixed angle
        // would fail on the rows starting at 90 and 270.
        QCOMPARE(m_document->frameRotation(), start);
        stack()->redo();
        QCOMPARE(m_document->frameRotation(), expected);
    }

    // Turns do not merge, even without endDragSession between them and even though the fourth
    // brings the angle back to 0.
    void fourClockwiseTurnsAreFourStepsBackToTheStart()
    {
        for (int i = 0; i < 4; ++i)
            stack()->rotateFrame(true);
        QCOMPARE(m_document->frameRotation(), 0);
        QCOMPARE(undo()->count(), 4);
    }

    // True flips along X and false along Y, independently of each other. Two undos remove Y first,
    // then X; the single redo brings back only the X flip, so the text is the horizontal one.
    void flipIsItsOwnInverse()
    {
        stack()->flipFrame(true);
        QVERIFY(m_document->frameFlipX());
        QVERIFY(!m_document->frameFlipY());
        stack()->flipFrame(false);
        QVERIFY(m_document->frameFlipY());
        stack()->undo();
        QVERIFY(!m_document->frameFlipY());
        stack()->undo();
        QVERIFY(!m_document->frameFlipX());
        stack()->redo();
        QVERIFY(m_document->frameFlipX());
        QCOMPARE(undo()->undoText(), QStringLiteral("Flip Image Horizontal"));
    }

    void cropResizeOfOneDragIsOneStepAndKeepsPaddings()
    {
        enableBackground();
        const QRect before = m_document->captureModel()->currentSelection();
        const QList<int> paddings = paddingsOf(m_document);
        stack()->updateArtboardDimensions(before, QRect(10, 10, 200, 150));
        // Its old rectangle is the previous call's new one, as in a continuing drag. The merged
        // step keeps the first old value and the last new one, so one undo skips the middle
        // rectangle.
        stack()->updateArtboardDimensions(QRect(10, 10, 200, 150), QRect(20, 20, 180, 120));
        QCOMPARE(undo()->count(), 1);
        QCOMPARE(undo()->undoText(), QStringLiteral("Resize Artboard"));
        QCOMPARE(m_document->captureModel()->currentSelection(), QRect(20, 20, 180, 120));
        QCOMPARE(paddingsOf(m_document), paddings);
        // The artboard is the crop plus its paddings. With 75 on each side, a 180x120 crop would
        // give 330x270.
        QCOMPARE(artboardOf(m_document).size(),
                 QSize(180 + paddings[1] + paddings[3], 120 + paddings[0] + paddings[2]));
        stack()->undo();
        QCOMPARE(m_document->captureModel()->currentSelection(), before);

        // A new drag is a new step.
        stack()->redo();
        // The redo above matters for the count: pushing onto a stack with an undone step discards
        // that step, which would leave 1 instead of 2.
        stack()->endDragSession();
        stack()->updateArtboardDimensions(QRect(20, 20, 180, 120), QRect(0, 0, 100, 100));
        QCOMPARE(undo()->count(), 2);
    }

    void backgroundResizeKeepsTheCropAndChangesPaddings()
    {
        enableBackground();
        const QRect crop = m_document->captureModel()->currentSelection();
        const QRect oldBackground = artboardOf(m_document);
        const QList<int> oldPaddings = paddingsOf(m_document);
        // The crop grows by 10 left, 20 top, 30 right and 40 bottom. Those amounts become the
        // paddings, listed below in the helper's order as 20, 30, 40, 10.
        const QRect newBackground = crop.adjusted(-10, -20, 30, 40);
        stack()->updateBackgroundBounds(oldBackground, newBackground);
        QCOMPARE(m_document->captureModel()->currentSelection(), crop);
        QCOMPARE(artboardOf(m_document), newBackground);
        QCOMPARE(paddingsOf(m_document), (QList<int>{20, 30, 40, 10}));
        stack()->undo();
        QCOMPARE(artboardOf(m_document), oldBackground);
        QCOMPARE(paddingsOf(m_document), oldPaddings);
    }

    void cropMovesInsideAFixedBackground()
    {
        enableBackground();
        const QRect crop(50, 50, 100, 80);
        stack()->updateArtboardDimensions(m_document->captureModel()->currentSelection(), crop);
        // Closes the resize that set up the crop, so the history holds this one step before the
        // two moves, which merge into the second.
        stack()->endDragSession();
        const QRect background = artboardOf(m_document);
        const QList<int> start = paddingsOf(m_document);

        QList<QRect> seen;
        // Records the artboard at each change signal, not just at the end. If listeners were told
        // after the crop moved but before the paddings made up for it, a shifted rectangle would
        // show up here.
        connect(m_document, &Document::artboardRectChanged, this, [&] { seen.append(artboardOf(m_document)); });
        stack()->repositionCrop(crop, crop.translated(10, 0), background);
        stack()->repositionCrop(crop.translated(10, 0), crop.translated(25, -5), background);
        QCOMPARE(undo()->count(), 2);
        QCOMPARE(undo()->undoText(), QStringLiteral("Reposition Crop"));
        QCOMPARE(m_document->captureModel()->currentSelection(), crop.translated(25, -5));
        for (const QRect& rect : std::as_const(seen))
            QCOMPARE(rect, background);
        QCOMPARE(artboardOf(m_document), background);
        const QList<int> moved = paddingsOf(m_document);
        // The crop went 25 right and 5 up, so left gains what right loses and top loses what
        // bottom gains. Opposite sides keep their sums, which is why the background stands still.
        QCOMPARE(moved[3] - start[3], 25);
        QCOMPARE(moved[1] - start[1], -25);
        QCOMPARE(moved[0] - start[0], -5);
        QCOMPARE(moved[2] - start[2], 5);

        stack()->undo();
        QCOMPARE(m_document->captureModel()->currentSelection(), crop);
        QCOMPARE(artboardOf(m_document), background);
        QCOMPARE(paddingsOf(m_document), start);
    }

    void resetReturnsToTheWholeCaptureAndUndoesExactly()
    {
        CaptureModel* capture = m_document->captureModel();
        stack()->updateArtboardDimensions(capture->currentSelection(), QRect(30, 40, 120, 90));
        stack()->endDragSession();
        stack()->updateDocumentProperty(QStringLiteral("paddingTop"), 12);
        stack()->endDragSession();
        BackgroundFill fill;
        fill.type = 0;
        stack()->updateDocumentProperty(QStringLiteral("backgroundFill"), QVariant::fromValue(fill));
        // Copied, changed and written back whole, so the geometry survives while locked and
        // maxValue get values that the reset must leave alone.
        ArtboardRect locked = m_document->artboardRect();
        locked.locked = true;
        locked.maxValue = 4000;
        m_document->setArtboardRect(locked);

        const QRect crop = capture->currentSelection();
        const QList<int> paddings = paddingsOf(m_document);
        const BackgroundFill oldFill = m_document->backgroundFill();
        const ArtboardRect oldArtboard = m_document->artboardRect();
        const int steps = undo()->count();

        stack()->resetArtboard();
        QCOMPARE(undo()->count(), steps + 1);
        QCOMPARE(undo()->undoText(), QStringLiteral("Reset Artboard"));
        const QRect mask = capture->selectionMask();
        QCOMPARE(capture->currentSelection(), mask);
        // The paddings become 75, yet the artboard equals the mask: with the fill back at -1 there
        // is no background for them to widen.
        QCOMPARE(paddingsOf(m_document), (QList<int>{75, 75, 75, 75}));
        QCOMPARE(m_document->backgroundFill().type, -1);
        QCOMPARE(artboardOf(m_document), mask);
        QVERIFY(m_document->artboardRect().locked);
        QCOMPARE(m_document->artboardRect().maxValue, 4000);

        stack()->undo();
        QCOMPARE(capture->currentSelection(), crop);
        QCOMPARE(paddingsOf(m_document), paddings);
        QVERIFY(m_document->backgroundFill() == oldFill);
        // Compares the whole struct, so locked and maxValue are covered along with the geometry.
        QVERIFY(m_document->artboardRect() == oldArtboard);
    }

    // With no capture there is no area to return to, and the call leaves the history untouched
    // instead of recording an empty step.
    void resetWithoutACapturedAreaPushesNothing()
    {
        Document bare(nullptr);
        bare.commandStack()->resetArtboard();
        QCOMPARE(bare.commandStack()->undoStack()->count(), 0);
    }

    void documentPropertiesTakeMapsOfTheirFields()
    {
        stack()->updateDocumentProperty(
            QStringLiteral("artboardRect"),
            QVariantMap{{"x", 1}, {"y", 2}, {"width", 30}, {"height", 40}, {"locked", true}});
        const ArtboardRect rect = m_document->artboardRect();
        QCOMPARE(QRect(rect.x, rect.y, rect.width, rect.height), QRect(1, 2, 30, 40));
        QVERIFY(rect.locked);
        QCOMPARE(rect.maxValue, 0);
        QCOMPARE(undo()->undoText(), QStringLiteral("Change Document artboardRect"));

        // Only blur is given; the other fields hold their usual values instead of being zeroed.
        stack()->updateDocumentProperty(QStringLiteral("artboardShadow"), QVariantMap{{"blur", 12.5}});
        const Shadow shadow = m_document->artboardShadow();
        QCOMPARE(shadow.blur, 12.5);
        QCOMPARE(shadow.opacity, 35);
        QCOMPARE(shadow.angle, 90.0);
        QCOMPARE(shadow.distance, 15.0);
        QCOMPARE(shadow.color, QColor(Qt::black));

        ToggleOption chrome;
        chrome.options = {OptionItem{"Light", "", "style"}, OptionItem{"Dark", "", "style"}};
        m_document->setWindowChrome(chrome);
        // The map names only indices, and the options set just before stay. Undo then restores the
        // complete earlier value, not just the named field.
        stack()->updateDocumentProperty(QStringLiteral("windowChrome"), QVariantMap{{"indices", QVariantList{1}}});
        QCOMPARE(m_document->windowChrome().options, chrome.options);
        QCOMPARE(m_document->windowChrome().indices, QVariantList{1});
        stack()->undo();
        QCOMPARE(m_document->windowChrome(), chrome);
    }

    // Setting an undeclared name on a QObject creates a dynamic property, and setting it to an
    // invalid QVariant removes it. Checking the name list as well proves that undo leaves no empty
    // entry behind.
    void anUndeclaredPropertyIsDynamicAndUndoRemovesIt()
    {
        stack()->updateDocumentProperty(QStringLiteral("customNote"), QStringLiteral("hello"));
        QCOMPARE(m_document->property("customNote").toString(), QStringLiteral("hello"));
        stack()->undo();
        QVERIFY(!m_document->property("customNote").isValid());
        QVERIFY(!m_document->dynamicPropertyNames().contains("customNote"));
    }

    void propertyChangesMergeOnlyForOneNameInOneDrag()
    {
        const int before = m_document->paddingTop();
        stack()->updateDocumentProperty(QStringLiteral("paddingTop"), 10);
        stack()->updateDocumentProperty(QStringLiteral("paddingTop"), 20);
        QCOMPARE(undo()->count(), 1);
        // A different name starts a new step although the drag session is still open. The two
        // undos then take back 5 and the merged 20, without stopping at 10.
        stack()->updateDocumentProperty(QStringLiteral("paddingLeft"), 5);
        QCOMPARE(undo()->count(), 2);
        stack()->undo();
        stack()->undo();
        QCOMPARE(m_document->paddingTop(), before);
    }

    // The hashed ids of property commands share the range of fixed ids of other commands:
    // equal ids must never merge commands of two classes.
    void equalIdsOfDifferentClassesNeverMerge_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("background bounds") << 14;
        QTest::newRow("reposition crop") << 15;
    }
    void equalIdsOfDifferentClassesNeverMerge()
    {
        QFETCH(int, id);
        const QString name = nameWithId(id);
        QVERIFY(!name.isEmpty());
        const QRect background = artboardOf(m_document);
        const QRect crop = m_document->captureModel()->currentSelection();
        if (id == 14)
            stack()->updateBackgroundBounds(background, background.adjusted(-5, -5, 5, 5));
        else
            stack()->repositionCrop(crop, crop.translated(1, 1), background);
        // QUndoStack offers a merge whenever two neighbouring ids are equal, so the commands
        // themselves must refuse one of another class. Here a property command lands on a fixed-id
        // command.
        stack()->updateDocumentProperty(name, 1);
        QCOMPARE(undo()->count(), 2);
        QCOMPARE(undo()->command(1)->id(), id);
        // The same name does merge, which shows that merging is active and that the other counts
        // come from the class difference.
        stack()->updateDocumentProperty(name, 2);
        QCOMPARE(undo()->count(), 2);
        // The opposite direction: a fixed-id command on top of a property command with the same
        // id.
        if (id == 14)
            stack()->updateBackgroundBounds(background, background.adjusted(-9, -9, 9, 9));
        else
            stack()->repositionCrop(crop.translated(1, 1), crop.translated(2, 2), background);
        QCOMPARE(undo()->count(), 3);
    }

    void frameChangesOfOneScrubAreOneStep()
    {
        CaptureModel* capture = m_document->captureModel();
        const FrameData frame = capture->frames().first();
        capture->setMultiFrameCapture({frame, frame, frame, frame});
        // Set on the capture model rather than the document, so the start at frame 0 adds no step.
        // Identical frames are enough because only the index is examined.
        capture->setCurrentFrame(0);
        QCOMPARE(capture->frameCount(), 4);
        QSignalSpy reported(stack(), &DocumentCommandStack::currentFrameChanged);

        m_document->setCurrentFrame(1);
        m_document->setCurrentFrame(3);
        QCOMPARE(capture->currentFrameIndex(), 3);
        // The stack reports the frame for undo as well as for a direct change, so a listener can
        // follow the history.
        QCOMPARE(reported.last().first().toInt(), 3);
        QCOMPARE(undo()->count(), 1);
        QCOMPARE(undo()->undoText(), QStringLiteral("Change Frame"));
        stack()->undo();
        QCOMPARE(capture->currentFrameIndex(), 0);
        QCOMPARE(reported.last().first().toInt(), 0);
        stack()->redo();
        QCOMPARE(capture->currentFrameIndex(), 3);
    }

    void titleChangesMergeUntilASaveOrAnotherKind()
    {
        const QString a = m_document->title();
        // Setting the title it already has records nothing.
        m_document->setTitle(a);
        QCOMPARE(undo()->count(), 0);
        m_document->setTitle(QStringLiteral("B"));
        m_document->setTitle(QStringLiteral("C"));
        QCOMPARE(undo()->count(), 1);
        QCOMPARE(undo()->undoText(), QStringLiteral("Change Title"));
        QVERIFY(stack()->isDirty());
        stack()->undo();
        QCOMPARE(m_document->title(), a);
        stack()->redo();
        QCOMPARE(m_document->title(), QStringLiteral("C"));
        m_document->setDimensions(QSize(640, 480));
        QCOMPARE(undo()->count(), 2);
        QCOMPARE(m_document->dimensions(), QSize(640, 480));
        // The dimensions step lies between the two title changes, so D cannot merge into C and
        // becomes a third step.
        m_document->setTitle(QStringLiteral("D"));
        QCOMPARE(undo()->count(), 3);
    }

    void nudgesAreClampedSteps()
    {
        CaptureModel* capture = m_document->captureModel();
        const FrameData frame = capture->frames().first();
        capture->setMultiFrameCapture({frame, frame, frame});
        // Loading several frames leaves the last one current, so a nudge forward has nowhere to go
        // and records nothing.
        QCOMPARE(capture->currentFrameIndex(), 2);
        stack()->nudgeFrame(1);
        QCOMPARE(undo()->count(), 0);
        stack()->nudgeFrame(-1);
        // From frame 1 this asks for -4 and is clamped to 0. Unlike a scrub through
        // setCurrentFrame, consecutive nudges stay separate steps, so one undo returns to frame 1.
        stack()->nudgeFrame(-5);
        QCOMPARE(capture->currentFrameIndex(), 0);
        QCOMPARE(undo()->count(), 2);
        stack()->nudgeFrame(-1);
        QCOMPARE(undo()->count(), 2);
        stack()->undo();
        QCOMPARE(capture->currentFrameIndex(), 1);
    }

    void documentStepsMakeTheDocumentDirtyUntilUndone()
    {
        stack()->setClean();
        QVERIFY(!stack()->isDirty());
        stack()->rotateFrame(true);
        QVERIFY(stack()->isDirty());
        stack()->flipFrame(false);
        stack()->undo();
        stack()->undo();
        QVERIFY(!stack()->isDirty());
        // A selection change must not count as an edit to be saved, even right after returning to
        // the clean state.
        stack()->changeSelection({}, {QStringLiteral("a")});
        QVERIFY(!stack()->isDirty());
    }
};

// Generates a main that runs the private slots as tests, pairing each with its _data slot if there
// is one. The .moc include is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(DocumentCommandsTest)
#include "document_commands_test.moc"
