/*
 * Builds the table of pointer-grab calls and runs the acquire, renew and release steps against it
 * on one serial queue, so they never overlap and connection, window and renewing need no lock. A
 * successful acquire restarts the heartbeat and arms the timer; each tick then renews the grab, or
 * gives it back once the heartbeat has stopped. The atomics owned and healthy carry the outcome to
 * readers on other threads.
 */
#include "platform/linux/LinuxCaptureMouse.h"

#include "core/Logger.h"
#include "platform/sys/Heartbeat.h"
#include "platform/sys/InputPanelHost.h"
#include "platform/sys/SerialQueue.h"

LinuxCaptureMouseApi linuxCaptureMouseApi()
{
    bool ok = false;
    const int disabled = qEnvironmentVariableIntValue("QUILLORA_CAPTURE_CURSOR_DISABLE_MOUSE_CAPTURE", &ok);
    // ok is true only when the value parses as an integer, so an unset variable, "0" and "yes" all
    // leave capture enabled here.
    if (ok && disabled != 0)
        return LinuxCaptureMouseApi();
    sys::InputPanelHost* host = sys::InputPanelHost::instance();
    if (!host->available())
        return LinuxCaptureMouseApi();
    LinuxCaptureMouseApi api;
    api.mainConnection = [host] { return host->connectionToken(); };
    api.eventsCaptured = [host](quint32 connection, bool* captured) { return host->isCaptured(connection, captured); };
    api.setEventCapture = [host](quint32 connection, quint32 window, quint32 mask, quint32 flags) {
        return host->setCapture(connection, window, mask, flags);
    };
    api.renewalIntervalMs = 100;
    return api;
}

struct LinuxCaptureMouse::State
{
    LinuxCaptureMouseApi api;
    std::unique_ptr<sys::SerialQueue> queue;
    bool hasTimer = false;
    quint64 timer = 0; // armed timer handle, 0 when disarmed
    // Stays true after a failed verification, renewal or release, since the server may still hold
    // the grab; a later release then tries again.
    std::atomic<bool> owned{false};
    std::atomic<bool> healthy{false};
    sys::Heartbeat heartbeat;
    quint32 connection = 0;
    quint32 window = 0;
    bool renewing = false;

    void disarm()
    {
        if (timer != 0)
            queue->disarmTimer(timer);
        timer = 0;
    }

    void arm()
    {
        disarm();
        if (!hasTimer)
            return;
        const int interval = int(api.renewalIntervalMs);
        timer = queue->armTimer(interval, interval, [this] { renew(); });
    }

    // On the queue.
    void renew()
    {
        // A tick that was already queued when the hold ended stops here instead of taking the
        // pointer again.
        if (!renewing)
            return;
        if (heartbeat.stoppedFor(api.heartbeatTimeoutMs)) {
            LOG_WARN("Linux", QStringLiteral("Capture input heartbeat stopped; releasing the pointer"));
            releaseSteps();
            return;
        }
        if (api.setEventCapture(connection, window, kEventMask, 0) != 0) {
            healthy = false;
            renewing = false;
            disarm();
            LOG_WARN("Linux", QStringLiteral("Could not renew capture input ownership"));
        }
    }

    bool acquireSteps(quint32 connectionId, quint32 windowNumber)
    {
        healthy = false;
        if (connectionId == 0)
            return false;
        bool captured = false;
        if (api.eventsCaptured(connectionId, &captured) != 0)
            return false;
        // A repeated acquire for the same window skips the grab but still restarts the heartbeat
        // and the timer. A change of window, or a hold whose renewal failed, grabs again.
        const bool alreadyHeld = captured && owned.load() && window == windowNumber && renewing;
        if (captured && !owned.load())
            return false; // someone else holds it
        if (!alreadyHeld) {
            const qint32 error = api.setEventCapture(connectionId, windowNumber, kEventMask, 0);
            if (error != 0) {
                LOG_WARN("Linux", QStringLiteral("Capture input acquisition failed (%1)").arg(error));
                return false;
            }
            // Recorded before the check below, so that a grab the server accepted but does not
            // confirm can still be released.
            connection = connectionId;
            window = windowNumber;
            owned = true;
            bool verified = false;
            if (api.eventsCaptured(connectionId, &verified) != 0 || !verified)
                return false;
        }
        connection = connectionId;
        window = windowNumber;
        owned = true;
        renewing = true;
        healthy = true;
        heartbeat.restart();
        arm();
        return true;
    }

    bool releaseSteps()
    {
        healthy = false;
        renewing = false;
        disarm();
        if (!owned.load())
            return true;
        // Window 0 with mask 0 gives the pointer back. On an error owned, connection and window
        // keep their values for another try.
        const qint32 error = api.setEventCapture(connection, 0, 0, 0);
        if (error != 0) {
            LOG_WARN("Linux", QStringLiteral("Could not release capture input ownership (%1)").arg(error));
            return false;
        }
        owned = false;
        connection = 0;
        window = 0;
        return true;
    }
};

LinuxCaptureMouse::LinuxCaptureMouse(LinuxCaptureMouseApi api)
    : m_state(std::make_unique<State>())
{
    m_state->api = std::move(api);
    m_state->queue = std::make_unique<sys::SerialQueue>(QStringLiteral("quillora.capture-input-ownership"));
    // Without an interval or the grab call no timer is armed, so a hold is neither renewed nor
    // watched for a stopped heartbeat.
    m_state->hasTimer = m_state->api.renewalIntervalMs != 0 && bool(m_state->api.setEventCapture);
}

LinuxCaptureMouse::~LinuxCaptureMouse()
{
    // The order matters: the timer's callback points into State, so the timer is disarmed on the
    // queue and the queue destroyed before State goes.
    release();
    State* state = m_state.get();
    state->queue->postAndWait([state] { state->disarm(); });
    state->queue.reset();
}

bool LinuxCaptureMouse::acquire(int windowNumber)
{
    if (windowNumber == 0 || !m_state->api.isComplete())
        return false;
    const quint32 connection = m_state->api.mainConnection();
    bool result = false;
    State* state = m_state.get();
    state->queue->postAndWait([&] { result = state->acquireSteps(connection, quint32(windowNumber)); });
    return result;
}

bool LinuxCaptureMouse::release()
{
    bool result = true;
    State* state = m_state.get();
    // A table without the grab call can never have taken the pointer, so there is nothing to give
    // back.
    if (!state->api.setEventCapture)
        return true;
    state->queue->postAndWait([&] { result = state->releaseSteps(); });
    return result;
}

bool LinuxCaptureMouse::isOwned() const
{
    return m_state->owned.load();
}

bool LinuxCaptureMouse::isHealthy() const
{
    return m_state->healthy.load();
}

void LinuxCaptureMouse::heartbeat()
{
    m_state->heartbeat.beat();
}
