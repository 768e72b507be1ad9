// The archive entry reader against archives from the application's writer (minizip), Info-ZIP's
// zip command and hand-built files with every kind of damage the reader must survive.
#include "thumbnail-extension/ArchiveEntryReader.h"
#include "thumbnail-extension/ThumbnailLogger.h"

#include "TestDocuments.h"
#include "ZipFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Collects what the reader logs, with info lines enabled.
class LogCapture
{
public:
    LogCapture()
        : m_stream(open_memstream(&m_buffer, &m_length))
        , m_logger("test", "thumbnail", m_stream)
    {
        // With info lines on, a test that expects an empty log notices messages of either level.
        m_logger.setInfoEnabled(true);
    }
    ~LogCapture()
    {
        // The stream is closed first because it still writes to the buffer until then; the buffer
        // itself is the caller's to free.
        std::fclose(m_stream);
        std::free(m_buffer);
    }
    const ThumbnailLogger& logger() const { return m_logger; }
    // Returns everything logged so far. The flush is needed because open_memstream brings the
    // buffer pointer and the length up to date only on a flush or close.
    QString text()
    {
        std::fflush(m_stream);
        return QString::fromUtf8(m_buffer, qsizetype(m_length));
    }

private:
    // Both stay declared before m_stream: in the other order their initialisers would run after
    // open_memstream had been given their addresses and could wipe what it stored.
    char* m_buffer = nullptr;
    size_t m_length = 0;
    FILE* m_stream;
    ThumbnailLogger m_logger;
};

std::vector<uint8_t> bytesOf(const char* text)
{
    return {text, text + std::strlen(text)};
}

// The data is passed uncompressed for method 8 as well as for method 0; the deflated rows expect
// the same bytes back.
ZipFixtureEntry entry(std::string name, std::vector<uint8_t> data, uint16_t method = 0)
{
    ZipFixtureEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.method = method;
    return e;
}

