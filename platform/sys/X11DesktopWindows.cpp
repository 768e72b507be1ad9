/*
 * Reads and changes the state, desktop, stacking, focus and input shape of top-level windows over
 * the shared connection. State, desktop and stacking changes take one of two routes: a running
 * window manager is asked by a message to the root, otherwise the property or the stacking is
 * changed directly. These changes end in sync(), so the server has processed them when the call
 * returns, though a manager may act on its message later. Whether a window had the focus since it
 * was mapped is learned from the toolkit's own events, by a native event filter.
 */
#include "platform/sys/X11DesktopWindows.h"

#include "platform/sys/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QVector>

#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace sys {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The _NET_WM_DESKTOP value that stands for all desktops; as a desktop number it would be out of
// range.
constexpr quint32 kAllDesktops = 0xFFFFFFFF;
constexpr quint32 kStateRemove = 0;
constexpr quint32 kStateAdd = 1;
constexpr quint32 kSourceApplication = 1;
constexpr quint32 kSourcePager = 2; // restacks from a pager are honoured by every manager

} // namespace

DesktopWindows* DesktopWindows::instance()
{
    // Decided on the first call and kept: without an X display it stays null, so callers must be
    // ready for that.
    static DesktopWindows* windows = [] {
        X11Connection* connection = X11Connection::shared();
        return connection ? static_cast<DesktopWindows*>(new X11DesktopWindows(*connection)) : nullptr;
    }();
    return windows;
}

X11DesktopWindows::X11DesktopWindows(X11Connection& connection)
    : m_x(connection)
{
}

// The server handles one connection's requests in order, so a reply to any request proves that the
// earlier ones were processed. The focus query is used just for its reply. The events then queued
// are thrown away, so code that needs an event must read it before anything calls this.
void X11DesktopWindows::sync()
{
    xcb_connection_t* c = m_x.connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // Nothing is selected on this connection, but every client is told of mapping changes.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
        std::free(event);
}

// Asked afresh on each call, so a manager that starts or quits is noticed by the next change.
bool X11DesktopWindows::windowManagerRuns()
{
    const xcb_atom_t check = m_x.atom("_NET_SUPPORTING_WM_CHECK");
    const QList<quint32> onRoot = m_x.cardinalList(m_x.root(), check, XCB_ATOM_WINDOW);
    if (onRoot.isEmpty() || onRoot.first() == XCB_WINDOW_NONE)
        return false;
    // A stale root property outlives its manager: the child window must point to itself.
    const QList<quint32> onChild = m_x.cardinalList(onRoot.first(), check, XCB_ATOM_WINDOW);
    return !onChild.isEmpty() && onChild.first() == onRoot.first();
}

