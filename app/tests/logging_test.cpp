// Log lines, levels and the crash path, read from the real output of a child process (this
// same binary, started with QUILLORA_TEST_CHILD naming what it should do).
#include "app/CrashHandlers.h"
#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "services/CertificateAuthorities.h"
#include "services/CountlyAnalyticsService.h"
#include "test-support/AnalyticsEndpoint.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// Runs in the child process and returns its exit code. The two logging scenarios return before any
// analytics or crash handler is set up, so their output stays free of both. The others share one
// setup, after which the scenario name picks how the process ends: a plain return, a fatal message
// or an exception that nothing here catches.
int runChild(const QByteArray& scenario, int argc, char** argv)
{
    QuilloraTest::leaveMessagesToQt();
    QCoreApplication app(argc, argv);
    // These names decide where a default QSettings keeps its file, and the settings-store test
    // expects them in the path the child prints.
    QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
    QCoreApplication::setApplicationName(QStringLiteral("quillora"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.3.3"));
    Logger::setLevelFromEnvironment();

    if (scenario == "levels") {
        LOG_DEBUG("Probe", QStringLiteral("debug line"));
        LOG_INFO("Probe", QStringLiteral("info line"));
        LOG_WARN("Probe", QStringLiteral("warn line"));
        LOG_ERROR("Probe", QStringLiteral("error line"));
        // The percent sign and %1 would change if the text went through a formatting step;
        // lineHasTimeLabelCategoryAndUntouchedMessage looks for them intact.
        LOG_INFO("Probe", QStringLiteral("100% of %1 stays"));
        return 0;
    }
    // Two managers live in one process so that the test can tell a line printed once from a line
    // printed per manager.
    if (scenario == "settings-stores") {
        SettingsManager first;
        SettingsManager second;
        return 0;
    }

    // Every child shares the test's settings file: each one states the switch it runs with.
    QSettings().setValue(QStringLiteral("analytics/enabled"),
                         !qEnvironmentVariableIsSet("QUILLORA_TEST_ANALYTICS_OFF"));
    // The crash report waits in the queue file for the next run, which sends it, trusting the
    // authorities the application trusts.
    CertificateAuthorities::trustCertificateFile();
    // The server and the queue file come from the environment, so a crashing run and the later
    // sending run can be pointed at the same file.
    CountlyAnalyticsService analytics(QStringLiteral("0123456789abcdef0123456789abcdef01234567"),
                                      qEnvironmentVariable("QUILLORA_TEST_ANALYTICS_SERVER"),
                                      qEnvironmentVariable("QUILLORA_TEST_ANALYTICS_QUEUE"));
    if (analytics.isEnabled())
        analytics.enable();
    // The handlers have to be in place before the scenarios below, which end the process on
    // purpose.
    installCrashHandlers(&analytics);
    if (scenario == "send-queue")
        return 0;

    // The file, line and function given here come back in the report as "File: a:12" and
    // "Function: f", and the format arguments give "the end of it".
    if (scenario == "fatal")
        QMessageLogger("a", 12, "f").fatal("the end of %s", "it");
    if (scenario == "fatal-without-context")
        QMessageLogger().fatal("fatal without context");
    if (scenario == "warning") {
        QMessageLogger("w.cpp", 3, "g").warning("just a warning");
        return 0;
    }
    if (scenario == "standard-exception")
        throw std::runtime_error("boom");
    // An int carries no what() text, so the report has to fall back to a fixed sentence.
    if (scenario == "other-exception")
        throw 42;
    // Reached by a name that matches no scenario. The value differs from the 0 that the level,
    // settings and warning tests compare with, so a misspelt name fails there.
    return 3;
}

struct ChildResult
{
    QProcess::ExitStatus status;
    // Meaningful only when status is NormalExit; after a crash, check status instead.
    int exitCode;
    QString errorOutput;
};

// Starts this same binary as a child and returns how it ended with what it wrote to standard
// error. The variables in extra are laid over the inherited environment and win over it.
ChildResult runScenario(const QString& scenario, const QProcessEnvironment& extra = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLORA_TEST_CHILD"), scenario);
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    // UNSET is a convention of this helper: its value names a variable to take away, since adding
    // entries cannot remove an inherited one. UNSET=QUILLORA_LOG_LEVEL, for instance, gives a
    // child with no level set even when the shell running the tests has one.
    if (extra.contains(QStringLiteral("UNSET")))
        env.remove(extra.value(QStringLiteral("UNSET")));
    child.setProcessEnvironment(env);
    // The test's own event loop keeps running: its analytics server answers the child.
    QSignalSpy finished(&child, &QProcess::finished);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!finished.wait(60000))
        child.kill();
    return {child.exitStatus(), child.exitCode(), QString::fromUtf8(child.readAllStandardError())};
}

} // namespace

