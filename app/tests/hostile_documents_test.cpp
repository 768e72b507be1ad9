// Documents a hostile user would hand over, each made by the test and opened by the real
// executable as the first launch's argument: every one is answered (opened or refused with its
// error) within a few seconds, at a bounded peak memory, leaves the file byte-identical and
// writes nothing beside it; the application then quits on SIGTERM at once.
#include "app/tests/RunningQuillora.h"
#include "document/tests/HostileDocuments.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace {

// Generous bounds: they tell a hang or a runaway allocation from a slow machine.
constexpr int kAnswerTimeoutMs = 20000;
constexpr int kQuitTimeoutMs = 60000;
constexpr qint64 kMaxPeakMemoryKiB = qint64(1536) << 10;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class HostileDocumentsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_scratch;

private slots:
    void init()
    {
        QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
        settings.clear();
        settings.setValue(QStringLiteral("legal/accepted"), true);
        settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
        settings.sync();
    }

    void answeredQuicklyAndLeftAsItWas_data()
    {
        using namespace HostileDocuments;
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("opens");

        const QList<Entry> plain = plainDocumentEntries(m_scratch.filePath(QStringLiteral("plain.quillpack")));
        QVERIFY(!plain.isEmpty());
        const QString scratch = m_scratch.filePath(QStringLiteral("case.quillpack"));
        const auto variant = [&](const char* tag, const QString& entry, const QByteArray& data, bool opens) {
            QList<Entry> entries = plain;
            replaceEntry(entries, entry, data);
            QVERIFY(writeEntries(scratch, entries));
            QTest::newRow(tag) << readFile(scratch) << opens;
            QFile::remove(scratch);
        };
        const QString annotations = QStringLiteral("annotations.cbor");
        variant("1,000 rectangles", annotations, rectangles(1000), true);
        variant("100,000 rectangles", annotations, rectangles(100000), false);
        variant("redaction to 1e300", annotations, redactionTo(1e300, 1e300), true);
        variant("rectangle moved by 1e300", annotations, rectangleMovedBy(1e300, 1e300), true);
        variant("text of 21 million characters", annotations, textOf(21 << 20), true);
        variant("annotations not CBOR", annotations, QByteArray("\x9f\x01", 2), true);
        variant("format major 2^63-1", QStringLiteral("manifest.cbor"),
                manifestOfMajor(std::numeric_limits<qint64>::max()), false);

        QList<Entry> withoutFrames = plain;
        withoutFrames.removeIf([](const Entry& e) { return e.name.startsWith(QLatin1String("frames/")); });
        withoutFrames.append({QStringLiteral("frames/metadata.cbor"), frameRecords(8, QSize(1920, 1080))});
        QStringList shared;
        for (int i = 0; i < 8; ++i)
            shared.append(QStringLiteral("frames/frame_%1.png").arg(i));
        QTest::newRow("eight frames sharing a 500 MB body")
            << archiveWithSharedBody(withoutFrames, shared, qint64(500) << 20) << false;

        QList<Entry> manyEntries = plain;
        for (int i = 0; i < 65000; ++i)
            manyEntries.append({QStringLiteral("frames/extra_%1.png").arg(i), QByteArray("x")});
        QVERIFY(writeEntries(scratch, manyEntries));
        QTest::newRow("65,000 frame entries") << readFile(scratch) << true;
        QFile::remove(scratch);
    }

    void answeredQuicklyAndLeftAsItWas()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, opens);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("hostile.quillpack"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(file), file.size());
        }

        RunningQuillora quillora({path});
        // An opened document has its answer when the editor shows it.
        const QString answer = opens ? QStringLiteral("Editor drew its first frame")
                                     : QStringLiteral("Could not open the file");
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(answer), qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        if (opens)
            QVERIFY2(!quillora.logged(QStringLiteral("Could not open the file")), qPrintable(quillora.log.right(4000)));

        // The first launch opens its argument before its event loop runs; SIGTERM quits from there.
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Event loop running")),
                                  qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        const qint64 peak = RunningQuillora::peakMemoryKiB(quillora.process.processId());
        QVERIFY2(peak > 0 && peak < kMaxPeakMemoryKiB, qPrintable(QStringLiteral("peak %1 KiB").arg(peak)));

        ::kill(pid_t(quillora.process.processId()), SIGTERM);
        // Quitting closes the document it opened; a loaded machine makes that slow, a hang never ends.
        const bool finished = quillora.process.waitForFinished(kQuitTimeoutMs);
        quillora.logged(QString());
        QVERIFY2(finished, qPrintable(quillora.log.right(4000)));
        QVERIFY2(quillora.process.exitStatus() == QProcess::NormalExit, qPrintable(quillora.log.right(4000)));

        QCOMPARE(readFile(path), file);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("hostile.quillpack")});
    }

    // A FIFO named like a document, given as the first launch's argument: nothing opens it (a
    // reader would wait for a writer for ever), and the application runs and quits.
    void aFifoGivenAtLaunchIsNotRead()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("waiting.quillpack"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        RunningQuillora quillora({path});
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Event loop running")),
                                  qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        QVERIFY2(quillora.logged(QStringLiteral("it is no regular file")), qPrintable(quillora.log.right(4000)));
        QVERIFY(!quillora.logged(QStringLiteral("Loading document from")));
        ::kill(pid_t(quillora.process.processId()), SIGTERM);
        QVERIFY2(quillora.process.waitForFinished(kAnswerTimeoutMs), qPrintable(quillora.log.right(4000)));
    }
};

QTEST_MAIN(HostileDocumentsTest)
#include "hostile_documents_test.moc"
