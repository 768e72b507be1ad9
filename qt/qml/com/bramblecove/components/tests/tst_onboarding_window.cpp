// The onboarding window on its own: a fresh settings store, the legal step, acceptance, the
// referral survey, navigation and the don't-show-again preference (Qt Quick Test).
#include "QmlTestSetup.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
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
    void openView(const QString&) override {}
    void closeView(const QString&) override {}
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

class Setup : public QObject
{
    Q_OBJECT
    AnalyticsRecorder m_analytics;
    std::unique_ptr<TestQmlServices> m_services;

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        prepareInterfaceModule();
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QuilloraTest::failOnWarnings();
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*engine, {.analytics = &m_analytics});
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(onboarding_window, Setup)
#include "tst_onboarding_window.moc"
