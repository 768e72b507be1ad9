// Usage analytics with the real executable and a real analytics server on loopback: a start and
// a capture send the session, the description of the system and the capture's events; with
// analytics switched off nothing reaches the server and nothing waits on disk.
#include "app/tests/RunningQuillora.h"
#include "test-support/AnalyticsEndpoint.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test drives one run of the real program and then checks two places: what a server inside
// the test process received, and whether a queue file is left on disk. The server is created
// first, because its address goes into the settings, and the settings are written before the
// program starts. The helper returns after the program has exited, so the checks read a finished
// record.
const QString kAppKey = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// GenericDataLocation carries no application name, whereas AppDataLocation would add this test's
// own, so the program's folder is spelled out here.
QString queueFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/bramblecove/quillora/analytics-queue.json");
}

// A missing or non-object segmentation yields an empty object, which then fails the comparisons
// below.
QJsonObject segmentationOf(const QJsonObject& event)
{
    return event.value(QStringLiteral("segmentation")).toObject();
}

} // namespace

class AnalyticsE2ETest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;

    // The endpoint and key are written even when analytics is off, so the two runs differ only in
    // the switch, and silence at the server cannot come from a missing address.
    void prepareSettings(bool analyticsOn, const QString& serverUrl)
    {
        writeFreshSettings({
            {QStringLiteral("capture/saveDirectory"), m_saves.filePath(QStringLiteral("captures"))},
            {QStringLiteral("analytics/enabled"), analyticsOn},
            {QStringLiteral("analytics/endpoint"), serverUrl},
            {QStringLiteral("analytics/appKey"), kAppKey},
        });
    }

    // Starts the application, captures the screen with its hotkey and lets the application
    // quit, while this test's event loop keeps the server answering.
    void startCaptureAndQuit(const AnalyticsEndpoint& server)
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"), server.environment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        // By this line the save has ended, so the quit below does not cut it short.
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Auto-closing saved document")), qPrintable(app.log),
                                  30000);
        // On Linux this sends SIGTERM, which a program can handle to shut down in order; kill()
        // would leave no chance to send the end of the session.
        app.process.terminate();
        // Polled rather than waited for with waitForFinished(), which would block the event loop
        // the server answers from.
        QTRY_VERIFY2_WITH_TIMEOUT(app.process.state() == QProcess::NotRunning, qPrintable(app.log), 30000);
        // QProcess reports a death by signal as CrashExit, so this also shows that the program
        // handled the SIGTERM.
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
    }

private slots:
    void aCaptureReachesTheAnalyticsServer()
    {
        AnalyticsEndpoint server;
        prepareSettings(true, server.url());
        startCaptureAndQuit(server);

        const QList<AnalyticsEndpoint::Request>& requests = server.requests();
        QVERIFY(!requests.isEmpty());
        QVERIFY(requests.constFirst().form.contains(QStringLiteral("begin_session")));
        QVERIFY(requests.constLast().form.contains(QStringLiteral("end_session")));
        for (const AnalyticsEndpoint::Request& request : requests) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.path, QByteArray("/i"));
            QCOMPARE(request.form.value(QStringLiteral("app_key")), kAppKey);
            QCOMPARE(request.form.value(QStringLiteral("device_id")).size(), 64);
        }

        // Keys are gathered from all matching requests with duplicates kept: if "os" came in two
        // requests, the list would hold nine entries and fail against the eight expected.
        QStringList userProperties;
        for (const AnalyticsEndpoint::Request& request : server.requestsWith(QStringLiteral("user_details")))
            userProperties << request.json(QStringLiteral("user_details"))
                                  .toObject()
                                  .value(QStringLiteral("custom"))
                                  .toObject()
                                  .keys();
        // The six that describe the system, and the updater's two.
        userProperties.sort();
        QCOMPARE(userProperties, (QStringList{"app_version", "auto_updates_enabled", "channel", "launch_at_startup",
                                              "os", "os_version", "screen_count", "screens"}));

        const QList<QJsonObject> firstLaunch = server.eventsNamed(QStringLiteral("first_launch"));
        // A failed QCOMPARE leaves the test, so the index below is not reached with an empty list.
        QCOMPARE(firstLaunch.size(), 1);
        QCOMPARE(segmentationOf(firstLaunch[0]), (QJsonObject{{QStringLiteral("platform"), QStringLiteral("linux")}}));
        const QList<QJsonObject> permissions = server.eventsNamed(QStringLiteral("permissions_status"));
        QCOMPARE(permissions.size(), 1);
        // Only the presence of the keys is checked, since the values depend on the machine.
        QVERIFY(segmentationOf(permissions[0]).contains(QStringLiteral("screen_recording")));
        QVERIFY(segmentationOf(permissions[0]).contains(QStringLiteral("accessibility")));
        for (const QString& name : {QStringLiteral("app_launched"), QStringLiteral("capture_started"),
                                    QStringLiteral("capture_storage_completed"), QStringLiteral("capture_completed"),
                                    QStringLiteral("document_saved")}) {
            // Exactly one of each: a repeated event fails just as a missing one does, and the
            // message names it.
            QVERIFY2(server.eventsNamed(name).size() == 1, qPrintable(name));
        }
        // The save that succeeded, with what it held; no error.
        QCOMPARE(segmentationOf(server.eventsNamed(QStringLiteral("document_saved")).constFirst()),
                 (QJsonObject{{QStringLiteral("annotation_count"), QStringLiteral("0")},
                              {QStringLiteral("frame_count"), QStringLiteral("1")}}));
        QVERIFY(server.eventsNamed(QStringLiteral("error_occurred")).isEmpty());
        QVERIFY(!QFile::exists(queueFile()));
    }

    void nothingReachesTheServerWithAnalyticsOff()
    {
        AnalyticsEndpoint server;
        prepareSettings(false, server.url());
        startCaptureAndQuit(server);
        // Counts connections, not requests, so even one opened without sending anything fails.
        QCOMPARE(server.connections(), 0);
        QVERIFY(!QFile::exists(queueFile()));
    }
};

QTEST_MAIN(AnalyticsE2ETest)
#include "analytics_e2e_test.moc"
