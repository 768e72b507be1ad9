#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The write requests of the analytics server ("/i"), as the form-encoded parameter texts the
// transport posts: each names the application key and the device, says when it was made
// (milliseconds since the epoch, the local hour, the day of the week with Sunday 0 and the
// offset from UTC in minutes) and carries one of: the start of a session with the machine's
// metrics, the seconds a session has run since its last report, the end of a session, a batch
// of events, custom user details or a crash report. JSON values are compact and every value is
// percent-encoded.
//
// Pure; any thread.
class AnalyticsRequestForm
{
public:
    static inline const QString Path = QStringLiteral("/i");

    AnalyticsRequestForm(const QString& appKey, const QString& deviceId);

    QString beginSession(const QJsonObject& metrics, const QDateTime& at) const;
    QString sessionDuration(qint64 seconds, const QDateTime& at) const;
    QString endSession(qint64 seconds, const QDateTime& at) const;
    QString events(const QJsonArray& events, const QDateTime& at) const;
    QString userDetails(const QJsonObject& custom, const QDateTime& at) const;
    QString crash(const QJsonObject& report, const QDateTime& at) const;

    // One entry of an events batch: counted once, with its segmentation when there is one and
    // its duration in seconds when it has one.
    static QJsonObject event(const QString& key, const QJsonObject& segmentation, const QDateTime& at,
                             double durationSeconds = -1);

private:
    QString request(const QString& parameters, const QDateTime& at) const;

    QString m_appKey;
    QString m_deviceId;
};
