#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sys {

// One worker thread running posted jobs in order, with timers that run on the same thread.
// post() and postAndWait() may be called from any thread; postAndWait() runs the job inline
// when called on the queue itself.
class SerialQueue
{
public:
    explicit SerialQueue(const QString& name);
    ~SerialQueue(); // runs what was posted, then ends the thread

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(std::function<void()> job);
    void postAndWait(std::function<void()> job);
    bool isCurrent() const;
    QString name() const;

    // A repeating timer on this queue: tick runs first after firstMs, then every everyMs.
    // Returns a handle; disarmTimer() stops it (a tick already running finishes).
    quint64 armTimer(int firstMs, int everyMs, std::function<void()> tick);
    void disarmTimer(quint64 handle);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace sys
