#pragma once

// Asks whether a process's interface answers, as a window manager does: a _NET_WM_PING to each
// of its top-level windows, which the toolkit answers from the thread that runs its interface.
// A process whose event loop is stuck leaves the ping unanswered until it runs again.
#include "platform/sys/X11Connection.h"

#include <QElapsedTimer>
#include <QList>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

class WindowPing
{
public:
    explicit WindowPing(qint64 pid)
        : m_pid(quint32(pid))
        , m_x(sys::X11Connection::open())
    {
        if (!m_x)
            return;
        // The answer goes to the root window, to whoever listens for changes of its structure.
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_x->connection(), m_x->root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_x->connection());
    }

    bool isOpen() const { return m_x != nullptr; }

    // The process's top-level windows that take pings.
    QList<xcb_window_t> windows()
    {
        QList<xcb_window_t> found;
        if (!m_x)
            return found;
        xcb_connection_t* c = m_x->connection();
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, m_x->root()), nullptr);
        if (!tree)
            return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const xcb_atom_t pidAtom = m_x->atom("_NET_WM_PID");
        const xcb_atom_t protocols = m_x->atom("WM_PROTOCOLS");
        const xcb_atom_t ping = m_x->atom("_NET_WM_PING");
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (m_x->cardinalList(children[i], pidAtom, XCB_ATOM_CARDINAL).value(0) != m_pid)
                continue;
            if (m_x->cardinalList(children[i], protocols, XCB_ATOM_ATOM).contains(ping))
                found.append(children[i]);
        }
        std::free(tree);
        return found;
    }

    // Milliseconds until one of the windows answers a ping, or nothing when none answers within
    // `timeoutMs` (or there is no window to ask). `keepWaiting`, asked every few milliseconds,
    // may end the wait early.
    std::optional<qint64> roundTrip(int timeoutMs, const std::function<bool()>& keepWaiting = {})
    {
        const QList<xcb_window_t> targets = windows();
        if (targets.isEmpty())
            return std::nullopt;
        xcb_connection_t* c = m_x->connection();
        const quint32 serial = ++m_serial;
        const xcb_atom_t protocols = m_x->atom("WM_PROTOCOLS");
        const xcb_atom_t ping = m_x->atom("_NET_WM_PING");
        for (xcb_window_t window : targets) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = serial;
            event.data.data32[2] = window;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        }
        xcb_flush(c);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs && (!keepWaiting || keepWaiting())) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                const bool answer = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                                    && reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == ping
                                    && reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[1] == serial;
                std::free(event);
                if (answer)
                    return timer.elapsed();
            }
            pollfd descriptor{m_x->fd(), POLLIN, 0};
            ::poll(&descriptor, 1, 10);
        }
        return std::nullopt;
    }

private:
    quint32 m_pid;
    std::unique_ptr<sys::X11Connection> m_x;
    quint32 m_serial = 0;
};
