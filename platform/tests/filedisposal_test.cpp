// Files go to the freedesktop trash; what cannot go is reported.
#include "platform/linux/FileDisposal.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// Runs FileDisposal::moveToTrash on real files in a directory that init() empties before each
// test. makeFile() supplies files that can be moved, and paths that were never created stand for
// those that cannot. The tests check two results together: the returned list holds the paths that
// failed, and the error text is set only if something failed and the text was empty before.
QString makeFile(const QDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("capture");
    return file.fileName();
}

QString trashFiles()
{
    // The freedesktop home trash lies under the user's data folder, so with the default setting
    // this gives ~/.local/share/Trash/files.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
}

const QString kMessage = QStringLiteral("Could not move to Trash. The file may be on a volume without a Trash.");

} // namespace

class FileDisposalTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void allMovesSucceedAndLeaveTheErrorAlone();
    void failuresAreListedInOrderWithOneMessage();
    void callersMessageStays();
    void nothingToMove();

private:
    QDir m_dir;
};

void FileDisposalTest::init()
{
    // The home folder is the test's own: its trash is the one the files go to.
    m_dir = QDir(QDir::homePath() + QStringLiteral("/Pictures/quillora"));
    // The whole directory is deleted for good, not trashed, so HOME must point to a throwaway
    // folder before the test starts.
    QVERIFY(m_dir.removeRecursively() || !m_dir.exists());
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void FileDisposalTest::allMovesSucceedAndLeaveTheErrorAlone()
{
    const QStringList paths = {makeFile(m_dir, QStringLiteral("a.quillpack")),
                               makeFile(m_dir, QStringLiteral("b.quillpack"))};
    QString error;
    QVERIFY(FileDisposal::moveToTrash(paths, &error).isEmpty());
    QVERIFY(error.isEmpty());
    for (const QString& path : paths) {
        QVERIFY(!QFile::exists(path));
        // Gone from the old path and present under its own name in the trash: only both checks
        // together tell a move from a plain deletion.
        QVERIFY(QFile::exists(trashFiles() + QLatin1Char('/') + QFileInfo(path).fileName()));
    }
}

void FileDisposalTest::failuresAreListedInOrderWithOneMessage()
{
    const QString kept = makeFile(m_dir, QStringLiteral("kept.quillpack"));
    const QString missingOne = m_dir.filePath(QStringLiteral("gone-1.quillpack"));
    const QString missingTwo = m_dir.filePath(QStringLiteral("gone-2.quillpack"));
    QString error;
    // The movable file sits between the two missing ones, so a run that stopped at the first
    // failure would leave it in place.
    const QStringList failed = FileDisposal::moveToTrash({missingOne, kept, missingTwo}, &error);
    QCOMPARE(failed, (QStringList{missingOne, missingTwo}));
    QCOMPARE(error, kMessage);
    QVERIFY(!QFile::exists(kept));

    // A null error pointer is allowed.
    QCOMPARE(FileDisposal::moveToTrash({missingOne}, nullptr), QStringList{missingOne});
}

void FileDisposalTest::callersMessageStays()
{
    QString error = QStringLiteral("Deleting 2 captures");
    // One path fails here, which would set the message if the string were empty; the text already
    // there has to win.
    QCOMPARE(FileDisposal::moveToTrash({m_dir.filePath(QStringLiteral("none"))}, &error).size(), 1);
    QCOMPARE(error, QStringLiteral("Deleting 2 captures"));
}

void FileDisposalTest::nothingToMove()
{
    QString error = QStringLiteral("untouched");
    QVERIFY(FileDisposal::moveToTrash({}, &error).isEmpty());
    QCOMPARE(error, QStringLiteral("untouched"));
}

QTEST_GUILESS_MAIN(FileDisposalTest)
#include "filedisposal_test.moc"
