// The onboarding window on its own: a fresh settings store, the legal step, acceptance, the
// referral survey, navigation and the don't-show-again preference (Qt Quick Test).
#include "QmlTestSetup.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QtQuickTest>

// Keeps what the window reports to the analytics service, so a test can count the events.
class AnalyticsRecorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList events READ events NOTIFY eventsChanged)
public:
    QVariantList events() const { return m_events; }
    Q_INVOKABLE void recordEvent(const QString& name, const QVariantMap& segmentation)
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
        engine->rootContext()->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(onboarding_window, Setup)
#include "tst_onboarding_window.moc"
