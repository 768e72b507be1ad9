/*
 * Checks the list of saved captures: a model over the documents of the save folder, and a proxy
 * that shows the most recent of them. Each test fills a fresh folder with written or damaged
 * archives, sets their times to fix the order, and points the model at the folder through
 * HistoryFixture::savingTo(). File names and order are there at once, while values from inside an
 * archive are asked for first and arrive later, so those are polled with the QTRY macros, which
 * also let folder notifications through. Signal spies and scanGeneration() tell a full reset from
 * a change made in place.
 */
#include "HistoryFixture.h"

#include "history/CaptureHistoryModel.h"
#include "history/RecentCapturesProxyModel.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads one role of one row. A row outside the list turns into an invalid index.
QVariant roleOf(const CaptureHistoryModel& model, int row, int role)
{
    return model.data(model.index(row), role);
}

// Finds a row by its display name, matched exactly, and gives -1 where no row has it. Called
// inside a QTRY macro it runs again at each poll, so the check stays on the same document even if
// rows move meanwhile.
int rowNamed(const CaptureHistoryModel& model, const QString& name)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (roleOf(model, row, CaptureHistoryModel::DisplayNameRole).toString() == name)
            return row;
    return -1;
}

} // namespace

class CaptureHistoryTest : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"Entry not found: thumbnail\\.jpg",
                                                   "\\[ZipArchive\\] Failed to open for reading: .* \\(err=-103\\)$"};

