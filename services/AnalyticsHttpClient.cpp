#include "services/AnalyticsHttpClient.h"

#include "core/Logger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

AnalyticsHttpClient::AnalyticsHttpClient(const QString& serverUrl, QObject* parent)
    : QObject(parent)
    , m_serverUrl(serverUrl)
{
}

AnalyticsHttpResponse AnalyticsHttpClient::send(bool post, const QString& path, const QString& data)
{
    AnalyticsHttpResponse response;
    if (!QCoreApplication::instance())
        return response;

    QString address = m_serverUrl + path;
    if (!post)
        address += QLatin1Char('?') + data;
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(address, QUrl::TolerantMode));
    QNetworkReply* reply = nullptr;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = network.post(request, data.toUtf8());
    } else {
        reply = network.get(request);
    }
    m_reply = reply;
    m_abandoned = false;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer.start(kTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    m_reply = nullptr;
    // The thread was told to stop while the request was on its way.
    if (!reply->isFinished())
        reply->abort();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        response.success = true;
        QJsonParseError parseError;
        const QJsonDocument body = QJsonDocument::fromJson(reply->readAll(), &parseError);
        // A body that is not JSON still means the server took the request.
        if (parseError.error == QJsonParseError::NoError)
            response.data = body.isArray() ? QJsonValue(body.array()) : QJsonValue(body.object());
    } else if (m_abandoned) {
        LOG_DEBUG("Analytics", QStringLiteral("Analytics request abandoned"));
    } else {
        const QString reason = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                        : QStringLiteral("HTTP status %1").arg(status);
        LOG_WARN("Analytics", QStringLiteral("HTTP request failed: %1").arg(reason));
    }
    reply->deleteLater();
    return response;
}

void AnalyticsHttpClient::abort()
{
    QMetaObject::invokeMethod(this, [this] {
        if (m_reply) {
            m_abandoned = true;
            m_reply->abort();
        }
    }, Qt::QueuedConnection);
}
