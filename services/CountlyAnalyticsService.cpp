/*
 * Turns calls from the application into request strings and hands them to a sender on its own
 * thread. Events first gather in m_events; a flush makes one request of them through m_form, and
 * enqueue() appends it to m_queue and wakes m_sender. User details, session ends and duration
 * reports flush the batch first, so the queue keeps the order in which things happened. The queue
 * and the sender are made together, so a null m_queue means that nothing can be sent. Until
 * enable() has run, events only gather in memory.
 */
#include "services/CountlyAnalyticsService.h"

#include "core/Logger.h"
#include "services/AnalyticsRequestForm.h"
#include "services/AnalyticsRequestQueue.h"
#include "services/AnalyticsSender.h"
#include "services/MachineFingerprint.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

namespace {

const QString kViewEvent = QStringLiteral("[CLY]_view");

// The server address the service sends to, or empty: an https origin, and an application key
// to go with it.
QString usableServerUrl(const QString& appKey, const QString& serverUrl)
{
    if (serverUrl.isEmpty())
        return {};
    const QUrl url(serverUrl, QUrl::StrictMode);
    const QString path = url.path();
    // A port and a lone "/" are accepted; any other path, a query, a fragment or user details make
    // the address unusable.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || (!path.isEmpty() && path != QLatin1String("/")) || url.hasQuery() || url.hasFragment()
        || !url.userInfo().isEmpty()) {
        LOG_WARN("Analytics", QStringLiteral("The analytics server address \"%1\" is not an https origin; "
                                             "nothing is sent")
                                  .arg(serverUrl));
        return {};
    }
    if (appKey.isEmpty()) {
        LOG_WARN("Analytics", QStringLiteral("No application key is set for the analytics server; nothing is sent"));
        return {};
    }
    // Removing the path drops a lone "/" as well, so the stored address has the same form whether
    // or not it was given with one.
    return url.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

QJsonObject segmentationOf(const QVariantMap& properties)
{
    QJsonObject segmentation;
    // Every value is sent as text. A variant that has no string conversion becomes an empty
    // string.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        segmentation.insert(it.key(), it.value().toString());
    return segmentation;
}

} // namespace

// m_enabled is read from m_settings, so m_settings has to stay declared before it in the class. A
// missing setting counts as switched on.
CountlyAnalyticsService::CountlyAnalyticsService(const QString& appKey, const QString& serverUrl,
                                                 const QString& queueFile, QObject* parent)
    : AnalyticsService(parent)
    , m_appKey(appKey)
    , m_serverUrl(usableServerUrl(appKey, serverUrl))
    , m_queueFile(queueFile)
    , m_enabled(m_settings.value(QLatin1String(kEnabledKey), true).toBool())
{
    // What an earlier run left waiting is not sent once the user has switched analytics off.
    if (!m_enabled)
        AnalyticsRequestQueue::removeFile(m_queueFile);
    m_updateTimer.setInterval(kUpdateIntervalMs);
    connect(&m_updateTimer, &QTimer::timeout, this, &CountlyAnalyticsService::sendUpdate);
}

CountlyAnalyticsService::~CountlyAnalyticsService()
{
    // The session has to end before the sender is told to finish, so that the last events and the
    // closing request are already in the queue.
    if (m_enabled && m_initialised)
        endSession();
    if (!m_thread)
        return;
    m_sender->finish();
    if (!m_thread->wait(kFinishMs)) {
        LOG_INFO("Analytics", QStringLiteral("The analytics server did not take every request in time; the rest is "
                                             "sent with the next start"));
        m_sender->setActive(false);
        m_thread->quit();
        m_thread->wait();
    }
    // The sender is deleted only once its thread has stopped, so none of its code can still be
    // running. The queue it points to is a member and is destroyed after this body, hence after
    // the sender.
    delete m_sender;
    delete m_thread;
}

QString CountlyAnalyticsService::defaultQueueFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QStringLiteral("/analytics-queue.json");
}

void CountlyAnalyticsService::enable()
{
    QMutexLocker lock(&m_mutex);
    // This comes before the check of the old state because the setting may already be on when the
    // run starts. The first call then starts the transport and returns below without storing the
    // setting or emitting the signal.
    if (!m_initialised)
        startTransport();
    if (m_enabled.exchange(true))
        return;
    if (m_sender) {
        m_sender->setActive(true);
        m_updateTimer.start();
    }
    // m_mutex is still held here and is not recursive, so a slot connected directly to the signal
    // must not call enable(), disable(), startSession() or endSession().
    m_settings.setValue(QLatin1String(kEnabledKey), true);
    emit enabledChanged();
}

