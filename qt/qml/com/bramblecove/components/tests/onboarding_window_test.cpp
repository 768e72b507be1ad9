// The onboarding window on its own: a fresh settings store, the legal step, acceptance, the
// referral survey, navigation and the don't-show-again preference (Qt Quick Test).
#include "QmlTestSetup.h"
#include "test-support/LoopbackHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

// The maker's web API on loopback, for the test file: each path answers what the test set for
// it (a status, a body, optionally only after a delay or never), and every request read is
// kept as { method, path, body }. The window's catalogue and sign-up addresses point here.
class LoopbackWeb : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList requests READ requests)
public:
    // Listens from when the application exists.
    void start()
    {
        const QString failure = m_server.start(m_certificates.path());
        if (!failure.isEmpty())
            qWarning("the loopback web could not start: %s", qPrintable(failure));
    }
    Q_INVOKABLE QString url(const QString& path) const { return m_server.url(path).toString(); }
    // What `path` answers from now on; a negative delay never answers.
    Q_INVOKABLE void answer(const QString& path, int status, const QString& body, int delayMs = 0)
    {
        LoopbackHttpsServer::Answer answer;
        answer.status = status;
        answer.body = body.toUtf8();
        answer.headers = {{"Content-Type", "application/json"}};
        answer.delayMs = delayMs;
        m_server.answer(path.toUtf8(), answer);
    }
    Q_INVOKABLE void reset()
    {
        m_server.clearAnswers();
        m_server.clearRequests();
        answer(QStringLiteral("/store"), 200, QStringLiteral("{\"products\": []}"));
    }
    QVariantList requests() const
    {
        QVariantList list;
        for (const LoopbackHttpsServer::Request& request : m_server.requests())
            list.append(QVariantMap{{QStringLiteral("method"), QString::fromUtf8(request.method)},
                                    {QStringLiteral("path"), QString::fromUtf8(request.path)},
                                    {QStringLiteral("body"), QString::fromUtf8(request.body)}});
        return list;
    }

private:
    QTemporaryDir m_certificates;
    LoopbackHttpsServer m_server;
};

// What the test file changes around the window: the root context's map of the bench's switches,
// and the desktop's motion preference as GTK's settings file under the test's own configuration
// folder says it.
class Surroundings : public QObject
{
    Q_OBJECT
public:
    QQmlEngine* engine = nullptr;

    // An undefined value takes the map away.
    Q_INVOKABLE void setBenchmarkOptions(const QVariant& options)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("onboardingBenchmarkOptions"), options);
    }
    // "true" or "false", or empty for no file.
    Q_INVOKABLE void setGtkAnimations(const QString& value)
    {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/gtk-3.0");
        QFile file(folder + QStringLiteral("/settings.ini"));
        if (value.isEmpty()) {
            file.remove();
            return;
        }
        QDir().mkpath(folder);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("[Settings]\ngtk-enable-animations=" + value.toUtf8() + "\n");
    }
};

class Setup : public QObject
{
    Q_OBJECT
    // What the window reports to the analytics service, which the test file reads back through
    // the AnalyticsService singleton.
    RecordingAnalytics m_analytics;
    LoopbackWeb m_web;
    Surroundings m_surroundings;
    std::unique_ptr<TestQmlServices> m_services;
    // The runner ends the engine after the last test while the walkthrough's asynchronous
    // loaders may still be at work; the engine says so as it goes.
    const QuilloraTest::AllowedWarnings m_engineEnd{
        "There are still \\\\?\"\\d+\\\\?\" items in the process of being created at engine destruction"};

public:
    // The stored value of a settings key, as the settings file holds it (the test file's
    // `storedSettings`).
    Q_INVOKABLE QVariant storedValue(const QString& key) const { return QSettings().value(key); }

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
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*engine, {.analytics = &m_analytics});
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        engine->rootContext()->setContextProperty(QStringLiteral("loopbackWeb"), &m_web);
        engine->rootContext()->setContextProperty(QStringLiteral("storedSettings"), this);
        m_surroundings.engine = engine;
        engine->rootContext()->setContextProperty(QStringLiteral("surroundings"), &m_surroundings);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(onboarding_window, Setup)
#include "onboarding_window_test.moc"
