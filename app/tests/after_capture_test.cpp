// The after-capture flow with real documents, capture models and saves: a confirmed capture is
// saved in the background and closed; a capture its save folder refuses is saved in the default
// save folder, and one no folder takes is reported, kept and tried again with the next save; a
// capture whose thumbnail was composed from its pieces shows that thumbnail in its pending
// history row; a previewed capture is stored once the preview folder has revealed its card;
// copy mode says a capture was copied only when it was.
#include "app/AfterCaptureFlow.h"
#include "app/CaptureInitializer.h"
#include "capture/CaptureImageProvider.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "capture/CaptureStorage.h"
#include "core/AnalyticsEvents.h"
#include "core/SettingsManager.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/format/DocumentSerializer.h"
#include "platform/CrossPlatformManager.h"
#include "services/tests/RecordingAnalytics.h"
#include "windows/WindowManager.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

// Runs what the event loop and the worker pools hold until none of them has anything left.
void settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
        CaptureStorage::workerPool()->waitForDone();
        QThreadPool::globalInstance()->waitForDone();
    }
    QCoreApplication::processEvents();
}

QImage picture()
{
    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(QColor(20, 140, 90));
    return image;
}

} // namespace

class AfterCaptureTest : public QObject
{
    Q_OBJECT

private slots:
    void aRefusedSaveGoesToTheNextFolderOrIsKept_data();
    void aRefusedSaveGoesToTheNextFolderOrIsKept();
    void confirmedCaptureIsSavedAndClosed();
    void aComposedThumbnailShowsWhileTheFirstSaveRuns();
    void aPreviewedCaptureIsStoredOnceItsRevealSettles_data();
    void aPreviewedCaptureIsStoredOnceItsRevealSettles();
    void copyModeSaysCopiedOnlyWhenItCopied_data();
    void copyModeSaysCopiedOnlyWhenItCopied();

private:
    struct Fixture
    {
        // No display, no editor and no preview folder here, by design.
        const QuilloraTest::AllowedWarnings windowless{"Screen capture unavailable: No X11 display",
                                                       "in this build; the capture is saved without being shown"};
        CrossPlatformManager platform;
        CaptureImageProvider provider;
        DocumentManager documents{&platform};
        CaptureInitializer initializer;
        CaptureLifecycle lifecycle;
        RecordingAnalytics analytics;
        WindowManager windows;
        AfterCaptureFlow flow{&documents, SettingsManager::instance(), &initializer, &lifecycle, &analytics, &windows};

        Fixture()
        {
            documents.setCaptureImageProvider(&provider);
            QObject::connect(&documents, &DocumentManager::documentCreated, &flow,
                             &AfterCaptureFlow::onDocumentCreated);
        }
        Document* capture(const QString& path)
        {
            Document* document = documents.createDocument();
            document->setFilePath(path);
            lifecycle.begin(document);
            document->captureModel()->setCompletedCapture(picture(), 0);
            return document;
        }
    };
};

void AfterCaptureTest::confirmedCaptureIsSavedAndClosed()
{
    // Preview mode without a preview folder: the work starts after the fallback delay.
    SettingsManager::instance()->setAfterCaptureMode(SettingsManager::AFTER_CAPTURE_PREVIEW);
    QTemporaryDir dir;
    Fixture fixture;
    QPointer<Document> document = fixture.capture(dir.filePath(QStringLiteral("one.quillpack")));
    QCOMPARE(fixture.lifecycle.phase(), CaptureLifecycle::Completed);
    QCOMPARE(fixture.analytics.count(AnalyticsEvents::CaptureCompleted), 1);
    QTRY_VERIFY_WITH_TIMEOUT(document.isNull(), 20000);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("one.quillpack"))).size() > 0);
    QCOMPARE(fixture.analytics.count(AnalyticsEvents::DocumentSaved), 1);
    QCOMPARE(fixture.analytics.count(AnalyticsEvents::ErrorOccurred), 0);
    for (const auto& [name, properties] : std::as_const(fixture.analytics.recorded)) {
        if (name == AnalyticsEvents::DocumentSaved)
            QCOMPARE(properties, (QVariantMap{{AnalyticsEvents::KeyAnnotationCount, QStringLiteral("0")},
                                              {AnalyticsEvents::KeyFrameCount, QStringLiteral("1")}}));
    }
}

