// The single-instance gate between two real processes: this test is the running instance and
// the Quillora executable the later launch.
#include "services/SingleInstanceProtocolHandler.h"
#include "test-support/QuilloraTest.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

const QString kServer = QStringLiteral("com.bramblecove.quillora");

int launchSecond(const QStringList& arguments, QString* output = nullptr)
{
    QProcess second;
    second.start(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"), arguments);
    if (!second.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromUtf8(second.readAllStandardError());
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
}

// A later launch with `file` as its argument ends normally, having handed it over.
void launchHandsOver(const QString& file)
{
    QProcess second;
    second.start(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"), {file});
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
    QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
             second.readAllStandardError().constData());
}

QString makeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void secondLaunchHandsOverItsArgument_data();
    void secondLaunchHandsOverItsArgument();
    void aFileBeyondTheLimitIsRefusedToItsLaunch();
    void urlsParseIntoCommands();
    void socketLivesInAPrivateFolder();
    void unfinishedAndOversizedHandOversAreDropped();
    void unacknowledgedHandOverIsReported();
    void aFloodOfSilentConnectionsIsBoundedAndDropped();
    void peersThatStayAfterTheirHandOverAreLetGo();
    void aLaterLaunchGetsPastHeldUnfinishedPeers();
    void aBusyRunningInstanceStillTakesTheHandOver();
    void aTemporaryFolderTakenByOthersSendsTheSocketToTheCache();
    void queuedUntilReady();
};

void SingleInstanceTest::secondLaunchHandsOverItsArgument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("document") << "document";
    QTest::newRow("long path, whole") << "long";
    QTest::newRow("relative path made absolute") << "relative";
    QTest::newRow("capital image suffix") << "image";
    QTest::newRow("file URL, as a launcher names it") << "file-url";
    QTest::newRow("several files, each in turn") << "several";
    QTest::newRow("a relative file: URL") << "relative-file-url";
    QTest::newRow("a relative file: URL, its scheme in capitals") << "relative-file-url-capitals";
    QTest::newRow("a relative name that reads as a Qt option") << "qt-option";
    QTest::newRow("no argument raises") << "none";
    QTest::newRow("missing file raises") << "missing";
    QTest::newRow("url wins over a path") << "url";
    QTest::newRow("the scheme in capitals") << "capitals";
    QTest::newRow("the scheme without slashes raises, said") << "no-slashes";
    QTest::newRow("other scheme raises") << "other-scheme";
}

