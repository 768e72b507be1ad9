#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

// The requests waiting for the analytics server, oldest first. They are kept in a file, so that
// what one run could not send (a crash report written just before the process ended, requests
// while the server was down) goes with the next run; requests kept for another server are
// dropped. The queue is bounded: at most kMaxRequests requests and kMaxBytes of text, the oldest
// going first; a request larger than the whole bound is refused.
//
// Threads: any thread (one mutex); the file is rewritten with every change.
class AnalyticsRequestQueue
{
public:
    static constexpr qsizetype kMaxRequests = 1000;
    static constexpr qsizetype kMaxBytes = 2 * 1024 * 1024;

    struct Request
    {
        quint64 id = 0;
        QString data;
    };

    // Reads what a previous run left for `serverUrl` in `filePath`.
    AnalyticsRequestQueue(const QString& filePath, const QString& serverUrl);

    void append(const QString& data);
    std::optional<Request> head() const;
    // Removes the request of that id when it is still the oldest (the queue may have been
    // emptied while it was on its way).
    void removeHead(quint64 id);
    // Drops every request, and the file.
    void clear();
    qsizetype size() const;

    // Removes the file of a queue without reading it.
    static void removeFile(const QString& filePath);

private:
    void load();
    void save(); // with the mutex held

    const QString m_filePath;
    const QString m_serverUrl;
    mutable QMutex m_mutex;
    QList<Request> m_requests;
    qsizetype m_bytes = 0;
    quint64 m_nextId = 1;
};
