/*
 * Tests ZipArchive by writing one small sample archive and reading it back, in several tests after
 * bytes of the file on disk were changed. Those tests share a path: writeSample() makes and closes
 * the archive, readFile() loads it, the test edits header fields or data in memory, writeFile()
 * puts the result back, and a fresh ZipArchive opens it. The edits rely on the order of the
 * sample's entries and on randomBytes() giving the same bytes at each call. Messages the reader is
 * expected to log are announced just before the call that logs them.
 */
#include "document/format/ZipArchive.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers check what
// they read rather than an error.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first, so a shorter version leaves no tail of the old file. The function returns void
// because QVERIFY leaves it with a plain return when the file does not open.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The uchar casts keep a byte of 0x80 or more from being sign-extended into the high half. Bytes
// 00 08 give 0x0800. The caller makes sure that at + 1 lies within the array.
quint16 le16(const QByteArray& bytes, qsizetype at)
{
    return quint16(uchar(bytes[at])) | quint16(uchar(bytes[at + 1])) << 8;
}

// Overwrites four bytes in place, lowest first, so the array keeps its length and later offsets
// stay valid: 0x7ffffff0 is stored as f0 ff ff 7f.
void putLe32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// The fixed seed makes each call with one size return the same bytes, so a test can call it again
// to get the expected contents, or take its first 64 bytes to find the entry's data within the
// archive.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

} // namespace

