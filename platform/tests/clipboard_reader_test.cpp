// Reading another program's clipboard on a private X server: what xclip offers arrives whole,
// in one answer or in pieces; a program that lists types and never delivers them, or never
// answers at all, costs the read a bounded silence and nothing else, while the event loop goes
// on; no owner, a type not offered and an answer beyond the bound each answer as they should.
#include "platform/sys/ClipboardReader.h"
#include "test-support/ReadClipboard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

using Contents = sys::ClipboardReader::Contents;

// Reads the clipboard and waits for the answer; whether the event loop ran meanwhile.
std::optional<Contents> readClipboard(const QStringList& wanted, qint64 maxBytes, int silenceMs,
                                      bool* loopRan = nullptr)
{
    std::optional<Contents> answer;
    QEventLoop loop;
    auto reader = sys::ClipboardReader::start(wanted, maxBytes, silenceMs, [&](const Contents& contents) {
        answer = contents;
        loop.quit();
    });
    if (!reader)
        return answer;
    bool ran = false;
    QTimer::singleShot(0, &loop, [&ran] { ran = true; });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    if (loopRan)
        *loopRan = ran;
    return answer;
}

} // namespace

class ClipboardReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void whatAProgramOffersArrivesWhole_data();
    void whatAProgramOffersArrivesWhole();
    void aProgramThatNeverDeliversCostsABoundedSilence_data();
    void aProgramThatNeverDeliversCostsABoundedSilence();
    void noOwnerOrNoWantedTypeReadsNothing();
    void anAnswerBeyondTheBoundIsRefused();
    void aReaderDestroyedWhileWaitingAnswersNothing();

private:
    // Starts `program` and waits until it holds the clipboard.
    bool own(const QString& program, const QStringList& arguments, bool printsOwning);

    QProcess m_owner;
    QTemporaryDir m_files;
};

bool ClipboardReaderTest::own(const QString& program, const QStringList& arguments, bool printsOwning)
{
    m_owner.start(program, arguments);
    if (!m_owner.waitForStarted(10000))
        return false;
    if (printsOwning) {
        return QTest::qWaitFor([this] { return m_owner.canReadLine() || m_owner.waitForReadyRead(100); }, 10000)
               && m_owner.readLine().trimmed() == "owning";
    }
    return waitForClipboardOwner(10000);
}

void ClipboardReaderTest::cleanup()
{
    if (m_owner.state() != QProcess::NotRunning) {
        m_owner.kill();
        m_owner.waitForFinished(5000);
    }
}

void ClipboardReaderTest::whatAProgramOffersArrivesWhole_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("wanted");
    QTest::newRow("a small picture") << "image/png" << 4096
                                     << QStringList{"application/x-quillora-annotations", "image/png", "image/*"};
    // Past the server's largest request: the answer comes in pieces.
    QTest::newRow("a large picture, in pieces") << "image/png" << (24 << 20) << QStringList{"image/png"};
    QTest::newRow("any image type") << "image/jpeg" << 10000 << QStringList{"image/png", "image/*"};
    QTest::newRow("annotations") << "application/x-quillora-annotations" << 300
                                 << QStringList{"application/x-quillora-annotations", "image/*"};
}

void ClipboardReaderTest::whatAProgramOffersArrivesWhole()
{
    QFETCH(QString, type);
    QFETCH(int, size);
    QFETCH(QStringList, wanted);
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(size);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    const QString file = m_files.filePath(QStringLiteral("offered"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    QVERIFY(own(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), type, QStringLiteral("-i"), file},
                false));

    bool loopRan = false;
    const std::optional<Contents> read = readClipboard(wanted, qint64(64) << 20, 5000, &loopRan);
    QVERIFY(read);
    QVERIFY(loopRan);
    QVERIFY2(read->error.isEmpty(), qPrintable(read->error));
    QCOMPARE(read->format, type);
    QVERIFY(read->offered.contains(type));
    QCOMPARE(read->data.size(), bytes.size());
    QVERIFY(read->data == bytes);
}

