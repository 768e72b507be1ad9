// The onboarding window on its own: a fresh settings store, the legal step, acceptance, the
// referral survey, navigation and the don't-show-again preference (Qt Quick Test).
#include "QmlTestSetup.h"

#include <QDir>
#include <QHostAddress>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtQuickTest>

#include <memory>

// Keeps what the window reports to the analytics service, so a test can count the events (the
// test file reads them back through the AnalyticsService singleton).
class AnalyticsRecorder : public AnalyticsService
{
    Q_OBJECT
    Q_PROPERTY(QVariantList events READ events NOTIFY eventsChanged)
public:
    QVariantList events() const { return m_events; }
    void enable() override {}
    void disable() override {}
    bool isEnabled() const override { return true; }
    void setUserProperty(const QString&, const QString&) override {}
    void startSession() override {}
    void endSession() override {}
    void recordCrash(const QString&, const QString&, bool) override {}
    Q_INVOKABLE void recordEvent(const QString& name, const QVariantMap& segmentation) override
    {
        m_events.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("segmentation"), segmentation}});
        emit eventsChanged();
    }
    Q_INVOKABLE void clear()
    {
        m_events.clear();
        emit eventsChanged();
    }
    // The stored value of a settings key, as the settings file holds it.
    Q_INVOKABLE QVariant storedValue(const QString& key) const { return QSettings().value(key); }
signals:
    void eventsChanged();

private:
    QVariantList m_events;
};

// The maker's web API on loopback: each path answers what the test file set for it (a status,
// a body, optionally only after a delay or never), and every request read is kept as
// { method, path, body }. The window's catalogue and sign-up addresses point here.
class LoopbackWeb : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList requests READ requests NOTIFY requestsChanged)
public:
    // Listens from when the application exists.
    void start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    Q_INVOKABLE QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // What `path` answers from now on; a negative delay never answers.
    Q_INVOKABLE void answer(const QString& path, int status, const QString& body, int delayMs = 0)
    {
        m_answers[path.toUtf8()] = {status, body.toUtf8(), delayMs};
    }
    Q_INVOKABLE void reset()
    {
        m_answers.clear();
        m_requests.clear();
        answer(QStringLiteral("/store"), 200, QStringLiteral("{\"products\": []}"));
        emit requestsChanged();
    }
    QVariantList requests() const { return m_requests; }
signals:
    void requestsChanged();

private:
    struct Answer
    {
        int status = 404;
        QByteArray body;
        int delayMs = 0;
    };
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        qsizetype length = 0;
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray target = requestLine.value(1);
        const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        m_requests.append(QVariantMap{{QStringLiteral("method"), QString::fromUtf8(requestLine.value(0))},
                                      {QStringLiteral("path"), QString::fromUtf8(target)},
                                      {QStringLiteral("body"), QString::fromUtf8(buffer.mid(headerEnd + 4, length))}});
        m_buffers.remove(socket);
        emit requestsChanged();
        const Answer answer = m_answers.value(path);
        if (answer.delayMs < 0)
            return;
        QTimer::singleShot(answer.delayMs, socket, [socket, answer] {
            socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\nContent-Type: application/json"
                          "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                          + "\r\nConnection: close\r\n\r\n" + answer.body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QVariantList m_requests;
};

class Setup : public QObject
{
    Q_OBJECT
    AnalyticsRecorder m_analytics;
    LoopbackWeb m_web;
    std::unique_ptr<TestQmlServices> m_services;

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        prepareInterfaceModule();
        m_web.start();
        m_web.reset();
        QSettings settings;
        settings.setValue(QStringLiteral("web/storeApiUrl"), m_web.url(QStringLiteral("/store")));
        settings.setValue(QStringLiteral("web/newsletterSignupUrl"), m_web.url(QStringLiteral("/signup")));
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QuilloraTest::failOnWarnings();
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*engine, {.analytics = &m_analytics});
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        engine->rootContext()->setContextProperty(QStringLiteral("loopbackWeb"), &m_web);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(onboarding_window, Setup)
#include "tst_onboarding_window.moc"
