/*
 * Renders a small test item through ExportManager and ExportCache and checks size, density stamp,
 * encoded bytes and the reuse of stored pictures. Results arrive in callbacks, often after the
 * event loop has run, so the tests wait for a flag, a path or a signal, and renderSync wraps that
 * wait for contentToImage. The cache belongs to a document: tests fetch it with forDocument and
 * make its pictures stale by pushing a command on that document's command stack. Where a fixture
 * is used it is declared before the managers and documents, so the rendered item outlives them.
 */
#include "ExportFixture.h"

#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/commands/DocumentCommandStack.h"
#include "export/ExportCache.h"
#include "export/ExportManager.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUndoCommand>

#include <cmath>

namespace {

// Turns the callback of contentToImage into a return value. A failure signal ends the wait early
// and leaves the result a null image, which callers notice by its size or by isNull().
QImage renderSync(ExportManager& manager, QQuickItem* item, double scale,
                  const QString& purpose = QStringLiteral("file"))
{
    QImage out;
    bool done = false;
    QSignalSpy failed(&manager, &ExportManager::exportFailed);
    manager.contentToImage(item, scale, purpose, [&](const QImage& image) {
        out = image;
        done = true;
    });
    // QTRY_VERIFY contains a plain return for the failing case, which a function returning a
    // QImage can't hold. Inside the lambda that return leaves just the lambda, and the function
    // goes on to return what it has.
    [&] { QTRY_VERIFY(done || failed.count() > 0); }();
    return out;
}

// Gives the first bytes a file of the format must have. The result is empty for a format not
// listed here, such as TIFF, and the caller then skips the signature check.
QByteArray expectedMagic(const QString& format)
{
    if (format == u"PNG")
        return "\x89PNG";
    if (format == u"JPEG")
        return "\xff\xd8\xff";
    if (format == u"BMP")
        return "BM";
    if (format == u"WEBP")
        return "RIFF";
    return {};
}

} // namespace

class ExportRenderingTest : public QObject
{
    Q_OBJECT

private slots:
    void rendersAtBothResolutionsAndEncodesEveryOfferedFormat_data()
    {
        QTest::addColumn<double>("exportDpi");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("size");
        // On a screen of pixel ratio 1 both resolutions give the content's own pixels: 100 %
        // is 100 %, and only the scale enlarges.
        QTest::newRow("LoDPI") << 1.0 << 1.0 << QSize(120, 80);
        QTest::newRow("HiDPI") << 2.0 << 1.0 << QSize(120, 80);
        // 120 * 1.5 = 180 and 80 * 1.5 = 120; the higher resolution adds nothing on a screen of
        // ratio 1.
        QTest::newRow("HiDPI at scale 1.5") << 2.0 << 1.5 << QSize(180, 120);
        QTest::newRow("HiDPI at scale 2") << 2.0 << 2.0 << QSize(240, 160);
    }
    void rendersAtBothResolutionsAndEncodesEveryOfferedFormat()
    {
        QFETCH(double, exportDpi);
        QFETCH(double, scale);
        QFETCH(QSize, size);
        ExportFixture fixture;
        ExportManager manager;
        manager.setExportDPI(exportDpi);
        const QImage image = renderSync(manager, fixture.item, scale);
        QCOMPARE(image.size(), size);
        // Nothing has been encoded yet, so the colours must match exactly.
        QVERIFY(ExportFixture::looksRedLeftBlueRight(image, 0));
        // The stamp says the density rendered: the multiplier as far as the screen's pixel
        // ratio reaches (the content's own pixels on a screen of ratio 1 are 96 dpi, not 192).
        const double rendered = qMin(exportDpi, fixture.view->devicePixelRatio());
        // With 96 dots per inch and a rendered density of 1 this is 96 / 0.0254 = 3779.5, rounded
        // to 3780 dots per metre.
        const int dotsPerMeter = int(std::lround(rendered * fixture.view->screen()->logicalDotsPerInch() / 0.0254));
        QCOMPARE(image.dotsPerMeterX(), dotsPerMeter);
        QCOMPARE(image.dotsPerMeterY(), dotsPerMeter);

        const QStringList formats = manager.supportedFormats();
        // PNG has to be the first entry, not merely one of them.
        QVERIFY(formats.startsWith(QStringLiteral("PNG")));
        QVERIFY(formats.contains(QStringLiteral("JPEG")));
        QVERIFY(formats.contains(QStringLiteral("WEBP")));
        for (const QString& format : formats) {
            // The names are offered in capitals and passed in lower case, so this also shows that
            // case does not matter.
            const QByteArray bytes = manager.encodeImage(image, format.toLower(), -1);
            QVERIFY2(!bytes.isEmpty(), qPrintable(format));
            const QByteArray magic = expectedMagic(format);
            if (!magic.isEmpty())
                QVERIFY2(bytes.startsWith(magic), qPrintable(format));
            // The buffer is left closed after its data is set; QImageReader opens it for reading
            // itself.
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            if (format != u"HEIC")
                QCOMPARE(reader.format().toUpper(), format == u"JPEG" ? QByteArray("JPEG") : format.toLatin1());
            const QImage decoded = reader.read();
            QCOMPARE(decoded.size(), size);
            // JPEG and WEBP may shift colours by up to 24; the other formats must give back the
            // exact pixels.
            QVERIFY2(ExportFixture::looksRedLeftBlueRight(decoded, format == u"JPEG" || format == u"WEBP" ? 24 : 0),
                     qPrintable(format));
        }
    }