// What the desktop or a user gives a later launch: every file it names arrives, in order; a link
// of the scheme in any letter case is a command; a link of the scheme without a command is said
// on the launch's own output, and the running instance comes forward as for a launch without
// one.
void SingleInstanceTest::secondLaunchHandsOverItsArgument()
{
    QFETCH(QString, kind);
    if (kind == "missing")
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Second instance sent a path that is no existing file: .*; raising"));
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    QVERIFY(gate.isPrimary());
    gate.setReady();
    QSignalSpy files(&gate, &SingleInstanceProtocolHandler::fileOpenRequested);
    QSignalSpy raises(&gate, &SingleInstanceProtocolHandler::raiseRequested);
    QSignalSpy commands(&gate, &SingleInstanceProtocolHandler::commandReceived);

    QTemporaryDir dir;
    QStringList expectedFiles;
    QStringList arguments;
    QString said;
    QProcess second;
    second.setWorkingDirectory(dir.path());
    if (kind == "document") {
        expectedFiles << makeFile(dir.filePath("one capture.quillpack"));
        arguments << expectedFiles;
    } else if (kind == "long") {
        QString path = dir.path();
        for (int i = 0; i < 12; ++i)
            path += QLatin1Char('/') + QString(200, QChar(u'a' + i));
        expectedFiles << makeFile(path + QStringLiteral("/deep.quillpack"));
        arguments << expectedFiles;
    } else if (kind == "relative") {
        expectedFiles << makeFile(dir.filePath("sub/relative.quillpack"));
        second.setWorkingDirectory(dir.filePath("sub"));
        arguments << QStringLiteral("relative.quillpack");
    } else if (kind == "file-url") {
        expectedFiles << makeFile(dir.filePath("with space #1.quillpack"));
        arguments << QUrl::fromLocalFile(expectedFiles.first()).toString(QUrl::FullyEncoded);
    } else if (kind == "image") {
        expectedFiles << makeFile(dir.filePath("PHOTO.PNG"));
        arguments << expectedFiles;
    } else if (kind == "several") {
        expectedFiles << makeFile(dir.filePath("first.quillpack")) << makeFile(dir.filePath("second.png"))
                      << makeFile(dir.filePath("third.quillpack"));
        arguments << QUrl::fromLocalFile(expectedFiles.at(0)).toString() << expectedFiles.at(1)
                  << QUrl::fromLocalFile(expectedFiles.at(2)).toString();
    } else if (kind == "relative-file-url") {
        expectedFiles << makeFile(dir.filePath("x.quillpack"));
        arguments << QStringLiteral("file:x.quillpack");
    } else if (kind == "relative-file-url-capitals") {
        expectedFiles << makeFile(dir.filePath("y.quillpack"));
        arguments << QStringLiteral("FILE:y.quillpack");
    } else if (kind == "qt-option") {
        expectedFiles << makeFile(dir.filePath("-qmljsdebugger=x.quillpack"));
        arguments << QStringLiteral("-qmljsdebugger=x.quillpack");
    } else if (kind == "missing") {
        arguments << dir.filePath("gone.quillpack");
    } else if (kind == "url") {
        arguments << makeFile(dir.filePath("a.quillpack")) << QStringLiteral("quillora://open?a=1&a=2");
    } else if (kind == "capitals") {
        arguments << QStringLiteral("QUILLORA://open?a=1&a=2");
    } else if (kind == "no-slashes") {
        arguments << QStringLiteral("quillora:open?a=1");
        said = QStringLiteral("Ignoring \"quillora:open?a=1\": a link of quillora names its command after "
                              "\"quillora://\"");
    } else if (kind == "other-scheme") {
        arguments << QStringLiteral("http://open");
    }

    second.start(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"), arguments);
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
    const QString output = QString::fromUtf8(second.readAllStandardError());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY2(second.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(said), qPrintable(output));

    if (!expectedFiles.isEmpty()) {
        QTRY_COMPARE(files.count(), expectedFiles.size());
        for (qsizetype i = 0; i < expectedFiles.size(); ++i)
            QCOMPARE(files.at(i).first().toString(), expectedFiles.at(i));
        QCOMPARE(raises.count(), 0);
    } else if (kind == "url" || kind == "capitals") {
        QTRY_COMPARE(commands.count(), 1);
        const auto command = commands.first().first().value<ProtocolCommand>();
        QCOMPARE(command.action, QStringLiteral("open"));
        QCOMPARE(command.params.value(QStringLiteral("a")), QStringLiteral("2"));
        QCOMPARE(files.count(), 0);
    } else {
        QTRY_COMPARE(raises.count(), 1);
        QCOMPARE(files.count(), 0);
        QCOMPARE(commands.count(), 0);
    }
}

// Files beyond the limit of those waiting are refused at once: the launch that handed one over
// says so and ends with a failure, and the running instance is told which; a file's place
// comes back once it is answered.
void SingleInstanceTest::aFileBeyondTheLimitIsRefusedToItsLaunch()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not opening .*/refused\\.quillpack: 1 files handed over "
                                                          "wait to be opened"));
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    gate.setReady();
    gate.setFileLimit(1);
    QSignalSpy files(&gate, &SingleInstanceProtocolHandler::fileOpenRequested);
    QSignalSpy refused(&gate, &SingleInstanceProtocolHandler::fileRefused);
    QTemporaryDir dir;
    const QString first = makeFile(dir.filePath(QStringLiteral("taken.quillpack")));
    const QString second = makeFile(dir.filePath(QStringLiteral("refused.quillpack")));
    const QString third = makeFile(dir.filePath(QStringLiteral("after.quillpack")));

    QString output;
    QCOMPARE(launchSecond({first}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("Forwarded to running instance and exiting")), qPrintable(output));
    QCOMPARE(launchSecond({second}, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("The running instance did not open \"%1\": it is still opening the files "
                                            "it was given")
                                 .arg(second)),
             qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("Forwarded to running instance and exiting")), qPrintable(output));
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().toString(), second);
    QTRY_COMPARE(files.count(), 1);

    // The first answered, the next one is taken.
    gate.fileAnswered();
    QCOMPARE(launchSecond({third}, &output), 0);
    QTRY_COMPARE(files.count(), 2);
    QCOMPARE(files.last().first().toString(), third);
}

void SingleInstanceTest::urlsParseIntoCommands()
{
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    const ProtocolCommand command = gate.parseUrl(QStringLiteral("quillora://op%65n?x=a%20b&y=2"));
    QCOMPARE(command.action, QStringLiteral("open"));
    QCOMPARE(command.params.value(QStringLiteral("x")), QStringLiteral("a b"));
    QCOMPARE(command.params.value(QStringLiteral("y")), QStringLiteral("2"));
    QVERIFY(gate.parseUrl(QStringLiteral("quillora:open")).action.isEmpty());
    QVERIFY(gate.parseUrl(QStringLiteral("Quillora2://open")).action.isEmpty());
    QCOMPARE(gate.parseUrl(QStringLiteral("junk")).raw, QStringLiteral("junk"));
}