class LoggingTest : public QObject
{
    Q_OBJECT

private slots:
    void levelLabelsAreFiveCharacters_data();
    void levelLabelsAreFiveCharacters();
    void environmentLevelSelectsWrittenLines_data();
    void environmentLevelSelectsWrittenLines();
    void lineHasTimeLabelCategoryAndUntouchedMessage();
    void settingsStoreNamesItsFileOnceAtDebugLevel_data();
    void settingsStoreNamesItsFileOnceAtDebugLevel();
    void crashIsReportedThenProcessEnds_data();
    void crashIsReportedThenProcessEnds();
    void warningPassesThroughWithoutReport();
};

void LoggingTest::levelLabelsAreFiveCharacters_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("label");
    QTest::newRow("debug") << 0 << "DEBUG";
    QTest::newRow("info") << 1 << "INFO ";
    QTest::newRow("warn") << 2 << "WARN ";
    QTest::newRow("error") << 3 << "ERROR";
    QTest::newRow("critical") << 4 << "CRIT ";
    // Numbers on either side of the 0 to 4 range must give a label of the same width rather than
    // fail.
    QTest::newRow("nine") << 9 << "UNKN ";
    QTest::newRow("negative") << -1 << "UNKN ";
}

void LoggingTest::levelLabelsAreFiveCharacters()
{
    QFETCH(int, level);
    QFETCH(QString, label);
    QCOMPARE(Logger::levelLabel(level), label);
}

void LoggingTest::environmentLevelSelectsWrittenLines_data()
{
    // The child writes one line per level; "written" lists, as Qt message types, the lines
    // that must come out, in order.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("unset");
    QTest::addColumn<QStringList>("written");
    // Debug and info lines both go out as Qt's debug type, so only the bracketed label tells them
    // apart.
    const QString d = QStringLiteral("debug|[DEBUG] [Probe] debug line");
    const QString i = QStringLiteral("debug|[INFO ] [Probe] info line");
    const QString w = QStringLiteral("warning|[WARN ] [Probe] warn line");
    const QString e = QStringLiteral("critical|[ERROR] [Probe] error line");
    QTest::newRow("unset") << QString() << true << QStringList{i, w, e};
    QTest::newRow("DEBUG") << "DEBUG" << false << QStringList{d, i, w, e};
    QTest::newRow("INFO") << "INFO" << false << QStringList{i, w, e};
    QTest::newRow("WARN") << "WARN" << false << QStringList{w, e};
    QTest::newRow("ERROR") << "ERROR" << false << QStringList{e};
    // Names are matched exactly: another case, a longer word, padding or an empty value selects
    // the same lines as no variable at all, info and above.
    QTest::newRow("lower-case debug") << "debug" << false << QStringList{i, w, e};
    QTest::newRow("WARNING") << "WARNING" << false << QStringList{i, w, e};
    QTest::newRow("padded WARN") << " WARN " << false << QStringList{i, w, e};
    QTest::newRow("empty") << "" << false << QStringList{i, w, e};
}

void LoggingTest::environmentLevelSelectsWrittenLines()
{
    QFETCH(QString, value);
    QFETCH(bool, unset);
    QFETCH(QStringList, written);

    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}|%{category}|%{message}"));
    if (unset)
        env.insert(QStringLiteral("UNSET"), QStringLiteral("QUILLORA_LOG_LEVEL"));
    else
        env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), value);
    const ChildResult result = runScenario(QStringLiteral("levels"), env);
    QCOMPARE(result.exitCode, 0);

    // Cuts the category and the time, which vary, out of the line. For example
    // "debug|default|[12:34:56.789] [INFO ] [Probe] info line" becomes "debug|[INFO ] [Probe] info
    // line", the form used in the data rows.
    static const QRegularExpression time(QStringLiteral("\\|[^|]*\\|\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] "));
    QStringList lines;
    for (QString line : result.errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The second info line has its own test; skipping it leaves one line per level to compare.
        if (line.contains(QLatin1String("% of")))
            continue;
        // Checked before the replacement, which would silently leave a line without a time stamp
        // as it is.
        QVERIFY2(line.contains(time), qPrintable(line));
        lines << line.replace(time, QStringLiteral("|"));
    }
    QCOMPARE(lines, written);
}

void LoggingTest::lineHasTimeLabelCategoryAndUntouchedMessage()
{
    const ChildResult result = runScenario(QStringLiteral("levels"));
    // The multiline option lets ^ and $ match at each line of the output, so the whole line is
    // checked, not just a part of it.
    static const QRegularExpression line(
        QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] \\[INFO \\] \\[Probe\\] 100% of %1 stays$"),
        QRegularExpression::MultilineOption);
    QVERIFY2(result.errorOutput.contains(line), qPrintable(result.errorOutput));

    const QString formatted = Logger::formatLine(Logger::Warn, QStringLiteral("Main"), QStringLiteral("%1 %2"));
    QVERIFY2(formatted.endsWith(QLatin1String("] [WARN ] [Main] %1 %2")), qPrintable(formatted));
}

void LoggingTest::settingsStoreNamesItsFileOnceAtDebugLevel_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("lines");
    QTest::newRow("DEBUG") << "DEBUG" << 1;
    // The line is written at debug level, so a child at INFO must print none, although it creates
    // the same two managers.
    QTest::newRow("INFO") << "INFO" << 0;
}

