#include "platform/sys/X11FrameStream.h"

#include "platform/sys/CaptureExclusions.h"
#include "platform/sys/SerialQueue.h"
#include "platform/sys/X11Capturer.h"
#include "platform/sys/X11Connection.h"
#include "platform/sys/X11FrameGrabber.h"

#include <QDeadlineTimer>
#include <QHash>

#include <xcb/damage.h>

#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sys {

// The connection and capturer of a stream that ended, kept for the next one: a stream starts
// without opening a connection, and its first grab finds its shared memory attached. Shared by
// the factory and its workers, locked: a worker left behind on a hung server may end late.
struct ParkedCapture
{
    std::mutex mutex;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11Capturer> capturer;

    // Takes what is parked, when its connection still works.
    bool take(std::unique_ptr<X11Connection>* connectionOut, std::unique_ptr<X11Capturer>* capturerOut)
    {
        std::lock_guard lock(mutex);
        if (!connection || xcb_connection_has_error(connection->connection())) {
            capturer.reset();
            connection.reset();
            return false;
        }
        *connectionOut = std::move(connection);
        *capturerOut = std::move(capturer);
        return true;
    }

    void park(std::unique_ptr<X11Connection> connectionIn, std::unique_ptr<X11Capturer> capturerIn)
    {
        std::lock_guard lock(mutex);
        if (connection || xcb_connection_has_error(connectionIn->connection())) {
            // One is kept; this one closes, the capturer before its connection.
            capturerIn.reset();
            connectionIn.reset();
            return;
        }
        capturerIn->releaseSpareSegments(1);
        connection = std::move(connectionIn);
        capturer = std::move(capturerIn);
    }

    // The parked capturer keeps its connection, but no segment.
    void releaseSpares()
    {
        std::lock_guard lock(mutex);
        if (capturer)
            capturer->releaseSpareSegments(0);
    }
};

namespace {

constexpr int kMinFrameIntervalMs = 16;
// Even with nothing reported, a frame at least this often (damage can miss server-side
// changes such as a new wallpaper).
constexpr int kRefreshIntervalMs = 1000;
constexpr int kStopTimeoutMs = 1000;

// Everything the worker thread touches. Shared with the thread, so that a worker stuck in a
// round trip with a hung server can be left behind without touching freed memory.
struct StreamWorker
{
    StreamWorker(const CaptureScope& scope, const FrameFormat& format, std::shared_ptr<ParkedCapture> parked)
        : m_scope(scope)
        , m_format(format)
        , m_parked(std::move(parked))
    {
    }

    void run(FrameStream::Done startDone)
    {
        std::unique_ptr<X11Connection> x;
        std::unique_ptr<X11Capturer> kept;
        if (!m_parked->take(&x, &kept)) {
            QString error;
            x = X11Connection::openForCapture(&error);
            if (!x) {
                startDone(CaptureFailure::failed(CaptureFailure::Failed, error));
                return;
            }
            kept = std::make_unique<X11Capturer>(x.get());
        }
        stream(x.get(), *kept, std::move(startDone));
        m_parked->park(std::move(x), std::move(kept));
    }

    void stream(X11Connection* connection, X11Capturer& capturer, FrameStream::Done startDone)
    {
        X11Connection* x = connection;
        xcb_connection_t* c = x->connection();
        const quint32 rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, x->root(), XCB_CW_EVENT_MASK, &rootMask);
        QHash<xcb_window_t, xcb_damage_damage_t> damages;
        bool restack = true;
        bool dirty = true;
        bool started = false;
        qint64 lastFrameMs = -kMinFrameIntervalMs;
        QPoint lastPointer(-1, -1);
        capturer.keepRootBackground(true);

