// The thumbnailer command as the desktop's thumbnail service runs it: a PNG of the requested
// size with the document's picture, and an exit code for each failure, reached quickly and in
// bounded memory whatever the file holds.
#include "TestDocuments.h"
#include "ZipFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

// Any case that needs more than this is a fault: the largest legitimate thumbnail (2048 pixels a
// side) needs about 30 MiB.
constexpr rlim_t memoryLimit = 256u << 20;
constexpr rlim_t cpuSecondsLimit = 10; // a hang ends in SIGXCPU instead of a stuck test

// What one child process left behind. The exit code carries meaning only when crashed is false, so
// both tests look at crashed before or together with exitCode.
struct Run
{
    int exitCode = -1;
    bool crashed = false;
    QString errors;
};

// Runs the built thumbnailer once with the given arguments and waits for it. The resource limits
// belong to the child alone, and a child that has to be killed comes back with crashed set.
Run runThumbnailer(const QStringList& arguments)
{
    QProcess process;
    // The modifier runs in the child between fork and exec, so the limits bind the thumbnailer and
    // leave the test process as it was. Only async-signal-safe calls such as setrlimit belong in
    // here.
    process.setChildProcessModifier([] {
        rlimit cpu{cpuSecondsLimit, cpuSecondsLimit};
        setrlimit(RLIMIT_CPU, &cpu);
#ifndef QUILLORA_SANITIZED // the sanitizer reserves terabytes of address space
        rlimit memory{memoryLimit, memoryLimit};
        setrlimit(RLIMIT_AS, &memory);
#endif
    });
    process.start(QStringLiteral(QUILLORA_THUMBNAILER), arguments);
    Run run;
    // The CPU limit does not count time spent asleep, so a child blocked on something is caught by
    // this limit of 120 seconds of wall-clock time. The second wait after kill collects the child,
    // so that the exit status read below is final.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class ThumbnailerCommandTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Shared by documents, fixtures and output pictures and never reset, so no two rows meet in
    // the same file name.
    int m_count = 0;

    QString path(const QString& name) { return m_dir.filePath(name); }

    // Writes a document with the given thumbnail bytes, or with no thumbnail entry for nullopt,
    // and returns its path. A failed write ends the whole run, because a row without its input
    // file would test a different failure.
    QString document(const std::optional<QByteArray>& thumbnail)
    {
        const QString file = path(QStringLiteral("document-%1.quillpack").arg(++m_count));
        if (!TestDocuments::writeDocument(file, thumbnail))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // The same for a hand-built archive, whose declared sizes and offsets may contradict its
    // contents.
    QString fixture(const ZipFixture& zip)
    {
        const QString file = path(QStringLiteral("fixture-%1.quillpack").arg(++m_count));
        if (!zip.write(file.toStdString()))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

private slots:
    void writesAPngOfTheRequestedSize_data();
    void writesAPngOfTheRequestedSize();
    void failuresEndWithTheirExitCode_data();
    void failuresEndWithTheirExitCode();
};

// The requested size bounds the longer side and the other side follows the aspect ratio: 1600 x
// 800 at 128 is scaled by 0.08 to 128 x 64.
void ThumbnailerCommandTest::writesAPngOfTheRequestedSize_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("size");
    QTest::addColumn<QSize>("expected");
    QVERIFY(m_dir.isValid());
    const QByteArray wide = TestDocuments::jpegOf(TestDocuments::twoColourImage(1600, 800));
    QTest::newRow("normal size") << document(wide) << 128 << QSize(128, 64);
    QTest::newRow("extra large") << document(wide) << 1024 << QSize(1024, 512);
    // Here the height is the longer side: 512 / 200 is 2.56, and 100 x 2.56 gives the width of
    // 256.
    QTest::newRow("small picture enlarged")
        << document(TestDocuments::jpegOf(TestDocuments::twoColourImage(100, 200))) << 512 << QSize(256, 512);
    QTest::newRow("largest picture the application writes")
        << document(TestDocuments::jpegOf(TestDocuments::twoColourImage(2048, 1536))) << 256 << QSize(256, 192);

    // 3 GiB of frames before the thumbnail (a hole, so it costs no disk): only the central
    // directory and the one entry are read, so this fits in the memory limit.
    const std::vector<uint8_t> jpeg = TestDocuments::toBytes(wide);
    ZipFixture big;
    ZipFixtureEntry frames;
    frames.name = "frames/frame_0.webp";
    // 3,221,225,472 bytes, more than a 32-bit int holds, hence the ull suffix. It also puts the
    // thumbnail's offset beyond 2 GiB, where a signed 32-bit offset would turn negative.
    frames.zeroBytes = 3ull << 30;
    big.add(frames);
    ZipFixtureEntry thumbnail;
    thumbnail.name = "thumbnail.jpg";
    thumbnail.data = jpeg;
    big.add(thumbnail);
    QTest::newRow("document of 3 GiB") << fixture(big) << 256 << QSize(256, 128);
}

void ThumbnailerCommandTest::writesAPngOfTheRequestedSize()
{
    QFETCH(QString, input);
    QFETCH(int, size);
    QFETCH(QSize, expected);
    const QString output = path(QStringLiteral("out-%1.png").arg(++m_count));
    const Run run = runThumbnailer({QStringLiteral("-s"), QString::number(size), input, output});
    QVERIFY2(!run.crashed && run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(run.errors, QString()); // info lines stay out of the service's log by default

    // Naming the format makes the load fail for any other kind of file. A failed load leaves a
    // null image of size 0 x 0, which the comparison below reports.
    QImage png(output, "PNG");
    QCOMPARE(png.size(), expected);
    // Samples near the top, in the middle and near the bottom, just inside both edges: for 128 x
    // 64 the rows 1, 32 and 62 at columns 2 and 125. Red on the left and blue on the right rule
    // out padding and mirroring, and the tolerance of about 20 absorbs JPEG loss and scaling.
    for (int y : {1, expected.height() / 2, expected.height() - 2}) {
        const QColor left = png.pixelColor(2, y);
        const QColor right = png.pixelColor(expected.width() - 3, y);
        QVERIFY2(left.red() > 235 && left.green() < 20 && left.blue() < 20, qPrintable(left.name()));
        QVERIFY2(right.blue() > 235 && right.red() < 20 && right.green() < 20, qPrintable(right.name()));
    }
}

// The rows fix the meaning of each code: 1 for no usable thumbnail entry, 2 for an entry that does
// not decode, 3 for an output that cannot be written and 64 for wrong arguments.
void ThumbnailerCommandTest::failuresEndWithTheirExitCode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QVERIFY(m_dir.isValid());
    // Shared by many rows, which works because no failing run may create it.
    const QString out = path(QStringLiteral("failed.png"));
    const QString s = QStringLiteral("-s");
    const QString size = QStringLiteral("256");
    const QString noThumbnail = QStringLiteral("No thumbnail found in archive");
    const QString cannotDecode = QStringLiteral("Failed to decode thumbnail");
    const QByteArray jpeg = TestDocuments::jpegOf(TestDocuments::twoColourImage(400, 200));

    QTest::newRow("no thumbnail entry") << QStringList({s, size, document(std::nullopt), out}) << 1 << noThumbnail;

    const QString whole = document(jpeg);
    const QString truncated = path(QStringLiteral("truncated.quillpack"));
    QVERIFY(QFile::copy(whole, truncated));
    // A ZIP file is found through the directory records at its end, so half a file has lost them
    // even though its first bytes are intact.
    QVERIFY(QFile(truncated).resize(QFileInfo(whole).size() / 2));
    QTest::newRow("truncated document") << QStringList({s, size, truncated, out}) << 1 << noThumbnail;

    {
        ZipFixture lying;
        ZipFixtureEntry thumbnail;
        thumbnail.name = "thumbnail.jpg";
        thumbnail.data = TestDocuments::toBytes(jpeg);
        // Size and offset both point close to 4 GiB in a far smaller file, so they have to be
        // checked against the real file length.
        thumbnail.declaredCompressedSize = 0xFFFFFFF0;
        thumbnail.declaredLocalOffset = 0xFFFFFF00;
        lying.add(thumbnail);
        // A reader that allocated what this field claims would need almost 4 GiB and hit the
        // memory limit.
        lying.directorySize = 0xFFFFFFFF;
        QTest::newRow("lying central directory") << QStringList({s, size, fixture(lying), out}) << 1 << noThumbnail;
    }
    {
        ZipFixture bomb;
        ZipFixtureEntry thumbnail;
        thumbnail.name = "thumbnail.jpg";
        thumbnail.method = 8;
        // Method 8 is deflate. The stream unpacks to 256 MiB of zeros, as much as the child's
        // whole address space, so it cannot be held in memory unpacked.
        thumbnail.rawData = ZipFixture::deflatedZeros(256u << 20);
        thumbnail.declaredUncompressedSize = 0xFFFFFFFF;
        bomb.add(thumbnail);
        QTest::newRow("deflate bomb declaring 4 GiB") << QStringList({s, size, fixture(bomb), out}) << 1 << noThumbnail;
        // The same stream under a modest declared size now gets as far as decoding, so the
        // expected code changes from 1 to 2.
        thumbnail.declaredUncompressedSize = 30u << 20;
        ZipFixture quietBomb;
        quietBomb.add(thumbnail);
        QTest::newRow("deflate bomb declaring 30 MiB")
            << QStringList({s, size, fixture(quietBomb), out}) << 2 << cannotDecode;
    }
    QTest::newRow("entry that is no picture")
        << QStringList({s, size, document(QByteArray(5000, 'p')), out}) << 2 << cannotDecode;

    QByteArray huge = jpeg;
    // FF C0 starts the frame header of a baseline JPEG. Two marker bytes, two length bytes and one
    // precision byte come before height and width, hence the offset of 5. Each is a big-endian
    // 16-bit number, and 0xEA60 is 60000. At four bytes a pixel the picture would take 14.4 GB.
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(frame > 0);
    huge.replace(frame + 5, 4, QByteArray("\xEA\x60\xEA\x60", 4)); // 60000 x 60000 pixels
    QTest::newRow("picture claiming 60000 x 60000 pixels")
        << QStringList({s, size, document(huge), out}) << 2 << cannotDecode;

    QTest::newRow("output folder missing")
        << QStringList({s, size, document(jpeg), path(QStringLiteral("missing/out.png"))}) << 3
        << QStringLiteral("Failed to write thumbnail");
    QTest::newRow("no arguments") << QStringList() << 64 << QStringLiteral("usage");
    QTest::newRow("size of zero") << QStringList({s, QStringLiteral("0"), whole, out}) << 64 << QStringLiteral("usage");
    QTest::newRow("size not a number") << QStringList({s, QStringLiteral("big"), whole, out}) << 64
                                       << QStringLiteral("usage");
}

void ThumbnailerCommandTest::failuresEndWithTheirExitCode()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run run = runThumbnailer(arguments);
    // Checked first, since a child ended by a signal, for instance at a resource limit, has no
    // exit code worth comparing.
    QVERIFY2(!run.crashed, qPrintable(run.errors));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // Only rows with the full four arguments name an output, as the last one. A failed run must
    // not leave a file there, not even a partial one.
    if (arguments.size() == 4)
        QVERIFY(!QFile::exists(arguments.last()));
}

QTEST_MAIN(ThumbnailerCommandTest)
#include "thumbnailer_command_test.moc"