// The length is passed along because the bytes may include zeros, at which a C string would end.
QByteArray toQByteArray(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

// The _data functions write the archives into one temporary directory and put each path, with what
// is expected of it, in a row. Qt Test then runs the function of the same name once per row, and
// each run makes its own reader and log capture, so rows do not influence one another.
class ArchiveEntryReaderTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Numbers the file names. All rows of a test are written before the first one runs, so a
    // reused name would overwrite an earlier row's archive.
    int m_count = 0;

    QString write(const ZipFixture& fixture)
    {
        const QString path = m_dir.filePath(QStringLiteral("archive-%1.quillpack").arg(++m_count));
        // QVERIFY cannot be used here: on failure it returns without a value, and this function
        // must return a path.
        if (!fixture.write(path.toStdString()))
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    // The manifest comes first, so the walk has to step over one directory header, name included,
    // before it reaches the thumbnail.
    QString withThumbnail(ZipFixtureEntry thumbnail)
    {
        ZipFixture fixture;
        fixture.add(entry("manifest.cbor", std::vector<uint8_t>(200, 'm'), 8));
        fixture.add(std::move(thumbnail));
        return write(fixture);
    }

    // Expected whenever the directory walk ends without a match, whether the entry is absent or
    // the directory is damaged.
    static QString missing() { return QStringLiteral("Entry 'thumbnail.jpg' not found in ZIP"); }

private slots:
    void entriesAreFoundAndRead_data();
    void entriesAreFoundAndRead();
    void malformedArchivesGiveNoData_data();
    void malformedArchivesGiveNoData();
    void filesThatCannotBeReadGiveNoData_data();
    void filesThatCannotBeReadGiveNoData();
    void inflateIsBoundedByTheDeclaredSize();
};

void ArchiveEntryReaderTest::entriesAreFoundAndRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    QVERIFY(m_dir.isValid());

    const std::vector<uint8_t> jpeg =
        TestDocuments::toBytes(TestDocuments::jpegOf(TestDocuments::twoColourImage(80, 40)));
    const QByteArray expected = toQByteArray(jpeg);

    const QString document = m_dir.filePath(QStringLiteral("saved-by-the-application.quillpack"));
    QVERIFY(TestDocuments::writeDocument(document, TestDocuments::jpegOf(TestDocuments::twoColourImage(80, 40))));
    QTest::newRow("document written like the application's (minizip)") << document << expected;

    // Info-ZIP's zip, stored and deflated.
    const QString source = m_dir.filePath(QStringLiteral("thumbnail.jpg"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(expected);
    }
    for (const char* level : {"-0", "-9"}) {
        const QString zipped = m_dir.filePath(QStringLiteral("zip%1.quillpack").arg(QLatin1String(level)));
        // Needs the zip command on the machine. Option -j drops the folder from the entry's name,
        // which would otherwise contain the temporary path and not match.
        QCOMPARE(QProcess::execute(QStringLiteral("zip"),
                                   {QStringLiteral("-q"), QLatin1String(level), QStringLiteral("-j"), zipped, source}),
                 0);
        QTest::newRow(level[1] == '0' ? "zip command, stored" : "zip command, deflated") << zipped << expected;
    }

    QTest::newRow("stored, end record in the last 22 bytes") << withThumbnail(entry("thumbnail.jpg", jpeg)) << expected;
    QTest::newRow("deflated") << withThumbnail(entry("thumbnail.jpg", jpeg, 8)) << expected;

    {
        ZipFixture fixture;
        fixture.add(entry("thumbnail.jpg", jpeg));
        // The longest comment a 16-bit length can state. The end record then starts 65,535 + 22 =
        // 65,557 bytes before the end of the file, the farthest the backward scan has to reach.
        fixture.comment.assign(65535, 'c');
        QTest::newRow("comment of 65,535 bytes") << write(fixture) << expected;
    }
    {
        ZipFixture fixture;
        // The contents differ so that the result shows which of the two headers was matched.
        fixture.add(entry("thumbnail.jpg", bytesOf("first")));
        fixture.add(entry("thumbnail.jpg", bytesOf("second")));
        QTest::newRow("two entries of the name: the first") << write(fixture) << QByteArray("first");
    }
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", jpeg);
        // The data starts after the local header's own name and extra field. Using the central
        // field's length of 4 instead of 37 would start reading 33 bytes too early.
        thumbnail.localExtra.assign(37, 'x');
        thumbnail.centralExtra.assign(4, 'y');
        QTest::newRow("local extra field longer than the central one") << withThumbnail(thumbnail) << expected;
    }
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", jpeg, 8);
        thumbnail.dataDescriptor = true;
        QTest::newRow("data descriptor, zero sizes in the local header") << withThumbnail(thumbnail) << expected;
    }
    {
        ZipFixture fixture;
        // With the thumbnail this makes 65,535 entries, the most a 16-bit count can state, and the
        // thumbnail is the last of them.
        for (int i = 0; i < 65534; ++i)
            fixture.add(entry("f" + std::to_string(i), {}));
        fixture.add(entry("thumbnail.jpg", jpeg));
        QTest::newRow("entry as the 65,535th directory header") << write(fixture) << expected;
    }
    QTest::newRow("empty stored entry is data") << withThumbnail(entry("thumbnail.jpg", {})) << QByteArray("");
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", bytesOf("0123456789abcdef"), 8);
        // The output is full after 10 of the 16 bytes. That counts as success, unlike a stream
        // that ends before it has filled the output.
        thumbnail.declaredUncompressedSize = 10;
        QTest::newRow("declared size below the real one: cut to it")
            << withThumbnail(thumbnail) << QByteArray("0123456789");
    }
}

void ArchiveEntryReaderTest::entriesAreFoundAndRead()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    LogCapture log;
    const auto data = ArchiveEntryReader(log.logger()).readEntryFromZip(path.toStdString(), "thumbnail.jpg");
    // The captured log is the failure message, since an empty optional does not say why the read
    // failed.
    QVERIFY2(data, qPrintable(log.text()));
    QCOMPARE(toQByteArray(*data), expected);
    // A successful read logs nothing, not even an info line.
    QCOMPARE(log.text(), QString());
}

