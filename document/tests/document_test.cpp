/*
 * Drives documents through capture, editing, saving, closing and reopening, and checks the
 * signals, log messages, archive contents and memory peaks that result. Test functions build their
 * own manager or a bare document, so no document passes from one to the next; the annotation type
 * registered at the start is what they share. The helpers at the top make a finished capture, push
 * an undoable edit and start or await a save. Saving and background loading finish through the
 * event loop, so a spy or waiting helper has to be in place before control returns to that loop.
 * Data-driven tests take their rows from the function of the same name ending in _data.
 */
#include "TestBoxAnnotation.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "core/ImageLimits.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/TextureLimits.h"
#include "document/commands/DocumentCommandStack.h"
#include "platform/CrossPlatformManager.h"
#include "test-support/HostileImages.h"
#include "test-support/PeakMemory.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The block starts at (20, 20) and covers half the width and a third of the height, while the text
// sits 30 pixels above the bottom edge. The tests pass sizes from 300 x 200 upwards, which leave
// room for both.
QImage drawnCapture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor("#204060"));
    QPainter painter(&image);
    painter.fillRect(20, 20, width / 2, height / 3, QColor("#e0a030"));
    painter.drawText(30, height - 30, QStringLiteral("Quillora"));
    return image;
}

// A document over a real capture: the capture model takes a drawn image as a finished one-shot
// capture and finalises its frames as after any capture.
Document* captureDocument(DocumentManager& manager, const QImage& image, double dpr = 1.0)
{
    // The manager keeps the document in its list, so the returned pointer is borrowed and ends
    // with closeDocument or with the manager itself.
    Document* document = manager.createDocument();
    CaptureModel* capture = document->captureModel();
    // The spy is attached before the capture is handed over, so that finalisation ending early is
    // not missed.
    QSignalSpy finalized(capture, &CaptureModel::captureFramesFinalized);
    capture->setCompletedCapture(image, 0, dpr);
    capture->beginPostCaptureWork();
    // Waiting is conditional because a spy's wait looks for a new signal: if the frames were
    // already final, it would sit out the full ten seconds.
    if (capture->captureFinalizationPending())
        finalized.wait(10000);
    return document;
}

// Starts a save whose write waits a little on the pool, so that the test can act while it runs.
void startSlowSave(Document* document, const QString& path, int delayMs)
{
    // The variable is set around this one call, so the delay has to be picked up inside saveAsync.
    // Later saves in the same process run without it.
    qputenv("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS", QByteArray::number(delayMs));
    document->saveAsync(path);
    qunsetenv("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS");
}

// Call this right after starting a save, before anything runs the event loop: the spies see
// signals from here on, and a completion delivered earlier would cost the full 20 seconds and
// return false. Completion alone is not success. A failed save completes too but emits no
// documentSaved, so the count stays 0 and the result is false.
bool waitForSave(Document* document)
{
    QSignalSpy completed(document, &Document::documentSaveCompleted);
    QSignalSpy saved(document, &Document::documentSaved);
    // An early false means that the save did not finish in time; the last line tells a finished
    // save from a failed one.
    if (completed.isEmpty() && !completed.wait(20000))
        return false;
    return saved.count() == 1;
}

// Adds an annotation as the editor does, as an undoable command; returns its id.
QString pushAdd(Document* document, const QPointF& position)
{
    // The id is taken from the first argument of the model's annotationAdded signal, which has to
    // arrive while the command is being pushed. If nothing was added the spy stays empty and the
    // caller gets an empty string.
    QSignalSpy added(document->compositionModel(), &CompositionModel::annotationAdded);
    document->commandStack()->addAnnotation(
        QStringLiteral("test_box"),
        {{"startPoint", QPointF(0, 0)}, {"endPoint", QPointF(60, 40)}, {"position", position}}, {});
    return added.isEmpty() ? QString() : added.first().first().toString();
}

// A shown window holding an 800 x 600 green rectangle, as the editor holds the artboard a save
// grabs its thumbnail from.
struct ArtboardWindow
{
    // Members are destroyed in reverse order: the item goes first, then the engine that created
    // it, then the window that displays it. Reordering the fields would change that.
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> item;

    bool shown()
    {
        // At 900 x 700 the window is larger than the rectangle, so the whole 800 x 600 item lies
        // inside it.
        window.resize(900, 700);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nRectangle { width: 800; height: 600; color: \"#10c020\" }", QUrl());
        // If the QML cannot be created, create() returns null, the cast passes null on, and the
        // caller sees false instead of a crash further down.
        item.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!item)
            return false;
        // The parent item decides where the rectangle is drawn, not who deletes it; the unique_ptr
        // remains its owner.
        item->setParentItem(window.contentItem());
        window.show();
        // A window that is not exposed renders no frames, so a grab before this point could have
        // nothing to take. A false result means it was not exposed within 30 seconds.
        return QTest::qWaitForWindowExposed(&window, 30000);
    }
};

} // namespace

// The document over a real capture: its artboard arithmetic, the annotation operations and
// the model's signals, background saving with the dirty state, and closing and reopening
// through the document manager.
class DocumentTest : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{
        "Refusing to close a document while capture finalization or saving is active", "Unknown annotation type",
        "Annotation with ID .* already exists", "Save already in progress, ignoring duplicate request"};

    static bool writeAll(QFile& file, const QByteArray& bytes)
    {
        // The short circuit skips the write if the file could not be opened, and a short write
        // counts as failure. The file is closed before returning, which flushes the buffer,
        // because the tests then open it by name through other code.
        const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        file.close();
        return written;
    }

