#pragma once

#include <utility>

// One background job of a kind at a time: a request made while one runs is remembered once and
// run after it, with the inputs of that moment. The owner starts the job when start() says so,
// and calls finish() when the job's result is back; finish() says whether to run it again.
//
// Threads: the GUI thread only.
class SerialJob
{
public:
    // Whether the caller may start the job now; false (and the request remembered) while one runs.
    bool start()
    {
        if (m_running) {
            m_requested = true;
            return false;
        }
        m_running = true;
        return true;
    }
    // The job ended or was not started after all. True when a request came in meanwhile.
    bool finish()
    {
        m_running = false;
        return std::exchange(m_requested, false);
    }
    bool running() const { return m_running; }
    // Forgets the running job and any request: the next start() starts at once.
    void reset()
    {
        m_running = false;
        m_requested = false;
    }

private:
    bool m_running = false;
    bool m_requested = false;
};
