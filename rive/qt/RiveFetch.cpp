/*
 * Turns Qt's asynchronous network request into a blocking call by waiting in a local event loop.
 */
#include "rive/qt/RiveFetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace rive_fetch {

bool httpGet(const QUrl& url, QByteArray* body, QString* error)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, and exec would wait
    // forever.
    if (!reply->isFinished())
        loop.exec();
    *body = reply->readAll();
    // By now body holds whatever arrived, even on failure.
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (!ok && error)
        *error = reply->errorString();
    reply->deleteLater();
    return ok;
}

} // namespace rive_fetch
