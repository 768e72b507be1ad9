// The signals that end the session, in a process of our own (this test, started again as a
// child): one whose event loop answers quits through its handler; one whose event loop is stuck
// in some work ends once the quit's bound has passed rather than ignore the signal.
#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const kChildVariable = "QUILLORA_QUIT_SIGNALS_CHILD";

// The child's part: it says it is ready once the handler is in place, then either runs its
// event loop or keeps its only thread busy for far longer than the bound.
[[noreturn]] void runChild(const QByteArray& kind)
{
    installQuitOnTerminationSignals([] {
        std::fputs("handler ran\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    }, std::chrono::seconds(kind == "stuck" ? 1 : 30));
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    if (kind == "stuck")
        QThread::sleep(std::chrono::seconds(300));
    if (kind == "starting") {
        // A start-up that takes events before its event loop runs, until told to go on.
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        bool goOn = false;
        QObject::connect(&input, &QSocketNotifier::activated, [&goOn] { goOn = true; });
        while (!goOn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QTimer::singleShot(0, &noteEventLoopRunning);
    const int code = QCoreApplication::exec();
    std::exit(code);
}

} // namespace

class QuitSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QByteArray kind = qgetenv(kChildVariable);
        if (!kind.isEmpty())
            runChild(kind);
    }

    void aSignalToEndIsAnsweredWithinTheBound_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("event loop answering") << QByteArray("answering") << 0 << QByteArray("handler ran");
        QTest::newRow("signal before the event loop runs") << QByteArray("starting") << 0 << QByteArray("handler ran");
        QTest::newRow("event loop stuck")
            << QByteArray("stuck") << 128 + SIGTERM << QByteArray("did not quit within its bound");
    }

    void aSignalToEndIsAnsweredWithinTheBound()
    {
        QFETCH(QByteArray, kind);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, said);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(kind));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Started on this test function: its initTestCase turns it into the child.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("aSignalToEndIsAnsweredWithinTheBound")});
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += child.readAll()).contains("ready\n"), 30000);
        ::kill(pid_t(child.processId()), SIGTERM);
        if (kind == "starting") {
            QTRY_VERIFY_WITH_TIMEOUT((output += child.readAll()).contains("received from"), 30000);
            QVERIFY(!output.contains("handler ran"));
            child.write("go\n");
        }
        QVERIFY(child.waitForFinished(60000));
        output += child.readAll();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), exitCode);
        QVERIFY2(output.contains(said), output.constData());
    }
};

QTEST_GUILESS_MAIN(QuitSignalsTest)
#include "quit_signals_test.moc"