void AfterCaptureTest::aComposedThumbnailShowsWhileTheFirstSaveRuns()
{
    SettingsManager::instance()->setAfterCaptureMode(SettingsManager::AFTER_CAPTURE_PREVIEW);
    QTemporaryDir dir;
    Fixture fixture;
    QSignalSpy pending(&fixture.flow, &AfterCaptureFlow::historyEntryPending);
    // A composite capture: its frame is a transparent canvas, its thumbnail the composed screen.
    const QString path = dir.filePath(QStringLiteral("composite.quillpack"));
    QPointer<Document> document = fixture.documents.createDocument();
    document->setFilePath(path);
    QImage composed(160, 100, QImage::Format_ARGB32);
    composed.fill(QColor(200, 60, 30));
    document->setThumbnailImage(composed);
    fixture.lifecycle.begin(document);
    QImage canvas(320, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    document->captureModel()->setCompletedCapture(canvas, 0);
    QTRY_COMPARE(pending.size(), 1);
    QCOMPARE(pending.first().at(0).toString(), path);
    const QImage shown = pending.first().at(1).value<QImage>();
    QCOMPARE(shown.size(), composed.size());
    QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(200, 60, 30));
    QTRY_VERIFY_WITH_TIMEOUT(document.isNull(), 20000);
    QVERIFY(QFileInfo(path).size() > 0);
}

// A previewed capture's frames are stored and saved once the preview folder's reveal of its card
// has settled, not while it plays; when the reveal never settles, the fallback delay starts the
// work, saying so; a quit starts the work of a capture still waiting at once.
void AfterCaptureTest::aPreviewedCaptureIsStoredOnceItsRevealSettles_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("the reveal settles") << QStringLiteral("settled");
    QTest::newRow("the reveal never settles") << QStringLiteral("fallback");
    QTest::newRow("the application quits") << QStringLiteral("quit");
}

void AfterCaptureTest::aPreviewedCaptureIsStoredOnceItsRevealSettles()
{
    QFETCH(QString, ending);
    SettingsManager::instance()->setAfterCaptureMode(SettingsManager::AFTER_CAPTURE_PREVIEW);
    QTemporaryDir dir;
    Fixture fixture;
    const QString path = dir.filePath(QStringLiteral("previewed.quillpack"));
    QPointer<Document> document = fixture.capture(path);
    QSignalSpy finalized(document->captureModel(), &CaptureModel::captureFramesFinalized);
    QCOMPARE(fixture.analytics.count(AnalyticsEvents::CaptureCompleted), 1);
    // Whatever the pools had to do for the capture so far is done: nothing of its storage.
    settle();
    QCOMPARE(finalized.count(), 0);
    QVERIFY(document->captureModel()->captureFinalizationPending());
    QVERIFY(!QFileInfo::exists(path));

    if (ending == QStringLiteral("settled")) {
        fixture.windows.notifyCaptureRevealSettled();
    } else if (ending == QStringLiteral("quit")) {
        fixture.flow.startPostCaptureWorkNow();
    } else {
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral(
                                 "\\[Main\\] Reveal never settled — starting post-capture work via fallback "
                                 "timer$")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(finalized.count() == 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(document.isNull(), 20000);
    QVERIFY(QFileInfo(path).size() > 0);
    // A later settle finds nothing to start.
    fixture.windows.notifyCaptureRevealSettled();
    QCOMPARE(fixture.analytics.count(AnalyticsEvents::DocumentSaved), 1);
}

// Copy mode copies the confirmed capture and says so with the toast that opens it; a confirmed
// capture whose frame cannot be read is neither copied nor said to be.
void AfterCaptureTest::copyModeSaysCopiedOnlyWhenItCopied_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("the frame is read") << true;
    QTest::newRow("the frame cannot be read") << false;
}

void AfterCaptureTest::copyModeSaysCopiedOnlyWhenItCopied()
{
    QFETCH(bool, readable);
    qRegisterMetaType<Document*>();
    SettingsManager::instance()->setAfterCaptureMode(SettingsManager::AFTER_CAPTURE_COPY);
    QTemporaryDir dir;
    Fixture fixture;
    QSignalSpy copies(&fixture.flow, &AfterCaptureFlow::copyRequested);
    QSignalSpy flashes(&fixture.flow, &AfterCaptureFlow::flashRequested);
    const QString path = dir.filePath(QStringLiteral("copied.quillpack"));
    if (readable) {
        QPointer<Document> document = fixture.capture(path);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().at(0).value<QImage>().size(), picture().size());
        QCOMPARE(flashes.size(), 1);
        QCOMPARE(flashes.first().at(1).toString(), QStringLiteral("Capture copied to clipboard. Click here to edit."));
        QTRY_VERIFY_WITH_TIMEOUT(document.isNull(), 20000);
        QVERIFY(QFileInfo(path).size() > 0);
        return;
    }
    // A capture with nothing to store: its storage and save say so, as often as they try.
    const QuilloraTest::AllowedWarnings nothingStored{"No screenshot to serialize",
                                                      "Refusing to close a document while capture finalization"};
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("\\[Main\\] Only Copy enabled but selection image was null$")));
    Document* document = fixture.documents.createDocument();
    document->setFilePath(path);
    fixture.lifecycle.begin(document);
    // The capture is confirmed, but the model holds no frame it could read.
    emit document->captureModel()->showEditor(QRect());
    QCOMPARE(fixture.analytics.count(AnalyticsEvents::CaptureCompleted), 1);
    QCOMPARE(copies.size(), 0);
    QCOMPARE(flashes.size(), 0);
    settle();
}

