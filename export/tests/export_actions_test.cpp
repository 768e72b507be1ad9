/*
 * Runs exports through an ExportManager into temporary folders and compares the signals it sends
 * with what is then on disk. The export tests attach their signal spies before calling
 * exportToFile, because a refusal is answered during the call while a finished file is reported
 * later from the event loop. Failure to write is produced by a guard object that locks a folder
 * for as long as it lives. The last two tests, on the resolution multiplier and on reading pixels,
 * call their functions directly and wait for nothing.
 */
#include "ExportFixture.h"

#include "export/ExportManager.h"
#include "export/ImageAnalyzer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Export to a file with real files: the format names the encoding, a written file replaces an
// old one only when complete, and refusals name their reason. The resolution multiplier and the
// pixel reader are checked as tables.
namespace {

// A file that can't be opened reads as empty, so a missing file fails the comparisons below, which
// expect content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Run as root, the test process has mounts of its own, taken before main() so that every thread
// it starts shares them: a folder mounted read-only over itself refuses root's writes too.
const bool privateMounts = [] { return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0; }();

// Keeps what is mounted at `path` to this process: the mount holding it (its nearest ancestor
// that is a mount point) stops sharing mounts with the namespace it was copied from.
bool keepMountsPrivate(QString path)
{
    // Changing the sharing of a mount works only on a mount point and fails elsewhere, so the loop
    // climbs until a call succeeds: /tmp/x/locked, then /tmp/x, then /tmp, then the root.
    while (!path.isEmpty()) {
        if (::mount(nullptr, path.toLocal8Bit().constData(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            return true;
        // The parent of "/" is "/" again, so without this stop a refusal at the root would repeat
        // forever.
        if (path == QLatin1String("/"))
            return false;
        path = QFileInfo(path).path();
    }
    return false;
}

// Makes `folder` refuse writes: read-only mounted over itself as root, without write permission
// otherwise. Undone when it goes.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString& folder)
        : m_folder(folder.toLocal8Bit())
    {
        // Sharing has to be cut before the mounts are made. In the other order the read-only mount
        // could spread to the namespace this one was copied from and lock the folder for other
        // processes too.
        if (privateMounts && keepMountsPrivate(folder)) {
            // Two calls are needed: a bind mount ignores the read-only flag when it is made, so
            // the flag is set by remounting. MS_BIND in the second call limits the change to this
            // one mount and leaves the file system beneath it writable.
            m_ready =
                ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0
                && ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
            // Set even when a call above failed, so that a bind mount whose remount was refused is
            // still detached at the end.
            m_mounted = true;
        } else if (::geteuid() != 0) {
            // Read and enter rights stay, so the old file can still be read, while creating or
            // renaming inside is refused. Permission bits don't hold root back, hence the check
            // for another user.
            m_ready = QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~UnwritableFolder()
    {
        // MNT_DETACH takes the mount out of the tree at once, even if something in it is still
        // open.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
        else
            QFile::setPermissions(QString::fromLocal8Bit(m_folder),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A copy would undo the lock a second time, and do so while the other object still counts on
    // it.
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // False where neither way was open (root without the right to mount).
    bool isReady() const { return m_ready; }

private:
    QByteArray m_folder;
    // Stays false when neither branch of the constructor ran, and the test then fails with a
    // message instead of writing into an unlocked folder.
    bool m_ready = false;
    bool m_mounted = false;
};

} // namespace

// QTest runs the private slots as tests; a slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row.
class ExportActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void exportWritesTheNamedFormatToThePath_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("magic");
        // Largest colour difference accepted: 0 for PNG, which is lossless, and 24 for the JPEG
        // and WEBP rows.
        QTest::addColumn<int>("tolerance");
        QTest::newRow("PNG") << "PNG" << "shot.png" << QByteArray("\x89PNG") << 0;
        // The format argument decides, not the suffix: a file called shot.png must begin with the
        // JPEG signature.
        QTest::newRow("JPEG into .png") << "JPEG" << "shot.png" << QByteArray("\xff\xd8\xff") << 24;
        QTest::newRow("jpeg lower case") << "jpeg" << "shot.jpg" << QByteArray("\xff\xd8\xff") << 24;
        QTest::newRow("WEBP") << "WEBP" << "shot.webp" << QByteArray("RIFF") << 24;
        QTest::newRow("name with spaces") << "PNG" << "Meeting 10-30 a-b.png" << QByteArray("\x89PNG") << 0;
    }
    void exportWritesTheNamedFormatToThePath()
    {
        QFETCH(QString, format);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, magic);
        QFETCH(int, tolerance);
        ExportFixture fixture;
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.exportToFile(fixture.item, 1.0, format, QUrl::fromLocalFile(path));
        // Waiting for the sum lets a failure end the wait at once instead of running into the
        // timeout; the next line then tells which signal it was.
        QTRY_COMPARE(completed.count() + failed.count(), 1);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed.first().at(0).toString(), path);
        QVERIFY(readAll(path).startsWith(magic));
        // Qt looks at the file's header, so the JPEG data in shot.png is decoded as well.
        const QImage written(path);
        QCOMPARE(written.size(), QSize(120, 80));
        QVERIFY(ExportFixture::looksRedLeftBlueRight(written, tolerance));
        QVERIFY(!manager.isExporting());
    }

    void exportOverAnExistingFileReplacesIt()
    {
        ExportFixture fixture;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        // The target is a plain path here and a file URL in the test above; both forms are
        // accepted.
        manager.exportToFile(fixture.item, 2.0, QStringLiteral("PNG"), path);
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(QImage(path).size(), QSize(240, 160));
        // A single name in the listing means that no second visible file was left beside the
        // picture.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"shot.png"});
    }

    void aFailedWriteKeepsTheOldFile()
    {
        ExportFixture fixture;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/shot.png");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        // Declared after the old file is written and after dir, so it is destroyed first and the
        // folder is writable again when the temporary folder is removed.
        UnwritableFolder locked(folder);
        QVERIFY2(locked.isReady(), "no way to make a folder refuse writes (root without the right to mount)");
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        // Has to be announced before the export. The test also fails if the message does not come.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[ExportManager\\] Failed to open file: .*/locked/shot\\.png$"));
        manager.exportToFile(fixture.item, 1.0, QStringLiteral("PNG"), path);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY2(failed.first().at(0).toString().startsWith(QStringLiteral("Failed to open file: ")),
                 qPrintable(failed.first().at(0).toString()));
        QCOMPARE(completed.count(), 0);
        QCOMPARE(readAll(path), QByteArray("old content"));
        QVERIFY(!manager.isExporting());
    }

    void exportRefusalsRenderNothing_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("logged");
        QTest::newRow("remote URL") << QUrl("https://example.com/shot.png") << true << "No file path specified"
                                    << "filePath is empty";
        QTest::newRow("empty URL") << QUrl() << true << "No file path specified" << "filePath is empty";
        // The path is valid here, so the missing item alone can cause the refusal.
        QTest::newRow("no content") << QUrl::fromLocalFile("/tmp/quillora-never.png") << false << "No content to export"
                                    << "exportableContent is null";
    }
    void exportRefusalsRenderNothing()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, withItem);
        QFETCH(QString, error);
        QFETCH(QString, logged);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\\[ExportManager\\] ") + logged + "$"));
        ExportFixture fixture;
        ExportManager manager;
        QSignalSpy started(&manager, &ExportManager::exportStarted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.exportToFile(withItem ? fixture.item : nullptr, 1.0, QStringLiteral("PNG"), url);
        // Checked without waiting: a refusal must have been signalled by the time exportToFile
        // returns.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), error);
        QCOMPARE(started.count(), 0);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/quillora-never.png")));
    }