// The ZIP container over minizip: what it writes, what it reads back, and how it treats
// archives that are damaged or hostile.
class ZipArchiveTest : public QObject
{
    Q_OBJECT

private:
    // One directory serves all the tests and goes with the test object, so each test picks a file
    // name of its own.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Returns the path only after close(), when the archive is complete on disk, or an empty
    // string if it could not be opened for writing. The last argument of addEntry() chooses
    // between deflated (true) and stored (false) data.
    QString writeSample(const QString& name)
    {
        ZipArchive zip;
        if (!zip.openForWriting(path(name)))
            return {};
        // This entry has to stay first: tests patch its local header at fixed offsets from the
        // start of the file and take the first central directory record to be its own.
        zip.addEntry(QStringLiteral("manifest.cbor"), QByteArray(2000, 'm'), true);
        // Stored, so its 5000 bytes stand in the file as they are and can be searched for. The ü
        // takes two bytes in UTF-8, which makes the name's byte length differ from its character
        // count.
        zip.addEntry(QStringLiteral("frames/früh.webp"), randomBytes(5000), false);
        zip.addEntry(QStringLiteral("empty"), QByteArray(), false);
        zip.close();
        return path(name);
    }

private slots:
    void entriesRoundTripInOrderWithTheirMethods()
    {
        const QString file = writeSample(QStringLiteral("sample.zip"));
        ZipArchive zip;
        QVERIFY(zip.openForReading(file));
        QCOMPARE(zip.entryNames(), (QStringList{"manifest.cbor", "frames/früh.webp", "empty"}));
        QCOMPARE(zip.readEntry(QStringLiteral("manifest.cbor")), QByteArray(2000, 'm'));
        QCOMPARE(zip.readEntry(QStringLiteral("frames/früh.webp")), randomBytes(5000));
        QCOMPARE(zip.entryUncompressedSize(QStringLiteral("frames/früh.webp")), 5000);
        QCOMPARE(zip.entryUncompressedSize(QStringLiteral("empty")), 0);
        // An empty result is also what a failed read gives; the size of 0 checked above, against
        // -1 for a missing entry, tells the two apart.
        QVERIFY(zip.readEntry(QStringLiteral("empty")).isEmpty());
        // Extracting an entry of no bytes counts as a failure and must leave no file at the
        // target.
        QVERIFY(!zip.extractEntry(QStringLiteral("empty"), path(QStringLiteral("out/empty"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("out/empty"))));
        QVERIFY(zip.close());
        // Closing an archive that is already closed succeeds as well.
        QVERIFY(zip.close());

        // First local header: UTF-8 flag set, deflate for the manifest; the name is stored as UTF-8.
        const QByteArray bytes = readFile(file);
        // The first local header starts at byte 0, so its field offsets are file offsets: flags at
        // 6, method at 8.
        QCOMPARE(le16(bytes, 6) & 0x0800, 0x0800);
        QCOMPARE(le16(bytes, 8), 8);
        QVERIFY(bytes.contains(QStringLiteral("frames/früh.webp").toUtf8()));
        // With no comment the end record is the last 22 bytes.
        QCOMPARE(bytes.mid(bytes.size() - 22, 4), QByteArray("PK\x05\x06", 4));
    }

    void anotherZipToolFindsTheArchiveClean()
    {
        // The build installs unzip (scripts/debian13-packages.txt).
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(), "unzip is not installed");
        const QString file = writeSample(QStringLiteral("tested.zip"));
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), file});
        // False when unzip does not start as well as when it runs past 30 seconds.
        QVERIFY(unzip.waitForFinished(30000));
        const QString output = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY2(unzip.exitCode() == 0, qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("No errors detected")));
    }

    void namesAreMatchedExactly()
    {
        ZipArchive zip;
        QVERIFY(zip.openForReading(writeSample(QStringLiteral("case.zip"))));
        // ignoreMessage() has to come before the call that logs. It also makes the test fail if
        // the message never arrives, so it checks the log as well.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Entry not found: Manifest.cbor")));
        QVERIFY(zip.readEntry(QStringLiteral("Manifest.cbor")).isEmpty());
        QCOMPARE(zip.entryUncompressedSize(QStringLiteral("Manifest.cbor")), -1);
        QVERIFY(!zip.hasEntry(QStringLiteral("Manifest.cbor")));
    }

    void alteredStoredBytesFailTheIntegrityCheck()
    {
        const QString file = writeSample(QStringLiteral("altered.zip"));
        QByteArray bytes = readFile(file);
        // The first 64 bytes are enough to find the stored data. The byte changed below lies 100
        // into it, past the searched part but well within the 5000.
        const qsizetype at = bytes.indexOf(randomBytes(5000).left(64));
        QVERIFY(at > 0);
        // XOR with a nonzero value is sure to change the byte. The file's length and headers stay
        // as they were, so the archive still opens and only the check of this entry can notice.
        bytes[at + 100] = char(bytes[at + 100] ^ 0x5a);
        writeFile(file, bytes);
        ZipArchive zip;
        QVERIFY(zip.openForReading(file));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("Entry integrity check failed: frames/")));
        QVERIFY(zip.readEntry(QStringLiteral("frames/früh.webp")).isEmpty());
        // Damage to one entry leaves the others readable.
        QCOMPARE(zip.readEntry(QStringLiteral("manifest.cbor")).size(), 2000);
    }

    // A stored entry relabelled with another method (in its local header and in the central
    // directory), its bytes then altered: the reader refuses it rather than hand out bytes whose
    // CRC it never checks.
    void entriesOfAnUnknownMethodAreRefused_data()
    {
        // The numbers all fit in one byte, so the test patches only the low byte of the two-byte
        // method field; the high byte is already 0 for a stored entry.
        QTest::addColumn<int>("method");
        QTest::newRow("bzip2") << 12;
        QTest::newRow("LZMA") << 14;
        QTest::newRow("AES") << 99;
    }

    void entriesOfAnUnknownMethodAreRefused()
    {
        QFETCH(int, method);
        const QString file = writeSample(QStringLiteral("method-%1.zip").arg(method));
        QByteArray bytes = readFile(file);
        const QByteArray name = QStringLiteral("frames/früh.webp").toUtf8();
        // The name follows the local header's 30 bytes, and later the central entry's 46.
        const qsizetype local = bytes.indexOf(name) - 30;
        // The search resumes after the name in the local header, so it finds the copy in the
        // central directory. A name that is not found gives a negative offset, which the checks
        // below catch along with a wrong signature.
        const qsizetype central = bytes.indexOf(name, local + 30 + name.size()) - 46;
        QVERIFY(local >= 0 && bytes.mid(local, 4) == QByteArray("PK\x03\x04", 4));
        QVERIFY(central >= 0 && bytes.mid(central, 4) == QByteArray("PK\x01\x02", 4));
        // The method sits at 8 in the local header but at 10 in the central record, which has two
        // more bytes of version before it. Both are changed so that they agree.
        bytes[local + 8] = char(method);
        bytes[central + 10] = char(method);
        const qsizetype at = bytes.indexOf(randomBytes(5000).left(64));
        bytes[at + 100] = char(bytes[at + 100] ^ 0x5a);
        writeFile(file, bytes);
        ZipArchive zip;
        // Opening succeeds; the refusal comes when the entry is read, so the manifest beside it
        // can still be had.
        QVERIFY(zip.openForReading(file));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("uses compression method %1, which this "
                                                                              "reader does not read")
                                                                   .arg(method)));
        QVERIFY(zip.readEntry(QStringLiteral("frames/früh.webp")).isEmpty());
        QCOMPARE(zip.readEntry(QStringLiteral("manifest.cbor")).size(), 2000);
    }

    void declaredSizesAreBounded()
    {
        const QString file = writeSample(QStringLiteral("bomb.zip"));
        QByteArray bytes = readFile(file);
        // Claim that the deflated manifest (a few dozen bytes) expands to almost 2 GiB, in the
        // local header and in the central directory.
        putLe32(bytes, 22, 0x7ffffff0u);
        // The first central record belongs to the manifest, the first entry written. Its
        // uncompressed size is at 24, against 22 in the local header.
        const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        putLe32(bytes, central + 24, 0x7ffffff0u);
        writeFile(file, bytes);
        ZipArchive zip;
        QVERIFY(zip.openForReading(file));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("Entry is too large to buffer: manifest.cbor")));
        QVERIFY(zip.readEntry(QStringLiteral("manifest.cbor")).isEmpty());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Entry is too large to buffer")));
        // The second argument is the most bytes the caller accepts, and the limit is inclusive:
        // 5000 bytes are refused at 4096 and returned at 5000.
        QVERIFY(zip.readEntry(QStringLiteral("frames/früh.webp"), 4096).isEmpty());
        QCOMPARE(zip.readEntry(QStringLiteral("frames/früh.webp"), 5000).size(), 5000);
    }

    void filesThatAreNoArchivesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("this is not an archive\n");
        // 4 + 18 bytes make a full 22-byte end record. The replaced bytes land at 12 and 13 of it,
        // in the central directory's size, which then claims 65535 bytes in a file of 22.
        QTest::newRow("end record only") << QByteArray("PK\x05\x06", 4)
                                                + QByteArray(18, '\0').replace(8, 2, "\xff\xff");
    }

    void filesThatAreNoArchivesAreRefused()
    {
        QFETCH(QByteArray, content);
        const QString file = path(QStringLiteral("bad.zip"));
        writeFile(file, content);
        ZipArchive zip;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to open for reading")));
        QVERIFY(!zip.openForReading(file));
        // After a failed open the object acts as an archive without entries, and close() still
        // succeeds.
        QVERIFY(zip.entryNames().isEmpty());
        QVERIFY(zip.readEntry(QStringLiteral("x")).isEmpty());
        QVERIFY(zip.close());
    }

    // An archive comment of any length the format allows puts the end record up to 65,557 bytes
    // from the end; the archive reads as it would without it.
    void anArchiveWithACommentReadsAsWithout_data()
    {
        // The middle row puts the start of the end record 65513 + 22 = 65535 bytes from the end of
        // the file; the last row is the most a 16-bit length can hold.
        QTest::addColumn<int>("length");
        QTest::newRow("a short comment") << 12;
        QTest::newRow("a comment just within minizip's own look") << 65535 - 22;
        QTest::newRow("the longest comment") << 65535;
    }

    void anArchiveWithACommentReadsAsWithout()
    {
        QFETCH(int, length);
        // The rows share this file name, so openForWriting() has to replace the archive the
        // previous row left there.
        const QString file = writeSample(QStringLiteral("commented.zip"));
        QByteArray bytes = readFile(file);
        // The sample has no comment, so its last two bytes are the comment length, low byte first:
        // 65513 is 0xffe9 and goes in as e9 ff.
        bytes[bytes.size() - 2] = char(length & 0xff);
        bytes[bytes.size() - 1] = char(length >> 8);
        writeFile(file, bytes + QByteArray(length, 'c'));
        ZipArchive zip;
        QVERIFY(zip.openForReading(file));
        QCOMPARE(zip.entryNames(), (QStringList{"manifest.cbor", "frames/früh.webp", "empty"}));
        QCOMPARE(zip.readEntry(QStringLiteral("frames/früh.webp")), randomBytes(5000));
        QCOMPARE(zip.readEntry(QStringLiteral("manifest.cbor")), QByteArray(2000, 'm'));
    }

    void truncatedArchiveReadsNothing()
    {
        const QString file = writeSample(QStringLiteral("truncated.zip"));
        QByteArray bytes = readFile(file);
        // The central directory and the end record stand at the end of a ZIP file, so the first
        // half has neither and cannot be opened.
        writeFile(file, bytes.left(bytes.size() / 2));
        ZipArchive zip;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to open for reading")));
        QVERIFY(!zip.openForReading(file));
    }

    // Walks one object through closed, writing and reading. Adding works only while writing, and a
    // read or size query made then answers as for a missing entry.
    void operationsInTheWrongStateDoNothing()
    {
        ZipArchive zip;
        QVERIFY(!zip.addEntry(QStringLiteral("a"), "x", false));
        QVERIFY(zip.openForWriting(path(QStringLiteral("state.zip"))));
        QVERIFY(zip.readEntry(QStringLiteral("a")).isEmpty());
        QCOMPARE(zip.entryUncompressedSize(QStringLiteral("a")), -1);
        QVERIFY(zip.addEntry(QStringLiteral("a"), "x", false));
        QVERIFY(zip.openForReading(path(QStringLiteral("state.zip")))); // finalizes the writer first
        QVERIFY(!zip.addEntry(QStringLiteral("b"), "y", false));
        QCOMPARE(zip.readEntry(QStringLiteral("a")), QByteArray("x"));
    }

    void writingNeverFollowsAPlantedLink()
    {
        const QString victim = path(QStringLiteral("victim.txt"));
        writeFile(victim, "precious");
        const QString archive = path(QStringLiteral("linked.zip"));
        // Makes the archive's path a link to the victim file. Writing has to replace the link
        // itself; writing through it would overwrite the victim's text.
        QVERIFY(QFile::link(victim, archive));
        ZipArchive zip;
        QVERIFY(zip.openForWriting(archive));
        QVERIFY(zip.addEntry(QStringLiteral("a"), "data", true));
        QVERIFY(zip.close());
        QCOMPARE(readFile(victim), QByteArray("precious"));
        QVERIFY(!QFileInfo(archive).isSymLink());

        // The same rule for extractEntry(): the link at the target gives way to a file of its own.
        const QString extracted = path(QStringLiteral("extracted.bin"));
        QVERIFY(QFile::link(victim, extracted));
        QVERIFY(zip.openForReading(archive));
        QVERIFY(zip.extractEntry(QStringLiteral("a"), extracted));
        QCOMPARE(readFile(victim), QByteArray("precious"));
        QCOMPARE(readFile(extracted), QByteArray("data"));
    }
};

// No window system is needed, so a QCoreApplication will do. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "zip_archive_test.moc"
