/*
 * Runs the capture history model's deletions against real files in a temporary folder and checks
 * the signals, the rows and the disk together. Each case writes documents, builds a model on their
 * folder, attaches a BatchLog and then asks for a deletion. Files are removed while the event loop
 * runs, so the cases wait for the finished flag before looking at the results. Two further cases
 * cover opening folders. The process gives up some capabilities first, because the failure case
 * depends on a read-only folder really refusing.
 */
#include "HistoryFixture.h"
#include "NothingOpens.h"

#include "core/Logger.h"
#include "history/CaptureHistoryModel.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Tests run as root inside the build root; without these capabilities a read-only folder
// protects its files from this process as it would from any user.
void dropPermissionOverrides()
{
    // The second field is a process id, and 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 splits the capability bits over two 32-bit words, hence two elements.
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // The word is cap / 32 and the bit cap % 32: CAP_FOWNER is 3, so bit 3 of word 0 is
        // cleared. Both sets are cleared, since a capability left in the permitted set could be
        // raised again.
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    syscall(SYS_capset, &header, data);
}

// Everything a batch tells its callers, in the order it tells it.
class BatchLog : public QObject
{
    Q_OBJECT
public:
    // Create it after the model and before the request: some signals are emitted inside the delete
    // call itself and would be missed by a later log.
    explicit BatchLog(CaptureHistoryModel* model)
    {
        connect(model, &CaptureHistoryModel::deleteStarted, this,
                [this](int n) { events << QStringLiteral("started %1").arg(n); });
        connect(model, &CaptureHistoryModel::countChanged, this, [this] { events << QStringLiteral("count"); });
        connect(model, &CaptureHistoryModel::captureDeleted, this, [this](const QString& path) {
            events << QStringLiteral("deleted");
            deleted << path;
        });
        connect(model, &CaptureHistoryModel::captureDeleteFailed, this,
                [this](const QString& path, const QString& reason) {
            events << QStringLiteral("failed");
            failedPath = path;
            failedReason = reason;
        });
        connect(model, &CaptureHistoryModel::deleteFinished, this, [this](int d, int f, bool c) {
            events << QStringLiteral("finished %1 %2 %3").arg(d).arg(f).arg(c ? "cancelled" : "done");
            finished = true;
            deletedCount = d;
            cancelled = c;
        });
    }
    // The sizes of the runs of captureDeleted, one run per retirement.
    QList<int> retirements() const
    {
        // Any event other than "deleted" ends a run. For "count, deleted, count, deleted, deleted"
        // the result is 1 and 2. The last run is added after the loop, in case nothing follows it.
        QList<int> sizes;
        int run = 0;
        for (const QString& e : events) {
            if (e == QLatin1String("deleted")) {
                ++run;
            } else if (run > 0) {
                sizes << run;
                run = 0;
            }
        }
        if (run > 0)
            sizes << run;
        return sizes;
    }
    QStringList events;
    QStringList deleted;
    QString failedPath;
    QString failedReason;
    bool finished = false;
    int deletedCount = -1;
    bool cancelled = false;
};

// Receives what QDesktopServices would hand to the desktop for local files.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // The handler is found by its slot name and holds for the whole process, so it is taken away
    // again in the destructor.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class CaptureHistoryDeleteTest : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"delete: \\d+ of \\d+ failed"};

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QStringList writeDocuments(int n, const QString& stem = QStringLiteral("capture"))
    {
        // Names are padded to four digits, so item 7 is capture-0007.quillpack. An empty list
        // means that a file could not be written.
        QStringList paths;
        for (int i = 0; i < n; ++i) {
            const QString p = path(QStringLiteral("%1-%2.quillpack").arg(stem).arg(i, 4, 10, QLatin1Char('0')));
            if (!HistoryFixture::writeDocument(p, {.thumbnail = QSize(8, 8)}))
                return {};
            paths << p;
        }
        return paths;
    }
    static QString trashed(const QString& name)
    {
        // Relies on XDG_DATA_HOME being set for the test run. The trash is not part of the
        // temporary folder, so its files outlast a single case.
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/") + name;
    }
    static int documentsOnDisk(const QString& dir)
    {
        return int(QDir(dir).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size());
    }

