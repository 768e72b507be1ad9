#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace sys {

class X11Connection;

// Reads a private connection's events on the thread it lives on: `read` runs whenever the
// connection's socket has data, and once more when the event loop next runs after
// readQueued(). Waiting for a reply reads the socket, and the events that came in with the
// reply wait in xcb's queue, where the socket notifier cannot see them until the server next
// writes: an owner calls readQueued() after each round trip it makes on the connection.
class X11EventReader : public QObject
{
public:
    X11EventReader(const X11Connection& connection, std::function<void()> read, QObject* parent = nullptr);

    void readQueued();
    // The socket is watched no more (the connection is lost); queued reads still run.
    void stop();

private:
    QSocketNotifier* m_notifier;
    std::function<void()> m_read;
};

} // namespace sys