void AfterCaptureTest::aRefusedSaveGoesToTheNextFolderOrIsKept_data()
{
    QTest::addColumn<bool>("everyFolderRefuses");
    QTest::newRow("the default save folder takes it") << false;
    QTest::newRow("no folder takes it") << true;
}

void AfterCaptureTest::aRefusedSaveGoesToTheNextFolderOrIsKept()
{
    QFETCH(bool, everyFolderRefuses);
    const QuilloraTest::AllowedWarnings refused{"failed: Failed to save document"};
    SettingsManager::instance()->setAfterCaptureMode(SettingsManager::AFTER_CAPTURE_EDIT);
    QTemporaryDir dir;
    // A file stands where a folder should be: nothing can be saved in it.
    const auto block = [](const QString& folder) {
        QDir(folder).removeRecursively();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QFile blocker(folder);
        return blocker.open(QIODevice::WriteOnly);
    };
    const auto unblock = [](const QString& folder) { return QFile::remove(folder) && QDir().mkpath(folder); };
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    const QString defaultFolder = SettingsManager::instance()->getDefaultSaveDirectory();
    const QString dataFolder = DocumentSerializer::getDefaultCapturesDirectory();
    QVERIFY(block(blocked));
    if (everyFolderRefuses) {
        QVERIFY(block(defaultFolder));
        QVERIFY(block(dataFolder));
    } else {
        QVERIFY(QDir(defaultFolder).removeRecursively());
    }

    // The save into the blocked folder fails, and with every folder blocked so does the one
    // into the captures folder.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("\\[DocumentSerializer\\] Failed to create save directory: .*/blocked$"));
    QTest::ignoreMessage(
        QtCriticalMsg,
        QRegularExpression("\\[DocumentSerializer\\] Failed to create save directory \\(saveDocument\\)$"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("\\[Document\\] Failed to save document asynchronously$"));
    if (everyFolderRefuses)
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[DocumentSerializer\\] Failed to create captures directory$"));
    Fixture fixture;
    QSignalSpy notices(&fixture.flow, &AfterCaptureFlow::saveNoticeRequested);
    QPointer<Document> first = fixture.capture(blocked + QStringLiteral("/first.quillpack"));
    if (!everyFolderRefuses) {
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 20000);
        QCOMPARE(QDir(defaultFolder).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size(), 1);
        QCOMPARE(fixture.analytics.count(AnalyticsEvents::DocumentSaved), 1);
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().at(0).toString().contains(QStringLiteral("is being saved in ") + defaultFolder));
        QVERIFY(fixture.flow.failedSaves().isEmpty());
        return;
    }
    // Neither the default save folder nor the captures folder under the data location can be made.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.analytics.count(AnalyticsEvents::ErrorOccurred), 1, 20000);
    QCOMPARE(fixture.analytics.count(AnalyticsEvents::DocumentSaved), 0);
    for (const auto& [name, properties] : std::as_const(fixture.analytics.recorded)) {
        if (name != AnalyticsEvents::ErrorOccurred)
            continue;
        QCOMPARE(properties.value(AnalyticsEvents::KeyType).toString(), AnalyticsEvents::ValSaveFailed);
        QVERIFY2(properties.value(AnalyticsEvents::KeyMessage)
                     .toString()
                     .contains(QStringLiteral("Failed to save document")),
                 qPrintable(properties.value(AnalyticsEvents::KeyMessage).toString()));
    }
    // Once the user is told it stays open, the flow has kept it.
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY(first);
    QCOMPARE(fixture.flow.failedSaves(), QList<Document*>{first.data()});
    QVERIFY(!first->captureModel()->loadFrameImage(0).isNull());
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.last().at(0).toString().contains(QStringLiteral("It stays open")));

    // The folder can be written again; the next capture's save takes the failed one with it.
    QVERIFY(unblock(blocked));
    QVERIFY(unblock(defaultFolder));
    QVERIFY(unblock(dataFolder));
    QPointer<Document> second = fixture.capture(dir.filePath(QStringLiteral("second.quillpack")));
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull() && second.isNull(), 20000);
    QVERIFY(QFileInfo(blocked + QStringLiteral("/first.quillpack")).size() > 0);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("second.quillpack"))).size() > 0);
    QCOMPARE(fixture.analytics.count(AnalyticsEvents::DocumentSaved), 2);
    QVERIFY(fixture.flow.failedSaves().isEmpty());
}

QTEST_MAIN(AfterCaptureTest)
#include "after_capture_test.moc"