void LoggingTest::settingsStoreNamesItsFileOnceAtDebugLevel()
{
    QFETCH(QString, level);
    QFETCH(int, lines);
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), level);
    const ChildResult result = runScenario(QStringLiteral("settings-stores"), env);
    QCOMPARE(result.exitCode, 0);
    static const QRegularExpression line(
        QStringLiteral(
            "^\\[[^]]+\\] \\[DEBUG\\] \\[SettingsManager\\] Settings store: /.*/bramblecove/quillora\\.conf$"),
        QRegularExpression::MultilineOption);
    QCOMPARE(result.errorOutput.count(line), lines);
}

void LoggingTest::crashIsReportedThenProcessEnds_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("analyticsOn");
    QTest::addColumn<QString>("name"); // empty: no report may reach the server
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QString>("passedOn");

    QTest::newRow("fatal message with context")
        << "fatal" << true << "the end of it" << "File: a:12\nFunction: f" << "the end of it";
    QTest::newRow("fatal message without context")
        << "fatal-without-context" << true << "fatal without context" << "File: unknown:0\nFunction: unknown"
        << "fatal without context";
    // With analytics off the fatal message must still be printed, while the empty name makes the
    // test expect no contact with the server.
    QTest::newRow("fatal message, analytics off") << "fatal" << false << QString() << QString() << "the end of it";
    QTest::newRow("standard exception") << "standard-exception" << true << "boom" << "boom" << QString();
    QTest::newRow("exception of another type")
        << "other-exception" << true << "The application ended because an exception was not caught."
        << "The application ended because an exception was not caught." << QString();
}

// The failing run cannot reach the server (it is not listening yet); its report waits on disk
// and the next run sends it.
void LoggingTest::crashIsReportedThenProcessEnds()
{
    QFETCH(QString, scenario);
    QFETCH(bool, analyticsOn);
    QFETCH(QString, name);
    QFETCH(QString, trace);
    QFETCH(QString, passedOn);

    QTemporaryDir folder;
    AnalyticsEndpoint server;
    // The endpoint is created first for its address and authority file, then closed so that the
    // crashing child cannot deliver. Both runs use the address taken here, so listen() further
    // down has to answer at that same one.
    server.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUILLORA_TEST_ANALYTICS_SERVER"), server.url());
    env.insert(QStringLiteral("SSL_CERT_FILE"), server.authorityFile());
    env.insert(QStringLiteral("QUILLORA_TEST_ANALYTICS_QUEUE"), folder.filePath(QStringLiteral("queue.json")));
    if (!analyticsOn)
        env.insert(QStringLiteral("QUILLORA_TEST_ANALYTICS_OFF"), QStringLiteral("1"));
    const ChildResult result = runScenario(scenario, env);
    QCOMPARE(result.status, QProcess::CrashExit);
    if (!passedOn.isEmpty()) {
        // The previous handler still prints the fatal message itself, on a line of its own.
        const QStringList lines = result.errorOutput.split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(passedOn), qPrintable(result.errorOutput));
    }

    QVERIFY(server.listen());
    const ChildResult next = runScenario(QStringLiteral("send-queue"), env);
    QCOMPARE(next.status, QProcess::NormalExit);
    const QList<AnalyticsEndpoint::Request> reports = server.requestsWith(QStringLiteral("crash"));
    if (name.isEmpty()) {
        // Counts connections rather than crash requests, so contact of any kind fails the row.
        QCOMPARE(server.connections(), 0);
        return;
    }
    // Exactly one: a report lost between the runs and a report sent twice both fail.
    QCOMPARE(reports.size(), 1);
    const QJsonObject report = reports[0].json(QStringLiteral("crash")).toObject();
    QCOMPARE(report.value(QStringLiteral("_name")).toString(), name);
    QCOMPARE(report.value(QStringLiteral("_error")).toString(), trace);
    // The default of true makes a missing field fail as well as a wrong one.
    QCOMPARE(report.value(QStringLiteral("_nonfatal")).toBool(true), false);
    QCOMPARE(report.value(QStringLiteral("_os")).toString(), QSysInfo::productType());
    QCOMPARE(report.value(QStringLiteral("_app_version")).toString(), QStringLiteral("1.3.3"));
}

void LoggingTest::warningPassesThroughWithoutReport()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}|%{file}:%{line}|%{message}"));
    const ChildResult result = runScenario(QStringLiteral("warning"), env);
    QCOMPARE(result.status, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 0);
    // The whole output is compared, so an extra line from the handler would fail, as would a lost
    // file name or line number.
    QCOMPARE(result.errorOutput, QStringLiteral("warning|w.cpp:3|just a warning\n"));
}

int main(int argc, char** argv)
{
    // An unset variable reads as empty, which means the normal test run. The choice is made before
    // any application object exists, because runChild creates its own and a process may have only
    // one.
    const QByteArray scenario = qgetenv("QUILLORA_TEST_CHILD");
    if (!scenario.isEmpty())
        return runChild(scenario, argc, argv);
    QCoreApplication app(argc, argv);
    LoggingTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "logging_test.moc"