// A window that is mapped inside an unmapped parent counts as mapped. One that no longer exists
// gives no reply and counts as unmapped.
bool X11DesktopWindows::isMapped(xcb_window_t window)
{
    xcb_connection_t* c = m_x.connection();
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

void X11DesktopWindows::sendToRoot(xcb_window_t window, xcb_atom_t type, const quint32 (&data)[5])
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(m_x.connection(), 0, m_x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// While a window is mapped its _NET_WM_STATE belongs to the manager, so a change must be
// requested. Before mapping, the property itself is written and the manager reads it when the
// window is mapped.
void X11DesktopWindows::setState(xcb_window_t window, const char* state, bool on)
{
    const xcb_atom_t netWmState = m_x.atom("_NET_WM_STATE");
    const xcb_atom_t stateAtom = m_x.atom(state);
    if (windowManagerRuns() && isMapped(window)) {
        sendToRoot(window, netWmState, {on ? kStateAdd : kStateRemove, stateAtom, 0, kSourceApplication, 0});
        sync();
        return;
    }
    // The list is edited and not replaced, so other states survive, and removing first avoids
    // duplicates. From {ABOVE, STICKY}, turning ABOVE off leaves {STICKY}; turning it on gives
    // {STICKY, ABOVE}.
    QList<quint32> states = m_x.cardinalList(window, netWmState, XCB_ATOM_ATOM);
    states.removeAll(stateAtom);
    if (on)
        states.append(stateAtom);
    xcb_change_property(m_x.connection(), XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.constData());
    sync();
}

void X11DesktopWindows::setKeepAbove(quint64 window, bool above)
{
    setState(static_cast<xcb_window_t>(window), "_NET_WM_STATE_ABOVE", above);
}

// Reads the property as it stands. Right after setKeepAbove() on a mapped window it may still show
// the old state, since sync() waits for the server and not for the manager.
bool X11DesktopWindows::keepsAbove(quint64 window)
{
    return m_x.cardinalList(static_cast<xcb_window_t>(window), m_x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM)
        .contains(m_x.atom("_NET_WM_STATE_ABOVE"));
}

// Window managers usually keep docks above normal windows without the ABOVE state, so the window
// type is checked as well.
bool X11DesktopWindows::staysInFront(quint64 window)
{
    return keepsAbove(window)
           || m_x.cardinalList(static_cast<xcb_window_t>(window), m_x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM)
                  .contains(m_x.atom("_NET_WM_WINDOW_TYPE_DOCK"));
}

void X11DesktopWindows::setKeepBelow(quint64 window, bool below)
{
    setState(static_cast<xcb_window_t>(window), "_NET_WM_STATE_BELOW", below);
}

bool X11DesktopWindows::compositingManagerRunning()
{
    return m_x.compositingManagerRunning();
}

// Rectangles are in window coordinates and replace the whole input shape. An empty list, or one
// with only empty rectangles, leaves the window no input area at all, and clicks pass to what lies
// below; clearInputRegion() is the way back to the default.
void X11DesktopWindows::setInputRegion(quint64 window, const QList<QRect>& rects)
{
    QVector<xcb_rectangle_t> shape;
    shape.reserve(rects.size());
    for (const QRect& r : rects) {
        // A negative width would turn into a huge one in the unsigned field: -1 becomes 65535.
        if (r.isEmpty())
            continue;
        // The protocol's fields have 16 bits. Without the clamp an x of 40000 would wrap to
        // -25536; with it, it becomes 32767.
        shape.append({static_cast<int16_t>(std::clamp(r.x(), -32768, 32767)),
                      static_cast<int16_t>(std::clamp(r.y(), -32768, 32767)),
                      static_cast<uint16_t>(std::min(r.width(), 65535)),
                      static_cast<uint16_t>(std::min(r.height(), 65535))});
    }
    xcb_connection_t* c = m_x.connection();
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(window), 0, 0, static_cast<uint32_t>(shape.size()),
                         shape.constData());
    xcb_flush(c);
}

// Nullopt means that the window could not be read or has no restriction, while an empty list means
// that it takes no input. A 200x100 window reported as the one box (0, 0, 200x100) gives nullopt,
// and so does a region set to exactly that box, as the two cannot be told apart.
std::optional<QList<QRect>> X11DesktopWindows::inputRegion(quint64 window)
{
    xcb_connection_t* c = m_x.connection();
    const auto id = static_cast<xcb_window_t>(window);
    // Both requests are sent before either reply is awaited, so the pair costs one round trip.
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(c, id);
    const xcb_shape_get_rectangles_cookie_t shapeCookie = xcb_shape_get_rectangles(c, id, XCB_SHAPE_SK_INPUT);
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr), &std::free);
    const Reply<xcb_shape_get_rectangles_reply_t> shape(xcb_shape_get_rectangles_reply(c, shapeCookie, nullptr),
                                                        &std::free);
    if (!geometry || !shape)
        return std::nullopt;
    QList<QRect> rects;
    const xcb_rectangle_t* each = xcb_shape_get_rectangles_rectangles(shape.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(shape.get()); ++i)
        rects.append(QRect(each[i].x, each[i].y, each[i].width, each[i].height));
    // A window without an input shape of its own is reported as one box over all of it (its
    // border too).
    if (rects.size() == 1 && rects.first().contains(QRect(0, 0, geometry->width, geometry->height)))
        return std::nullopt;
    return rects;
}

