// The Quillora executable as started from the command line.
#include "app/tests/RunningQuillora.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <csignal>

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void startLineFollowsTheLogLevel_data();
    void startLineFollowsTheLogLevel();
};

void StartupTest::startLineFollowsTheLogLevel_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("debugWritten");
    QTest::newRow("unset") << QString() << true << false;
    QTest::newRow("DEBUG") << "DEBUG" << true << true;
    QTest::newRow("WARN") << "WARN" << false << false;
    QTest::newRow("ERROR") << "ERROR" << false << false;
    // Read as INFO: the start line, and no debug lines.
    QTest::newRow("lower-case debug is ignored") << "debug" << true << false;
}

void StartupTest::startLineFollowsTheLogLevel()
{
    QFETCH(QString, level);
    QFETCH(bool, written);
    QFETCH(bool, debugWritten);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUILLORA_LOG_LEVEL"));
    RunningQuillora quillora({}, level, env);
    // A first start shows the onboarding, whose store has no network here.
    quillora.expectOutput(QStringLiteral("\\[StoreCatalog\\] store unavailable: HTTP 0$"));
    // A later launch is answered from the running event loop; then the end of the session
    // quits it through the quit flow.
    const QString socket =
        qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/quillora/com.bramblecove.quillora");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(QProcess::execute(RunningQuillora::binary(), {}), 0, 60000);
    // Made ahead of need once the splash has gone: the first screen's code-scan overlay.
    if (debugWritten)
        QTRY_VERIFY_WITH_TIMEOUT(quillora.logged(QStringLiteral("Created code scan overlay 0")),
                                 RunningQuillora::kStartTimeoutMs);
    ::kill(pid_t(quillora.process.processId()), SIGTERM);
    QVERIFY(quillora.process.waitForFinished(60000));
    QCOMPARE(quillora.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quillora.process.exitCode(), 0);

    quillora.logged({});
    const QString& output = quillora.log;
    static const QRegularExpression startLine(
        QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] \\[INFO \\] \\[Main\\] "
                       "Starting quillora v1\\.3\\.3 \\(built on \\d{4}-\\d\\d-\\d\\d\\)$"),
        QRegularExpression::MultilineOption);
    QVERIFY2(output.contains(startLine) == written, qPrintable(output));
    static const QRegularExpression debugLine(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] \\[DEBUG\\] "),
                                              QRegularExpression::MultilineOption);
    QVERIFY2(output.contains(debugLine) == debugWritten, qPrintable(output));
    if (level == QLatin1String("DEBUG")) {
        // A trusted client of the display needs no permission.
        QVERIFY2(output.contains(QStringLiteral("No permissions needed on this platform/version")), qPrintable(output));
    }

    // The store pinned the update channel to this build in the application's own settings file.
    QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
    QCOMPARE(settings.value(QStringLiteral("updates/lastPinnedBuild")).toString(), QStringLiteral("1875"));
}

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