void ClipboardReaderTest::aProgramThatNeverDeliversCostsABoundedSilence_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("offered");
    // What the program has said by the end of the silence.
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("one type listed") << QStringList{"image/png"} << QStringList{"TARGETS", "image/png"}
                                     << QByteArray("asked image/png");
    QTest::newRow("eight types listed") << QStringList{"image/png",  "image/jpeg", "image/bmp",    "image/gif",
                                                       "image/tiff", "image/webp", "image/x-icon", "image/avif"}
                                        << QStringList{"TARGETS",    "image/png",    "image/jpeg",
                                                       "image/bmp",  "image/gif",    "image/tiff",
                                                       "image/webp", "image/x-icon", "image/avif"}
                                        << QByteArray("asked image/png");
    QTest::newRow("no answer at all") << QStringList{"--silent", "image/png"} << QStringList{} << QByteArray();
    // A large answer that stops after its first piece: the silence counts from the last piece.
    QTest::newRow("one piece of a large answer") << QStringList{"--one-piece", "image/png"}
                                                 << QStringList{"TARGETS", "image/png"} << QByteArray("gave one piece");
}

// The event loop runs throughout; the answer is the silence, once, whatever the program lists.
void ClipboardReaderTest::aProgramThatNeverDeliversCostsABoundedSilence()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, offered);
    QFETCH(QByteArray, said);
    QVERIFY(own(QStringLiteral(QUILLORA_BINARY_DIR "/platform/tests/hung_clipboard_owner"), arguments, true));

    int turns = 0;
    QTimer ticks;
    ticks.setInterval(10);
    connect(&ticks, &QTimer::timeout, this, [&turns] { ++turns; });
    ticks.start();
    bool loopRan = false;
    const std::optional<Contents> read = readClipboard({QStringLiteral("image/*")}, qint64(64) << 20, 400, &loopRan);
    QVERIFY(read);
    QVERIFY(loopRan);
    QCOMPARE(read->error, QStringLiteral("The program that holds the clipboard did not answer"));
    QVERIFY(read->data.isEmpty());
    QCOMPARE(read->offered, offered);
    // The silence was waited for with the event loop running: its timers kept firing.
    QVERIFY2(turns >= 2, qPrintable(QString::number(turns)));
    QByteArray output;
    QTRY_VERIFY2_WITH_TIMEOUT((output += m_owner.readAllStandardOutput()).contains(said), output.constData(), 10000);
}

void ClipboardReaderTest::noOwnerOrNoWantedTypeReadsNothing()
{
    // No program holds the clipboard.
    std::optional<Contents> read = readClipboard({QStringLiteral("image/*")}, 1 << 20, 5000);
    QVERIFY(read);
    QVERIFY(read->error.isEmpty());
    QVERIFY(read->format.isEmpty());

    // Text only, where a picture is wanted.
    const QString file = m_files.filePath(QStringLiteral("text"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write("just words") > 0);
    out.close();
    QVERIFY(own(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), QStringLiteral("text/plain"), QStringLiteral("-i"), file},
                false));
    read =
        readClipboard({QStringLiteral("application/x-quillora-annotations"), QStringLiteral("image/*")}, 1 << 20, 5000);
    QVERIFY(read);
    QVERIFY(read->error.isEmpty());
    QVERIFY(read->format.isEmpty());
    QVERIFY(read->offered.contains(QStringLiteral("text/plain")));
}

void ClipboardReaderTest::anAnswerBeyondTheBoundIsRefused()
{
    const QString file = m_files.filePath(QStringLiteral("large"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(QByteArray(3 << 20, 'x')) == (3 << 20));
    out.close();
    QVERIFY(own(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), file},
                false));
    const std::optional<Contents> read = readClipboard({QStringLiteral("image/png")}, 2 << 20, 5000);
    QVERIFY(read);
    QCOMPARE(read->error, QStringLiteral("The clipboard holds more than 2 MB"));
    QVERIFY(read->data.isEmpty());
}

void ClipboardReaderTest::aReaderDestroyedWhileWaitingAnswersNothing()
{
    QVERIFY(own(QStringLiteral(QUILLORA_BINARY_DIR "/platform/tests/hung_clipboard_owner"),
                {QStringLiteral("image/png")}, true));
    bool answered = false;
    auto reader = sys::ClipboardReader::start({QStringLiteral("image/png")}, 1 << 20, 200,
                                              [&answered](const Contents&) { answered = true; });
    QVERIFY(reader);
    // Destroyed once it has asked the owner, which never answers.
    QCoreApplication::processEvents();
    reader.reset();
    // A second read of the same silence answers after the first would have.
    QVERIFY(readClipboard({QStringLiteral("image/png")}, 1 << 20, 200));
    QVERIFY(!answered);
}

QTEST_MAIN(ClipboardReaderTest)
#include "clipboard_reader_test.moc"