    void pinRendersWithoutResolutionStamp()
    {
        ExportFixture fixture;
        ExportManager manager;
        // A resolution other than 1 is needed here, so that a stamp made from it would differ from
        // the default density compared below.
        manager.setExportDPI(2.0);
        const QImage image = renderSync(manager, fixture.item, 1.0, QStringLiteral("pin"));
        QCOMPARE(image.size(), QSize(120, 80));
        // Screen pixels as they are: neither the export resolution's stamp nor another one.
        const int stamped = int(std::lround(2.0 * fixture.view->screen()->logicalDotsPerInch() / 0.0254));
        QVERIFY(image.dotsPerMeterX() != stamped);
        // Compared with a fresh QImage instead of a fixed number, because the default density is
        // Qt's to choose.
        QCOMPARE(image.dotsPerMeterX(), QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX());
        QCOMPARE(image.dotsPerMeterY(), QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterY());
    }

    void missingOrEmptyContentFailsWithItsMessage()
    {
        ExportManager manager;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        // Both messages are announced before the calls that log them: first the one for the null
        // item, then the one for the item without a size.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("\\[ExportManager\\] exportableContent is null$"));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[ExportManager\\] exportableContent has invalid dimensions$"));
        manager.contentToImage(nullptr, 1.0, QStringLiteral("file"), [](const QImage&) { QFAIL("no image expected"); });
        // takeFirst also removes the entry, so the second check reads the second failure. No wait
        // comes before it, so the signal must be sent during the call.
        QCOMPARE(failed.takeFirst().at(0).toString(), QStringLiteral("No content to export"));
        // A new QQuickItem is 0 by 0, which is refused just as a missing item is, but with its own
        // message.
        QQuickItem empty;
        manager.contentToImage(&empty, 1.0, QStringLiteral("file"), [](const QImage&) { QFAIL("no image expected"); });
        QCOMPARE(failed.takeFirst().at(0).toString(), QStringLiteral("Invalid content dimensions"));
        QVERIFY(!manager.isExporting());
    }

    void exportDpiChangesOnlyWhenDifferent()
    {
        ExportManager manager;
        QSignalSpy changed(&manager, &ExportManager::exportDPIChanged);
        manager.setExportDPI(2.0);
        // The export resolution starts at 2.0, so setting that value again must not signal a
        // change.
        QCOMPARE(changed.count(), 0);
        manager.setExportDPI(1.0);
        QCOMPARE(changed.count(), 1);
    }

    void cacheServesASecondExportAndDropsItAfterAnEdit()
    {
        ExportFixture fixture;
        Document document(nullptr);
        ExportManager manager;
        // Ties the manager's exports to this document, whose cache is looked up below.
        manager.setActiveDocument(&document);
        QSignalSpy started(&manager, &ExportManager::exportStarted);
        QSignalSpy exporting(&manager, &ExportManager::isExportingChanged);

        const QImage first = renderSync(manager, fixture.item, 1.0);
        QCOMPARE(started.count(), 1);
        // One export changes the state twice, on and off. The count stays at 2 after the second
        // request, which shows that it was answered without a new export.
        QCOMPARE(exporting.count(), 2);
        ExportCache* cache = ExportCache::forDocument(&document);
        // Asking again for the same document must give the same cache, or stored pictures would
        // not be found.
        QCOMPARE(ExportCache::forDocument(&document), cache);

        // A selection change keeps the picture.
        document.commandStack()->changeSelection({}, {QStringLiteral("a")});
        const QImage second = renderSync(manager, fixture.item, 1.0);
        QCOMPARE(started.count(), 1);
        QCOMPARE(exporting.count(), 2);
        QCOMPARE(second, first);

        // An edit drops it: the next export renders again.
        document.commandStack()->pushCommand(new QUndoCommand(QStringLiteral("edit")));
        QVERIFY(!cache->hasValidImage({1.0, 2.0 / fixture.view->devicePixelRatio()}));
        // The picture itself is not looked at: the count of started exports tells that a new
        // render took place.
        renderSync(manager, fixture.item, 1.0);
        QCOMPARE(started.count(), 2);
    }

