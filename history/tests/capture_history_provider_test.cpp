/*
 * Checks how thumbnails of capture documents are served as images: rounded cache keys, scaling to
 * the requested size, pictures held in memory while a save is pending, and purging. The tests
 * write small archives into a temporary folder, build image ids with idFor() and call
 * requestImage() directly, so no QML engine takes part. Each provider is local to its test, so
 * cached entries and pending pictures do not carry over. Where a file is rewritten, its
 * modification time is set by hand, because that time decides whether a cached picture is still
 * good.
 */
#include "HistoryFixture.h"

#include "core/NormalizeFilePath.h"
#include "history/CaptureHistoryImageProvider.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Percent-encodes the whole path, so a "?" in a file name becomes %3F and cannot be taken for the
// start of the query. The query is appended as it is and must bring its own "?".
QString idFor(const QString& path, const QString& query = QString())
{
    return QString::fromUtf8(QUrl::toPercentEncoding(path)) + query;
}

} // namespace

class CaptureHistoryProviderTest : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"Entry not found: thumbnail\\.jpg",
                                                   "\\[ZipArchive\\] Failed to open for reading: .* \\(err=-103\\)$"};

private slots:
    // Both sides round up to a multiple of 64: 153 needs three steps and gives 192, 102 needs two
    // and gives 128. A side that is already a multiple stays as it is, and the invalid QSize(),
    // which is -1 by -1, is written as 0x0.
    void cacheKeysRoundRequestedSizesUpTo64_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("153x102") << QSize(153, 102) << "|192x128";
        QTest::newRow("180x120") << QSize(180, 120) << "|192x128";
        QTest::newRow("none") << QSize() << "|0x0";
        QTest::newRow("exact") << QSize(64, 128) << "|64x128";
    }
    void cacheKeysRoundRequestedSizesUpTo64()
    {
        QFETCH(QSize, requested);
        QFETCH(QString, suffix);
        QCOMPARE(CaptureHistoryImageProvider::cacheKey("/p/a.quillpack", requested), "/p/a.quillpack" + suffix);
    }

    void servesTheStoredThumbnailAtTheRequestedSize()
    {
        QTemporaryDir dir;
        // The question mark in the name checks that the id is split at the query and not inside
        // the path.
        const QString doc = dir.filePath("what?.quillpack");
        QVERIFY(HistoryFixture::writeDocument(doc, {.thumbnail = QSize(800, 600), .color = Qt::red}));
        CaptureHistoryImageProvider provider;
        QSize size;
        const QImage small = provider.requestImage(idFor(doc, "?gen=3"), &size, QSize(153, 102));
        // 800x600 fitted into 153x102 keeps its proportions: the height limits the scale to
        // 102/600 = 0.17, and 800 * 0.17 = 136.
        QCOMPARE(small.size(), QSize(136, 102));
        QCOMPARE(size, small.size());
        QVERIFY(qAbs(small.pixelColor(10, 10).red() - 255) < 16);
        // Another generation and a nearby size share the entry.
        const QImage again = provider.requestImage(idFor(doc, "?gen=4"), &size, QSize(180, 120));
        // Decoded afresh for 180x120 the picture would be 160x120. Getting 136x102 back shows that
        // the entry stored under 192x128 was used.
        QCOMPARE(again.size(), small.size());
        const QImage full = provider.requestImage(idFor(doc), &size, QSize());
        QCOMPARE(full.size(), QSize(800, 600));

        // A replaced file is decoded again.
        QVERIFY(HistoryFixture::writeDocument(doc, {.thumbnail = QSize(400, 300), .color = Qt::blue}));
        // The time is pushed 30 seconds ahead, since two writes this close together might
        // otherwise carry the same time and leave the old entry looking current.
        HistoryFixture::setMtime(doc, QDateTime::currentDateTime().addSecs(30));
        QCOMPARE(provider.requestImage(idFor(doc), &size, QSize()).size(), QSize(400, 300));
    }

    void pendingThumbnailsAreServedFromMemoryUntilCleared()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("pending.quillpack");
        CaptureHistoryImageProvider provider;
        QImage big(4000, 3000, QImage::Format_RGB32);
        big.fill(Qt::green);
        provider.setPendingThumbnail(doc, big);
        QSignalSpy missing(&provider, &CaptureHistoryImageProvider::sourceMissing);
        QSize size;
        // No file exists here, so the picture can come from memory alone. It is held at a reduced
        // size: 4000x3000 comes back as 2048x1536, a factor of 0.512 on both sides.
        QCOMPARE(provider.requestImage(idFor(doc), &size, QSize()).size(), QSize(2048, 1536));
        QCOMPARE(size, QSize(2048, 1536));
        QCOMPARE(provider.requestImage(idFor(doc), &size, QSize(200, 200)).size(), QSize(200, 150));
        QCOMPARE(missing.count(), 0);

        // Clearing another document's path must leave this one in place.
        provider.clearPendingThumbnail(dir.filePath("other.quillpack"));
        QVERIFY(!provider.requestImage(idFor(doc), &size, QSize()).isNull());
        provider.clearPendingThumbnail(doc);
        QVERIFY(provider.requestImage(idFor(doc), &size, QSize()).isNull());
        // With neither a pending picture nor a file, the reported size is invalid and
        // sourceMissing is emitted once, carrying the normalized path and not the encoded id.
        QCOMPARE(size, QSize(-1, -1));
        QCOMPARE(missing.count(), 1);
        QCOMPARE(missing.first().at(0).toString(), normalizeFilePath(doc));
    }

    // Captures made in a row are each shown from their own thumbnail while their saves run.
    void eachPendingCaptureKeepsItsThumbnailUntilItsOwnSaveEnds()
    {
        QTemporaryDir dir;
        CaptureHistoryImageProvider provider;
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
        QStringList docs;
        for (const QColor& colour : colours) {
            docs.append(dir.filePath(QStringLiteral("capture %1.quillpack").arg(docs.size() + 1)));
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(colour);
            provider.setPendingThumbnail(docs.last(), image);
        }
        QSize size;
        for (int i = 0; i < docs.size(); ++i)
            QCOMPARE(provider.requestImage(idFor(docs.at(i)), &size, QSize()).pixelColor(0, 0), colours.at(i));
        // Clearing the middle capture tells a store kept per path from one that holds a single
        // latest picture or drops everything together.
        provider.clearPendingThumbnail(docs.at(1));
        QCOMPARE(provider.requestImage(idFor(docs.at(0)), &size, QSize()).pixelColor(0, 0), colours.at(0));
        QCOMPARE(provider.requestImage(idFor(docs.at(2)), &size, QSize()).pixelColor(0, 0), colours.at(2));
        QVERIFY(provider.requestImage(idFor(docs.at(1)), &size, QSize()).isNull());
    }

    // Both files exist, so a null image must not be reported as a missing source. The signal
    // stands for a file that is gone, not for one without a usable picture.
    void damagedOrThumbnaillessArchivesGiveNullImagesWithoutSignal()
    {
        QTemporaryDir dir;
        const QString damaged = dir.filePath("damaged.quillpack");
        const QString bare = dir.filePath("bare.quillpack");
        QVERIFY(HistoryFixture::writeDamaged(damaged));
        QVERIFY(HistoryFixture::writeDocument(bare, {.withThumbnail = false}));
        CaptureHistoryImageProvider provider;
        QSignalSpy missing(&provider, &CaptureHistoryImageProvider::sourceMissing);
        QSize size;
        QVERIFY(provider.requestImage(idFor(damaged), &size, QSize(100, 100)).isNull());
        QVERIFY(provider.requestImage(idFor(bare), &size, QSize(100, 100)).isNull());
        QCOMPARE(missing.count(), 0);
    }

    void purgeDropsEverySizeOfOneDocumentOnly()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.quillpack");
        // One path is a prefix of the other, so a purge that compared key beginnings without the
        // separator after the path would drop both documents.
        const QString bak = dir.filePath("a.quillpack.bak");
        QVERIFY(HistoryFixture::writeDocument(a, {.color = Qt::red}));
        QVERIFY(HistoryFixture::writeDocument(bak, {.color = Qt::blue}));
        CaptureHistoryImageProvider provider;
        QSize size;
        provider.requestImage(idFor(a), &size, QSize(100, 100));
        provider.requestImage(idFor(bak), &size, QSize(100, 100));
        // Replace the files' contents without changing their times: only a purged entry decodes again.
        const QDateTime aTime = QFileInfo(a).lastModified(), bakTime = QFileInfo(bak).lastModified();
        QVERIFY(HistoryFixture::writeDocument(a, {.color = Qt::green}));
        QVERIFY(HistoryFixture::writeDocument(bak, {.color = Qt::green}));
        // With the old times restored, the provider cannot notice the new contents by itself.
        // Green for the first file therefore proves the purge, and blue for the second proves that
        // its stale entry was left alone.
        HistoryFixture::setMtime(a, aTime);
        HistoryFixture::setMtime(bak, bakTime);
        provider.purge(a);
        QVERIFY(provider.requestImage(idFor(a), &size, QSize(100, 100)).pixelColor(5, 5).green() > 100);
        QVERIFY(provider.requestImage(idFor(bak), &size, QSize(100, 100)).pixelColor(5, 5).blue() > 200);
    }
};

QTEST_MAIN(CaptureHistoryProviderTest)
#include "capture_history_provider_test.moc"
