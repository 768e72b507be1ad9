#include "services/LogAnalyticsService.h"

#include "app/Logger.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QSysInfo>

LogAnalyticsService::LogAnalyticsService(QObject* parent)
    : AnalyticsService(parent)
    , m_enabled(QSettings().value(QLatin1String(kEnabledKey), true).toBool())
{
}

void LogAnalyticsService::enable()
{
    m_started = true;
    if (m_enabled.exchange(true))
        return;
    QSettings().setValue(QLatin1String(kEnabledKey), true);
}

void LogAnalyticsService::disable()
{
    if (!m_enabled.exchange(false))
        return;
    QSettings().setValue(QLatin1String(kEnabledKey), false);
}

bool LogAnalyticsService::isEnabled() const
{
    return m_enabled;
}

void LogAnalyticsService::recordEvent(const QString& name, const QVariantMap& properties)
{
    if (properties.isEmpty()) {
        LOG_DEBUG("Analytics", QStringLiteral("Event: %1").arg(name));
        return;
    }
    if (Logger::s_logLevel > Logger::Debug)
        return;
    QStringList pairs;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        pairs << QStringLiteral("%1=%2").arg(it.key(), it.value().toString());
    LOG_DEBUG("Analytics", QStringLiteral("Event: %1 {%2}").arg(name, pairs.join(QStringLiteral(", "))));
}

void LogAnalyticsService::setUserProperty(const QString& key, const QString& value)
{
    if (!m_enabled)
        return;
    LOG_DEBUG("Analytics", QStringLiteral("User property: %1=%2").arg(key, value));
}

void LogAnalyticsService::startSession()
{
    if (m_enabled && m_started)
        LOG_DEBUG("Analytics", QStringLiteral("Session started"));
}

void LogAnalyticsService::endSession()
{
    if (m_enabled && m_started)
        LOG_DEBUG("Analytics", QStringLiteral("Session ended"));
}

void LogAnalyticsService::recordCrash(const QString& message, const QString& stackTrace, bool fatal)
{
    LOG_DEBUG("Analytics", QStringLiteral("Crash: %1 (fatal=%2)").arg(message).arg(fatal ? 1 : 0));
    if (!m_enabled || !m_started)
        return;
    // One Qt message for the whole report, so that lines of other threads cannot cut into it.
    QString report = QStringLiteral("Crash report: %1 (fatal=%2, _os=%3, _app_version=%4)")
                         .arg(message)
                         .arg(fatal ? 1 : 0)
                         .arg(QSysInfo::productType(), QCoreApplication::applicationVersion());
    if (!stackTrace.isEmpty())
        report += QLatin1Char('\n') + stackTrace;
    LOG_ERROR("Analytics", report);
}