private slots:
    // The registration has to come before the first test, since nearly all annotations used here
    // are created by the type name test_box.
    void initTestCase() { TestBoxAnnotation::registerTypes(); }
    // Runs once after the last test, while the application object still exists, so that no capture
    // work is left on other threads when it is destroyed.
    void cleanupTestCase() { CaptureModel::waitForBackgroundWork(); }

    void screenCaptureSurvivesSaveAndReopen()
    {
        // A whole-screen capture of the test's display through the real capture engine, with a
        // window of a known colour on it; the first save waits for the frames to be final.
        CrossPlatformManager platform;
        QQuickWindow window;
        window.setColor(QColor(0, 0, 255));
        window.setGeometry(100, 100, 200, 150);
        // Being exposed does not mean that the blue has reached the screen. The spy is connected
        // before show() so that the first swapped frame counts, and the capture is taken after one
        // has been seen.
        QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(!drawn.isEmpty(), 30000);

        QTemporaryDir folder;
        DocumentManager manager(&platform);
        Document* document = manager.createDocument();
        CaptureModel* capture = document->captureModel();
        QSignalSpy editor(capture, &CaptureModel::showEditor);
        capture->captureFullScreen();
        // The editor signal must already have been emitted when captureFullScreen returns; the
        // event loop has not run since.
        QCOMPARE(editor.count(), 1);
        // No save has been asked for yet: frames that are still being finalised already count as
        // saving.
        QVERIFY(document->isSaving());
        document->saveAsync(folder.filePath("screen"));
        QVERIFY(waitForSave(document));
        // Whatever the comparison needs later is copied out before closeDocument, because the
        // document must not be used after that.
        const QString path = document->filePath();
        const double dpr = window.devicePixelRatio();
        // The window starts at (100, 100) and measures 200 x 150, so its centre is (200, 175) in
        // logical coordinates. Frames are in native pixels: at a ratio of 2 the point to read is
        // (400, 350).
        const QPoint centre = (QPointF(200, 175) * dpr).toPoint();
        // Before the round trip the pixel has to be pure blue. After reopening, a small deviation
        // per channel is accepted.
        QCOMPARE(capture->loadFrameImage(0).pixelColor(centre), QColor(0, 0, 255));
        const QSize dimensions = document->dimensions();
        QVERIFY(manager.closeDocument(document));

        Document* reopened = manager.loadDocument(path);
        QVERIFY(reopened);
        const QImage frame = reopened->captureModel()->loadFrameImage(0);
        // The frame covers the whole primary screen in native pixels, so a 1280 x 720 screen at a
        // ratio of 2 gives 2560 x 1440.
        QCOMPARE(frame.size(), QGuiApplication::primaryScreen()->size() * dpr);
        const QColor pixel = frame.pixelColor(centre);
        QVERIFY2(pixel.blue() > 230 && pixel.red() < 25 && pixel.green() < 25, qPrintable(pixel.name()));
        QCOMPARE(reopened->dimensions(), dimensions);
    }

    void newCaptureDocumentFollowsItsCapture()
    {
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(1000, 600), 2.0);
        QCOMPARE(manager.currentDocument(), document);
        // The dimensions are the (logical) capture selection divided by the scale factor.
        const QRect logical = document->captureModel()->currentSelection();
        // The ratio of 2 takes effect twice: 1000 x 600 native pixels become a logical selection
        // of 500 x 300, and the document dimensions are half of that again, 250 x 150.
        QCOMPARE(logical.size(), QSize(500, 300));
        QCOMPARE(document->dimensions(), QSize(250, 150));
        QCOMPARE(document->canvasWidth(), 2048);
        QCOMPARE(document->canvasHeight(), 2048);
        // Never saved, with frames: dirty even with an empty history.
        QVERIFY(document->isDirty());
        QVERIFY(document->title().startsWith("quillora "));

        const QRect selection = document->captureModel()->getNativeSelectionMask();
        // Without a background there is no padding, so the artboard is as wide as the native
        // selection.
        QCOMPARE(document->artboardRect().width, selection.width());

        BackgroundFill fill;
        // Type 0 is a real fill here, not the absence of one: setting it is what brings the
        // paddings into the artboard.
        fill.type = 0;
        document->setBackgroundFill(fill);
        const ArtboardRect grown = document->artboardRect();
        // Each side gets a padding of 75, so the origin moves out by 75 and both sizes grow by
        // 150. The native selection of 1000 x 600 becomes an artboard of 1150 x 750.
        QCOMPARE(grown.x, selection.left() - 75);
        QCOMPARE(grown.width, selection.width() + 150);
        QCOMPARE(grown.height, selection.height() + 150);

        // With a background, resizing the artboard moves the paddings, never below zero.
        ArtboardRect resized = grown;
        // The left edge stays where it is, so the whole change falls on the right: 75 - 200 would
        // be -125, which is held at 0, and the left padding keeps its 75.
        resized.width -= 200;
        document->setArtboardRect(resized);
        QCOMPARE(document->paddingLeft(), 75);
        QCOMPARE(document->paddingRight(), 0);
    }

    void cropWithoutBackgroundKeepsNativePixels()
    {
        // At a pixel ratio of 2 the artboard (native pixels) and the capture selection
        // (logical) differ by the ratio; after a crop the native selection mask must equal the
        // artboard that was set.
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(800, 600), 2.0);
        ArtboardRect crop = document->artboardRect();
        // With no background set, the rectangle crops the capture itself and does not move
        // paddings. The four values are even, so halving them for the logical selection loses
        // nothing.
        crop.x = 100;
        crop.y = 60;
        crop.width = 400;
        crop.height = 300;
        document->setArtboardRect(crop);
        const QRect mask = document->captureModel()->getNativeSelectionMask();
        QCOMPARE(mask, QRect(100, 60, 400, 300));
        // Each value is the native one divided by 2: 100, 60, 400 and 300 become 50, 30, 200 and
        // 150.
        QCOMPARE(document->captureModel()->currentSelection(), QRect(50, 30, 200, 150));
        // Reading the artboard back must return what was set, so the way through logical
        // coordinates may not scale it a second time.
        QCOMPARE(document->artboardRect().width, 400);
    }

    void paddingsShrinkToTheTextureLimit()
    {
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(4000, 500), 2.0);
        // Both paddings start above zero and differ from each other, so the zeros expected at the
        // end show that each was reduced.
        document->setPaddingLeft(100);
        document->setPaddingRight(300);
        BackgroundFill fill;
        fill.type = 0;
        document->setBackgroundFill(fill);
        // maxTextureSize 4096 at scale 2 gives a limit of 2048 for a 4000-pixel-wide selection.
        QCOMPARE(TextureLimits::current().maxTextureSize(), 4096);
        // The selection alone, at 4000 pixels, is already wider than 2048, so no room is left for
        // padding. Both sides end at 0, not at a negative value that would cut into the capture.
        QCOMPARE(document->paddingLeft(), 0);
        QCOMPARE(document->paddingRight(), 0);
    }

    void annotationApiDrivesTheModel()
    {
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(640, 480));
        CompositionModel* model = document->compositionModel();
        // The spies are attached before the first add, so the totals below cover both successful
        // calls and the refused one.
        QSignalSpy added(model, &CompositionModel::annotationAdded);
        QSignalSpy removed(model, &CompositionModel::annotationRemoved);
        QSignalSpy rowsInserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy modified(document, &Document::modifiedAtChanged);

        const QString first = document->addAnnotation(
            "test_box", {{"endPoint", QPointF(30, 20)}, {"position", QPointF(10, 20)}, {"label", "one"}});
        const QString second = document->addAnnotation("test_box", {{"endPoint", QPointF(5, 5)}});
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // An expected message that is not printed fails the test as well, so this both silences
        // the error and demands it.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[Document\\] Failed to create annotation of type: no_such_type$"));
        QVERIFY(document->addAnnotation("no_such_type", {}).isEmpty());
        // Two annotations were made and a third was refused; the counts of 2 show that the refused
        // one sent no signal, inserted no row and left the modification time alone.
        QCOMPARE(added.count(), 2);
        QCOMPARE(rowsInserted.count(), 2);
        QCOMPARE(modified.count(), 2);
        // Layers follow the order of adding: the first annotation gets 0, the second 1.
        QCOMPARE(document->getComposition(first)->layer, 0);
        QCOMPARE(document->getComposition(second)->layer, 1);
        QCOMPARE(document->getAnnotationProperty(first, "label").toString(), QString("one"));
        // The position is not stored on the annotation. It becomes the translation in its
        // composition, which is why the property is invalid while the transform below holds (10,
        // 20).
        QVERIFY(!document->getAnnotation(first)->property("position").isValid());
        QCOMPARE(document->getAnnotationTransform(first), QTransform::fromTranslate(10, 20));

        QSignalSpy dataChanged(model, &QAbstractItemModel::dataChanged);
        // The argument is an offset, not a target: (10, 20) moved by (5, 5) gives (15, 25), and
        // the new transform is returned.
        const QTransform moved = document->moveAnnotation(first, {5, 5});
        QCOMPARE(moved, QTransform::fromTranslate(15, 25));
        QCOMPARE(dataChanged.count(), 1);
        // The third argument of dataChanged lists the roles that changed. Naming the transform
        // alone lets a view leave its other bindings for that row untouched.
        QCOMPARE(dataChanged.at(0).at(2).value<QList<int>>(), QList<int>{CompositionModel::TransformRole});
        // The model hands the transform to QML as a map of matrix entries, where m31 is the
        // horizontal translation.
        QCOMPARE(model->data(model->index(0), CompositionModel::TransformRole).toMap().value("m31").toDouble(), 15.0);

        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        document->setAnnotationOrder({second, first});
        // A new order is announced as one model reset and not as row moves, so anything keyed by
        // row has to be read again. Row 0 now holds the second annotation.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model->data(model->index(0), CompositionModel::AnnotationIdRole).toString(), second);

        // Qt's setProperty would quietly create a dynamic property for an unknown name. The
        // document has to refuse it, so that a mistyped name leaves nothing behind.
        document->setAnnotationProperty(first, "undeclared", 5);
        QVERIFY(!document->getAnnotation(first)->property("undeclared").isValid());

        document->toggleAnnotationFlip(first, true);
        // Both flags start as the opposite of what is expected, so a getter that wrote to neither
        // would fail the check.
        bool flipX = false;
        bool flipY = true;
        document->getAnnotationFlip(first, flipX, flipY);
        QVERIFY(flipX && !flipY);

        document->removeAnnotation(second);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(document->getAllAnnotationIds(), QStringList{first});

        // A restore under a known id keeps that id and places by the legacy position.
        document->restoreAnnotation("restored", "test_box",
                                    {{"type", "test_box"}, {"position", QCborMap{{"x", 10}, {"y", 20}}}}, {});
        // The composition map passed in is empty, so the transform comes from the position inside
        // the annotation's own data.
        QCOMPARE(document->getAnnotationTransform("restored"), QTransform::fromTranslate(10, 20));
        QCOMPARE(document->getComposition("restored")->layer, 1);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[Document\\] Failed to restore annotation with ID: restored$"));
        // The id is taken by now. The second restore must neither replace the annotation nor add a
        // row, so the count stays at 2.
        document->restoreAnnotation("restored", "test_box", {}, {});
        QCOMPARE(model->rowCount(), 2);
    }

    void saveMakesTheDocumentCleanUntilTheNextEdit()
    {
        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(640, 480));
        const QString path = folder.filePath("shot.png");
        document->saveAsync(path);
        // The event loop has not run yet, so this shows that writing is flagged by the time
        // saveAsync returns.
        QVERIFY(document->isWritingFile());
        QVERIFY(waitForSave(document));
        // The path asked for ended in .png; the document extension replaces that ending and is not
        // appended to it.
        QCOMPARE(document->filePath(), folder.filePath("shot.quillpack"));
        QVERIFY(QFile::exists(document->filePath()));
        QVERIFY(document->isSaved());
        QVERIFY(!document->isDirty());
        // No thumbnail was supplied by the test, so this one comes from the document's own
        // capture.
        QVERIFY(document->hasThumbnail());

        // The dirty state follows undo and redo back to the clean point.
        const QString id = pushAdd(document, {10, 10});
        QVERIFY(!id.isEmpty());
        QVERIFY(document->isDirty());
        document->undo();
        QVERIFY(!document->isDirty());
        document->redo();
        QVERIFY(document->isDirty());
        // Redo has to bring the annotation back under its old id, otherwise later commands that
        // refer to that id would find nothing.
        QVERIFY(document->compositionModel()->hasAnnotation(id));
    }

    void saveAskedWhileFramesFinaliseWaitsForThem()
    {
        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* document = manager.createDocument();
        CaptureModel* capture = document->captureModel();
        QSignalSpy started(document, &Document::documentSaveStarted);
        // Unlike captureDocument, this does not start the post-capture work or wait for it, so the
        // checks below meet the document while its frames are still pending.
        capture->setCompletedCapture(drawnCapture(320, 200), 0, 1.0);
        QVERIFY(capture->captureFinalizationPending());
        QVERIFY(document->isSaving());
        // The refusal logs a warning, which the class's list of provoked warnings covers.
        QVERIFY(!manager.closeDocument(document));
        // Its first save may finish after the editor lets go of it, unless it is edited.
        QVERIFY(manager.closeStatus(document).value("canCloseInBackground").toBool());
        QCOMPARE(manager.closeStatus(document).value("busyReason").toString(),
                 QString::fromUtf8("Finishing capture\u2026"));
        // Two requests made while the frames are pending end in a single save. Nothing has started
        // yet at the first check of the count, one start is seen afterwards, and the request
        // without a path does not displace the path given first.
        document->saveAsync(folder.filePath("first"));
        document->saveAsync();
        QCOMPARE(started.count(), 0);
        QVERIFY(waitForSave(document));
        QCOMPARE(started.count(), 1);
        QCOMPARE(document->filePath(), folder.filePath("first.quillpack"));
        // Closing in the background is offered for that pending first save; once it is done the
        // offer is withdrawn.
        QVERIFY(!manager.closeStatus(document).value("canCloseInBackground").toBool());
    }

    void editDuringTheWriteKeepsTheDocumentDirty()
    {
        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(320, 200));
        // The 200 ms delay keeps the write running while the next line edits the document. Without
        // it the save could finish first and the case would not be tested.
        startSlowSave(document, folder.filePath("racing"), 200);
        pushAdd(document, {5, 5});
        QVERIFY(waitForSave(document));
        // Saved and dirty are separate states: the document has a file now, yet it holds an edit
        // that the file lacks.
        QVERIFY(document->isSaved());
        QVERIFY(document->isDirty());
        // The saved file does not hold the edit, so undoing it does not reach a clean state.
        document->undo();
        QVERIFY(document->isDirty());
    }

    void restoredAnnotationReachesTheCommandStack()
    {
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(320, 200));
        // The data comes from a default annotation and a default composition in the form a file
        // stores them, so this takes the loading route and not that of a new annotation.
        document->restoreAnnotation("kept-id", "test_box", TestBoxAnnotation("test_box").toCbor(),
                                    AnnotationComposition().toCbor());
        Annotation* annotation = document->getAnnotation("kept-id");
        QVERIFY(annotation);
        QSignalSpy anyProperty(annotation, &Annotation::anyPropertyChanged);
        QSignalSpy geometry(document->commandStack(), &DocumentCommandStack::annotationGeometryChanged);
        // Setting the label through the document is where an any-property signal would appear if
        // it were connected for restored annotations.
        document->setAnnotationProperty("kept-id", "label", "changed");
        document->updateAnnotationControlPoint("kept-id", "end", {8, 8});
        // Read as stored, not made anew: its any-property signal is left unconnected.
        QCOMPARE(anyProperty.count(), 0);
        // The label change does not count as geometry, so the single signal belongs to the moved
        // control point.
        QCOMPARE(geometry.count(), 1);
    }

    void busyDocumentRefusesToClose()
    {
        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(640, 480));
        startSlowSave(document, folder.filePath("busy"), 300);
        QVERIFY(document->isSaving());

        QSignalSpy saveRefused(document, &Document::saveAlreadyInProgress);
        // During a write a second save is refused with a signal. That differs from a save asked
        // for while frames are being finalised, which is held until they are ready.
        document->saveAsync();
        QCOMPARE(saveRefused.count(), 1);

        const QVariantMap status = manager.closeStatus(document);
        // A QVariantMap returns its keys sorted, so the list is in alphabetical order. Comparing
        // all of them makes an added or renamed key fail here.
        QCOMPARE(status.keys(), (QStringList{"busy", "busyReason", "canCloseInBackground", "dirtyCount", "error"}));
        QVERIFY(status.value("busy").toBool());
        QCOMPARE(status.value("busyReason").toString(), QString::fromUtf8("Saving your changes\u2026"));
        QVERIFY(manager.isBusy());
        // The manager's own text differs from the busyReason in the close status, and the two are
        // checked separately.
        QCOMPARE(manager.busyReason(), QString("Saving document..."));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("Refusing to close a document while capture finalization or saving is active"));
        QVERIFY(!manager.closeDocument(document));
        // A refused close must leave the document listed, since the running save still needs it.
        QCOMPARE(manager.documents().size(), 1);

        QVERIFY(waitForSave(document));
        QVERIFY(!manager.isBusy());
        // These spies are created after the refused attempt and the save, so they count nothing
        // but the close that succeeds.
        QSignalSpy current(&manager, &DocumentManager::currentDocumentChanged);
        QSignalSpy closed(&manager, &DocumentManager::documentClosed);
        QVERIFY(manager.closeDocument(document));
        QCOMPARE(current.count(), 1);
        // The closed document was the last one, so the manager announces null as the current
        // document.
        QCOMPARE(current.at(0).at(0).value<Document*>(), nullptr);
        QCOMPARE(closed.count(), 1);
    }

    void reopenedDocumentIsTheSameDocument()
    {
        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(640, 480));
        BackgroundFill fill;
        fill.type = 1;
        fill.gradientColors = {QColor("#ff0000"), QColor("#0000ff")};
        document->setBackgroundFill(fill);
        Shadow shadow;
        shadow.blur = 12.5;
        shadow.color = QColor("#336699");
        document->setArtboardShadow(shadow);
        document->setCornerRadius(14);
        // Values are chosen to differ from one another, so that a field read into the wrong place
        // on loading would show.
        document->setPaddingTop(40);
        ArtboardRect artboard = document->artboardRect();
        artboard.locked = true;
        document->setArtboardRect(artboard);

        const QString a =
            document->addAnnotation("test_box", {{"endPoint", QPointF(50, 30)}, {"position", QPointF(12, 34)}});
        const QString b = document->addAnnotation("counter", {{"endPoint", QPointF(10, 10)}});
        document->rotateAnnotation(a, 30);
        // The pointer leads to the composition inside the model, so these writes take effect
        // directly, with no command on the undo stack. The save has to pick them up from there.
        AnnotationComposition* composition = document->getComposition(a);
        composition->opacity = 0.4;
        composition->frameRanges = {{0, 2}};
        // Layer 7 is set before the order is changed and expected again after loading: order and
        // layer are kept apart, and reordering does not renumber the layers.
        document->compositionModel()->setAnnotationLayer(a, 7);
        document->setAnnotationOrder({b, a});
        // The whole model is recorded as CBOR before the save. Comparing it after loading covers
        // rotation, opacity and frame ranges without a check for each.
        const QCborMap bundle = document->compositionModel()->toCbor();

        document->saveAsync(folder.filePath("roundtrip"));
        QVERIFY(waitForSave(document));
        const QString path = document->filePath();
        // The artboard is read after the paddings and the lock have been applied, and before the
        // document is closed.
        const ArtboardRect savedArtboard = document->artboardRect();
        QVERIFY(manager.closeDocument(document));

        QSignalSpy loaded(&manager, &DocumentManager::documentLoaded);
        Document* reopened = manager.loadDocument(path);
        QVERIFY(reopened);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(manager.currentDocument(), reopened);
        QCOMPARE(reopened->filePath(), path);
        // Loading fills in many properties, and none of that may count as an edit.
        QVERIFY(!reopened->isDirty());
        QCOMPARE(reopened->backgroundFill(), fill);
        QCOMPARE(reopened->artboardShadow(), shadow);
        QCOMPARE(reopened->cornerRadius(), 14);
        QCOMPARE(reopened->paddingTop(), 40);
        QCOMPARE(reopened->artboardRect(), savedArtboard);
        QCOMPARE(reopened->compositionModel()->getAnnotationOrder(), (QStringList{b, a}));
        QCOMPARE(reopened->compositionModel()->toCbor(), bundle);
        QCOMPARE(reopened->compositionModel()->getComposition(a)->layer, 7);
        QCOMPARE(reopened->captureModel()->frameCount(), 1);

        // Edits of a reopened annotation reach the command stack like those of a new one.
        QSignalSpy geometry(reopened->commandStack(), &DocumentCommandStack::annotationGeometryChanged);
        reopened->updateAnnotationControlPoint(a, "end", {60, 40});
        QVERIFY(geometry.count() > 0);
    }

    void secondSaveKeepsTheThumbnail()
    {
        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(640, 480));
        // The thumbnail is set once, ahead of the first save. The second save gets no new one and
        // has to carry it over into the rewritten archive.
        document->setThumbnailImage(drawnCapture(320, 240));
        document->saveAsync(folder.filePath("thumb"));
        QVERIFY(waitForSave(document));
        // The edit makes the document dirty again, so the later check for a clean state is a
        // result of the second save and not left over from the first.
        pushAdd(document, {1, 1});
        document->saveAsync();
        QVERIFY(waitForSave(document));
        QVERIFY(!document->isDirty());
        QProcess unzip;
        unzip.start("unzip", {"-l", document->filePath()});
        // The archive is inspected with the external unzip tool, independently of the code that
        // wrote it. If the tool cannot be started, waitForFinished returns false and the test
        // stops here.
        QVERIFY(unzip.waitForFinished(10000));
        QVERIFY(unzip.readAllStandardOutput().contains("thumbnail.jpg"));
    }

    void editorSaveGrabsTheArtboardAsThumbnail()
    {
        ArtboardWindow artboard;
        QVERIFY(artboard.shown());
        QQuickWindow& window = artboard.window;
        QQuickItem* item = artboard.item.get();

        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(640, 480));
        QSignalSpy grabbing(document, &Document::isCapturingThumbnailChanged);
        document->saveWithThumbnailAsync(item, folder.filePath("grabbed"));
        // The grab runs asynchronously but is flagged at once. Closing has to be refused from this
        // moment, before any writing has begun.
        QVERIFY(document->isCapturingThumbnail());
        QVERIFY(!manager.closeDocument(document));
        QVERIFY(waitForSave(document));
        // The flag changes exactly twice, on when the grab starts and off when it ends.
        QCOMPARE(grabbing.count(), 2);

        QProcess unzip;
        // The -p option writes the entry's bytes to standard output, so the picture can be decoded
        // without unpacking a file.
        unzip.start("unzip", {"-p", document->filePath(), "thumbnail.jpg"});
        QVERIFY(unzip.waitForFinished(10000));
        const QImage thumbnail = QImage::fromData(unzip.readAllStandardOutput(), "JPG");
        // The grab is made in native pixels: at a ratio of 2 the 800 x 600 item gives 1600 x 1200.
        QCOMPARE(thumbnail.size(), QSize(800, 600) * window.devicePixelRatio());
        const QColor centre = thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2);
        // The rectangle's colour has red 16 and green 192. The wide margins allow for the loss of
        // JPEG compression and still exclude the grey-blue of the drawn capture.
        QVERIFY2(centre.green() > 150 && centre.red() < 60, qPrintable(centre.name()));
    }

    // A save from the editor that no grab can serve cheaply stores the thumbnail kept from the
    // capture at once: the artboard's window not shown (it draws no frame), or more annotations
    // than a thumbnail may cost to draw (by count, or by what they hold).
    void editorSaveWithoutAGrabKeepsTheLastThumbnail_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("annotations");
        // The length of the label given to each annotation; 0 leaves the labels empty.
        QTest::addColumn<int>("letters");
        QTest::newRow("window hidden") << false << 1 << 0;
        // One annotation past the limit is the smallest count that must skip the grab, so an
        // off-by-one in the comparison would show.
        QTest::newRow("more annotations than a thumbnail draws")
            << true << Document::kThumbnailGrabMaxAnnotations + 1 << 0;
        // Here the content matters and not the number: 80 labels of 2000 letters come to 160,000
        // letters to lay out.
        QTest::newRow("annotations holding more than a thumbnail draws") << true << 80 << 2000;
    }

    void editorSaveWithoutAGrabKeepsTheLastThumbnail()
    {
        QFETCH(bool, shown);
        QFETCH(int, annotations);
        QFETCH(int, letters);
        ArtboardWindow artboard;
        // The window is shown in each row and hidden afterwards where the row asks for it, so the
        // rows differ in visibility and not in how the item was set up.
        QVERIFY(artboard.shown());
        QQuickWindow& window = artboard.window;
        QQuickItem* item = artboard.item.get();
        if (!shown)
            window.hide();

        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(640, 480));
        // The kept picture is red and 320 x 240, whereas a grab would be green and 800 x 600 or
        // larger. Size and colour therefore both tell which one was stored.
        QImage kept(320, 240, QImage::Format_RGB32);
        kept.fill(QColor(200, 30, 30));
        document->setThumbnailImage(kept);
        for (int i = 0; i < annotations; ++i) {
            document->commandStack()->addAnnotation(QStringLiteral("test_box"),
                                                    {{"startPoint", QPointF(0, 0)},
                                                     {"endPoint", QPointF(60, 40)},
                                                     {"position", QPointF(i % 500, i % 400)},
                                                     {"label", QString(letters, QLatin1Char('w'))}},
                                                    {});
        }
        // Confirms that the annotations really exist; with fewer of them the limits might not be
        // reached and a grab would be allowed.
        QCOMPARE(document->compositionModel()->count(), annotations);
        QSignalSpy grabbing(document, &Document::isCapturingThumbnailChanged);
        document->saveWithThumbnailAsync(item, folder.filePath("kept"));
        QVERIFY(waitForSave(document));
        // A grab would switch the flag on and off and give 2. Zero means that none was even begun.
        QCOMPARE(grabbing.count(), 0);

        QProcess unzip;
        unzip.start("unzip", {"-p", document->filePath(), "thumbnail.jpg"});
        QVERIFY(unzip.waitForFinished(10000));
        const QImage thumbnail = QImage::fromData(unzip.readAllStandardOutput(), "JPG");
        QCOMPARE(thumbnail.size(), kept.size());
        const QColor centre = thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2);
        QVERIFY2(centre.red() > 150 && centre.green() < 60, qPrintable(centre.name()));
        Document* reopened = manager.loadDocument(document->filePath());
        QVERIFY(reopened);
        // The limits concern the thumbnail alone, so the saved document has to come back with the
        // full number of annotations.
        QCOMPARE(reopened->compositionModel()->count(), annotations);
    }

    void prepareSavePathGivesTheDocumentExtension_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("expected");
        QTest::newRow("image extension") << "/tmp/a/shot.png" << "/tmp/a/shot.quillpack";
        // A search for the last dot in the whole path would find the one in the folder name and
        // yield /tmp/a.quillpack. The ending has to be looked for in the file name.
        QTest::newRow("dot in folder") << "/tmp/a.b/shot" << "/tmp/a.b/shot.quillpack";
        QTest::newRow("kept") << "/tmp/a/shot.quillpack" << "/tmp/a/shot.quillpack";
        // An extension that differs in case is recognised and rewritten in lower case, not
        // followed by a second one.
        QTest::newRow("case differs") << "/tmp/a/shot.QUILLPACK" << "/tmp/a/shot.quillpack";
    }

    void prepareSavePathGivesTheDocumentExtension()
    {
        QFETCH(QString, requested);
        QFETCH(QString, expected);
        Document document(nullptr);
        QCOMPARE(document.prepareSavePath(requested), expected);
        // An empty request still yields a usable path. Its name is left open and just the ending
        // is checked.
        QVERIFY(document.prepareSavePath(QString()).endsWith(".quillpack"));
    }

    void theArtboardSizeIsEditedThroughItsEvent()
    {
        Document document(nullptr);
        // The result maps property names to descriptions of how an editor shows them; a missing
        // name would give an empty map and fail at the first comparison.
        const QVariantMap size =
            document.collectPropertiesByGroup(QStringLiteral("artboard")).value(QStringLiteral("artboardRect")).toMap();
        QCOMPARE(size.value(QStringLiteral("handler")).toString(), QStringLiteral("artboardRectEditRequested"));
        QCOMPARE(size.value(QStringLiteral("displayName")).toString(), QStringLiteral("Size"));
        QCOMPARE(size.value(QStringLiteral("tooltip")).toString(), QStringLiteral("Artboard dimensions"));
        QCOMPARE(size.value(QStringLiteral("uiOrder")).toInt(), 1);
        // The key must be absent altogether, which is not the same as being present with an empty
        // value.
        QVERIFY(!size.contains(QStringLiteral("icon")));
    }

    void exportWithoutTheExportManagerFailsHonestly()
    {
        Document document(nullptr);
        QSignalSpy exported(&document, &Document::documentExported);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[Document\\] Export failed: Invalid file path or format$"));
        // An empty path is rejected with a message of its own, before the question of who performs
        // the export arises.
        QVERIFY(!document.exportTo(QString(), "png"));
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression(
                "\\[Document\\] Export failed: exporting /tmp/x.png \\(format: png\\) requires the export manager$"));
        QVERIFY(!document.exportTo("/tmp/x.png", "png"));
        // Neither failure may announce an export, so listeners are not told of a file that was not
        // written.
        QCOMPARE(exported.count(), 0);
    }

    void closeAllReportsEachOutcome()
    {
        DocumentManager manager(nullptr);
        QSignalSpy allClosed(&manager, &DocumentManager::allDocumentsClosed);
        // Having nothing to close counts as success and is still announced once.
        QVERIFY(manager.closeAllDocuments());
        QCOMPARE(allClosed.count(), 1);
        manager.createDocument();
        manager.createDocument();
        // The earlier emission is cleared, so the 2 below belongs to closing the two documents.
        allClosed.clear();
        QVERIFY(manager.closeAllDocuments());
        QCOMPARE(allClosed.count(), 2);

        // With null the status describes no single document; none is open any more, so it reports
        // nothing dirty and nothing busy.
        const QVariantMap status = manager.closeStatus(nullptr);
        QCOMPARE(status.value("dirtyCount").toInt(), 0);
        QVERIFY(!status.value("busy").toBool());
    }

    // Closing the current document closes that one alone; with none current there is nothing
    // to close, and the manager says so.
    void closeCurrentDocumentClosesOnlyTheCurrentOne_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<bool>("noneCurrent");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no document") << 0 << false << false;
        QTest::newRow("the only document") << 1 << false << true;
        // The document created last is the current one, so with two open the newer is closed and
        // the older stays in the list.
        QTest::newRow("the newer of two") << 2 << false << true;
        QTest::newRow("documents open, none current") << 2 << true << false;
    }
    void closeCurrentDocumentClosesOnlyTheCurrentOne()
    {
        QFETCH(int, documents);
        QFETCH(bool, noneCurrent);
        QFETCH(bool, closes);
        DocumentManager manager(nullptr);
        for (int i = 0; i < documents; ++i)
            manager.createDocument();
        if (noneCurrent)
            manager.setCurrentDocument(nullptr);
        // A QPointer turns null when its object is deleted, so the check after closing does not
        // handle a stale address.
        QPointer<Document> current = manager.currentDocument();
        QSignalSpy closed(&manager, &DocumentManager::documentClosed);
        // The warning is announced for the rows where nothing closes. Doing so for the others
        // would fail them, as the message would not arrive.
        if (!closes)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("\\[DocumentManager\\] No current document to close$"));
        QCOMPARE(manager.closeCurrentDocument(), closes);
        QCOMPARE(closed.count(), closes ? 1 : 0);
        QCOMPARE(manager.documents().size(), closes ? documents - 1 : documents);
        if (closes)
            QVERIFY(!manager.documents().contains(current.data()));
        // Holds in all four rows: closing the newer document does not make the older one current.
        QVERIFY(!manager.currentDocument());
    }

    void failedSaveIsReportedUntilTheNextSave()
    {
        QTemporaryDir folder;
        // A plain file takes the name that the save path uses as a folder, so creating the
        // directory has to fail, whatever the user's permissions are.
        QFile blocker(folder.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DocumentManager manager(nullptr);
        Document* document = captureDocument(manager, drawnCapture(320, 200));
        QSignalSpy errors(document, &Document::documentSaveError);
        // Three messages are expected, from the innermost step outwards: the folder that could not
        // be made, the save that needed it and the document that asked for it.
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression("\\[DocumentSerializer\\] Failed to create save directory: .*/not-a-folder$"));
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression("\\[DocumentSerializer\\] Failed to create save directory \\(saveDocument\\)$"));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[Document\\] Failed to save document asynchronously$"));
        document->saveAsync(folder.filePath("not-a-folder/shot"));
        // This false comes from a save that completed without documentSaved, not from a timeout;
        // the error count of 1 confirms it.
        QVERIFY(!waitForSave(document));
        QCOMPARE(errors.count(), 1);
        // A path that could not be written is not adopted, so the document still counts as never
        // saved.
        QVERIFY(document->filePath().isEmpty());
        QVERIFY(document->isDirty());
        QCOMPARE(manager.closeStatus().value("error").toString(), document->title() + ": Failed to save document");

        document->saveAsync(folder.filePath("shot"));
        // The error is cleared when the next save starts, not when it succeeds: the event loop has
        // not run between these two lines.
        QVERIFY(manager.closeStatus().value("error").toString().isEmpty());
        QVERIFY(waitForSave(document));
    }

    void detachedEditorDocumentClosesOnlyWhenSavedAndClean()
    {
        QTemporaryDir folder;
        DocumentManager manager(nullptr);
        Document* dirty = captureDocument(manager, drawnCapture(320, 200));
        // This capture was never saved, so it is dirty. Letting go of it removes it as the current
        // document but keeps it in the list, where its content can still be saved.
        manager.detachEditorDocument(dirty);
        QCOMPARE(manager.currentDocument(), nullptr);
        QVERIFY(manager.documents().contains(dirty));
        QCOMPARE(manager.getFirstDirtyDocument(), dirty);

        Document* saved = captureDocument(manager, drawnCapture(320, 200));
        saved->saveAsync(folder.filePath("saved"));
        QVERIFY(waitForSave(saved));
        QVERIFY(manager.isEligibleForAutoClose(saved));
        QSignalSpy closed(&manager, &DocumentManager::documentClosed);
        manager.detachEditorDocument(saved);
        // A document that is saved and clean closes inside the detach call itself. After this the
        // pointer is compared as an address and no longer followed.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!manager.documents().contains(saved));
    }

    void imageFileOpensAsAnImportedDocument()
    {
        QTemporaryDir folder;
        // The space in the name has to survive: the title is the file name without its extension.
        const QString path = folder.filePath("holiday photo.png");
        QVERIFY(drawnCapture(300, 200).save(path));
        DocumentManager manager(nullptr);
        QSignalSpy loaded(&manager, &DocumentManager::documentLoaded);
        Document* document = manager.createDocumentFromImage(path);
        QVERIFY(document);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(document->title(), QString("holiday photo"));
        QVERIFY(document->isImportedImage());
        // The import itself must not be an undo step, or undoing would empty the document.
        QVERIFY(!document->canUndo());
        QSignalSpy needsTarget(document, &Document::saveAsNeeded);
        QSignalSpy started(document, &Document::documentSaveStarted);
        // The document came from an image and has no file of its own yet. Both kinds of plain save
        // ask for a target and start nothing, so the source image is not overwritten; the null
        // item does no harm on that route.
        document->saveAsync();
        document->saveWithThumbnailAsync(nullptr);
        QCOMPARE(needsTarget.count(), 2);
        QCOMPARE(started.count(), 0);
        document->saveAsync(folder.filePath("holiday photo"));
        QVERIFY(waitForSave(document));
        // Once it has a file of its own, a plain save goes there.
        document->saveAsync();
        QVERIFY(waitForSave(document));
        // Still 2 from the earlier requests, so neither the save to a given path nor the plain one
        // after it asked again.
        QCOMPARE(needsTarget.count(), 2);
        QCOMPARE(document->filePath(), folder.filePath("holiday photo.quillpack"));
    }

    void unreadableFilesOpenNothing()
    {
        QTemporaryDir folder;
        QFile damaged(folder.filePath("damaged.quillpack"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not an archive");
        damaged.close();
        DocumentManager manager(nullptr);
        QSignalSpy errors(&manager, &DocumentManager::documentLoadError);
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression(
                "\\[ZipArchive\\] Failed to open for reading: .*/damaged.quillpack \\(err=-?[0-9]+\\)$"));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[DocumentManager\\] Failed to load document: Failed to open ZIP "
                                                "archive$"));
        QVERIFY(!manager.loadDocument(damaged.fileName()));
        QVERIFY(errors.count() >= 1);
        QVERIFY(manager.documents().isEmpty());
        QSignalSpy loaded(&manager, &DocumentManager::documentLoaded);
        // The number of errors from the failed archive load is left open above, so the next step
        // is measured as a difference from it.
        const qsizetype errorsBefore = errors.count();
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[CaptureModel\\] Failed to load image: .*/damaged.quillpack$"));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[DocumentManager\\] Failed to load image: .*/damaged.quillpack$"));
        // The same bytes are now offered as an image. That has to fail with exactly one further
        // error and no document.
        QVERIFY(!manager.createDocumentFromImage(damaged.fileName()));
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(errors.count(), errorsBefore + 1);
    }

    // A few bytes declaring a picture larger than anything is shown at are refused from their
    // header, the user told why, before any pixel is decoded.
    void imagesLargerThanCanBeOpenedAreRefusedFromTheirHeader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // One message serves three rows, because each declares the same 16000 x 16000 pixels. At 4
        // bytes a pixel that would be 1,024,000,000 bytes.
        const QString huge = ImageLimits::tooLargeMessage(QSize(16000, 16000));
        QTest::newRow("GIF of 16000 x 16000") << "huge.gif" << HostileImages::tinyGif(QSize(16000, 16000)) << huge;
        QTest::newRow("PNG of 16000 x 16000") << "huge.png" << HostileImages::blankPng(QSize(16000, 16000)) << huge;
        // The picture itself is a single pixel, but the declared screen sets the size that counts,
        // so the refusal has to name the screen.
        QTest::newRow("GIF of a pixel on a 16000 x 16000 screen")
            << "screen.gif" << HostileImages::gifOnScreen(QSize(16000, 16000), QSize(1, 1)) << huge;
        // Decoded at 16 bytes a pixel.
        QTest::newRow("TIFF of 8192 x 8192 in 32-bit float samples")
            << "float.tif" << HostileImages::floatTiff(QSize(8192, 8192))
            << ImageLimits::tooLargeMessage(QSize(8192, 8192), 128);
    }

    // Opened as the interface opens it, on a worker, as well as on the calling thread.
    void imagesLargerThanCanBeOpenedAreRefusedFromTheirHeader()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QFile file(folder.filePath(name));
        QVERIFY(writeAll(file, bytes));
        const QuilloraTest::AllowedWarnings refused{"more than Quillora can open",
                                                    "\\[DocumentManager\\] Failed to load image: "};
        // Both routes must give the same message, so the user learns the same whether the file was
        // opened on a worker or directly.
        for (const bool background : {false, true}) {
            DocumentManager manager(nullptr);
            QSignalSpy errors(&manager, &DocumentManager::documentLoadError);
            // The peak belongs to the whole process and keeps its highest value. It is reset
            // before the baseline is read, or an earlier test's peak would hide a decode here.
            resetPeakMemory();
            const qint64 peakBefore = peakMemoryKiB();
            if (background) {
                bool answered = false;
                // On refusal the callback receives null. A QVERIFY inside the lambda leaves just
                // the lambda, so answered would stay false and the check after the wait would fail
                // too.
                manager.createDocumentFromImageInBackground(file.fileName(), [&answered](Document* document) {
                    QVERIFY(!document);
                    answered = true;
                });
                // Waiting runs the event loop, which brings the worker's result back to this
                // thread. It also keeps answered alive, which the callback holds by reference.
                QVERIFY(errors.wait());
                QVERIFY(answered);
            } else {
                QVERIFY(!manager.createDocumentFromImage(file.fileName()));
            }
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.first().first().toString(), message);
            QVERIFY(manager.documents().isEmpty());
            // The values are in KiB, so the allowance is 64 MiB. Decoding 16000 x 16000 at 4 bytes
            // a pixel would take about 977 MiB and go far past it.
            QVERIFY2(peakMemoryKiB() - peakBefore < 64 * 1024,
                     qPrintable(QString::number(peakMemoryKiB() - peakBefore)));
        }
    }

    // Images whose data cannot give the picture their header declares (a header alone, a
    // progressive stream of thousands of scans) are refused as damaged, at the cost of their
    // bytes; a picture of 16 bits a channel opens at 8, its one decode the frame shown.
    void imagesOpenInTheBackgroundAtWhatTheirDataHolds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // A default QSize is -1 x -1 and so not valid; the test reads it as a file that must be
        // refused. A valid size is the one the frame has to open at.
        QTest::addColumn<QSize>("opened");
        QTest::newRow("PNG header of 8192 x 8192 without its data")
            << "header.png" << HostileImages::pngHeaderOnly(QSize(8192, 8192)) << QSize();
        QTest::newRow("progressive JPEG of 8192 x 8192 in 2,001 scans")
            << "scans.jpg" << HostileImages::progressiveJpegDeclaring(QSize(8192, 8192), 2000) << QSize();
        QTest::newRow("16-bit PNG of 2048 x 1536")
            << "deep.png" << HostileImages::blankPng(QSize(2048, 1536), 16) << QSize(2048, 1536);
        // A tiny file is not in itself a reason to refuse: these 30 bytes describe the whole
        // picture, which takes 64 MiB once decoded at 4 bytes a pixel.
        QTest::newRow("lossless WebP of 4096 x 4096 in 30 bytes")
            << "short.webp" << HostileImages::uniformWebP(QSize(4096, 4096), true) << QSize(4096, 4096);
        // Pictures of formats not read, whatever their name: a vector picture's decoder would
        // decode the GIFs it embeds at their screens' size, draw a picture of the disk it names,
        // or draw 10^8 rectangles.
        QTest::newRow("SVG of eight GIFs of a pixel on a 16000 x 16000 screen, named as a PNG")
            << "gifs.png" << HostileImages::svgOfEmbeddedGifs(8) << QSize();
        QTest::newRow("SVG showing a picture of the disk, named as a PNG")
            << "disk.png" << HostileImages::svgShowingFile(QDir::homePath() + QStringLiteral("/Pictures/private.png"))
            << QSize();
        QTest::newRow("SVG of 10^8 rectangles, named as a JPEG")
            << "nested.jpg" << HostileImages::nestedSvg() << QSize();
        // The outer format is the one that decides: the PNG inside the icon must not be reached
        // under the outer file's name.
        QTest::newRow("icon of a 16000 x 16000 PNG, named as a PNG")
            << "icon.png" << HostileImages::iconHolding(HostileImages::blankPng(QSize(16000, 16000))) << QSize();
    }

    void imagesOpenInTheBackgroundAtWhatTheirDataHolds()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, opened);
        QTemporaryDir folder;
        QFile file(folder.filePath(name));
        QVERIFY(writeAll(file, bytes));
        // Messages are expected for refused rows alone, since one that is announced but does not
        // appear fails the test.
        if (!opened.isValid()) {
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("\\[CaptureModel\\] Failed to load image: .*" + name + "$"));
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("\\[DocumentManager\\] Failed to load image: .*" + name + "$"));
        }
        // Declared before the manager, so it is destroyed after the manager that holds a pointer
        // to it.
        CaptureImageProvider provider;
        DocumentManager manager(nullptr);
        manager.setCaptureImageProvider(&provider);
        QSignalSpy errors(&manager, &DocumentManager::documentLoadError);
        QSignalSpy loaded(&manager, &DocumentManager::documentLoaded);
        resetPeakMemory();
        const qint64 peakBefore = peakMemoryKiB();
        Document* document = nullptr;
        bool answered = false;
        manager.createDocumentFromImageInBackground(file.fileName(), [&](Document* made) {
            document = made;
            answered = true;
        });
        // Runs the event loop until the callback has been called. It comes for refusals as well as
        // for opened files, and both document and answered are set through references to this
        // scope.
        QTRY_VERIFY(answered);
        if (!opened.isValid()) {
            QVERIFY(!document);
            QCOMPARE(errors.count(), 1);
            QCOMPARE(loaded.count(), 0);
            // The allowance is 32 MiB, while an 8192 x 8192 picture at 4 bytes a pixel would take
            // 256 MiB, so even a fraction of such a decode would show.
            QVERIFY2(peakMemoryKiB() - peakBefore < 32 * 1024,
                     qPrintable(QString::number(peakMemoryKiB() - peakBefore)));
            return;
        }
        QVERIFY(document);
        QCOMPARE(loaded.count(), 1);
        CaptureModel* capture = document->captureModel();
        QCOMPARE(capture->frameCanvasSize(0), opened);
        // Shown as decoded: the editor's provider holds the pixels every reader of the frame gets.
        capture->setImageProvider(&provider);
        const QImage shown = provider.screenshot(capture->providerId());
        QCOMPARE(shown.size(), opened);
        // Four bytes a pixel, also for the file with 16 bits a channel, which at full depth would
        // have 64 bits.
        QCOMPARE(shown.depth(), 32);
        // These compare addresses, not colours. QImage shares its pixels until one holder writes,
        // so equal pointers prove that the provider and the model use one buffer. constBits is
        // needed, as bits() would detach and make a copy.
        QCOMPARE(capture->loadFrameImage(0).constBits(), shown.constBits());
        QCOMPARE(capture->getCurrentFrameImage().constBits(), shown.constBits());
        const qint64 imageKiB = shown.sizeInBytes() / 1024;
#ifdef QUILLORA_SANITIZED
        // The sanitizers hold freed blocks a while before they are reused.
        constexpr qint64 kCopies = 3;
#else
        // The peak has to stay below two frames, so a second full copy fails. For 2048 x 1536 a
        // frame is 12,288 KiB and the limit 24,576 KiB, which a decode at 16 bits a channel would
        // reach by itself.
        constexpr qint64 kCopies = 2;
#endif
        QVERIFY2(
            peakMemoryKiB() - peakBefore < imageKiB * kCopies,
            qPrintable(QStringLiteral("%1 KiB for a frame of %2 KiB").arg(peakMemoryKiB() - peakBefore).arg(imageKiB)));
    }
};

// Supplies main(), which creates the application object and runs the private slots. The class is
// declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(DocumentTest)
#include "document_test.moc"
