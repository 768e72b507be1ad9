#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

struct AnalyticsHttpResponse
{
    bool success = false;
    QJsonValue data; // the body as JSON; null when it is empty or not JSON
};

// Sends one request of the analytics transport to the server and waits for its answer, at most
// 10 s, in a local event loop on the calling thread: each request has its own network access
// manager, timer and loop there. A POST carries the form-encoded parameters as its body, a GET
// appends them to the URL. A network error, an HTTP error status, the time limit and abort()
// make a failure, logged once at WARN; abort() makes a failure that is not a fault of the server.
//
// Threads: send() on the thread the client lives on (the transport's worker); abort() from any
// thread.
class AnalyticsHttpClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 10000;

    // `serverUrl`: scheme and host, without a trailing slash; the client keeps its own copy.
    explicit AnalyticsHttpClient(const QString& serverUrl, QObject* parent = nullptr);

    AnalyticsHttpResponse send(bool post, const QString& path, const QString& data);
    void abort();

private:
    const QString m_serverUrl;
    // The client's thread only: the request on the way, and whether abort() ended it.
    QPointer<QNetworkReply> m_reply;
    bool m_abandoned = false;
};