void SingleInstanceTest::socketLivesInAPrivateFolder()
{
    // A folder left open to others is closed again before the socket goes in.
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/quillora");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    QVERIFY(gate.isPrimary());
    QCOMPARE(gate.socketPath(), folder + QStringLiteral("/") + kServer);
    struct stat info{};
    QCOMPARE(stat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    QVERIFY(QFileInfo::exists(gate.socketPath()));
}

void SingleInstanceTest::unfinishedAndOversizedHandOversAreDropped()
{
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    gate.setReady();
    QSignalSpy files(&gate, &SingleInstanceProtocolHandler::fileOpenRequested);
    QSignalSpy raises(&gate, &SingleInstanceProtocolHandler::raiseRequested);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Second instance left after 20 bytes of an unfinished hand-over; ignored"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused a hand-over of \\d+ bytes"));
    // A length that promises more than comes: the part that came is not taken for the whole.
    QLocalSocket cut;
    cut.connectToServer(gate.socketPath());
    QVERIFY(cut.waitForConnected(2000));
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(100, frame.data());
    cut.write(frame + "/tmp/a.quillpack");
    QVERIFY(cut.waitForBytesWritten(2000));
    QTest::qWait(100);
    cut.disconnectFromServer();

    QLocalSocket huge;
    huge.connectToServer(gate.socketPath());
    QVERIFY(huge.waitForConnected(2000));
    qToBigEndian<quint32>(quint32(SingleInstanceProtocolHandler::kMaxMessageBytes + 1), frame.data());
    huge.write(frame);
    QVERIFY(huge.waitForBytesWritten(2000));
    QTRY_COMPARE(huge.state(), QLocalSocket::UnconnectedState);

    QTest::qWait(200);
    QCOMPARE(files.count(), 0);
    QCOMPARE(raises.count(), 0);
}

void SingleInstanceTest::unacknowledgedHandOverIsReported()
{
    // Something listens on the socket but never takes the message: the later launch must not
    // claim that it handed its file over.
    const QString path = SingleInstanceProtocolHandler::socketFolder() + QStringLiteral("/") + kServer;
    QLocalServer::removeServer(path);
    QLocalServer silent;
    QVERIFY(silent.listen(path));
    QTemporaryDir dir;
    QString output;
    const int code = launchSecond({makeFile(dir.filePath("kept.quillpack"))}, &output);
    // -1: no end within 30 s; -2: the program crashed.
    QVERIFY2(code > 0, qPrintable(QStringLiteral("exit code %1: %2").arg(code).arg(output)));
    QVERIFY2(!output.contains(QStringLiteral("Forwarded to running instance and exiting")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("Hand-over to the running instance failed")), qPrintable(output));
}

