#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class AnalyticsHttpClient;
class AnalyticsRequestQueue;

// Sends the analytics queue's requests to the server, oldest first, one at a time, each as a
// POST of its parameters. A request leaves the queue once the server took it; a failed one
// stays and stops the round, to be tried again at the next wake. While the sender is inactive
// nothing is sent, and making it inactive aborts the request on its way.
//
// Threads: lives on the transport's worker thread, where it sends; wake(), finish() and
// setActive() may be called from any thread.
class AnalyticsSender : public QObject
{
    Q_OBJECT

public:
    AnalyticsSender(AnalyticsRequestQueue* queue, const QString& serverUrl, QObject* parent = nullptr);

    // Sends what waits, on the worker thread.
    void wake();
    // Sends what waits and then ends the worker thread's event loop.
    void finish();
    void setActive(bool active);

private:
    void sendPending();

    AnalyticsRequestQueue* m_queue;
    AnalyticsHttpClient* m_client;
    std::atomic<bool> m_active = true;
    // Worker thread only: a wake that arrives while a request waits for its answer (its local
    // event loop delivers it) continues the round instead of starting a second one.
    bool m_sending = false;
    bool m_finishing = false;
};