void X11DesktopWindows::clearInputRegion(quint64 window)
{
    xcb_connection_t* c = m_x.connection();
    // No mask means that the shape is removed, so the whole window takes input again. That is the
    // opposite of setting an empty list of rectangles.
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, static_cast<xcb_window_t>(window), 0, 0, XCB_NONE);
    xcb_flush(c);
}

void X11DesktopWindows::setBackground(quint64 window, QRgb colour)
{
    xcb_connection_t* c = m_x.connection();
    const auto id = static_cast<xcb_window_t>(window);
    // A true-colour pixel: the colour's channels, with an opaque alpha where the window has one.
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!geometry)
        return;
    // The colour's own alpha is dropped: 0x80336699 becomes 0x336699, and 0xFF336699 on a 32-deep
    // window, where a zero alpha byte would make the background transparent under a compositor.
    uint32_t pixel = colour & 0xFFFFFF;
    if (geometry->depth == 32)
        pixel |= 0xFF000000u;
    // Not painted now: over a window already shown it would cover what the window drew.
    xcb_change_window_attributes(c, id, XCB_CW_BACK_PIXEL, &pixel);
    // Taken in before this returns: the toolkit maps the window on a connection of its own, and
    // a busy server may read that one first, mapping the window over the stale screen.
    sync();
}

// Falls back to desktop 0 when the root has no such property, as when no manager runs.
quint32 X11DesktopWindows::currentDesktop()
{
    const QList<quint32> current = m_x.cardinalList(m_x.root(), m_x.atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    return current.isEmpty() ? 0 : current.first();
}

void X11DesktopWindows::setDesktop(xcb_window_t window, quint32 desktop)
{
    const xcb_atom_t netWmDesktop = m_x.atom("_NET_WM_DESKTOP");
    if (windowManagerRuns() && isMapped(window)) {
        // The desktop comes first in this message and the source second, unlike in the state
        // message, where the source is the fourth value.
        sendToRoot(window, netWmDesktop, {desktop, kSourceApplication, 0, 0, 0});
    } else {
        xcb_change_property(m_x.connection(), XCB_PROP_MODE_REPLACE, window, netWmDesktop, XCB_ATOM_CARDINAL, 32, 1,
                            &desktop);
    }
    sync();
}

// Two marks are kept in step, the desktop number and the sticky state. Turning them off leaves the
// window on the desktop that is current at the time of the call.
void X11DesktopWindows::setOnAllDesktops(quint64 window, bool all)
{
    const auto id = static_cast<xcb_window_t>(window);
    setDesktop(id, all ? kAllDesktops : currentDesktop());
    setState(id, "_NET_WM_STATE_STICKY", all);
}

void X11DesktopWindows::moveToCurrentDesktop(quint64 window)
{
    const auto id = static_cast<xcb_window_t>(window);
    // The sticky state has to go too, or the window could still show on other desktops whatever
    // its desktop number says.
    setState(id, "_NET_WM_STATE_STICKY", false);
    setDesktop(id, currentDesktop());
}

bool X11DesktopWindows::isOnCurrentDesktop(quint64 window)
{
    const QList<quint32> desktop =
        m_x.cardinalList(static_cast<xcb_window_t>(window), m_x.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
    // A window the manager has not placed on a desktop shows wherever the user is.
    return desktop.isEmpty() || desktop.first() == kAllDesktops || desktop.first() == currentDesktop();
}

// Climbs from a window to its ancestor directly below the root: for a client inside a manager's
// frame, that is the frame. Each level costs a round trip, and the climb stops after 16.
// XCB_WINDOW_NONE means that a window on the way could not be queried.
xcb_window_t X11DesktopWindows::topLevelOf(xcb_window_t window)
{
    xcb_connection_t* c = m_x.connection();
    xcb_window_t current = window;
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr), &std::free);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return current;
        current = tree->parent;
    }
    return current;
}

