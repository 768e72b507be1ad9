#include "core/Logger.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QMessageLogger>
#include <QTime>

int Logger::s_logLevel = Logger::Info;

QString Logger::levelLabel(int level)
{
    switch (level) {
    case Debug: return QStringLiteral("DEBUG");
    case Info: return QStringLiteral("INFO ");
    case Warn: return QStringLiteral("WARN ");
    case Error: return QStringLiteral("ERROR");
    case 4: return QStringLiteral("CRIT ");
    default: return QStringLiteral("UNKN ");
    }
}

QString Logger::formatLine(int level, const QString& category, const QString& message)
{
    // The message goes in last so that "%1"-like text inside it stays as it is.
    return QStringLiteral("[%1] [%2] [%3] %4")
        .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")), levelLabel(level), category, message);
}

int Logger::levelFromEnvironmentValue(const QString& value)
{
    if (value == QLatin1String("DEBUG"))
        return Debug;
    if (value == QLatin1String("INFO"))
        return Info;
    if (value == QLatin1String("WARN"))
        return Warn;
    if (value == QLatin1String("ERROR"))
        return Error;
    return Info;
}

void Logger::setLevelFromEnvironment()
{
    s_logLevel = levelFromEnvironmentValue(qEnvironmentVariable("QUILLORA_LOG_LEVEL", QStringLiteral("INFO")));
}

void Logger::write(int level, const QString& category, const QString& message)
{
    const QString line = formatLine(level, category, message);
    const QMessageLogger logger; // no file, line or function: the "default" category
    switch (level) {
    case Warn: logger.warning().noquote() << line; break;
    case Error: logger.critical().noquote() << line; break;
    default: logger.debug().noquote() << line; break;
    }
}
