/*
 * Drives copy and paste through real documents and the system clipboard, and checks the
 * annotations, undo steps, assets and signals that result. Helpers add a box or an image through
 * the command stack and return its id; the tests copy by id, paste into the same or another
 * document, or put prepared bytes on the clipboard. The clipboard is shared by the whole program,
 * so init() empties it before each test. Short pastes return their ids at once, while long ones
 * return an empty list and finish later with a signal, so those tests wait on a spy made before
 * the paste.
 */
#include "ArchiveFixture.h"
#include "HostileDocuments.h"
#include "TestBoxAnnotation.h"

#include "document/AnnotationClipboardManager.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/LoadedAnnotationBounds.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// Adds a box through the command stack and takes its id from the addAnnotationEnded signal, as
// that is where the stack reports it. The id is empty if the signal did not come. For x = 5 the
// box runs from (5, 5) to (15, 25) and is moved by (10, 15).
QString addBox(Document* document, double x, const QString& label = QString())
{
    DocumentCommandStack* stack = document->commandStack();
    QSignalSpy ended(stack, &DocumentCommandStack::addAnnotationEnded);
    stack->addAnnotation(QStringLiteral("test_box"),
                         {{QStringLiteral("startPoint"), QPointF(x, x)},
                          {QStringLiteral("endPoint"), QPointF(x + 10, x + 20)},
                          {QStringLiteral("label"), label}},
                         {});
    const QString id = ended.isEmpty() ? QString() : ended.first().first().toString();
    // The two offsets differ, so a paste that swapped or lost an axis would show in the transform.
    document->setAnnotationTransform(id, QTransform::fromTranslate(x * 2, x * 3));
    return id;
}

// Imports a small picture into the document's asset manager first, because the media annotation
// holds just the asset id and not the pixels. Returns the annotation's id, not the asset's, or an
// empty string if nothing was added.
QString addMedia(Document* document)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString assetId = document->assetManager()->importPixmap(QPixmap::fromImage(image), QStringLiteral("PNG"));
    QSignalSpy ended(document->commandStack(), &DocumentCommandStack::addAnnotationEnded);
    document->commandStack()->addAnnotation(QStringLiteral("media"), {{QStringLiteral("assetId"), assetId}}, {});
    return ended.isEmpty() ? QString() : ended.first().first().toString();
}

void putOnClipboard(const QByteArray& bytes)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(AnnotationClipboardManager::kMimeType), bytes);
    // The clipboard takes ownership of the mime object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

// The labels come back in the order of ids, which lets a test check that a paste keeps the order
// of the copy. Each id has to name an annotation in the document, as the result is used at once.
// An annotation without a label property gives an empty string.
QStringList labels(Document* document, const QStringList& ids)
{
    QStringList result;
    for (const QString& id : ids)
        result.append(document->getAnnotation(id)->property("label").toString());
    return result;
}

} // namespace