void ArchiveEntryReaderTest::malformedArchivesGiveNoData_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("log"); // the one message expected, or none
    QVERIFY(m_dir.isValid());
    // Filler rather than a picture: these rows expect no data, so its contents do not matter.
    const std::vector<uint8_t> jpeg(1000, 'j');

    {
        ZipFixture fixture;
        fixture.add(entry("manifest.cbor", bytesOf("m")));
        QTest::newRow("no thumbnail entry") << write(fixture) << missing();
    }
    QTest::newRow("name differs in case") << withThumbnail(entry("Thumbnail.jpg", jpeg)) << missing();
    QTest::newRow("name inside a folder") << withThumbnail(entry("x/thumbnail.jpg", jpeg)) << missing();
    // The extra byte follows the complete name, so a comparison that stopped at the wanted name's
    // length would wrongly match.
    QTest::newRow("name that is not UTF-8") << withThumbnail(entry("thumbnail.jpg\xff", jpeg)) << missing();
    {
        ZipFixture fixture;
        // Nothing is logged for a file that is just an end record, whereas the row whose comment
        // holds an empty record expects the not-found message.
        QTest::newRow("empty archive of 22 bytes") << write(fixture) << QString();
    }
    {
        ZipFixture fixture;
        fixture.add(entry("thumbnail.jpg", jpeg));
        // One byte more than the longest comment, which puts the end record just beyond the scan's
        // reach.
        fixture.trailing.assign(65536, 't');
        QTest::newRow("end record followed by 65,536 bytes")
            << write(fixture) << QStringLiteral("No EOCD found in ZIP");
    }
    {
        ZipFixture fixture;
        fixture.add(entry("thumbnail.jpg", jpeg));
        // The signature of an end record, padded below to the 22 bytes of a complete one. Scanning
        // backward meets it before the real record, and its zero fields describe a directory
        // without entries.
        fixture.comment = {0x50, 0x4B, 0x05, 0x06};
        fixture.comment.resize(22, 0); // a record that says: empty directory
        QTest::newRow("comment holding an end record: the nearer one wins") << write(fixture) << missing();
    }
    {
        ZipFixture fixture;
        fixture.add(entry("thumbnail.jpg", jpeg));
        fixture.directoryOffset = 0x7FFFFFF0;
        QTest::newRow("directory offset past the end") << write(fixture) << missing();
    }
    {
        ZipFixture fixture;
        fixture.add(entry("thumbnail.jpg", jpeg));
        // Offset 0 holds a local header, whose signature differs from a directory header's. The
        // huge size makes sure that the signature, not the directory's end, stops the walk.
        fixture.directoryOffset = 0;
        fixture.directorySize = 0xFFFFFFFF;
        QTest::newRow("directory offset at a local header") << write(fixture) << missing();
    }
    {
        ZipFixture fixture;
        fixture.add(entry("manifest.cbor", jpeg));
        fixture.add(entry("thumbnail.jpg", jpeg));
        // A directory header is 46 bytes plus its name, here 46 + 13 = 59, so the declared end
        // falls inside the first header and the thumbnail's lies beyond it.
        fixture.directorySize = 46; // the walk ends after the first header
        QTest::newRow("directory size too small") << write(fixture) << missing();
    }
    {
        ZipFixture fixture;
        // One more than in the matching row that succeeds: the thumbnail is header 65,536, which a
        // 16-bit count cannot express.
        for (int i = 0; i < 65535; ++i)
            fixture.add(entry("f" + std::to_string(i), {}));
        fixture.add(entry("thumbnail.jpg", jpeg));
        QTest::newRow("entry after 65,535 directory headers") << write(fixture) << missing();
    }
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", jpeg);
        thumbnail.declaredLocalOffset = 0x7FFFFFF0;
        QTest::newRow("local header past the end") << withThumbnail(thumbnail) << QString();
    }
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", jpeg);
        // Falls inside the manifest's local header, with plenty of file after it, so the signature
        // is what fails and not the range.
        thumbnail.declaredLocalOffset = 5;
        QTest::newRow("local header without its signature") << withThumbnail(thumbnail) << QString();
    }
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", jpeg);
        // This is above maxEntrySize as well, yet no message is expected: the end of the file must
        // stop the read, not the limit that the 64 MiB row runs into.
        thumbnail.declaredCompressedSize = 0x7FFFFFF0;
        QTest::newRow("data past the end") << withThumbnail(thumbnail) << QString();
    }
    QTest::newRow("method 12") << withThumbnail(entry("thumbnail.jpg", jpeg, 12))
                               << QStringLiteral("Unsupported compression method: 12");
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", bytesOf("data"), 8);
        // Unlike an empty stored entry, a deflated one that yields no bytes counts as no data.
        thumbnail.declaredUncompressedSize = 0;
        QTest::newRow("inflates to nothing") << withThumbnail(thumbnail) << QString();
    }
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", jpeg, 8);
        // The low three bits of 0xFF announce a final block of the reserved type 3, so inflating
        // fails at the very first block.
        thumbnail.rawData = std::vector<uint8_t>(500, 0xFF);
        QTest::newRow("damaged deflate stream") << withThumbnail(thumbnail) << QString();
    }
    {
        ZipFixtureEntry thumbnail = entry("thumbnail.jpg", std::vector<uint8_t>(100000, 'a'), 8);
        std::vector<uint8_t> cut = ZipFixture::rawDeflate(thumbnail.data);
        // Whatever the first half inflates to falls short of the declared 100,000 bytes and must
        // not be returned as a partial entry.
        cut.resize(cut.size() / 2);
        thumbnail.rawData = cut;
        QTest::newRow("deflate stream cut short") << withThumbnail(thumbnail) << QString();
    }
    {
        ZipFixtureEntry bomb = entry("thumbnail.jpg", {}, 8);
        // The stream really holds 1 MiB of zeros; the expected message quotes the declared size,
        // which alone is enough to refuse the entry.
        bomb.rawData = ZipFixture::deflatedZeros(1 << 20);
        bomb.declaredUncompressedSize = 0xFFFFFFFF;
        QTest::newRow("deflate bomb declaring 4 GiB")
            << withThumbnail(bomb) << QStringLiteral("Inflated size too large: 4294967295 bytes");
    }
    {
        ZipFixtureEntry big;
        big.name = "thumbnail.jpg";
        // Twice maxEntrySize: 64 x 1,048,576 = 67,108,864 bytes.
        big.zeroBytes = 64u << 20;
        QTest::newRow("stored entry of 64 MiB")
            << withThumbnail(big) << QStringLiteral("Entry 'thumbnail.jpg' too large: 67108864 bytes");
    }
    {
        const QString whole = withThumbnail(entry("thumbnail.jpg", jpeg));
        const QString cut = m_dir.filePath(QStringLiteral("truncated.quillpack"));
        QFile::copy(whole, cut);
        QFile file(cut);
        // Removes the whole 22-byte end record and the last 8 bytes of the directory before it.
        QVERIFY(file.resize(file.size() - 30));
        QTest::newRow("truncated archive") << cut << QStringLiteral("No EOCD found in ZIP");
    }
    {
        const QString notZip = m_dir.filePath(QStringLiteral("not-a-zip.quillpack"));
        QFile file(notZip);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'z'));
        QTest::newRow("not an archive") << notZip << QStringLiteral("No EOCD found in ZIP");
    }
}