// With a manager the message names the client windows themselves, and the manager restacks their
// frames. Without one the windows are configured directly, which has to be done on children of the
// root.
void X11DesktopWindows::restack(xcb_window_t window, xcb_window_t sibling, quint32 stackMode)
{
    if (windowManagerRuns()) {
        sendToRoot(window, m_x.atom("_NET_RESTACK_WINDOW"), {kSourcePager, sibling, stackMode, 0, 0});
        sync();
        return;
    }
    const xcb_window_t top = topLevelOf(window);
    if (top == XCB_WINDOW_NONE)
        return;
    if (sibling != XCB_WINDOW_NONE) {
        // The server refuses a sibling that does not share the window's parent, so both sides are
        // taken up to the level below the root.
        const xcb_window_t siblingTop = topLevelOf(sibling);
        const quint32 values[] = {siblingTop, stackMode};
        xcb_configure_window(m_x.connection(), top, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        const quint32 values[] = {stackMode};
        xcb_configure_window(m_x.connection(), top, XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    sync();
}

void X11DesktopWindows::raise(quint64 window)
{
    // With no sibling given, Above means the top of the whole stack.
    restack(static_cast<xcb_window_t>(window), XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE);
}

void X11DesktopWindows::stackBelow(quint64 window, quint64 sibling)
{
    restack(static_cast<xcb_window_t>(window), static_cast<xcb_window_t>(sibling), XCB_STACK_MODE_BELOW);
}

namespace {

// The process's own windows as the X server maps them and gives them the focus, read from the
// events the toolkit receives before it handles them. GUI thread.
class FocusSinceMapped : public QAbstractNativeEventFilter
{
public:
    // Created and installed by the first call, so events from before that are not known: a window
    // focused earlier reads as not focused until its next FocusIn. The filter stays installed and
    // is not deleted.
    static FocusSinceMapped& instance()
    {
        static FocusSinceMapped* watch = [] {
            auto* created = new FocusSinceMapped;
            QCoreApplication::instance()->installNativeEventFilter(created);
            return created;
        }();
        return *watch;
    }

    bool focused(quint64 window) const { return m_focused.value(window, false); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // The message may be cast to an xcb event only under this type name; other platforms pass
        // other structures.
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            // Mapping and unmapping both reset the window to false, so a focus from an earlier
            // showing does not count for the next one.
            m_focused.insert(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window, false);
            break;
        case XCB_UNMAP_NOTIFY:
            m_focused.insert(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window, false);
            break;
        case XCB_FOCUS_IN: {
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            // Left out are a FocusIn that comes only because the pointer is inside the window, and
            // one that merely ends a keyboard grab: neither means that the window was given the
            // focus.
            if (focus->detail != XCB_NOTIFY_DETAIL_POINTER && focus->mode != XCB_NOTIFY_MODE_UNGRAB)
                m_focused.insert(focus->event, true);
            break;
        }
        default: break;
        }
        // The event is passed on in each case, as the toolkit still has to handle it.
        return false;
    }

private:
    QHash<quint64, bool> m_focused;
};

} // namespace

bool X11DesktopWindows::focusedSinceMapped(quint64 window)
{
    // The filter is installed on the application object, so the watch cannot start before that
    // exists.
    if (!QCoreApplication::instance())
        return false;
    return FocusSinceMapped::instance().focused(window);
}

// Returns 0 when no real window has the focus: nothing, the pointer root, the root itself, or the
// manager's own check window, where some managers park the focus while no client has it. A null
// reply counts as 0 too.
quint64 X11DesktopWindows::holderOfFocus(const xcb_get_input_focus_reply_t* focus)
{
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT
        || focus->focus == m_x.root())
        return 0;
    const QList<quint32> manager = m_x.cardinalList(m_x.root(), m_x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (!manager.isEmpty() && manager.first() == focus->focus)
        return 0;
    return focus->focus;
}

quint64 X11DesktopWindows::focusedWindow()
{
    xcb_connection_t* c = m_x.connection();
    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    return holderOfFocus(focus.get());
}

// Gives the focus together with a server time at which it was read or before. If no notice of the
// property change arrives, *time stays XCB_CURRENT_TIME, which the caller must take as unknown.
quint64 X11DesktopWindows::focusedWindowNow(xcb_timestamp_t* time)
{
    xcb_connection_t* c = m_x.connection();
    *time = XCB_CURRENT_TIME;
    if (m_clockWindow == XCB_WINDOW_NONE) {
        // Made once and reused, this window is there only to receive property notices. It is
        // input-only and is not mapped here, so it does not show.
        m_clockWindow = xcb_generate_id(c);
        const quint32 events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_clockWindow, m_x.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }
    // An empty append changes nothing but is told with the server's time; the focus reply comes
    // after that notice, and reads the focus as it was at that time or later.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, m_clockWindow, m_x.atom("_QUILLORA_CLOCK"), XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    // Events that arrived ahead of the focus reply are already queued by now, so polling is enough
    // to find the notice. Everything else in the queue is dropped.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notice->window == m_clockWindow)
                *time = notice->time;
        }
        std::free(event);
    }
    return holderOfFocus(focus.get());
}