    // The document manager follows the export manager it is given: while an export of the
    // current document runs, closing it waits with "Exporting image…", and each change of the
    // export's state reaches the manager's three state signals in their order.
    void documentManagerWaitsForARunningExport()
    {
        ExportFixture fixture;
        // Declared before the managers, whose ends the connections below still hear.
        QStringList heard;
        QString reasonWhileExporting;
        DocumentManager documents(nullptr);
        ExportManager manager;
        documents.setExportManager(&manager);
        Document* document = documents.createDocument();
        connect(&documents, &DocumentManager::isBusyChanged, this, [&] { heard.append(QStringLiteral("busy")); });
        connect(&documents, &DocumentManager::busyReasonChanged, this, [&] { heard.append(QStringLiteral("reason")); });
        connect(&documents, &DocumentManager::documentStateChanged, this,
                [&] { heard.append(QStringLiteral("state")); });
        connect(&manager, &ExportManager::isExportingChanged, this, [&] {
            // The signal comes at the start and at the end. Without this check the end would
            // overwrite the reason noted while the export ran.
            if (manager.isExporting())
                reasonWhileExporting = documents.closeStatus(document).value(QStringLiteral("busyReason")).toString();
        });
        QVERIFY(!renderSync(manager, fixture.item, 1.0).isNull());
        // The picture can be delivered before the manager has left its exporting state, so the end
        // of that state is awaited separately.
        QTRY_VERIFY_WITH_TIMEOUT(!manager.isExporting(), 30000);
        QCOMPARE(reasonWhileExporting, QStringLiteral("Exporting image…"));
        // Two rounds of the three signals: one for the export starting, one for it ending.
        QCOMPARE(heard, (QStringList{QStringLiteral("busy"), QStringLiteral("reason"), QStringLiteral("state"),
                                     QStringLiteral("busy"), QStringLiteral("reason"), QStringLiteral("state")}));
        QVERIFY(!documents.closeStatus(document).value(QStringLiteral("busy")).toBool());
    }

    void concurrentRequestsShareOneGrab()
    {
        ExportFixture fixture;
        Document document(nullptr);
        ExportCache* cache = ExportCache::forDocument(&document);
        QSignalSpy busy(cache, &ExportCache::busyChanged);
        QList<QImage> results;
        cache->requestImage(fixture.item, {1.0, 1.0}, [&](const QImage& image) { results.append(image); });
        // The factor differs from 1.0 by a rounding error and must still count as the same key.
        // The last argument would return a 1 by 1 picture; the comparisons below show that this
        // request gets the first one's picture instead.
        cache->requestImage(fixture.item, {1.0, 1.0 + 1e-14}, [&](const QImage& image) { results.append(image); }, {},
                            [](const QImage&) { return QImage(1, 1, QImage::Format_ARGB32); });
        // Two requests but one change to busy: the second joined the grab already under way. The
        // other change follows when it ends.
        QCOMPARE(busy.count(), 1);
        QTRY_COMPARE(results.size(), 2);
        QCOMPARE(busy.count(), 2);
        QCOMPARE(results.at(0), results.at(1));
        // The fixture measures 120 by 80 in screen pixels, so at one pixel per point a screen of
        // ratio 2 gives 60 by 40.
        QCOMPARE(results.at(0).size(), QSize(120, 80) / fixture.view->devicePixelRatio());
    }

    // The export image made ahead of use costs its render and its pixels while the editor is open:
    // past a bound it is made only when asked for.
    void anExportImageIsMadeAheadOfUseWithinItsBound_data()
    {
        QTest::addColumn<double>("pixelsPerPoint");
        QTest::addColumn<bool>("made");
        QTest::newRow("at 1x") << 1.0 << true;
        // A picture of the 120 by 80 item at factor f has 9600 * f * f pixels. The square root is
        // the factor that just meets the bound, and 1.1 times that gives 1.21 times the allowed
        // pixels.
        QTest::newRow("past the bound") << std::sqrt(double(ExportCache::kMaxPrewarmPixels) / (120 * 80)) * 1.1
                                        << false;
    }

    void anExportImageIsMadeAheadOfUseWithinItsBound()
    {
        QFETCH(double, pixelsPerPoint);
        QFETCH(bool, made);
        ExportFixture fixture;
        Document document(nullptr);
        ExportCache* cache = ExportCache::forDocument(&document);
        cache->prewarm(fixture.item, pixelsPerPoint);
        // Read right after the call: the cache is busy if a render was started and idle if the
        // picture was judged too large.
        QCOMPARE(cache->isBusy(), made);
        QTRY_VERIFY(!cache->isBusy());
        // A picture made ahead is stored under scale 1.0 and the given factor, so a later request
        // with that key finds it.
        QCOMPARE(cache->hasValidImage({1.0, pixelsPerPoint}), made);
    }

