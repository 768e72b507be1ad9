#include "services/AnalyticsRequestQueue.h"

#include "core/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

const QString kServerKey = QStringLiteral("server");
const QString kRequestsKey = QStringLiteral("requests");

} // namespace

AnalyticsRequestQueue::AnalyticsRequestQueue(const QString& filePath, const QString& serverUrl)
    : m_filePath(filePath)
    , m_serverUrl(serverUrl)
{
    load();
}

void AnalyticsRequestQueue::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_WARN("Analytics",
                 QStringLiteral("Cannot read the analytics queue %1: %2").arg(m_filePath, file.errorString()));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxBytes * 2 + 4096), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        LOG_WARN("Analytics",
                 QStringLiteral("The analytics queue %1 is damaged; its requests are dropped").arg(m_filePath));
        return;
    }
    const QJsonObject root = document.object();
    if (root.value(kServerKey).toString() != m_serverUrl)
        return;
    QMutexLocker lock(&m_mutex);
    for (const QJsonValue& value : root.value(kRequestsKey).toArray()) {
        const QString data = value.toString();
        if (data.isEmpty() || m_requests.size() >= kMaxRequests || m_bytes + data.size() > kMaxBytes)
            continue;
        m_requests.append({m_nextId++, data});
        m_bytes += data.size();
    }
}

void AnalyticsRequestQueue::append(const QString& data)
{
    if (data.size() > kMaxBytes) {
        LOG_WARN("Analytics",
                 QStringLiteral("An analytics request of %1 characters is too large to keep").arg(data.size()));
        return;
    }
    QMutexLocker lock(&m_mutex);
    while (!m_requests.isEmpty() && (m_requests.size() >= kMaxRequests || m_bytes + data.size() > kMaxBytes)) {
        m_bytes -= m_requests.constFirst().data.size();
        m_requests.removeFirst();
    }
    m_requests.append({m_nextId++, data});
    m_bytes += data.size();
    save();
}

std::optional<AnalyticsRequestQueue::Request> AnalyticsRequestQueue::head() const
{
    QMutexLocker lock(&m_mutex);
    if (m_requests.isEmpty())
        return std::nullopt;
    return m_requests.constFirst();
}

void AnalyticsRequestQueue::removeHead(quint64 id)
{
    QMutexLocker lock(&m_mutex);
    if (m_requests.isEmpty() || m_requests.constFirst().id != id)
        return;
    m_bytes -= m_requests.constFirst().data.size();
    m_requests.removeFirst();
    save();
}

void AnalyticsRequestQueue::clear()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_bytes = 0;
    removeFile(m_filePath);
}

qsizetype AnalyticsRequestQueue::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

void AnalyticsRequestQueue::removeFile(const QString& filePath)
{
    if (QFile::exists(filePath) && !QFile::remove(filePath))
        LOG_WARN("Analytics", QStringLiteral("Cannot remove the analytics queue %1").arg(filePath));
}

void AnalyticsRequestQueue::save()
{
    if (m_requests.isEmpty()) {
        removeFile(m_filePath);
        return;
    }
    QJsonArray requests;
    for (const Request& request : std::as_const(m_requests))
        requests.append(request.data);
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject{{kServerKey, m_serverUrl}, {kRequestsKey, requests}})
                          .toJson(QJsonDocument::Compact))
               < 0
        || !file.commit()) {
        LOG_WARN("Analytics",
                 QStringLiteral("Cannot write the analytics queue %1: %2").arg(m_filePath, file.errorString()));
    }
}