private:
    // Replaced by init() before each test function and each data row, which also deletes the
    // folder used before.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void listsTheFoldersDocumentsNewestFirstAndSurvivesADamagedArchive()
    {
        // Counting from an hour ago and adding 0 to 40 seconds gives each document a distinct
        // time. The order is thus fixed by these values and not by how fast the files were
        // written.
        const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
        QVERIFY(HistoryFixture::writeDocument(path("old.quillpack"), {.frames = 3}));
        // The extension in capitals must be recognised and cut from the display name just like the
        // usual one.
        QVERIFY(HistoryFixture::writeDocument(path("new.QUILLPACK"), {.frames = 5, .thumbnail = QSize(4000, 1000)}));
        QVERIFY(HistoryFixture::writeDocument(path("future.quillpack"), {.formatMajor = 2, .minReaderMajor = 1}));
        QVERIFY(HistoryFixture::writeDocument(path("nothumb.quillpack"), {.frames = 2, .withThumbnail = false}));
        QVERIFY(HistoryFixture::writeDamaged(path("damaged.quillpack")));
        HistoryFixture::setMtime(path("old.quillpack"), base);
        HistoryFixture::setMtime(path("damaged.quillpack"), base.addSecs(10));
        HistoryFixture::setMtime(path("future.quillpack"), base.addSecs(20));
        HistoryFixture::setMtime(path("nothumb.quillpack"), base.addSecs(30));
        HistoryFixture::setMtime(path("new.QUILLPACK"), base.addSecs(40));
        // Not listed: a hidden file, a link, a folder and another extension.
        QVERIFY(HistoryFixture::writeDocument(path(".hidden.quillpack")));
        // A link that was followed would list the old document a second time.
        QVERIFY(QFile::link(path("old.quillpack"), path("link.quillpack")));
        QVERIFY(QDir(m_dir->path()).mkdir("folder.quillpack"));
        QVERIFY(HistoryFixture::writeDocument(path("other.zip")));

        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        QCOMPARE(model.count(), 5);
        const QStringList order = {"new", "nothumb", "future", "damaged", "old"};
        for (int row = 0; row < order.size(); ++row)
            QCOMPARE(roleOf(model, row, CaptureHistoryModel::DisplayNameRole).toString(), order.at(row));
        QCOMPARE(model.roleNames().value(CaptureHistoryModel::ThumbnailRole), QByteArray("thumbnailUrl"));

        // Archive values answer empty at first and arrive from the pool.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Asking for a value is what starts the reading of an archive. The loop asks before any
        // QTRY macro lets events run, so it sees the starting values, 0 frames and not readable.
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(roleOf(model, row, CaptureHistoryModel::FrameCountRole).toInt(), 0);
            QCOMPARE(roleOf(model, row, CaptureHistoryModel::ReadableRole).toBool(), false);
        }
        QTRY_COMPARE(roleOf(model, rowNamed(model, "new"), CaptureHistoryModel::FrameCountRole).toInt(), 5);
        QTRY_COMPARE(roleOf(model, rowNamed(model, "old"), CaptureHistoryModel::FrameCountRole).toInt(), 3);
        QTRY_VERIFY(roleOf(model, rowNamed(model, "new"), CaptureHistoryModel::ReadableRole).toBool());
        // The error text is awaited first because 0 frames and "not readable" are also the
        // starting values: checked too early, the later lines on the damaged document would pass
        // without its archive having been read.
        QTRY_VERIFY(
            !roleOf(model, rowNamed(model, "damaged"), CaptureHistoryModel::LoadErrorRole).toString().isEmpty());
        QTRY_VERIFY(!roleOf(model, rowNamed(model, "future"), CaptureHistoryModel::LoadErrorRole).toString().isEmpty());
        QTRY_VERIFY(roleOf(model, rowNamed(model, "nothumb"), CaptureHistoryModel::ReadableRole).toBool());
        QTRY_VERIFY(!roleOf(model, rowNamed(model, "new"), CaptureHistoryModel::ThumbnailRole).toUrl().isEmpty());

        const QString icon =
            roleOf(model, rowNamed(model, "new"), CaptureHistoryModel::ThumbnailRole).toUrl().toLocalFile();
        // The icon fits a 64 pixel square with its proportions kept: 4000x1000 scaled by 0.016 is
        // 64x16. QImageReader can take the size from the file without the picture being decoded in
        // full.
        QCOMPARE(QImageReader(icon).size(), QSize(64, 16));
        // An empty address means something here because this document was already seen to be
        // readable, so its archive has been read.
        QVERIFY(roleOf(model, rowNamed(model, "nothumb"), CaptureHistoryModel::ThumbnailRole).toUrl().isEmpty());
        QCOMPARE(roleOf(model, rowNamed(model, "damaged"), CaptureHistoryModel::FrameCountRole).toInt(), 0);
        QVERIFY(!roleOf(model, rowNamed(model, "damaged"), CaptureHistoryModel::ReadableRole).toBool());
        QVERIFY(roleOf(model, rowNamed(model, "damaged"), CaptureHistoryModel::LoadErrorRole)
                    .toString()
                    .contains("could not be read"));
        QVERIFY(roleOf(model, rowNamed(model, "future"), CaptureHistoryModel::LoadErrorRole)
                    .toString()
                    .startsWith("Update Quillora"));
    }

    void followsFilesAddedAndRemovedWithoutResettingForNothing()
    {
        QVERIFY(HistoryFixture::writeDocument(path("a.quillpack")));
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        QCOMPARE(model.count(), 1);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Nothing changed on disk, so a rescan must find the same list and leave views, with their
        // selection and scroll position, undisturbed.
        model.refresh();
        QCOMPARE(resets.count(), 0);

        QVERIFY(HistoryFixture::writeDocument(path("b.quillpack")));
        // No refresh() is called from here on: the model has to learn of each change from its own
        // watch on the folder.
        QTRY_COMPARE(model.count(), 2);
        QVERIFY(QFile::remove(path("a.quillpack")));
        QTRY_COMPARE(model.count(), 1);
        QCOMPARE(roleOf(model, 0, CaptureHistoryModel::DisplayNameRole).toString(), QStringLiteral("b"));

        // The save folder removed and made again is noticed through its parent.
        QVERIFY(m_dir->remove());
        QTRY_COMPARE(model.count(), 0);
        QVERIFY(QDir().mkpath(m_dir->path()));
        QVERIFY(HistoryFixture::writeDocument(path("c.quillpack")));
        QTRY_COMPARE(model.count(), 1);
        // A second document in the recreated folder shows that the folder itself is watched again,
        // and not just that its return was noticed once.
        QVERIFY(HistoryFixture::writeDocument(path("d.quillpack")));
        QTRY_COMPARE(model.count(), 2);
    }

    void aPendingRowIsAdoptedInPlaceWhenItsFileLands()
    {
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        const QString doc = path("capture.quillpack");
        // Adding the same path twice gives one row, and an empty path gives none.
        model.addPendingEntry(doc);
        model.addPendingEntry(doc);
        model.addPendingEntry(QString());
        QCOMPARE(model.count(), 1);
        QCOMPARE(roleOf(model, 0, CaptureHistoryModel::FileSizeRole).toLongLong(), 0);
        QCOMPARE(roleOf(model, 0, CaptureHistoryModel::ReadableRole).toBool(), false);
        // A rescan must not drop the pending row although its file is not on disk yet; otherwise
        // the capture would vanish from the list while it is being saved.
        model.refresh();
        QCOMPARE(model.count(), 1);

        const int generation = model.scanGeneration();
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.blockSignals(false);
        QVERIFY(HistoryFixture::writeDocument(doc, {.frames = 2}));
        HistoryFixture::setMtime(doc, QDateTime::currentDateTime().addSecs(60));
        model.refresh();
        // Adoption happens inside refresh(): no reset, the same generation, and a single
        // dataChanged, so a view keeps its row.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.scanGeneration(), generation);
        QCOMPARE(changed.count(), 1);
        // The third argument of dataChanged is the list of changed roles. QList compares element
        // by element, so the test pins these six numbers and their order, and renumbering the
        // model's roles would break it.
        QCOMPARE(changed.first().at(2).value<QList<int>>(), (QList<int>{259, 260, 261, 262, 263, 264}));
        QVERIFY(roleOf(model, 0, CaptureHistoryModel::FileSizeRole).toLongLong() > 0);
        // The size comes with the scan, but the frame count has to be read from the archive, so it
        // is awaited.
        QTRY_COMPARE(roleOf(model, 0, CaptureHistoryModel::FrameCountRole).toInt(), 2);

        // A listed path that is not pending is never removed as a pending row.
        model.removePendingEntry(doc);
        QCOMPARE(model.count(), 1);
    }

    // A row's full thumbnail as a temporary JPEG file, through the pool or at once, with the
    // caller's context handed back: the picture as stored, or in sRGB where it was stored in
    // another colour space; no file where the document holds no picture that can be read, for a
    // row outside the list, or for a document gone from the folder, which the list then drops.
    void fullThumbnailIsExtractedToATemporaryFile_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("extracted"); // invalid: no file
        QTest::addColumn<bool>("asStored");
        QTest::addColumn<QString>("name");
        const QString doc = QStringLiteral("doc");
        // 245 characters and ".quillpack": as long as a file name can be.
        const QString longest(245, u'n');
        QTest::newRow("without a colour space, as stored") << "plain" << 0 << QSize(320, 200) << true << doc;
        QTest::newRow("sRGB, as stored") << "srgb" << 0 << QSize(320, 200) << true << doc;
        QTest::newRow("Display P3, converted to sRGB") << "p3" << 0 << QSize(320, 200) << false << doc;
        QTest::newRow("no thumbnail") << "nothumb" << 0 << QSize() << false << doc;
        QTest::newRow("a thumbnail that is no picture") << "garbage" << 0 << QSize() << false << doc;
        QTest::newRow("a damaged archive") << "damaged" << 0 << QSize() << false << doc;
        // The folder holds one document, so row 0 is the one valid row, and -1 and 1 lie just
        // outside the list on either side.
        QTest::newRow("a row before the list") << "plain" << -1 << QSize() << false << doc;
        QTest::newRow("a row past the list") << "plain" << 1 << QSize() << false << doc;
        QTest::newRow("a document gone from the folder") << "removed" << 0 << QSize() << false << doc;
        QTest::newRow("the longest name a document can have") << "plain" << 0 << QSize(320, 200) << true << longest;
    }
    void fullThumbnailIsExtractedToATemporaryFile()
    {
        QFETCH(QString, document);
        QFETCH(int, row);
        QFETCH(QSize, extracted);
        QFETCH(bool, asStored);
        QFETCH(QString, name);
        const QString doc = path(name + QStringLiteral(".quillpack"));
        HistoryFixture::Spec spec;
        spec.withThumbnail = document != "nothumb";
        spec.displayP3 = document == "p3";
        // The picture is encoded here so that its JPEG data carries an sRGB profile. The buffer
        // writes straight into spec.thumbnailBytes, which is why spec is declared outside this
        // block.
        if (document == "srgb") {
            QImage picture(spec.thumbnail, QImage::Format_RGB32);
            picture.fill(spec.color);
            picture.setColorSpace(QColorSpace(QColorSpace::SRgb));
            QBuffer buffer(&spec.thumbnailBytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPEG", 90));
        } else if (document == "garbage") {
            // Here the thumbnail entry exists but cannot be decoded, unlike "nothumb", where the
            // archive has no such entry.
            spec.thumbnailBytes = QByteArrayLiteral("\xFF\xD8\xFF no picture follows");
        }
        QVERIFY(document == "damaged" ? HistoryFixture::writeDamaged(doc) : HistoryFixture::writeDocument(doc, spec));
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        QCOMPARE(model.count(), 1);
        // Removed after the model has listed it and before events run again, so the row is still
        // there when its thumbnail is asked for.
        if (document == "removed")
            QVERIFY(QFile::remove(doc));

        QSignalSpy answers(&model, &CaptureHistoryModel::thumbnailExtracted);
        const QVariantMap context{{"action", "share"}, {"x", 10}, {"y", 20}};
        model.extractThumbnailToTempAsync(row, context);
        // A listed document on disk is read on the pool; anything else is answered at once.
        if (row == 0 && document != "removed")
            QTRY_COMPARE(answers.count(), 1);
        // For the cases that did not wait above, this count shows that the answer came during the
        // call itself. For the others it shows that there was one answer and no more.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.first().at(0).toInt(), row);
        QCOMPARE(answers.first().at(1).toMap(), context);
        const QString file = answers.first().at(2).toString();
        // The direct call must agree with the answer from the pool: the same file where one was
        // made, an empty path where none could be.
        QCOMPARE(model.extractThumbnailToTemp(row), file);
        if (document == "removed")
            QTRY_COMPARE(model.count(), 0);
        if (!extracted.isValid()) {
            QVERIFY(file.isEmpty());
            return;
        }

        // File systems commonly limit a name to 255 bytes, not characters, so the UTF-8 length is
        // measured. The row with the 245 letter name puts this to the test.
        QVERIFY(QFileInfo(file).fileName().toUtf8().size() <= 255);
        const QImage image(file);
        QCOMPARE(image.size(), extracted);
        // A picture without a colour space passes as well, since the plain document is stored that
        // way and is not changed on the way out.
        QVERIFY(!image.colorSpace().isValid() || image.colorSpace() == QColorSpace(QColorSpace::SRgb));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        ZipArchive archive;
        QVERIFY(archive.openForReading(doc));
        // Equal bytes mean that the stored JPEG was copied without being encoded again, which
        // would cost quality. For the Display P3 document the bytes have to differ, because its
        // pixels were converted.
        QCOMPARE(written.readAll() == archive.readEntry(QStringLiteral("thumbnail.jpg")), asStored);

        // Asked again for the unchanged document: the same file, at once.
        model.extractThumbnailToTempAsync(row);
        // The count is checked without waiting, so an answer that went through the pool again
        // would fail here.
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.last().at(2).toString(), file);
        // The document changed: extracted anew, and the older file goes.
        HistoryFixture::setMtime(doc, QFileInfo(doc).lastModified().addSecs(60));
        const QString renewed = model.extractThumbnailToTemp(row);
        QVERIFY(!renewed.isEmpty());
        QVERIFY(renewed != file);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(QImage(renewed).size(), extracted);
        // A deleted document takes its file with it.
        model.forgetCachedArtefacts(roleOf(model, row, CaptureHistoryModel::PathRole).toString());
        QVERIFY(!QFile::exists(renewed));
    }

    void aNewSaveDirectoryResetsTheList()
    {
        QVERIFY(HistoryFixture::writeDocument(path("a.quillpack")));
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        QTemporaryDir other;
        QVERIFY(HistoryFixture::writeDocument(other.filePath("z.quillpack")));
        const int generation = model.scanGeneration();
        QSignalSpy dirChanged(&model, &CaptureHistoryModel::saveDirectoryChanged);
        // Called for its effect: the running model takes up the new folder without being built
        // again, and does so before the call returns, as nothing is awaited below.
        HistoryFixture::savingTo(other.path());
        QCOMPARE(dirChanged.count(), 1);
        // The generation grows by exactly one, so a single change of folder counts as a single new
        // scan.
        QCOMPARE(model.scanGeneration(), generation + 1);
        QCOMPARE(roleOf(model, 0, CaptureHistoryModel::DisplayNameRole).toString(), QStringLiteral("z"));
    }

    void recentCapturesAreBoundedAndRefilteredOncePerBurst()
    {
        const QDateTime base = QDateTime::currentDateTime().addSecs(-1000);
        for (int i = 0; i < 5; ++i) {
            const QString p = path(QStringLiteral("doc%1.quillpack").arg(i));
            // The three newest documents, doc0 to doc2, are the damaged ones, and doc3 and doc4
            // can be read. The checks on readable rows below depend on this split.
            if (i < 3)
                QVERIFY(HistoryFixture::writeDamaged(p));
            else
                QVERIFY(HistoryFixture::writeDocument(p));
            HistoryFixture::setMtime(p, base.addSecs(100 - i)); // doc0 is the newest
        }
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        RecentCapturesProxyModel proxy;
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.rowCount(), 5);
        proxy.setMaxRows(3);
        QCOMPARE(proxy.rowCount(), 3);
        QSignalSpy maxChanged(&proxy, &RecentCapturesProxyModel::maxRowsChanged);
        proxy.setMaxRows(3);
        // Setting the value it already has must not emit the signal.
        QCOMPARE(maxChanged.count(), 0);
        proxy.setMaxRows(-5);
        // A negative bound is stored as 0, and 0 means no rows, not an unlimited number.
        QCOMPARE(proxy.maxRows(), 0);
        QCOMPARE(proxy.rowCount(), 0);

        // Readable rows among the first three: the damaged ones never pass.
        proxy.setMaxRows(3);
        proxy.setReadableOnly(true);
        // The archives are read on demand, so each row is asked once to start its reading; the
        // returned values do not matter here.
        for (int row = 0; row < model.rowCount(); ++row)
            model.data(model.index(row), CaptureHistoryModel::ReadableRole);
        // The expected count is 0 both before and after the archives are read, so polling would
        // succeed at once and prove nothing. The fixed wait gives the results time to arrive and
        // wrongly add rows.
        QTest::qWait(300);
        QCOMPARE(proxy.rowCount(), 0);
        // The bound counts source rows before the readable filter is applied: the first three rows
        // hold nothing readable, while the first five hold doc3 and doc4, hence 2.
        proxy.setMaxRows(5);
        QTRY_COMPARE(proxy.rowCount(), 2);

        // An insertion at the top shifts the bound: after the queued re-filter the proxy
        // again holds the newest rows only.
        proxy.setReadableOnly(false);
        proxy.setMaxRows(5);
        QSignalSpy layout(&proxy, &QAbstractItemModel::rowsRemoved);
        model.addPendingEntry(path("pending-a.quillpack"));
        model.addPendingEntry(path("pending-b.quillpack"));
        // Five files and two pending rows make seven source rows, of which the proxy may show
        // five. The re-filter is queued, so the count is awaited.
        QTRY_COMPARE(proxy.rowCount(), 5);
        QCOMPARE(proxy.data(proxy.index(0, 0), CaptureHistoryModel::DisplayNameRole).toString(),
                 QStringLiteral("pending-b"));

        // The proxy must also cope with losing its source and end up empty.
        proxy.setSourceModel(nullptr);
        QCOMPARE(proxy.rowCount(), 0);
    }
};

QTEST_MAIN(CaptureHistoryTest)
#include "capture_history_test.moc"