void ArchiveEntryReaderTest::malformedArchivesGiveNoData()
{
    QFETCH(QString, path);
    QFETCH(QString, log);
    LogCapture capture;
    const auto data = ArchiveEntryReader(capture.logger()).readEntryFromZip(path.toStdString(), "thumbnail.jpg");
    QVERIFY(!data);
    const QString text = capture.text();
    // An empty log column means that nothing at all may be logged, not that the log is ignored.
    if (log.isEmpty()) {
        QCOMPARE(text, QString());
    } else {
        // Exactly one line: a second message would fail the row even if the last one were right.
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        // Only the end is compared, because the line starts with the time, which changes from run
        // to run.
        QVERIFY2(text.trimmed().endsWith(log), qPrintable(text));
    }
}

void ArchiveEntryReaderTest::filesThatCannotBeReadGiveNoData_data()
{
    QTest::addColumn<QString>("path");
    QVERIFY(m_dir.isValid());
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing.quillpack"));
    // POSIX lets a folder be opened read-only, so refusing it takes more than a failed open.
    QTest::newRow("folder") << m_dir.path();
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.quillpack"));
    // No writer ever opens this pipe, so a reader that opened it in blocking mode would hang the
    // test instead of failing it.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QTest::newRow("named pipe (would block)") << fifo;
}

void ArchiveEntryReaderTest::filesThatCannotBeReadGiveNoData()
{
    QFETCH(QString, path);
    LogCapture capture;
    QVERIFY(!ArchiveEntryReader(capture.logger()).readEntryFromZip(path.toStdString(), "thumbnail.jpg"));
    // The three kinds of path share one message; the log does not tell them apart.
    QVERIFY(capture.text().trimmed().endsWith(QStringLiteral("Failed to read ZIP file")));
}

void ArchiveEntryReaderTest::inflateIsBoundedByTheDeclaredSize()
{
    // A small declared size over a stream of 256 MiB: the output stops at the declared size.
    LogCapture capture;
    const ArchiveEntryReader reader(capture.logger());
    // The output fills up after 4096 bytes with nearly all of the stream unread, and that still
    // counts as success.
    const auto data = reader.decompressDeflate(ZipFixture::deflatedZeros(256u << 20), 4096);
    QVERIFY(data);
    QCOMPARE(data->size(), size_t(4096));
    // Empty input has no end of stream and writes nothing, so it gives no data rather than an
    // empty result.
    QVERIFY(!reader.decompressDeflate({}, 100));
}

// The include after it is needed because a Q_OBJECT class defined in a .cpp file must have its
// generated code compiled in that same file.
QTEST_MAIN(ArchiveEntryReaderTest)
#include "archive_entry_reader_test.moc"