// Gives the focus to the window only while nobody holds it. False means that another window has
// it; true means that this window has it, or that the focus is free or could not be given. After a
// request the loop reads the focus again, so success is confirmed by the next pass or by the last
// look below.
bool X11DesktopWindows::refocusWhileUnfocused(quint64 window)
{
    xcb_connection_t* c = m_x.connection();
    // The manager may park the focus on nothing again as we ask (a change after our reading):
    // asked again then, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        xcb_timestamp_t seen = XCB_CURRENT_TIME;
        const quint64 focused = focusedWindowNow(&seen);
        if (focused == window)
            return true;
        if (focused != 0)
            return false;
        // Without a known time the request would carry the current one and could take the focus
        // from a window that has just received it, so none is made.
        if (seen == XCB_CURRENT_TIME)
            return true;
        // The server ignores a focus request older than the last focus change. If the focus was
        // read as free at 1000 and another window got it at 1005, this request, stamped 1000, has
        // no effect, and the next pass sees the other window and returns false.
        const xcb_void_cookie_t set =
            xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window), seen);
        if (xcb_generic_error_t* error = xcb_request_check(c, set)) {
            // Not viewable (hidden meanwhile): nothing to give the focus to.
            std::free(error);
            return true;
        }
    }
    const quint64 focused = focusedWindow();
    return focused == 0 || focused == window;
}

// Both sources list windows from bottom to top, so both are walked backwards: A, B, C becomes C,
// B, A. With a manager the result holds client windows, otherwise the root's children. Each entry
// costs a round trip, and a window that vanishes meanwhile is skipped.
QList<quint64> X11DesktopWindows::stackingFrontToBack()
{
    QList<quint64> frontToBack;
    if (windowManagerRuns()) {
        const QList<quint32> bottomToTop =
            m_x.cardinalList(m_x.root(), m_x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
        for (auto it = bottomToTop.crbegin(); it != bottomToTop.crend(); ++it) {
            if (isMapped(*it))
                frontToBack.append(*it);
        }
        return frontToBack;
    }
    xcb_connection_t* c = m_x.connection();
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_x.root()), nullptr), &std::free);
    if (!tree)
        return frontToBack;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), &std::free);
        // Input-only windows have nothing to show, so they are left out along with those not
        // viewable.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            frontToBack.append(children[i]);
    }
    return frontToBack;
}

} // namespace sys
