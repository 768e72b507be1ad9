#include "services/AnalyticsRequestForm.h"

#include "core/BuildInfo.h"

#include <QJsonDocument>
#include <QUrl>

namespace {

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString json(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString json(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void addTime(QJsonObject& object, const QDateTime& at)
{
    object.insert(QStringLiteral("timestamp"), at.toMSecsSinceEpoch());
    object.insert(QStringLiteral("hour"), at.time().hour());
    object.insert(QStringLiteral("dow"), at.date().dayOfWeek() % 7);
}

} // namespace

AnalyticsRequestForm::AnalyticsRequestForm(const QString& appKey, const QString& deviceId)
    : m_appKey(appKey)
    , m_deviceId(deviceId)
{
}

QString AnalyticsRequestForm::beginSession(const QJsonObject& metrics, const QDateTime& at) const
{
    return request(QStringLiteral("begin_session=1&metrics=") + encoded(json(metrics)), at);
}

QString AnalyticsRequestForm::sessionDuration(qint64 seconds, const QDateTime& at) const
{
    return request(QStringLiteral("session_duration=%1").arg(seconds), at);
}

QString AnalyticsRequestForm::endSession(qint64 seconds, const QDateTime& at) const
{
    return request(QStringLiteral("end_session=1&session_duration=%1").arg(seconds), at);
}

QString AnalyticsRequestForm::events(const QJsonArray& events, const QDateTime& at) const
{
    return request(QStringLiteral("events=") + encoded(json(events)), at);
}

QString AnalyticsRequestForm::userDetails(const QJsonObject& custom, const QDateTime& at) const
{
    return request(QStringLiteral("user_details=") + encoded(json(QJsonObject{{QStringLiteral("custom"), custom}})),
                   at);
}

QString AnalyticsRequestForm::crash(const QJsonObject& report, const QDateTime& at) const
{
    return request(QStringLiteral("crash=") + encoded(json(report)), at);
}

QJsonObject AnalyticsRequestForm::event(const QString& key, const QJsonObject& segmentation, const QDateTime& at,
                                        double durationSeconds)
{
    QJsonObject entry{{QStringLiteral("key"), key}, {QStringLiteral("count"), 1}};
    if (!segmentation.isEmpty())
        entry.insert(QStringLiteral("segmentation"), segmentation);
    if (durationSeconds >= 0)
        entry.insert(QStringLiteral("dur"), durationSeconds);
    addTime(entry, at);
    return entry;
}

// Put together by concatenation: the percent-encoded texts would read as placeholders of arg().
QString AnalyticsRequestForm::request(const QString& parameters, const QDateTime& at) const
{
    return QStringLiteral("app_key=") + encoded(m_appKey) + QStringLiteral("&device_id=") + encoded(m_deviceId)
           + QLatin1Char('&') + parameters + QStringLiteral("&timestamp=") + QString::number(at.toMSecsSinceEpoch())
           + QStringLiteral("&hour=") + QString::number(at.time().hour()) + QStringLiteral("&dow=")
           + QString::number(at.date().dayOfWeek() % 7) + QStringLiteral("&tz=")
           + QString::number(at.offsetFromUtc() / 60) + QStringLiteral("&sdk_name=quillora-native&sdk_version=")
           + encoded(BuildInfo::version());
}
