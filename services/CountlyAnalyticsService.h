#pragma once

#include "services/AnalyticsService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QMutex>
#include <QSettings>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

class AnalyticsRequestForm;
class AnalyticsRequestQueue;
class AnalyticsSender;
class QThread;

// The analytics service: records sessions, events, custom user details, views and crash
// reports as the analytics server's write requests and sends them from a worker thread of its
// own. The transport starts with the first enable() of the run; events wait in a batch that goes
// out every 30 s, at 100 events and with the end of a session; sessions report their duration
// with every batch. The requests wait in a bounded queue on disk until the server has them.
//
// Nothing leaves the machine while analytics is off: a run that starts off starts no transport,
// and switching off drops every waiting event and request and aborts the one on its way. A
// server that is slow or away never holds up the caller: sending happens only on the worker,
// and at the end of the run the worker is given two seconds before what is left waits for the
// next run. Without a server address or application key the service records nothing but its
// log lines.
//
// Threads: GUI thread, but for isEnabled and recordCrash (any thread).
class CountlyAnalyticsService : public AnalyticsService
{
    Q_OBJECT

public:
    static constexpr int kUpdateIntervalMs = 30000;
    static constexpr int kEventBatchSize = 100;
    static constexpr int kFinishMs = 2000;

    // `serverUrl`: an https address of the analytics server, without a path; an empty
    // or unusable one (logged) sends nothing. `queueFile`: where waiting requests are kept.
    CountlyAnalyticsService(const QString& appKey, const QString& serverUrl, const QString& queueFile,
                            QObject* parent = nullptr);
    ~CountlyAnalyticsService() override;

    void enable() override;
    void disable() override;
    bool isEnabled() const override;
    void recordEvent(const QString& name, const QVariantMap& segmentation = {}) override;
    void setUserProperty(const QString& key, const QString& value) override;
    void startSession() override;
    void endSession() override;
    void openView(const QString& name) override;
    void closeView(const QString& name) override;
    void recordCrash(const QString& message, const QString& stackTrace, bool fatal) override;

    // The queue file of this user's analytics requests.
    static QString defaultQueueFile();

private:
    void startTransport();
    void addEvent(const QJsonObject& event);
    void flushEvents();
    void sendUpdate();
    void enqueue(const QString& request);
    bool canSend() const;

    static constexpr auto kEnabledKey = "analytics/enabled";

    const QString m_appKey;
    const QString m_serverUrl; // empty when nothing is to be sent
    const QString m_queueFile;
    QSettings m_settings; // for "analytics/enabled" only
    std::atomic<bool> m_enabled;
    std::atomic<bool> m_initialised = false;
    QMutex m_mutex;

    // Made by the first enable(); constant afterwards.
    std::unique_ptr<AnalyticsRequestForm> m_form;
    std::unique_ptr<AnalyticsRequestQueue> m_queue;
    QThread* m_thread = nullptr;
    AnalyticsSender* m_sender = nullptr;

    // GUI thread.
    QTimer m_updateTimer;
    QJsonArray m_events;
    std::optional<QElapsedTimer> m_session; // since the session's last duration report
    QHash<QString, QElapsedTimer> m_openViews;
    bool m_viewOpened = false;
};