void SingleInstanceTest::aFloodOfSilentConnectionsIsBoundedAndDropped()
{
    const QuilloraTest::AllowedWarnings refusals{"Dropped the oldest of 8 unfinished hand-overs",
                                                 "Dropped a connection that sent no complete hand-over"};
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    gate.setReady();
    QSignalSpy files(&gate, &SingleInstanceProtocolHandler::fileOpenRequested);
    std::vector<std::unique_ptr<QLocalSocket>> flood;
    for (int i = 0; i < 40; ++i) {
        flood.push_back(std::make_unique<QLocalSocket>());
        flood.back()->connectToServer(gate.socketPath());
        QVERIFY(flood.back()->waitForConnected(2000));
    }
    const auto open = [&flood] {
        return std::count_if(flood.begin(), flood.end(), [](const auto& socket) {
            socket->waitForReadyRead(0);
            return socket->state() == QLocalSocket::ConnectedState;
        });
    };
    // Beyond the few a hand-over needs, connections are closed at once; the silent rest in time.
    QTRY_VERIFY_WITH_TIMEOUT(open() <= 8, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(open(), 0, 10000);

    QTemporaryDir dir;
    const QString file = makeFile(dir.filePath(QStringLiteral("after-the-flood.quillpack")));
    launchHandsOver(file);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(files.count(), 1);
    QCOMPARE(files.first().first().toString(), file);
}

// Peers that hand a file over and then stay connected are answered and let go: they hold none
// of the room of unfinished hand-overs, and a later launch still gets through.
void SingleInstanceTest::peersThatStayAfterTheirHandOverAreLetGo()
{
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    gate.setReady();
    QSignalSpy files(&gate, &SingleInstanceProtocolHandler::fileOpenRequested);
    QTemporaryDir dir;
    const QString handed = makeFile(dir.filePath(QStringLiteral("handed.quillpack")));
    QByteArray message(4, '\0');
    qToBigEndian<quint32>(quint32(handed.toUtf8().size()), message.data());
    message += handed.toUtf8();
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < 16; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(gate.socketPath());
        QVERIFY(peers.back()->waitForConnected(2000));
        peers.back()->write(message);
        QVERIFY(peers.back()->waitForBytesWritten(2000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(files.count(), 16, 10000);
    for (const auto& peer : peers) {
        QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() > 0 || peer->waitForReadyRead(0), 5000);
        QCOMPARE(peer->read(1), QByteArray(1, '\x06'));
        QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QLocalSocket::UnconnectedState, 5000);
    }

    // The later launch waits for this process's answer: it is waited for with the event loop running.
    const QString file = makeFile(dir.filePath(QStringLiteral("later.quillpack")));
    launchHandsOver(file);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(files.count(), 17);
    QCOMPARE(files.last().first().toString(), file);
}

// Peers that connect and hold their connection without a message do not keep a later launch
// out: it gets in at once, the oldest of them making room, while the rest are still held.
void SingleInstanceTest::aLaterLaunchGetsPastHeldUnfinishedPeers()
{
    const QuilloraTest::AllowedWarnings drops{"Dropped the oldest of 8 unfinished hand-overs",
                                              "Dropped a connection that sent no complete hand-over"};
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    gate.setReady();
    QSignalSpy files(&gate, &SingleInstanceProtocolHandler::fileOpenRequested);
    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int i = 0; i < SingleInstanceListener::kMaxUnfinishedPeers; ++i) {
        held.push_back(std::make_unique<QLocalSocket>());
        held.back()->connectToServer(gate.socketPath());
        QVERIFY(held.back()->waitForConnected(2000));
    }
    QTemporaryDir dir;
    const QString file = makeFile(dir.filePath(QStringLiteral("past-the-held.quillpack")));
    launchHandsOver(file);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(files.count(), 1);
    QCOMPARE(files.first().first().toString(), file);
    // The held peers are not dropped for being silent yet: one made room, the others stay.
    const auto connected = std::count_if(held.begin(), held.end(), [](const auto& socket) {
        socket->waitForReadyRead(0);
        return socket->state() == QLocalSocket::ConnectedState;
    });
    QVERIFY2(connected >= SingleInstanceListener::kMaxUnfinishedPeers - 1, qPrintable(QString::number(connected)));
}

// A running instance whose interface is busy (here this test's thread, blocked until the later
// launch ends) still takes and acknowledges the hand-over: the launch says it handed its file
// over, and the file is opened once the interface is free.
void SingleInstanceTest::aBusyRunningInstanceStillTakesTheHandOver()
{
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    gate.setReady();
    QSignalSpy files(&gate, &SingleInstanceProtocolHandler::fileOpenRequested);
    QTemporaryDir dir;
    const QString file = makeFile(dir.filePath(QStringLiteral("while-busy.quillpack")));
    QString output;
    QCOMPARE(launchSecond({file}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("Forwarded to running instance and exiting")), qPrintable(output));
    QCOMPARE(files.count(), 0);
    QTRY_COMPARE(files.count(), 1);
    QCOMPARE(files.first().first().toString(), file);
}

void SingleInstanceTest::aTemporaryFolderTakenByOthersSendsTheSocketToTheCache()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not ours; the single-instance socket lives in"));
    // Without a runtime folder the socket would go to the shared temporary folder; a name there
    // that is not ours (here a link planted by someone else) is refused for a private folder in
    // our own cache.
    QTemporaryDir tmp, elsewhere;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temporary = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QVERIFY(QFile::link(elsewhere.path(), tmp.filePath(QStringLiteral("quillora-%1").arg(getuid()))));
    const QString folder = SingleInstanceProtocolHandler::socketFolder();
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", temporary);
    QCOMPARE(folder, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                         + QStringLiteral("/quillora-socket"));
    struct stat info{};
    QCOMPARE(lstat(QFile::encodeName(folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_mode & 0777, 0700u);
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void SingleInstanceTest::queuedUntilReady()
{
    SingleInstanceProtocolHandler gate(kServer, QStringLiteral("quillora"));
    QSignalSpy files(&gate, &SingleInstanceProtocolHandler::fileOpenRequested);
    QTemporaryDir dir;
    const QString path = makeFile(dir.filePath("early.quillpack"));
    QFileOpenEvent event(path);
    QVERIFY(gate.eventFilter(&gate, &event));
    QCOMPARE(files.count(), 0);
    QFileOpenEvent other(dir.filePath("notes.txt"));
    QVERIFY(!gate.eventFilter(&gate, &other));
    gate.setReady();
    QCOMPARE(files.count(), 1);
    QCOMPARE(files.first().first().toString(), path);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
