/*
 * Reports desktop switches by listening for property changes on the root window. The constructor
 * selects those events before it creates the reader, which calls readEvents() to empty the queue
 * and run the callbacks. Without a connection callbacks can still be added and removed, but none
 * is run.
 */
#include "platform/sys/X11DesktopWatcher.h"

#include "platform/sys/X11Connection.h"
#include "platform/sys/X11EventReader.h"

#include <cstdlib>

namespace sys {

X11DesktopWatcher::X11DesktopWatcher(std::unique_ptr<X11Connection> connection)
    : m_x(std::move(connection))
{
    if (!m_x)
        return;
    m_currentDesktopAtom = m_x->atom("_NET_CURRENT_DESKTOP");
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // An event mask on a window is kept per client, so selecting on the root here leaves other
    // clients' selections alone.
    xcb_change_window_attributes(m_x->connection(), m_x->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_x->connection());
    m_reader = std::make_unique<X11EventReader>(*m_x, [this] { readEvents(); });
}

X11DesktopWatcher::~X11DesktopWatcher() = default;

quint64 X11DesktopWatcher::onActiveDesktopChanged(std::function<void()> callback)
{
    return m_callbacks.add(std::move(callback));
}

void X11DesktopWatcher::remove(quint64 handle)
{
    m_callbacks.remove(handle);
}

void X11DesktopWatcher::readEvents()
{
    bool changed = false;
    // The queue is emptied before any callback runs, so several changes read together cause one
    // run. The 0x7f mask strips the bit that marks events sent by other clients.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->connection())) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            changed = changed || property->atom == m_currentDesktopAtom;
        }
        free(event);
    }
    if (xcb_connection_has_error(m_x->connection()))
        m_reader->stop();
    if (changed)
        m_callbacks.run();
}

DesktopWatcher* DesktopWatcher::instance()
{
    // Kept until the process ends, and not null even when no display could be opened.
    static auto* watcher = new X11DesktopWatcher(X11Connection::open());
    return watcher;
}

} // namespace sys