private slots:
    // Some cases expect debug messages through ignoreMessage, which fails the case when the
    // message never comes.
    void initTestCase() { Logger::s_logLevel = Logger::Debug; }

    // Assigning a new folder destroys the previous one together with its files.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Gives write permission back after the read-only case, even when that case failed; otherwise
    // the folder's files could not be removed.
    void cleanup() { QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    void deletesOneCaptureByAnyFormOfItsPath_data()
    {
        QTest::addColumn<int>("disposition");
        QTest::newRow("to the trash") << int(CaptureHistoryModel::MoveToTrash);
        QTest::newRow("permanently") << int(CaptureHistoryModel::DeletePermanently);
    }
    void deletesOneCaptureByAnyFormOfItsPath()
    {
        QFETCH(int, disposition);
        // The disposition is part of the name, so the file trashed by one data row is not mistaken
        // for one from the other row.
        const QString name = QStringLiteral("gone-%1.quillpack").arg(disposition);
        const QStringList kept = writeDocuments(2);
        QVERIFY(HistoryFixture::writeDocument(path(name)));
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        QCOMPARE(model.count(), 3);
        // Measured before the deletion, to be compared with the model's total afterwards.
        const qlonglong keptBytes = QFileInfo(kept.at(0)).size() + QFileInfo(kept.at(1)).size();
        BatchLog log(&model);

        // Another spelling of the listed path finds its row.
        model.deleteCapture(m_dir->path() + QStringLiteral("//sub/.././") + name,
                            CaptureHistoryModel::Disposition(disposition));
        // Checked before the event loop runs: the start is announced within the call.
        QCOMPARE(log.events.value(0), QStringLiteral("started 1"));
        QTRY_VERIFY(log.finished);
        // The count changes before the path is reported, so whoever handles captureDeleted already
        // sees the shorter list.
        QCOMPARE(log.events, (QStringList{"started 1", "count", "deleted", "finished 1 0 done"}));
        QCOMPARE(log.deleted, QStringList{QDir(m_dir->path()).absoluteFilePath(name)});
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.totalBytes(), keptBytes);
        QVERIFY(!model.isDeleteInFlight());
        QVERIFY(!QFile::exists(path(name)));
        QCOMPARE(QFile::exists(trashed(name)), disposition == CaptureHistoryModel::MoveToTrash);
        QVERIFY(QFile::exists(kept.at(0)) && QFile::exists(kept.at(1)));
    }

    void deletesAllInChunksWithPendingRowsFirst()
    {
        const QStringList files = writeDocuments(60);
        QVERIFY(!files.isEmpty());
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        // A capture still being saved: nothing of it is on disk yet.
        const QString pending = path(QStringLiteral("still-saving.quillpack"));
        model.addPendingEntry(pending);
        QCOMPARE(model.count(), 61);
        BatchLog log(&model);

        model.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
        // The pending row goes at once, before any file.
        QCOMPARE(log.events.mid(0, 3), (QStringList{"started 61", "count", "deleted"}));
        QCOMPARE(log.deleted, QStringList{pending});
        QVERIFY(model.isDeleteInFlight());
        QTRY_VERIFY(log.finished);
        // The 61 rows go as one pending row, then the 60 files in chunks of 25, 25 and 10.
        QCOMPARE(log.retirements(), (QList<int>{1, 25, 25, 10}));
        QCOMPARE(log.events.constLast(), QStringLiteral("finished 61 0 done"));
        // Compared as sets because the order of the files is not fixed here. The first path is
        // left out, being the pending one checked above.
        QCOMPARE(QSet<QString>(log.deleted.cbegin() + 1, log.deleted.cend()),
                 QSet<QString>(files.cbegin(), files.cend()));
        QCOMPARE(model.count(), 0);
        QCOMPARE(model.totalBytes(), 0);
        QCOMPARE(documentsOnDisk(m_dir->path()), 0);

        // Only pending rows: the batch ends without a worker.
        model.addPendingEntry(pending);
        // The log is still attached from the first batch, so only its events are emptied.
        log.events.clear();
        model.deleteCapture(pending, CaptureHistoryModel::MoveToTrash);
        QCOMPARE(log.events, (QStringList{"started 1", "count", "deleted", "finished 1 0 done"}));
        QVERIFY(!model.isDeleteInFlight());
        QVERIFY(!QFile::exists(trashed(QStringLiteral("still-saving.quillpack"))));

        // Nothing listed: nothing happens.
        log.events.clear();
        model.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
        QVERIFY(log.events.isEmpty());
    }

    void cancellingStopsAfterTheCurrentChunk()
    {
        // A multiple of 25, so that every chunk is full, and large enough to leave chunks over
        // when the cancellation arrives.
        const int total = 1000;
        QVERIFY(writeDocuments(total).size() == total);
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        QCOMPARE(model.count(), total);
        BatchLog log(&model);
        // Asked as soon as the first chunk's rows go, while later chunks are still to come.
        connect(&model, &CaptureHistoryModel::captureDeleted, &model, [&model] { model.cancelDelete(); },
                Qt::SingleShotConnection);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Delete cancellation requested")));

        model.deleteAllCaptures(CaptureHistoryModel::MoveToTrash);
        QTRY_VERIFY(log.finished);
        QVERIFY(log.cancelled);
        // Taken now because the first log stays connected, and the second batch will overwrite its
        // deletedCount.
        const int left = total - log.deletedCount;
        // The worker may finish more chunks before it notices the request, so the exact number is
        // open: at least one chunk, not all of them, and whole chunks only.
        QVERIFY(log.deletedCount >= 25 && log.deletedCount < total);
        QCOMPARE(log.deletedCount % 25, 0);
        QCOMPARE(log.deleted.size(), log.deletedCount);
        QCOMPARE(documentsOnDisk(m_dir->path()), total - log.deletedCount);
        QCOMPARE(model.count(), total - log.deletedCount);
        for (const QString& p : std::as_const(log.deleted))
            QVERIFY(QFile::exists(trashed(QFileInfo(p).fileName())));

        // The next batch has a flag of its own: the cancellation does not reach it.
        BatchLog next(&model);
        model.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
        QTRY_VERIFY(next.finished);
        QCOMPARE(next.events.constLast(), QStringLiteral("finished %1 0 done").arg(left));
        QCOMPARE(model.count(), 0);
    }

    void refusedRequestsEmitNothing()
    {
        const QStringList files = writeDocuments(30);
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        BatchLog log(&model);

        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("deleteCapture: not listed: .*/ghost.quillpack$")));
        model.deleteCapture(path(QStringLiteral("ghost.quillpack")), CaptureHistoryModel::DeletePermanently);
        // With no batch running, a cancellation is silent as well.
        model.cancelDelete();
        QVERIFY(log.events.isEmpty());

        model.deleteCapture(files.at(0), CaptureHistoryModel::DeletePermanently);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Delete already in flight, ignoring request")));
        // The event loop has not run since the request above, so that batch is still in flight.
        // The log below must show the first batch alone.
        model.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
        QTRY_VERIFY(log.finished);
        QCOMPARE(log.events, (QStringList{"started 1", "count", "deleted", "finished 1 0 done"}));
        QCOMPARE(model.count(), 29);
    }

    void filesThatCannotBeRemovedAreCountedAndKeepTheirRows()
    {
        const QStringList files = writeDocuments(2);
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        // A capture still being saved goes even so.
        model.addPendingEntry(path(QStringLiteral("still-saving.quillpack")));
        // Removing a file needs write permission on its folder, not on the file. Read and execute
        // stay, so the folder can still be listed.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        BatchLog log(&model);

        model.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
        QTRY_VERIFY(log.finished);
        // One deleted is the pending row, which has no file to remove; two failed are the
        // documents. The log keeps only the last failed path, so either file may be the one named.
        QCOMPARE(log.events.mid(log.events.size() - 2), (QStringList{"failed", "finished 1 2 done"}));
        QVERIFY(files.contains(log.failedPath));
        QCOMPARE(log.failedReason, QStringLiteral("Could not delete the file. It may be open or read-only."));
        QCOMPARE(model.count(), 2);
        QCOMPARE(documentsOnDisk(m_dir->path()), 2);
    }

    void revealsAndOpensThroughTheFileManagerOrItsFolder()
    {
        const QStringList files = writeDocuments(1);
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        OpenedUrls opened;

        // No session bus here: the file's folder opens instead.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("No file manager showed the item")));
        model.revealInFinder(0);
        // With one document only row 0 exists; rows 1 and -1 are out of range, and the expected
        // list has a single URL.
        model.revealInFinder(1);
        model.revealInFinder(-1);
        QTRY_COMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_dir->path())});
    }

    // Opening the save folder where nothing on the desktop shows folders (no file manager, no
    // browser) says so, for the user to be told; without a save folder nothing is opened.
    void openingTheSaveFolderWithoutAFileManagerSaysSo()
    {
        // Has to outlive the requests below, since its destructor brings the former environment
        // back.
        const NothingOpens desktop;
        CaptureHistoryModel model(HistoryFixture::savingTo(m_dir->path()));
        QSignalSpy failed(&model, &CaptureHistoryModel::saveDirectoryOpenFailed);
        model.openSaveDirectory();
        // The failure is reported later, through the event loop, and the generous limit leaves
        // time for the openers to be tried.
        QVERIFY(failed.wait(30000));
        QCOMPARE(failed.first().first().toString(), m_dir->path());
        QVERIFY(failed.first().at(1).toBool());

        CaptureHistoryModel storeless(nullptr);
        QSignalSpy storelessFailed(&storeless, &CaptureHistoryModel::saveDirectoryOpenFailed);
        // Without a save folder there is nothing to open and nothing to report.
        storeless.openSaveDirectory();
        // Asks the first model again as a measure of time: once its second failure has arrived,
        // one from the model without a store would have had its chance to show up.
        model.openSaveDirectory();
        QVERIFY(failed.wait(30000));
        QCOMPARE(storelessFailed.count(), 0);
    }
};

int main(int argc, char** argv)
{
    // Must come before the application object: capabilities belong to a thread and are inherited
    // by the threads it starts, so a worker started earlier would keep them.
    dropPermissionOverrides();
    QGuiApplication app(argc, argv);
    CaptureHistoryDeleteTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "capture_history_delete_test.moc"