void CountlyAnalyticsService::startTransport()
{
    m_form = std::make_unique<AnalyticsRequestForm>(m_appKey, MachineFingerprint::get());
    if (canSend()) {
        m_queue = std::make_unique<AnalyticsRequestQueue>(m_queueFile, m_serverUrl);
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("Analytics"));
        // Made without a parent, since an object that has one cannot be moved to another thread.
        // Its active state is set before the thread starts.
        m_sender = new AnalyticsSender(m_queue.get(), m_serverUrl);
        m_sender->setActive(m_enabled);
        m_sender->moveToThread(m_thread);
        m_thread->start();
        if (m_enabled)
            m_updateTimer.start();
        // What an earlier run could not send.
        m_sender->wake();
        LOG_INFO("Analytics", QStringLiteral("Analytics transport started for %1").arg(m_serverUrl));
    } else {
        LOG_DEBUG("Analytics", QStringLiteral("No analytics server is set: events are only logged"));
    }
    // Set last: other threads read this flag before they use the form, the queue and the sender,
    // so all three must be complete by then.
    m_initialised = true;
}

void CountlyAnalyticsService::disable()
{
    QMutexLocker lock(&m_mutex);
    if (!m_enabled.exchange(false))
        return;
    // The session ends here without a word to the server: once off, nothing more leaves.
    if (m_sender) {
        // The sender is stopped before the queue is emptied, so it does not go on sending while
        // the requests are being dropped.
        m_sender->setActive(false);
        m_queue->clear();
    }
    m_updateTimer.stop();
    m_events = {};
    m_session.reset();
    // A view that was open at this point has no start time any more, so closing it after analytics
    // is switched on again records nothing.
    m_openViews.clear();
    m_settings.setValue(QLatin1String(kEnabledKey), false);
    emit enabledChanged();
}

bool CountlyAnalyticsService::isEnabled() const
{
    return m_enabled;
}

bool CountlyAnalyticsService::canSend() const
{
    return !m_serverUrl.isEmpty();
}

void CountlyAnalyticsService::recordEvent(const QString& name, const QVariantMap& segmentation)
{
    // The level is checked first so that the text of the pairs is built only when it will be
    // logged. Logging comes before the check of the setting, so events show up in the log even
    // while analytics is off.
    if (Logger::s_logLevel <= Logger::Debug) {
        if (segmentation.isEmpty()) {
            LOG_DEBUG("Analytics", QStringLiteral("Event: %1").arg(name));
        } else {
            QStringList pairs;
            for (auto it = segmentation.cbegin(); it != segmentation.cend(); ++it)
                pairs << QStringLiteral("%1=%2").arg(it.key(), it.value().toString());
            LOG_DEBUG("Analytics", QStringLiteral("Event: %1 {%2}").arg(name, pairs.join(QStringLiteral(", "))));
        }
    }
    if (!m_enabled || !canSend())
        return;
    addEvent(AnalyticsRequestForm::event(name, segmentationOf(segmentation), QDateTime::currentDateTime()));
}

void CountlyAnalyticsService::addEvent(const QJsonObject& event)
{
    m_events.append(event);
    if (m_events.size() >= kEventBatchSize)
        flushEvents();
}

void CountlyAnalyticsService::flushEvents()
{
    // Without a queue the batch is kept, not dropped. Events recorded before the first enable()
    // therefore wait here, and the batch may grow past its usual size.
    if (!m_queue || m_events.isEmpty())
        return;
    enqueue(m_form->events(m_events, QDateTime::currentDateTime()));
    m_events = {};
}

void CountlyAnalyticsService::enqueue(const QString& request)
{
    m_queue->append(request);
    m_sender->wake();
}

void CountlyAnalyticsService::setUserProperty(const QString& key, const QString& value)
{
    if (!m_enabled || !m_queue)
        return;
    // Events recorded so far go first, so they stand in the queue ahead of the changed user
    // detail.
    flushEvents();
    enqueue(m_form->userDetails({{key, value}}, QDateTime::currentDateTime()));
}

