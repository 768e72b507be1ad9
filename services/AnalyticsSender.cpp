#include "services/AnalyticsSender.h"

#include "services/AnalyticsHttpClient.h"
#include "services/AnalyticsRequestForm.h"
#include "services/AnalyticsRequestQueue.h"

#include <QThread>

AnalyticsSender::AnalyticsSender(AnalyticsRequestQueue* queue, const QString& serverUrl, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_client(new AnalyticsHttpClient(serverUrl, this))
{
}

void AnalyticsSender::wake()
{
    QMetaObject::invokeMethod(this, &AnalyticsSender::sendPending, Qt::QueuedConnection);
}

void AnalyticsSender::finish()
{
    QMetaObject::invokeMethod(this, [this] {
        m_finishing = true;
        sendPending();
    }, Qt::QueuedConnection);
}

void AnalyticsSender::setActive(bool active)
{
    m_active = active;
    if (!active)
        m_client->abort();
}

void AnalyticsSender::sendPending()
{
    if (m_sending)
        return;
    m_sending = true;
    while (m_active) {
        const std::optional<AnalyticsRequestQueue::Request> request = m_queue->head();
        if (!request)
            break;
        if (!m_client->send(true, AnalyticsRequestForm::Path, request->data).success)
            break;
        m_queue->removeHead(request->id);
    }
    m_sending = false;
    if (m_finishing)
        thread()->quit();
}