        while (!m_stop) {
            if (restack && x->hasDamage()) {
                trackDamage(x, capturer, damages);
                restack = false;
            }
            const qint64 now = QDeadlineTimer::current().deadline();
            const bool due = now - lastFrameMs >= kMinFrameIntervalMs;
            if (due
                && (dirty || !x->hasDamage() || now - lastFrameMs >= kRefreshIntervalMs
                    || pointerMoved(x, lastPointer))) {
                if (!dirty && now - lastFrameMs >= kRefreshIntervalMs)
                    capturer.forgetRootBackground();
                CaptureFailure failure;
                QImage frame = X11FrameGrabber::grabNow(x, &capturer, m_scope, m_format, &failure);
                lastFrameMs = now;
                dirty = false;
                if (!frame.isNull()) {
                    deliver(frame);
                    if (!started) {
                        started = true;
                        startDone(CaptureFailure());
                    }
                } else if (!started) {
                    startDone(failure);
                    return;
                }
            }
            pollfd descriptor{x->fd(), POLLIN, 0};
            const int wait =
                int(qBound(qint64(1), lastFrameMs + kMinFrameIntervalMs - now, qint64(kMinFrameIntervalMs)));
            poll(&descriptor, 1, wait);
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                const quint8 type = event->response_type & 0x7f;
                if (x->hasDamage() && type == x->damageEventBase() + XCB_DAMAGE_NOTIFY) {
                    auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                    xcb_damage_subtract(c, notify->damage, XCB_NONE, XCB_NONE);
                    dirty = true;
                } else if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY || type == XCB_CONFIGURE_NOTIFY
                           || type == XCB_CREATE_NOTIFY || type == XCB_DESTROY_NOTIFY || type == XCB_REPARENT_NOTIFY) {
                    dirty = true;
                    restack = true;
                }
                free(event);
            }
            if (xcb_connection_has_error(c))
                break;
        }
        capturer.keepRootBackground(false);
        for (xcb_damage_damage_t damage : damages)
            xcb_damage_destroy(c, damage);
        // Parked without events: the next stream selects its own.
        const quint32 noEvents = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c, x->root(), XCB_CW_EVENT_MASK, &noEvents);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // every event before it is in
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            free(event);
        if (!started)
            startDone(CaptureFailure::failed(CaptureFailure::Failed,
                                             QStringLiteral("The stream stopped before its first frame")));
    }

    // Damage is tracked per top-level window and never on our own excluded windows, so the
    // overlay's repaints do not drive grabs.
    void trackDamage(X11Connection* x, X11Capturer& capturer, QHash<xcb_window_t, xcb_damage_damage_t>& damages)
    {
        xcb_connection_t* c = x->connection();
        const QList<quint64> excludedList = CaptureExclusions::excludedIds();
        const QSet<quint64> excluded(excludedList.begin(), excludedList.end());
        QSet<xcb_window_t> wanted;
        for (const X11Capturer::TopLevel& top : capturer.topLevelsBottomToTop(!excluded.isEmpty())) {
            if (top.inputOutput && !X11Capturer::containsAny(top, excluded))
                wanted.insert(top.frame);
        }
        for (auto it = damages.begin(); it != damages.end();) {
            if (!wanted.contains(it.key())) {
                xcb_damage_destroy(c, it.value());
                it = damages.erase(it);
            } else {
                ++it;
            }
        }
        for (xcb_window_t window : wanted) {
            if (damages.contains(window))
                continue;
            const xcb_damage_damage_t damage = xcb_generate_id(c);
            xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            damages.insert(window, damage);
        }
        xcb_flush(c);
    }

    bool pointerMoved(X11Connection* x, QPoint& last)
    {
        if (!m_format.drawCursor)
            return false;
        xcb_connection_t* c = x->connection();
        auto* pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, x->root()), nullptr);
        if (!pointer)
            return false;
        const QPoint now(pointer->root_x, pointer->root_y);
        free(pointer);
        const bool moved = now != last;
        last = now;
        return moved;
    }

    void deliver(const QImage& frame)
    {
        std::shared_ptr<FrameStream::Receiver> receiver;
        SerialQueue* queue;
        {
            std::lock_guard lock(m_receiverMutex);
            receiver = m_receiver;
            queue = m_deliverOn;
        }
        if (!receiver || !queue)
            return;
        if (m_inFlight->load() >= qMax(1, m_format.queueDepth))
            return; // the receiver is behind: this frame is dropped, the next one goes
        auto inFlight = m_inFlight;
        inFlight->fetch_add(1);
        queue->post([receiver, frame, inFlight] {
            (*receiver)(frame);
            inFlight->fetch_sub(1);
        });
    }

    void finish()
    {
        FrameStream::Done done;
        {
            std::lock_guard lock(m_finishMutex);
            m_finished = true;
            done = std::move(m_stopDone);
        }
        m_finishedWake.notify_all();
        if (done)
            done(CaptureFailure());
    }

    const CaptureScope m_scope;
    const FrameFormat m_format;
    const std::shared_ptr<ParkedCapture> m_parked;
    std::atomic<bool> m_stop{false};
    std::mutex m_receiverMutex;
    std::shared_ptr<FrameStream::Receiver> m_receiver;
    SerialQueue* m_deliverOn = nullptr;
    std::shared_ptr<std::atomic<int>> m_inFlight = std::make_shared<std::atomic<int>>(0);
    std::mutex m_finishMutex;
    std::condition_variable m_finishedWake;
    bool m_finished = false;
    FrameStream::Done m_stopDone;
};