    void anEditDuringTheGrabLeavesTheStoredPictureStale()
    {
        ExportFixture fixture;
        Document document(nullptr);
        ExportCache* cache = ExportCache::forDocument(&document);
        bool done = false;
        cache->requestImage(fixture.item, {1.0, 1.0}, [&](const QImage&) { done = true; });
        // Pushed before the event loop runs again, while the grab is still under way.
        document.commandStack()->pushCommand(new QUndoCommand(QStringLiteral("edit while rendering")));
        // The request is still answered; the edit keeps its picture from being taken as current
        // afterwards, not from being delivered.
        QTRY_VERIFY(done);
        QVERIFY(!cache->hasValidImage({1.0, 1.0}));
    }

    void filesOfDifferentKeysNeverShareBytes()
    {
        ExportFixture fixture;
        Document document(nullptr);
        ExportCache* cache = ExportCache::forDocument(&document);
        QString path1x, path2x;
        QImage image1x, image2x;
        // Both files ask for the same name and differ in their key alone, so they can't share a
        // folder: the second would overwrite the first.
        cache->requestFilePath(fixture.item, {1.0, 1.0}, QStringLiteral("png"), -1, QStringLiteral("Shot.png"),
                               [&](const QString& path, const QImage& image) {
            path1x = path;
            image1x = image;
        });
        QTRY_VERIFY(!path1x.isEmpty());
        cache->requestFilePath(fixture.item, {2.0, 1.0}, QStringLiteral("png"), -1, QStringLiteral("Shot.png"),
                               [&](const QString& path, const QImage& image) {
            path2x = path;
            image2x = image;
        });
        QTRY_VERIFY(!path2x.isEmpty());
        QVERIFY(path1x != path2x);
        QCOMPARE(QFileInfo(path1x).fileName(), QStringLiteral("Shot.png"));
        // The sizes are read back from disk after both files exist, so a first file overwritten by
        // the second would show here.
        QCOMPARE(QImage(path1x).size(), image1x.size());
        QCOMPARE(QImage(path2x).size(), image2x.size());
        QCOMPARE(image2x.width(), 2 * image1x.width());

        // A second request for the 1x file is answered from the file already written.
        QString again;
        // The format is in capitals this time and must still match the file written for "png".
        cache->requestFilePath(fixture.item, {1.0, 1.0}, QStringLiteral("PNG"), -1, QStringLiteral("Shot.png"),
                               [&](const QString& path, const QImage&) { again = path; });
        // Even a file that already exists is handed over after the call has returned, so a caller
        // can't count on having the path on the next line.
        QVERIFY(again.isEmpty());
        QTRY_COMPARE(again, path1x);

        // Lower-case jpg is JPEG data; a title with separators stays in the cache folder.
        QString jpeg;
        cache->requestFilePath(fixture.item, {1.0, 1.0}, QStringLiteral("jpg"), 80, QStringLiteral("../../x/evil.jpg"),
                               [&](const QString& path, const QImage&) { jpeg = path; });
        QTRY_VERIFY(!jpeg.isEmpty());
        // The key is that of the first file, so the JPEG lies in the same folder beside it.
        QCOMPARE(QFileInfo(jpeg).absolutePath(), QFileInfo(path1x).absolutePath());
        QCOMPARE(QImageReader(jpeg).format(), QByteArray("jpeg"));

        // Dropping the pictures also deletes their files, so a path from requestFilePath must not
        // be used after this. It comes last because the checks above read those files.
        cache->invalidateAll();
        QVERIFY(!QFile::exists(path1x));
        QVERIFY(!QFile::exists(jpeg));
    }

    void refusalsAnswerDuringTheCall()
    {
        Document document(nullptr);
        ExportCache* cache = ExportCache::forDocument(&document);
        QStringList errors;
        // The fourth argument receives the error. It runs before requestImage returns, so the list
        // can be compared below without a wait.
        cache->requestImage(nullptr, {}, [](const QImage&) {}, [&](const QString& e) { errors << e; });
        QQuickItem empty;
        cache->requestImage(&empty, {}, [](const QImage&) {}, [&](const QString& e) { errors << e; });
        QCOMPARE(errors, (QStringList{"No source item", "Invalid item dimensions"}));
        // A refused request must not leave the cache busy, since nothing would come later to end
        // that state.
        QVERIFY(!cache->isBusy());
    }
};

QTEST_MAIN(ExportRenderingTest)
#include "export_rendering_test.moc"
