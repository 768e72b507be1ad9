// The analytics service against a real HTTP server on loopback: the form of its requests, what
// it sends while on and never while off, and what a failing or silent server leaves behind.
#include "services/AnalyticsRequestQueue.h"
#include "services/CountlyAnalyticsService.h"
#include "services/MachineFingerprint.h"
#include "test-support/AnalyticsEndpoint.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

const QString kAppKey = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

} // namespace

class AnalyticsTransportTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString queueFile() const { return m_folder.filePath(QStringLiteral("queue.json")); }

    std::unique_ptr<CountlyAnalyticsService> makeService(const QString& serverUrl, bool enabled = true,
                                                         const QString& appKey = kAppKey)
    {
        QSettings().setValue(QStringLiteral("analytics/enabled"), enabled);
        return std::make_unique<CountlyAnalyticsService>(appKey, serverUrl, queueFile());
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora-analytics-test"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.3.3"));
        QVERIFY(m_folder.isValid());
    }

    void init() { QFile::remove(queueFile()); }

    void aSessionReachesTheServerInTheServersForm()
    {
        AnalyticsEndpoint server;
        {
            auto service = makeService(server.url());
            service->enable();
            service->startSession();
            service->setUserProperty(QStringLiteral("screen_count"), QStringLiteral("2"));
            service->recordEvent(QStringLiteral("capture_completed"),
                                 {{QStringLiteral("b"), 2}, {QStringLiteral("a"), true}});
            service->recordEvent(QStringLiteral("app_launched"));
            service->openView(QStringLiteral("Editor"));
            service->closeView(QStringLiteral("Editor"));
            service->endSession();
            QTRY_COMPARE(server.requests().size(), 4);
        }

        for (const AnalyticsEndpoint::Request& request : server.requests()) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.path, QByteArray("/i"));
            QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
            QCOMPARE(request.form.value(QStringLiteral("app_key")), kAppKey);
            QCOMPARE(request.form.value(QStringLiteral("device_id")), MachineFingerprint::get());
            QVERIFY(request.form.value(QStringLiteral("timestamp")).toLongLong() > 0);
        }
        const QList<AnalyticsEndpoint::Request>& requests = server.requests();
        QCOMPARE(requests[0].form.value(QStringLiteral("begin_session")), QStringLiteral("1"));
        const QJsonObject metrics = requests[0].json(QStringLiteral("metrics")).toObject();
        QCOMPARE(metrics.value(QStringLiteral("_resolution")).toString(), QStringLiteral("0x0"));
        QVERIFY(metrics.contains(QStringLiteral("_carrier")));
        QCOMPARE(metrics.value(QStringLiteral("_carrier")).toString(), QString());
        QCOMPARE(metrics.value(QStringLiteral("_os")).toString(), QSysInfo::productType());
        QCOMPARE(metrics.value(QStringLiteral("_app_version")).toString(), QStringLiteral("1.3.3"));

        QCOMPARE(requests[1].json(QStringLiteral("user_details")).toObject(),
                 (QJsonObject{
                     {QStringLiteral("custom"), QJsonObject{{QStringLiteral("screen_count"), QStringLiteral("2")}}}}));

        const QJsonArray events = requests[2].events();
        QCOMPARE(events.size(), 4);
        const QJsonObject completed = events[0].toObject();
        QCOMPARE(completed.value(QStringLiteral("key")).toString(), QStringLiteral("capture_completed"));
        QCOMPARE(completed.value(QStringLiteral("count")).toInt(), 1);
        QCOMPARE(
            completed.value(QStringLiteral("segmentation")).toObject(),
            (QJsonObject{{QStringLiteral("a"), QStringLiteral("true")}, {QStringLiteral("b"), QStringLiteral("2")}}));
        QVERIFY(!events[1].toObject().contains(QStringLiteral("segmentation")));
        const QJsonObject opened = events[2].toObject();
        QCOMPARE(opened.value(QStringLiteral("key")).toString(), QStringLiteral("[CLY]_view"));
        QCOMPARE(opened.value(QStringLiteral("segmentation")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Editor"));
        QVERIFY(events[3].toObject().contains(QStringLiteral("dur")));

        QCOMPARE(requests[3].form.value(QStringLiteral("end_session")), QStringLiteral("1"));
        QVERIFY(requests[3].form.contains(QStringLiteral("session_duration")));
        QVERIFY(!QFile::exists(queueFile()));
    }

    void nothingLeavesWhileAnalyticsIsOff()
    {
        AnalyticsEndpoint server;
        {
            auto service = makeService(server.url(), false);
            service->startSession();
            service->recordEvent(QStringLiteral("app_launched"));
            service->setUserProperty(QStringLiteral("os"), QStringLiteral("linux"));
            service->openView(QStringLiteral("Editor"));
            service->recordCrash(QStringLiteral("boom"), QString(), false);
            service->endSession();
        }
        QTest::qWait(200);
        QCOMPARE(server.connections(), 0);
        QVERIFY(!QFile::exists(queueFile()));
    }

    void switchingOnAndOffWritesTheSettingAndSignalsOnlyOnChange()
    {
        AnalyticsEndpoint server;
        auto service = makeService(server.url(), true);
        QSignalSpy changed(service.get(), &AnalyticsService::enabledChanged);
        service->enable();
        QCOMPARE(changed.size(), 0);
        service->disable();
        QCOMPARE(QSettings().value(QStringLiteral("analytics/enabled")).toBool(), false);
        service->enable();
        QCOMPARE(QSettings().value(QStringLiteral("analytics/enabled")).toBool(), true);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(service->property("enabled").toBool(), true);
    }

    // Switched off while the server holds a request: the request is abandoned at once, what
    // waited is dropped, and switching on again sends nothing of it.
    void switchingOffStopsTheSenderAndDropsWhatWaits()
    {
        AnalyticsEndpoint server;
        server.setAnswer(AnalyticsEndpoint::Answer::Hold);
        auto service = makeService(server.url());
        service->enable();
        service->startSession();
        QTRY_COMPARE(server.requests().size(), 1);
        service->recordEvent(QStringLiteral("capture_started"));
        service->endSession();
        QVERIFY(QFile::exists(queueFile()));

        service->disable();
        QTRY_COMPARE(server.abandoned(), 1);
        QVERIFY(!QFile::exists(queueFile()));

        server.setAnswer(AnalyticsEndpoint::Answer::Success);
        service->enable();
        service->startSession();
        QTRY_COMPARE(server.requests().size(), 2);
        QVERIFY(server.requests().constLast().form.contains(QStringLiteral("begin_session")));
        service.reset();
        QCOMPARE(server.eventsNamed(QStringLiteral("capture_started")).size(), 0);
    }

    void whatTheServerDidNotTakeIsSentWithTheNextRun_data()
    {
        QTest::addColumn<AnalyticsEndpoint::Answer>("answer");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("warning");
        QTest::newRow("HTTP error") << AnalyticsEndpoint::Answer::ServerError << false << true
                                    << ".*HTTP request failed: .*Internal Server Error.*";
        QTest::newRow("connection refused")
            << AnalyticsEndpoint::Answer::Success << true << true << ".*HTTP request failed: Connection refused";
        QTest::newRow("answer not JSON") << AnalyticsEndpoint::Answer::NotJson << false << false << "^no warning$";
    }

    void whatTheServerDidNotTakeIsSentWithTheNextRun()
    {
        QFETCH(AnalyticsEndpoint::Answer, answer);
        QFETCH(bool, refused);
        QFETCH(bool, kept);
        QFETCH(QString, warning);
        // The sender tries again with every new request: how often it fails follows timing.
        const QByteArray pattern = warning.toUtf8();
        QuilloraTest::AllowedWarnings failures{pattern.constData()};

        AnalyticsEndpoint server;
        server.setAnswer(answer);
        if (refused)
            server.close();
        {
            auto service = makeService(server.url());
            service->enable();
            service->startSession();
            // Reported from another thread, as the crash handlers do.
            QThread* reporter = QThread::create([&service] {
                service->recordCrash(QStringLiteral("the end of it"), QStringLiteral("File: a:12\nFunction: f"), true);
            });
            reporter->start();
            QVERIFY(reporter->wait(5000));
            delete reporter;
            if (answer == AnalyticsEndpoint::Answer::ServerError)
                QTRY_VERIFY(server.requests().size() >= 1);
            else if (!refused)
                QTRY_COMPARE(server.requestsWith(QStringLiteral("crash")).size(), 1);
        }
        QCOMPARE(QFile::exists(queueFile()), kept);

        const qsizetype before = server.requests().size();
        server.setAnswer(AnalyticsEndpoint::Answer::Success);
        if (refused)
            QVERIFY(server.listen());
        {
            auto service = makeService(server.url());
            service->enable();
            if (kept)
                QTRY_COMPARE(server.requestsWith(QStringLiteral("crash")).size(), 1);
        }
        QCOMPARE(server.requestsWith(QStringLiteral("begin_session")).size(), kept ? qsizetype(before + 1) : 1);
        QVERIFY(!QFile::exists(queueFile()));
    }

    void requestsKeptForAnotherServerAreDropped()
    {
        AnalyticsEndpoint first;
        first.close();
        QuilloraTest::AllowedWarnings refused{".*HTTP request failed: Connection refused"};
        {
            auto service = makeService(first.url());
            service->enable();
            service->startSession();
        }
        QVERIFY(QFile::exists(queueFile()));
        AnalyticsEndpoint second;
        {
            auto service = makeService(second.url());
            service->enable();
            QTest::qWait(300);
        }
        QCOMPARE(second.connections(), 0);
    }

    void aFatalCrashReportReachesTheServerWithTheNextRun()
    {
        AnalyticsEndpoint server;
        server.close();
        QuilloraTest::AllowedWarnings refused{".*HTTP request failed: Connection refused"};
        {
            auto service = makeService(server.url());
            service->enable();
            QThread* reporter = QThread::create([&service] {
                service->recordCrash(QStringLiteral("the end of it"), QStringLiteral("File: a:12\nFunction: f"), true);
            });
            reporter->start();
            QVERIFY(reporter->wait(5000));
            delete reporter;
        }
        QVERIFY(QFile::exists(queueFile()));

        QVERIFY(server.listen());
        {
            auto service = makeService(server.url());
            service->enable();
            QTRY_COMPARE(server.requestsWith(QStringLiteral("crash")).size(), 1);
        }
        const QJsonObject crash =
            server.requestsWith(QStringLiteral("crash")).constFirst().json(QStringLiteral("crash")).toObject();
        QCOMPARE(crash.value(QStringLiteral("_name")).toString(), QStringLiteral("the end of it"));
        QCOMPARE(crash.value(QStringLiteral("_error")).toString(), QStringLiteral("File: a:12\nFunction: f"));
        QCOMPARE(crash.value(QStringLiteral("_nonfatal")).toBool(), false);
        QCOMPARE(crash.value(QStringLiteral("_app_version")).toString(), QStringLiteral("1.3.3"));
        QVERIFY(!QFile::exists(queueFile()));
    }

    // The worker waits at most ten seconds for an answer; the request then stays for later.
    void aSilentServerIsGivenUpAfterTenSeconds()
    {
        AnalyticsEndpoint server;
        server.setAnswer(AnalyticsEndpoint::Answer::Hold);
        auto service = makeService(server.url());
        service->enable();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(".*HTTP request failed: Operation canceled")));
        service->startSession();
        QTRY_COMPARE_WITH_TIMEOUT(server.abandoned(), 1, 20000);
        QVERIFY(QFile::exists(queueFile()));
        server.setAnswer(AnalyticsEndpoint::Answer::Success);
        service->recordEvent(QStringLiteral("app_launched"));
        service->endSession();
        QTRY_COMPARE(server.requestsWith(QStringLiteral("end_session")).size(), 1);
        QCOMPARE(server.requestsWith(QStringLiteral("begin_session")).size(), 2);
    }

    void withoutAUsableServerNothingIsSent_data()
    {
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QString>("appKey");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no server") << QString() << kAppKey << QString();
        QTest::newRow("no key") << "SERVER" << QString() << "No application key";
        QTest::newRow("plain http") << "http://127.0.0.1:1" << kAppKey << "not an https origin";
        QTest::newRow("other scheme") << "ftp://127.0.0.1:21" << kAppKey << "not an https origin";
        QTest::newRow("with a path") << "SERVER/collect" << kAppKey << "not an https origin";
    }

    void withoutAUsableServerNothingIsSent()
    {
        QFETCH(QString, serverUrl);
        QFETCH(QString, appKey);
        QFETCH(QString, warning);
        AnalyticsEndpoint server;
        serverUrl.replace(QStringLiteral("SERVER"), server.url());
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*") + warning));
        {
            auto service = makeService(serverUrl, true, appKey);
            service->enable();
            service->startSession();
            service->recordEvent(QStringLiteral("app_launched"));
            service->endSession();
        }
        QTest::qWait(200);
        QCOMPARE(server.connections(), 0);
        QVERIFY(!QFile::exists(queueFile()));
    }

    // The queue on disk never grows past its bound: the oldest requests go first.
    void theQueueOnDiskIsBounded()
    {
        AnalyticsEndpoint server;
        server.close();
        QuilloraTest::AllowedWarnings refused{".*HTTP request failed: Connection refused"};
        {
            auto service = makeService(server.url());
            service->enable();
            for (int i = 0; i < AnalyticsRequestQueue::kMaxRequests + 50; ++i)
                service->setUserProperty(QStringLiteral("n"), QString::number(i));
        }
        QVERIFY(QFile(queueFile()).size() <= AnalyticsRequestQueue::kMaxBytes + 4096);
        QVERIFY(server.listen());
        {
            auto service = makeService(server.url());
            service->enable();
            QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), int(AnalyticsRequestQueue::kMaxRequests), 60000);
        }
        QCOMPARE(server.requests()
                     .constFirst()
                     .json(QStringLiteral("user_details"))
                     .toObject()
                     .value(QStringLiteral("custom"))
                     .toObject()
                     .value(QStringLiteral("n"))
                     .toString(),
                 QStringLiteral("50"));
    }
};

QTEST_GUILESS_MAIN(AnalyticsTransportTest)
#include "analytics_transport_test.moc"