class X11FrameStream : public FrameStream
{
public:
    X11FrameStream(const CaptureScope& scope, const FrameFormat& format, std::shared_ptr<ParkedCapture> parked)
        : m_worker(std::make_shared<StreamWorker>(scope, format, std::move(parked)))
    {
    }

    ~X11FrameStream() override
    {
        m_worker->m_stop = true;
        clearReceiver();
        if (!m_thread.joinable())
            return;
        std::unique_lock lock(m_worker->m_finishMutex);
        const bool finished = m_worker->m_finishedWake.wait_for(lock, std::chrono::milliseconds(kStopTimeoutMs),
                                                                [this] { return m_worker->m_finished; });
        lock.unlock();
        if (finished)
            m_thread.join();
        else
            m_thread.detach(); // stuck on the server: it ends on its own and frees what it holds
    }

    bool setReceiver(Receiver onFrame, SerialQueue* deliverOn, QString* error) override
    {
        if (!onFrame || !deliverOn) {
            if (error)
                *error = QStringLiteral("A stream receiver needs a callback and a queue");
            return false;
        }
        std::lock_guard lock(m_worker->m_receiverMutex);
        m_worker->m_receiver = std::make_shared<Receiver>(std::move(onFrame));
        m_worker->m_deliverOn = deliverOn;
        return true;
    }

    void clearReceiver() override
    {
        std::lock_guard lock(m_worker->m_receiverMutex);
        m_worker->m_receiver.reset();
        m_worker->m_deliverOn = nullptr;
    }

    void start(Done done) override
    {
        if (m_thread.joinable()) {
            done(CaptureFailure::failed(CaptureFailure::Failed, QStringLiteral("The stream already runs")));
            return;
        }
        auto worker = m_worker;
        m_thread = std::thread([worker, done = std::move(done)]() mutable {
            worker->run(std::move(done));
            worker->finish();
        });
    }

    // Returns at once; done runs when the worker has ended.
    void stop(Done done) override
    {
        m_worker->m_stop = true;
        {
            std::lock_guard lock(m_worker->m_finishMutex);
            if (!m_worker->m_finished && m_thread.joinable()) {
                m_worker->m_stopDone = std::move(done);
                return;
            }
        }
        done(CaptureFailure());
    }

private:
    std::shared_ptr<StreamWorker> m_worker;
    std::thread m_thread;
};

} // namespace

X11FrameStreamFactory::X11FrameStreamFactory()
    : m_parked(std::make_shared<ParkedCapture>())
{
}

X11FrameStreamFactory::~X11FrameStreamFactory() = default;

std::unique_ptr<FrameStream> X11FrameStreamFactory::create(const CaptureScope& scope, const FrameFormat& format)
{
    return std::make_unique<X11FrameStream>(scope, format, m_parked);
}

void X11FrameStreamFactory::releaseSpareMemory()
{
    m_parked->releaseSpares();
}

} // namespace sys
