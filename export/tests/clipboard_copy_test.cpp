/*
 * Copies pictures of one plain colour through ExportManager and reads them back from the system
 * clipboard and from the clipboard file, so the colour tells which copy is in place. Background
 * copies are made to overlap with other copies, either by blocking the global thread pool or by
 * giving the older copy far more pixels, and the pool is then drained before the final check. The
 * remaining tests cover the private folders and the outcome signals for image files. Clipboard,
 * pool and folders are shared by the whole process, so a test that changes them affects those
 * after it.
 */
#include "export/ExportManager.h"

#include "test-support/ReadClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets every background encoding end and its outcome settle on this thread (a superseded one
// discards its file there).
bool settleBackgroundCopies()
{
    // The wait comes first: work still running could post its outcome after the events below were
    // sent, and that outcome would then be missed.
    if (!QThreadPool::globalInstance()->waitForDone(30000))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

// Every thread of the global pool held until release(), so that an encoding started meanwhile
// waits in the pool's queue: a read of the clipboard then finds it not begun and runs it on this
// thread while it waits for it.
class HeldPool
{
public:
    // Starts one blocking task per thread the pool allows and waits until all have reported in.
    // With 8 threads that takes 8 permits; if other work keeps a thread busy for 30 seconds,
    // holding() stays false and the test must not go on.
    HeldPool()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_released.acquire();
            });
        }
        m_holding = m_started.tryAcquire(m_count, 30000);
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

    bool holding() const { return m_holding; }
    void release()
    {
        // Clearing the count makes a second call release nothing, so the destructor can follow an
        // explicit release().
        m_released.release(m_count);
        m_count = 0;
    }

private:
    int m_count;
    QSemaphore m_started;
    QSemaphore m_released;
    bool m_holding = false;
};

QImage solid(const QColor& color, QSize size = QSize(64, 48))
{
    // Straight alpha keeps a translucent colour exactly as given, which the comparison with alpha
    // 128 relies on.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// One pixel is enough because the pictures are a single colour. Data that does not decode gives an
// invalid colour, which equals none of the expected ones, so an empty clipboard fails the
// comparison instead of crashing.
QColor colorOf(const QByteArray& png)
{
    const QImage image = QImage::fromData(png, "PNG");
    return image.isNull() ? QColor() : image.pixelColor(1, 1);
}

} // namespace

class ClipboardCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The build installs xclip (scripts/debian13-packages.txt): without it the clipboard is
        // not tested at all, which must not pass.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is not installed");
    }

    void anotherClientReadsThePngAndTheFileUrl()
    {
        ExportManager::copyImageToClipboard(solid(Qt::green));
        const QByteArray png = readClipboard(QStringLiteral("image/png"));
        QCOMPARE(colorOf(png), QColor(Qt::green));

        // Lines of a URI list end in CR LF. The outer trim drops the last line end, so one address
        // gives one entry; the trim on the entry itself removes a CR left by the split.
        const QList<QByteArray> uris = readClipboard(QStringLiteral("text/uri-list")).trimmed().split('\n');
        QCOMPARE(uris.size(), 1);
        const QString path = QUrl::fromEncoded(uris.first().trimmed()).toLocalFile();
        QCOMPARE(path, ExportManager::clipboardFilePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Both offers must carry the same bytes, not merely the same picture.
        QCOMPARE(file.readAll(), png);

        const QByteArray copied = readClipboard(QStringLiteral("x-special/gnome-copied-files"));
        // In this format the first line names the operation and the addresses follow, so a file
        // manager pastes a copy and does not move the file.
        QVERIFY(copied.startsWith("copy\nfile://"));

        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info), 0);
        // Only the owner may enter the folder: the temporary folder around it is shared with other
        // users.
        QCOMPARE(int(info.st_mode & 0777), 0700);
    }

    // A background copy leaves the clipboard as it was until its PNG and file are ready, then
    // offers both.
    void aBackgroundCopyOffersThePictureAndItsFileOnceReady()
    {
        // Puts a known picture on the clipboard, so that the read made while the pool is held has
        // something to find unchanged.
        ExportManager::copyImageToClipboard(solid(Qt::green));
        {
            HeldPool pool;
            QVERIFY(pool.holding());
            ExportManager::copyImageToClipboardAsync(solid(Qt::darkGreen, QSize(3840, 2160)));
            // The encoding cannot have run on the pool yet, so green here shows that starting a
            // background copy does not disturb the earlier one.
            QCOMPARE(colorOf(readClipboard(QStringLiteral("image/png"))), QColor(Qt::green));
            pool.release();
            // Settled inside the block, while the pool holder and its semaphores still exist.
            QVERIFY(settleBackgroundCopies());
        }
        const QByteArray png = readClipboard(QStringLiteral("image/png"));
        QCOMPARE(colorOf(png), QColor(Qt::darkGreen));
        const QList<QByteArray> uris = readClipboard(QStringLiteral("text/uri-list")).trimmed().split('\n');
        QCOMPARE(uris.size(), 1);
        QCOMPARE(QUrl::fromEncoded(uris.first().trimmed()).toLocalFile(), ExportManager::clipboardFilePath());
        QFile file(ExportManager::clipboardFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), png);
        QVERIFY(readClipboard(QStringLiteral("x-special/gnome-copied-files")).startsWith("copy\nfile://"));

        // A translucent picture keeps its alpha.
        ExportManager::copyImageToClipboardAsync(solid(QColor(0, 0, 255, 128)));
        QVERIFY(settleBackgroundCopies());
        const QImage pasted = QImage::fromData(readClipboard(QStringLiteral("image/png")), "PNG");
        QVERIFY(pasted.hasAlphaChannel());
        QCOMPARE(pasted.pixelColor(1, 1).alpha(), 128);
    }

    // Another program's copy made while the background copy is encoding is the newer one: the
    // finished PNG does not take the clipboard back from it.
    void anotherProgramsCopyMadeMeanwhileStays()
    {
        HeldPool pool;
        QVERIFY(pool.holding());
        // RGB32 has no alpha channel, so this also takes an opaque format through the background
        // copy.
        ExportManager::copyImageToClipboardAsync(solid(Qt::darkYellow).convertToFormat(QImage::Format_RGB32));
        // Ownership has to be there at the start, or its loss below would prove nothing. A held
        // copy has not touched the clipboard yet, so it comes from a copy made by an earlier test.
        QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
        // xclip stays in the background to serve the selection while the shell returns. Its output
        // is redirected so that it does not keep this process's streams open.
        QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("printf newer | xclip -selection clipboard -i >/dev/null 2>&1")}),
                 0);
        // The loss of ownership arrives as an event, so it is polled for. The pool is released
        // only afterwards, which makes the other program's copy certain to come before the end of
        // the encoding.
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        pool.release();
        QVERIFY(settleBackgroundCopies());
        QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        QCOMPARE(readClipboard(QStringLiteral("UTF8_STRING")), QByteArray("newer"));
    }

    void theNewestOfOverlappingCopiesWins()
    {
        // The first picture has 2,073,600 pixels and the second 3,072, so the newer encoding is
        // likely to finish first and the older one to arrive late.
        ExportManager::copyImageToClipboardAsync(solid(Qt::red, QSize(1920, 1080)));
        ExportManager::copyImageToClipboardAsync(solid(Qt::blue));
        QTRY_COMPARE(colorOf(readClipboard(QStringLiteral("image/png"))), QColor(Qt::blue));
        QVERIFY(settleBackgroundCopies()); // the superseded encoding finishes and must change nothing
        QCOMPARE(colorOf(readClipboard(QStringLiteral("image/png"))), QColor(Qt::blue));
        // The file is checked as well as the clipboard: a late encoding could replace one and
        // leave the other.
        QFile file(ExportManager::clipboardFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(colorOf(file.readAll()), QColor(Qt::blue));
    }

    void aCopyMadeAtOnceSupersedesABackgroundCopy()
    {
        // The large picture is still likely to be encoding when the direct copy below takes the
        // clipboard, so its result comes in after it has been superseded.
        ExportManager::copyImageToClipboardAsync(solid(Qt::red, QSize(3840, 2160)));
        ExportManager::copyImageToClipboard(solid(Qt::yellow));
        QVERIFY(settleBackgroundCopies());
        QCOMPARE(colorOf(readClipboard(QStringLiteral("image/png"))), QColor(Qt::yellow));
        QFile file(ExportManager::clipboardFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(colorOf(file.readAll()), QColor(Qt::yellow));
        // No encoded leftovers stay beside the clipboard file.
        QCOMPARE(QDir(ExportManager::clipboardDirPath()).entryList(QDir::Files),
                 QStringList{QStringLiteral("quillora_clipboard.png")});
    }

    void aClipboardFolderThatIsNotOursIsNeverWrittenInto()
    {
        QTemporaryDir tmp, elsewhere;
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        // Puts a link to another folder at the name the clipboard folder would have. Following it
        // would write the picture into a place chosen by whoever made the link.
        QVERIFY(QFile::link(elsewhere.path(), tmp.filePath(QStringLiteral("quillora-%1").arg(::getuid()))));
        // Said each time the folder is looked for.
        const QuilloraTest::AllowedWarnings refused{"The clipboard folder .* is not ours; no file is offered"};
        // An empty path means that no folder may be used; the picture itself is still copied
        // below, without a file.
        QCOMPARE(ExportManager::clipboardDirPath(), QString());
        ExportManager::copyImageToClipboard(solid(Qt::darkRed));
        QCOMPARE(colorOf(readClipboard(QStringLiteral("image/png"))), QColor(Qt::darkRed));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        // The variable belongs to the whole process, and later tests look up their temporary
        // folders through it.
        qputenv("TMPDIR", saved);
    }

    // Pinned images live in a folder of our own, never in the shared temporary folder, and a
    // folder at that name that is not ours (a planted link) is never written into.
    void pinnedImagesGoToAPrivateFolderOfOurOwn()
    {
        const QString folder = ExportManager::pinTempDirPath();
        QVERIFY(!folder.isEmpty());
        QCOMPARE(folder,
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/quillora-pins"));
        struct stat info{};
        // Unlike stat(), lstat() does not follow a link, so the check below holds only for a real
        // folder.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, 0700u);

        QTemporaryDir elsewhere;
        // The real folder has to go first, because QFile::link() does not replace what already has
        // the name.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(elsewhere.path(), folder));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("quillora-pins is not ours; no pin is saved"));
        QCOMPARE(ExportManager::pinTempDirPath(), QString());
        // Removes the link itself and leaves its target, which must still be empty.
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void imageFileActionsReportTheirOutcome()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("card.png"));
        QVERIFY(solid(Qt::magenta).save(png));
        ExportManager manager;
        // The outcomes are read straight after each call, with no wait, so the signals must be
        // emitted during the call. takeFirst() removes what it returns, leaving the next step to
        // find its own signal.
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);

        manager.copyImageFile(png);
        QCOMPARE(completed.takeFirst().at(0).toString(), QStringLiteral("clipboard"));
        QCOMPARE(colorOf(readClipboard(QStringLiteral("image/png"))), QColor(Qt::magenta));

        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression("\\[ExportManager\\] copyImageFile: failed to load image: .*/missing.png$"));
        manager.copyImageFile(dir.filePath(QStringLiteral("missing.png")));
        QCOMPARE(failed.takeFirst().at(0).toString(), QStringLiteral("Failed to load image file"));

        // Same suffix in another case: the bytes unchanged; another suffix: re-encoded.
        const QString same = dir.filePath(QStringLiteral("copy.PNG"));
        manager.saveImageFileAs(png, QUrl::fromLocalFile(same));
        QCOMPARE(completed.takeFirst().at(0).toString(), same);
        QFile a(png), b(same);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
        const QString jpg = dir.filePath(QStringLiteral("copy.jpg"));
        manager.saveImageFileAs(png, QUrl::fromLocalFile(jpg));
        // PNG bytes merely copied under the new name would not be recognised as JPEG.
        QCOMPARE(QImageReader(jpg).format(), QByteArray("jpeg"));

        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[ExportManager\\] saveImageFileAs: destUrl has no local path$"));
        // A web address has no local path, so the destination is refused before any file is
        // written.
        manager.saveImageFileAs(png, QUrl(QStringLiteral("https://example.invalid/x.png")));
        QCOMPARE(failed.takeFirst().at(0).toString(), QStringLiteral("Invalid destination"));

        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression("\\[ExportManager\\] saveImageFileAs: failed .*/card.png → .*/no/such/dir/x.jpg$"));
        manager.saveImageFileAs(png, QUrl::fromLocalFile(dir.filePath(QStringLiteral("no/such/dir/x.jpg"))));
        QCOMPARE(failed.takeFirst().at(0).toString(), QStringLiteral("Failed to write file"));

        // A write to an existing file that fails (no encoder for its suffix) leaves its bytes as
        // they were.
        const QString existing = dir.filePath(QStringLiteral("keep.unknownformat"));
        // The format is named because the suffix stands for none; saving by suffix alone would
        // fail here already.
        QVERIFY(solid(Qt::cyan).save(existing, "PNG"));
        QFile before(existing);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray kept = before.readAll();
        before.close();
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression("\\[ExportManager\\] saveImageFileAs: failed .*/card.png → .*/keep.unknownformat$"));
        manager.saveImageFileAs(png, QUrl::fromLocalFile(existing));
        QCOMPARE(failed.takeFirst().at(0).toString(), QStringLiteral("Failed to write file"));
        QFile after(existing);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), kept);

        // Both start at the opposite of what is expected, so the checks pass only if the callback
        // ran and was given false. It has to run before the call returns, as the checks follow at
        // once.
        bool reported = false, dropped = true;
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[ExportManager\\] startNativeDragFromView: view is null$"));
        ExportManager::startNativeDragFromView(nullptr, solid(Qt::red), png, [&](bool ok) {
            reported = true;
            dropped = ok;
        });
        QVERIFY(reported);
        QVERIFY(!dropped);

        // The next call fails only when no window has the focus, so that condition is checked
        // first.
        QVERIFY(!QGuiApplication::focusWindow());
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression("\\[ExportManager\\] dragImageFile: no focused window for native drag$"));
        manager.dragImageFile(png);
        QCOMPARE(failed.takeFirst().at(0).toString(), QStringLiteral("No window for drag"));
    }
};

QTEST_MAIN(ClipboardCopyTest)
#include "clipboard_copy_test.moc"