void CountlyAnalyticsService::startSession()
{
    if (!m_enabled)
        return;
    QMutexLocker lock(&m_mutex);
    // A session that is already running is left alone, so a second start neither sends a request
    // nor resets the clock.
    if (!m_initialised || !m_queue || m_session)
        return;
    const QJsonObject metrics{
        {QStringLiteral("_os"), QSysInfo::productType()},
        {QStringLiteral("_os_version"), QSysInfo::productVersion()},
        {QStringLiteral("_device"), QSysInfo::prettyProductName()},
        {QStringLiteral("_resolution"), QStringLiteral("%1x%2").arg(0).arg(0)},
        {QStringLiteral("_carrier"), QString()},
        {QStringLiteral("_app_version"), QCoreApplication::applicationVersion()},
    };
    enqueue(m_form->beginSession(metrics, QDateTime::currentDateTime()));
    m_session.emplace();
    m_session->start();
}

void CountlyAnalyticsService::endSession()
{
    if (!m_enabled)
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_initialised || !m_session)
        return;
    flushEvents();
    // Only the time since the last duration report is sent. A session of 75 s with reports at 30 s
    // and 60 s ends with 15.
    enqueue(m_form->endSession(m_session->elapsed() / 1000, QDateTime::currentDateTime()));
    m_session.reset();
}

void CountlyAnalyticsService::sendUpdate()
{
    if (!m_enabled)
        return;
    flushEvents();
    if (m_session) {
        const qint64 seconds = m_session->elapsed() / 1000;
        // With less than a full second nothing is reported and the clock runs on, so that time
        // counts towards the next report. After a report the clock starts again from zero.
        if (seconds > 0) {
            enqueue(m_form->sessionDuration(seconds, QDateTime::currentDateTime()));
            m_session->start();
        }
    }
    // Also tries again what the server did not take last time.
    m_sender->wake();
}

void CountlyAnalyticsService::openView(const QString& name)
{
    if (!m_enabled || !m_initialised || !m_queue)
        return;
    QJsonObject segmentation{{QStringLiteral("name"), name},
                             {QStringLiteral("segment"), QSysInfo::kernelType()},
                             {QStringLiteral("visit"), 1}};
    // Only the first view recorded by this object carries "start". Switching analytics off and on
    // does not bring it back.
    if (!m_viewOpened)
        segmentation.insert(QStringLiteral("start"), 1);
    m_viewOpened = true;
    // Opening a name that is already open restarts its clock, so its earlier time is not counted.
    m_openViews[name].start();
    addEvent(AnalyticsRequestForm::event(kViewEvent, segmentation, QDateTime::currentDateTime()));
}

void CountlyAnalyticsService::closeView(const QString& name)
{
    if (!m_enabled || !m_initialised || !m_queue)
        return;
    const auto open = m_openViews.constFind(name);
    if (open == m_openViews.cend())
        return;
    // Read before the entry is erased, which invalidates the iterator. The fraction is kept here,
    // unlike in session times: 2500 ms gives 2.5.
    const double seconds = open->elapsed() / 1000.0;
    m_openViews.erase(open);
    addEvent(AnalyticsRequestForm::event(
        kViewEvent, {{QStringLiteral("name"), name}, {QStringLiteral("segment"), QSysInfo::kernelType()}},
        QDateTime::currentDateTime(), seconds));
}

// May run on any thread, so it leaves the event batch and the session alone and uses only the
// objects that stay constant once m_initialised is set.
void CountlyAnalyticsService::recordCrash(const QString& message, const QString& stackTrace, bool fatal)
{
    if (!m_enabled || !m_initialised)
        return;
    LOG_DEBUG("Analytics", QStringLiteral("Crash: %1 (fatal=%2)").arg(message).arg(fatal ? 1 : 0));
    if (!m_queue)
        return;
    const QJsonObject report{
        {QStringLiteral("_os"), QSysInfo::productType()},
        {QStringLiteral("_app_version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("_name"), message},
        {QStringLiteral("_error"), stackTrace.isEmpty() ? message : stackTrace},
        {QStringLiteral("_nonfatal"), !fatal},
    };
    // Written to the queue's file at once: a fatal report is sent by the next run.
    enqueue(m_form->crash(report, QDateTime::currentDateTime()));
}