    void resolutionNeverExceedsTheScreensOwnDensity_data()
    {
        QTest::addColumn<double>("exportDpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("multiplier");
        QTest::newRow("HiDPI on ratio 2") << 2.0 << 2.0 << 1.0;
        // The rows fit min(exportDpi, ratio) / ratio: here min(1, 2) / 2 = 0.5, and for HiDPI on
        // ratio 1.5 it is 1.5 / 1.5 = 1.
        QTest::newRow("LoDPI on ratio 2") << 1.0 << 2.0 << 0.5;
        QTest::newRow("HiDPI on ratio 1") << 2.0 << 1.0 << 1.0;
        QTest::newRow("LoDPI on ratio 1") << 1.0 << 1.0 << 1.0;
        QTest::newRow("HiDPI on ratio 1.5") << 2.0 << 1.5 << 1.0;
        // A ratio of zero can't be divided by and must count as no change.
        QTest::newRow("no ratio") << 2.0 << 0.0 << 1.0;
    }
    void resolutionNeverExceedsTheScreensOwnDensity()
    {
        QFETCH(double, exportDpi);
        QFETCH(double, ratio);
        QFETCH(double, multiplier);
        QCOMPARE(ExportManager::dpiMultiplier(exportDpi, ratio), multiplier);
    }

    void pixelReaderAnswersInsideAndOutside()
    {
        ImageAnalyzer analyzer;
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // ARGB32 stores colours not multiplied by alpha, so red stays 255 at alpha 128.
        image.setPixel(1, 1, qRgba(255, 0, 0, 128));
        // The colour comes back opaque; the pixel's real alpha is available from getAlpha.
        QCOMPARE(analyzer.getPixelColor(image, 1, 1), QColor(255, 0, 0, 255));
        QCOMPARE(analyzer.getAlpha(image, 1, 1), 128);
        QCOMPARE(analyzer.getRed(image, 1, 1), 255);
        QCOMPARE(analyzer.getImageWidth(image), 3);
        QCOMPARE(analyzer.getImageHeight(image), 2);
        QVERIFY(analyzer.isValidPosition(image, 2, 1));
        // Valid positions in a 3 by 2 image run from 0 to 2 across and 0 to 1 down. These four
        // points lie one step past each edge, while (2, 1) above is the last valid corner.
        const QList<QPoint> outside{{-1, 0}, {0, -1}, {3, 0}, {0, 2}};
        for (const QPoint& p : outside) {
            QVERIFY(!analyzer.isValidPosition(image, p.x(), p.y()));
            QCOMPARE(analyzer.getPixelColor(image, p.x(), p.y()).alpha(), 0);
            QCOMPARE(analyzer.getRed(image, p.x(), p.y()) + analyzer.getGreen(image, p.x(), p.y())
                         + analyzer.getBlue(image, p.x(), p.y()) + analyzer.getAlpha(image, p.x(), p.y()),
                     0);
        }
        // The pixels of this image are never set, so its position is checked but not its colour.
        QImage one(1, 1, QImage::Format_RGB32);
        QVERIFY(analyzer.isValidPosition(one, 0, 0));
        const QImage null;
        QVERIFY(!analyzer.isValidPosition(null, 0, 0));
        QCOMPARE(analyzer.getPixelColor(null, 0, 0), QColor(Qt::transparent));
        QCOMPARE(analyzer.getImageWidth(null) + analyzer.getImageHeight(null), 0);
    }
};

// Starts a GUI application, which the fixture's view and the event loop behind the waits need.
QTEST_MAIN(ExportActionsTest)
#include "export_actions_test.moc"