// Copy and paste of annotations through the system clipboard: within one document, into
// another one (also once the first is gone), imported images, and damaged clipboard data.
class AnnotationClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        // The order matters: initialize() has already registered the real counter, so this adds
        // just "test_box".
        TestBoxAnnotation::registerTypes();
    }

    // QTest runs this before each test function and each data row, so no row can paste what an
    // earlier one copied.
    void init() { QGuiApplication::clipboard()->clear(); }

    void pasteIsOneStepOffsetByFortyAndUndoRestoresTheSelection()
    {
        Document document(nullptr);
        // The elements of a braced list are evaluated from left to right, so the boxes are created
        // as a, b and c and the ids stand in that order.
        const QStringList copied{addBox(&document, 5, QStringLiteral("a")), addBox(&document, 20, QStringLiteral("b")),
                                 addBox(&document, 50, QStringLiteral("c"))};
        AnnotationClipboardManager* clipboard = document.clipboardManager();
        QVERIFY(clipboard);
        QSignalSpy copiedSpy(clipboard, &AnnotationClipboardManager::annotationsCopied);
        clipboard->copyAnnotations(copied);
        QCOMPARE(copiedSpy.count(), 1);
        QCOMPARE(copiedSpy.first().first().toInt(), 3);
        QVERIFY(clipboard->hasClipboardAnnotations());

        // The steps are counted after the boxes were added, so the difference below belongs to the
        // paste alone.
        const int stepsBefore = document.commandStack()->undoStack()->count();
        QSignalSpy selection(document.commandStack(), &DocumentCommandStack::selectionChangeRequested);
        // The argument is the selection before the paste. The command keeps it so that undo can
        // ask for it again, which the end of this test checks.
        const QStringList pasted = clipboard->pasteAnnotations({copied.first()});
        QCOMPARE(pasted.size(), 3);
        QCOMPARE(document.commandStack()->undoStack()->count(), stepsBefore + 1);
        QCOMPARE(labels(&document, pasted), (QStringList{"a", "b", "c"}));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!copied.contains(pasted.at(i)));
            const QTransform source = document.getAnnotationTransform(copied.at(i));
            // Qt applies the left factor first, so the 40 by 40 shift is added in document
            // coordinates after the source's own transform. Box a stands at (10, 15) and its copy
            // at (50, 55).
            QCOMPARE(document.getAnnotationTransform(pasted.at(i)), source * QTransform::fromTranslate(40, 40));
        }
        QCOMPARE(selection.last().first().toStringList(), pasted);

        // A second paste lands at the same place: the clipboard keeps the copied places.
        const QStringList again = clipboard->pasteAnnotations(pasted);
        // Both copies of a stand at (50, 55); an offset that grew with each paste would put the
        // second at (90, 95).
        QCOMPARE(document.getAnnotationTransform(again.first()), document.getAnnotationTransform(pasted.first()));

        document.commandStack()->undo();
        document.commandStack()->undo();
        QCOMPARE(document.getAllAnnotationIds().size(), 3);
        // The second undo takes back the first paste, so the last selection asked for is the one
        // handed to that paste, not the one handed to the second.
        QCOMPARE(selection.last().first().toStringList(), QStringList{copied.first()});
    }

    void pastesIntoAnotherDocumentAfterTheFirstIsGone()
    {
        QStringList types;
        {
            // The block destroys the source before the paste, so what is pasted can come from the
            // clipboard alone.
            Document source(nullptr);
            source.clipboardManager()->copyAnnotations(
                {addBox(&source, 1, QStringLiteral("x")), addBox(&source, 2, QStringLiteral("y"))});
        }
        Document target(nullptr);
        const QStringList pasted = target.clipboardManager()->pasteAnnotations();
        QCOMPARE(labels(&target, pasted), (QStringList{"x", "y"}));
        // The last box is y with x = 2: its own move is (4, 6), and the paste adds 40 to both.
        QCOMPARE(target.getAnnotationTransform(pasted.last()), QTransform::fromTranslate(44, 46));
    }

    void importedImageGetsItsOwnAssetOrIsSkippedWhereTheAssetIsMissing()
    {
        // These entries are patterns, hence the escaped brackets around the name. The object is
        // held for the whole test because the warnings come with the second paste, near its end.
        const QuilloraTest::AllowedWarnings missingAsset{
            "Failed to duplicate asset ", "Could not paste media annotation",
            "\\[AssetManager\\] Cannot duplicate asset: source not found: "};
        Document source(nullptr);
        const QString media = addMedia(&source);
        const QString box = addBox(&source, 3, QStringLiteral("kept"));
        const QString sourceAsset = source.getAnnotation(media)->property("assetId").toString();
        // The image is copied before the box, so the first pasted id below belongs to the image.
        source.clipboardManager()->copyAnnotations({media, box});

        const QStringList same = source.clipboardManager()->pasteAnnotations();
        QCOMPARE(same.size(), 2);
        const QString copyAsset = source.getAnnotation(same.first())->property("assetId").toString();
        QVERIFY(!copyAsset.isEmpty());
        // Within one document the copy gets an asset of its own, so the two annotations do not
        // share one id.
        QVERIFY(copyAsset != sourceAsset);
        QVERIFY(source.assetManager()->allAssetIds().contains(copyAsset));

        // This document has never held the image. Its annotation is skipped with one error while
        // the box beside it is still pasted, so one unusable item does not stop the rest.
        Document other(nullptr);
        QSignalSpy errors(other.clipboardManager(), &AnnotationClipboardManager::pasteError);
        const QStringList pasted = other.clipboardManager()->pasteAnnotations();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(),
                 QStringLiteral("Could not paste media annotation - asset not found"));
        QCOMPARE(labels(&other, pasted), QStringList{"kept"});
    }

    void damagedClipboardDataChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // False puts plain text on the clipboard and leaves bytes unused; true offers bytes under
        // the editor's own mime type.
        QTest::addColumn<bool>("privateType");
        QTest::addColumn<QString>("reason");
        QCborMap noItems;
        noItems.insert(QStringLiteral("annotations"), QCborArray());
        QCborMap badItems;
        QCborMap untyped;
        untyped.insert(QStringLiteral("annotationData"), QCborMap());
        QCborMap wrongMaps;
        wrongMaps.insert(QStringLiteral("type"), QStringLiteral("test_box"));
        wrongMaps.insert(QStringLiteral("annotationData"), 7);
        wrongMaps.insert(QStringLiteral("compositionData"), QCborMap());
        // Three ways for an item to be unusable: it is a number instead of a map, it has no type,
        // or its annotationData is the number 7 where a map belongs.
        badItems.insert(QStringLiteral("annotations"), QCborArray{12, untyped, wrongMaps});
        QTest::newRow("only text") << QByteArray() << false << "No valid annotation data in clipboard";
        // The length is given because the second byte is zero, and a constructor that looks for
        // the terminator would stop after one byte. 2 + 7 letters make 9.
        QTest::newRow("not cbor") << QByteArray("\xff\x00garbage", 9) << true << "Invalid clipboard data format";
        QTest::newRow("cbor array") << QCborValue(QCborArray{1, 2}).toCbor() << true << "Invalid clipboard data format";
        // This is well-formed CBOR with an empty list, so it has a reason of its own, apart from
        // the data that cannot be read.
        QTest::newRow("no items") << QCborValue(noItems).toCbor() << true << "No annotations in clipboard data";
        QTest::newRow("no usable item") << QCborValue(badItems).toCbor() << true << "No valid annotations in clipboard";
    }

    void damagedClipboardDataChangesNothing()
    {
        const QuilloraTest::AllowedWarnings refusals{
            "No valid annotation data in clipboard",   "Invalid clipboard data format",
            "No annotations in clipboard data",        "Annotation missing type, skipping",
            "Invalid data format for annotation type", "No valid annotations to paste"};
        QFETCH(QByteArray, bytes);
        QFETCH(bool, privateType);
        QFETCH(QString, reason);
        if (privateType)
            putOnClipboard(bytes);
        else
            QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
        Document document(nullptr);
        // One box is there beforehand, so the checks at the end can tell that the paste neither
        // added nor removed anything.
        addBox(&document, 1);
        const int steps = document.commandStack()->undoStack()->count();
        QSignalSpy errors(document.clipboardManager(), &AnnotationClipboardManager::pasteError);
        QVERIFY(document.clipboardManager()->pasteAnnotations().isEmpty());
        // One error for the whole paste, even in the row with three bad items.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), reason);
        QCOMPARE(document.getAllAnnotationIds().size(), 1);
        QCOMPARE(document.commandStack()->undoStack()->count(), steps);
    }

    // A document holds at most the annotations its reader opens: a paste, a placed or drawn
    // annotation or an image that would pass the bound is refused with the reason, adds nothing
    // (no copied image either), and the document saved afterwards opens again.
    void addingPastTheBoundIsRefusedAndWhatIsSavedOpens_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("accepted");
        constexpr int bound = CompositionModel::kMaxAnnotations;
        // Three boxes are on the clipboard for the paste rows: bound - 3 + 3 reaches the bound
        // exactly and is accepted, while bound - 2 + 3 is one more than it and is refused as a
        // whole.
        QTest::newRow("a paste that fills the document") << bound - 3 << "paste" << true;
        QTest::newRow("a paste that would pass the bound") << bound - 2 << "paste" << false;
        QTest::newRow("the whole document pasted again") << bound << "paste all" << false;
        QTest::newRow("an annotation placed") << bound << "place" << false;
        QTest::newRow("an annotation drawn") << bound << "draw" << false;
        QTest::newRow("an image pasted with an annotation") << bound << "paste image" << false;
    }

    void addingPastTheBoundIsRefusedAndWhatIsSavedOpens()
    {
        QFETCH(int, held);
        QFETCH(QString, way);
        QFETCH(bool, accepted);
        auto document = ArchiveFixture::sampleDocument(1, QSize(64, 48));
        QVERIFY(document);
        const QString media = addMedia(document.get());
        // Fills the document directly, without the command stack, up to the count wanted. The
        // sample's own annotations and the image added above count towards held.
        while (document->getAllAnnotationIds().size() < held)
            document->addAnnotation(QStringLiteral("test_box"), {{QStringLiteral("endPoint"), QPointF(10, 10)}});
        QCOMPARE(document->getAllAnnotationIds().size(), held);
        {
            // Puts three boxes on the clipboard for the "paste" rows. The two branches after this
            // block replace them with the document's own annotations or its image.
            Document source(nullptr);
            source.clipboardManager()->copyAnnotations({addBox(&source, 1), addBox(&source, 2), addBox(&source, 3)});
        }
        if (way == QStringLiteral("paste all"))
            document->clipboardManager()->copyAnnotations(document->getAllAnnotationIds());
        else if (way == QStringLiteral("paste image"))
            document->clipboardManager()->copyAnnotations({media});
        // Taken after the image was imported, so a refused paste that still duplicated the picture
        // would show as one asset more.
        const int assets = document->assetManager()->assetCount();
        DocumentCommandStack* stack = document->commandStack();
        const int steps = stack->undoStack()->count();
        QSignalSpy refused(stack, &DocumentCommandStack::annotationsRefused);
        QSignalSpy cancelled(stack, &DocumentCommandStack::addAnnotationCancelled);
        if (way == QStringLiteral("place")) {
            stack->addAnnotation(QStringLiteral("test_box"), {{QStringLiteral("endPoint"), QPointF(10, 10)}}, {});
        } else if (way == QStringLiteral("draw")) {
            // A refused start returns an empty id, so the caller has no annotation to drag.
            QVERIFY(stack->startAddAnnotation(QStringLiteral("test_box"), {}, {}).isEmpty());
            // The drag's drawing ends as a cancelled creation's does.
            QCOMPARE(cancelled.count(), 1);
        } else {
            document->clipboardManager()->pasteAnnotations();
        }

        // A paste that is accepted adds its three boxes; a refusal leaves the count as it was,
        // with no part of the paste added.
        const int expected = accepted ? held + 3 : held;
        QCOMPARE(document->getAllAnnotationIds().size(), expected);
        QCOMPARE(refused.count(), accepted ? 0 : 1);
        if (!accepted) {
            QCOMPARE(stack->undoStack()->count(), steps);
            QCOMPARE(document->assetManager()->assetCount(), assets);
            // The message has to name the bound, so the user learns how many annotations a
            // document can hold.
            QVERIFY2(refused.first().first().toString().contains(QString::number(CompositionModel::kMaxAnnotations)),
                     qPrintable(refused.first().first().toString()));
        }
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bounded.quillpack"));
        QVERIFY(ArchiveFixture::save(document.get(), path, QImage()));
        Document reopened(new CaptureModel(nullptr));
        DocumentSerializer serializer;
        // A document filled to the bound must still load. If adding allowed more than the reader
        // does, the saved file could not be opened again.
        QVERIFY(serializer.loadDocument(&reopened, path));
        QCOMPARE(reopened.getAllAnnotationIds().size(), expected);
    }

    // Any program may offer annotations under the editor's type: what it offers is bounded as a
    // document's annotations are, number by number and text by text.
    void pastedAnnotationsAreBoundedAsADocumentsAre_data()
    {
        QTest::addColumn<QByteArray>("offered");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        const double far = LoadedAnnotationBounds::kMaxCoordinate;
        // 15 << 20 is 15,728,640. The text is cut to the longest length allowed and the annotation
        // is kept, not refused.
        QTest::newRow("text of 15 MB") << HostileDocuments::clipboardOf(HostileDocuments::textOf(15 << 20)) << "text"
                                       << QVariant(LoadedAnnotationBounds::kMaxTextLength);
        QTest::newRow("rectangle moved by 1e300")
            << HostileDocuments::clipboardOf(HostileDocuments::rectangleMovedBy(1e300, 5)) << "dx" << QVariant(far);
    }

    void pastedAnnotationsAreBoundedAsADocumentsAre()
    {
        QFETCH(QByteArray, offered);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const QuilloraTest::AllowedWarnings bounded{"holds values beyond what the editor makes; they were bounded",
                                                    "exceeds safe size .* clamping to safe size"};
        putOnClipboard(offered);
        Document document(nullptr);
        // The spy exists before the paste, so the signal cannot be missed however soon the reading
        // ends.
        QSignalSpy pasted(document.clipboardManager(), &AnnotationClipboardManager::annotationsPasted);
        QStringList ids = document.clipboardManager()->pasteAnnotations();
        // An empty list here means the reading is still going on, not that it failed. The ids then
        // come as the first argument of annotationsPasted, and wait() runs the event loop that
        // delivers it.
        if (ids.isEmpty()) {
            QVERIFY(pasted.wait(60000));
            ids = pasted.first().first().toStringList();
        }
        QCOMPARE(ids.size(), 1);
        const Annotation* annotation = document.getAnnotation(ids.first());
        QVERIFY(annotation);
        // dx belongs to the transform the document keeps for the annotation, not to a property of
        // the annotation, so it is read from there. For a text the expected value is a length.
        if (property == QLatin1String("dx"))
            QCOMPARE(document.getAnnotationTransform(ids.first()).dx(), value.toDouble());
        else if (property == QLatin1String("text"))
            QCOMPARE(annotation->property("text").toString().size(), value.toInt());
        else
            QCOMPARE(annotation->property(qPrintable(property)), value);
    }

    // A paste of many annotations is read on a worker, as a document's are, and arrives as one
    // step once read; a paste beyond what a document may hold is refused with its reason, adding
    // nothing.
    void aLongPasteIsReadApartAndAddedAsOneStep_data()
    {
        QTest::addColumn<QByteArray>("offered");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("reason");
        QTest::newRow("500 texts of 2,500 letters")
            << HostileDocuments::clipboardOf(HostileDocuments::longTexts(500, 2500)) << 500 << QString();
        QTest::newRow("100 pen strokes of 3,000 points")
            << HostileDocuments::clipboardOf(HostileDocuments::spreadStrokes(100, 3000)) << 100 << QString();
        // A CBOR header written by hand: a map of one pair (a1), a text key of 11 bytes (6b), the
        // key itself, and an array whose length follows in four bytes (9a). That is 1 + 1 + 11 + 1
        // = 14 bytes. The literal is split because the "a" of the key would otherwise be read as
        // part of the escape before it.
        QByteArray items("\xa1\x6b"
                         "annotations\x9a",
                         14);
        // 20 << 20 is 20,971,520 items, and the row adds as many bytes of 01, each a complete CBOR
        // integer. The data is therefore well formed, and its item count is what gets it refused.
        HostileImages::Detail::putBigEndian32(items, quint32(20) << 20);
        QTest::newRow("20 M one-byte items") << items + QByteArray(qsizetype(20) << 20, '\x01') << 0
                                             << QStringLiteral("These annotations hold more than Quillora can paste.");
    }

    void aLongPasteIsReadApartAndAddedAsOneStep()
    {
        QFETCH(QByteArray, offered);
        QFETCH(int, count);
        QFETCH(QString, reason);
        const QuilloraTest::AllowedWarnings refused{"Refusing clipboard annotations of [0-9]+ bytes: they hold more",
                                                    "exceeds safe size .* clamping to safe size"};
        putOnClipboard(offered);
        Document document(nullptr);
        const int steps = document.commandStack()->undoStack()->count();
        QSignalSpy pasted(document.clipboardManager(), &AnnotationClipboardManager::annotationsPasted);
        QSignalSpy errors(document.clipboardManager(), &AnnotationClipboardManager::pasteError);
        // Read apart: the paste's own call adds nothing.
        QVERIFY(document.clipboardManager()->pasteAnnotations().isEmpty());
        QCOMPARE(document.getAllAnnotationIds().size(), 0);
        // A row without a reason is one that must succeed; its result arrives by
        // annotationsPasted, that of the others by pasteError.
        if (reason.isEmpty()) {
            QVERIFY(pasted.wait(120000));
            QCOMPARE(pasted.first().first().toStringList().size(), count);
            QCOMPARE(document.getAllAnnotationIds().size(), count);
            QCOMPARE(document.commandStack()->undoStack()->count(), steps + 1);
            // A single undo takes back the whole paste, up to 500 annotations at once.
            document.commandStack()->undoStack()->undo();
            QCOMPARE(document.getAllAnnotationIds().size(), 0);
        } else {
            // The refusal also comes after the call has returned, so it has to be waited for like
            // a success.
            QVERIFY(errors.wait(120000));
            QCOMPARE(errors.first().first().toString(), reason);
            QCOMPARE(document.getAllAnnotationIds().size(), 0);
            QCOMPARE(document.commandStack()->undoStack()->count(), steps);
        }
    }

    // Takes a real copy, shortens the transform of its one item and puts it back, so the rest of
    // the data stays exactly as the editor writes it.
    void compositionWithoutAFullTransformIsPastedInPlace()
    {
        Document source(nullptr);
        source.clipboardManager()->copyAnnotations({addBox(&source, 4)});
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QCborMap root =
            QCborValue::fromCbor(mime->data(QString::fromLatin1(AnnotationClipboardManager::kMimeType))).toMap();
        QCborArray items = root.value(QStringLiteral("annotations")).toArray();
        QCborMap item = items.at(0).toMap();
        QCborMap composition = item.value(QStringLiteral("compositionData")).toMap();
        // Four numbers do not make up a transform here, so the list cannot be used.
        composition.insert(QStringLiteral("transform"), QCborArray{1, 0, 0, 1});
        // The Qt CBOR containers hand out copies, so each changed level has to be put back into
        // the one around it: composition into item, item into items, items into root.
        item.insert(QStringLiteral("compositionData"), composition);
        items[0] = item;
        root.insert(QStringLiteral("annotations"), items);
        putOnClipboard(QCborValue(root).toCbor());

        Document target(nullptr);
        const QStringList pasted = target.clipboardManager()->pasteAnnotations();
        QCOMPARE(pasted.size(), 1);
        // The source box was moved by (8, 12). A result of 0 shows that neither this move nor the
        // paste's offset of 40 is applied when the transform cannot be read.
        QCOMPARE(target.getAnnotationTransform(pasted.first()).dx(), 0.0);
    }

    void copyWithNothingToCopyLeavesTheClipboardAlone()
    {
        const QuilloraTest::AllowedWarnings nothingToCopy{
            "Cannot copy: no document or empty selection", "Failed to get type for annotation no-such-annotation",
            "Failed to capture state for annotation no-such-annotation", "No annotations were captured for copy"};
        // The text marks the clipboard, so a copy that cleared or replaced it would be noticed
        // below.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        Document document(nullptr);
        QSignalSpy copied(document.clipboardManager(), &AnnotationClipboardManager::annotationsCopied);
        document.clipboardManager()->copyAnnotations({});
        // The selection is not empty this time, but its id is unknown, so nothing is captured and
        // the copy ends before it writes.
        document.clipboardManager()->copyAnnotations({QStringLiteral("no-such-annotation")});
        QCOMPARE(copied.count(), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        // Plain text does not count as annotations, although the clipboard is not empty.
        QVERIFY(!document.clipboardManager()->hasClipboardAnnotations());
    }
};

// The clipboard and QPixmap need a GUI application object, which this macro creates and
// QTEST_GUILESS_MAIN would not.
QTEST_MAIN(AnnotationClipboardTest)
#include "annotation_clipboard_test.moc"
