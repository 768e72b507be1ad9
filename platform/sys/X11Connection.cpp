/*
 * Opens xcb connections and asks the server about atoms, properties, image formats and the
 * extensions it offers. A connection is handed out only once its default screen is found, so
 * root() needs no check by its callers. Queries share one pattern: a request is sent, its reply is
 * waited for, and a null reply becomes an empty, zero or false result. The probe at the end uses a
 * connection of its own, closed on return, to learn what the display lets this client do.
 */
#include "platform/sys/X11Connection.h"

#include "platform/sys/DisplayServer.h"

#include <QMutexLocker>

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace sys {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb allocates replies with malloc, so they are released with std::free and not with delete. A
// failed request gives a null reply and thus an empty pointer, which callers test before reading.
template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open(QString* error)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (error)
            *error = QStringLiteral("No X11 display (DISPLAY is not set)");
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    // xcb_connect reports failure through a connection object in an error state, and that object
    // must still be disconnected to release it.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        if (error)
            *error = QStringLiteral("Cannot connect to the X11 display %1").arg(QString::fromLocal8Bit(display));
        return nullptr;
    }
    // The object owns the connection from here on, so the early return below closes it through the
    // destructor.
    std::unique_ptr<X11Connection> result(new X11Connection);
    result->m_connection = connection;
    int index = 0;
    // Roots are appended in screen order, so an index in m_roots is a screen number, which
    // compositingManagerRunning() relies on. With DISPLAY ":0.1" screenNumber is 1 and the second
    // screen becomes m_screen. The screen data belongs to the connection's setup and lives only as
    // long as the connection.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it), ++index) {
        result->m_roots.append(it.data->root);
        if (index == screenNumber)
            result->m_screen = it.data;
    }
    if (!result->m_screen) {
        if (error)
            *error = QStringLiteral("The X11 display has no screen %1").arg(screenNumber);
        return nullptr;
    }
    return result;
}

std::unique_ptr<X11Connection> X11Connection::openForCapture(QString* error)
{
    std::unique_ptr<X11Connection> result = open(error);
    if (result)
        result->queryCaptureExtensions();
    return result;
}

void X11Connection::queryCaptureExtensions()
{
    xcb_connection_t* c = m_connection;
    // A request of an extension the server lacks closes the connection, and a server may lack
    // any of them (an untrusted client is offered none): ask only those it has.
    for (xcb_extension_t* extension : {&xcb_shm_id, &xcb_composite_id, &xcb_damage_id, &xcb_xfixes_id, &xcb_shape_id})
        xcb_prefetch_extension_data(c, extension);
    // The queries were all sent by the loop above, so the first check waits for the server and the
    // others mostly find their answers there. The data belongs to xcb and must not be freed.
    const auto present = [c](xcb_extension_t* extension) {
        const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
        return data && data->present;
    };

    if (present(&xcb_shm_id)) {
        if (auto reply = owned(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)))
            m_hasShm = reply->shared_pixmaps || reply->major_version >= 1;
    }
    if (present(&xcb_composite_id)) {
        // Accepts 0.2 and later: a reply of 0.4 or 1.0 passes, 0.1 does not.
        if (auto reply = owned(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr)))
            m_hasComposite = reply->major_version > 0 || reply->minor_version >= 2;
    }
    if (present(&xcb_damage_id)) {
        if (auto reply = owned(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr))) {
            m_hasDamage = true;
            // The server assigns extension event numbers when it runs, so the base is kept for
            // recognising this extension's events.
            m_damageEventBase = xcb_get_extension_data(c, &xcb_damage_id)->first_event;
        }
    }
    if (present(&xcb_xfixes_id)) {
        if (auto reply = owned(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr))) {
            m_hasXFixes = reply->major_version >= 1;
            m_xfixesEventBase = xcb_get_extension_data(c, &xcb_xfixes_id)->first_event;
        }
    }
    if (present(&xcb_shape_id)) {
        if (auto reply = owned(xcb_shape_query_version_reply(c, xcb_shape_query_version(c), nullptr)))
            m_hasShape = reply->major_version >= 1;
    }
    if (m_hasComposite) {
        // Automatic redirection leaves the painting to the server and may be held by several
        // clients at once, so it can coexist with a compositing manager. It ends when this
        // connection closes. The request has no reply, hence the flush.
        xcb_composite_redirect_subwindows(c, root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(c);
    }
}

X11Connection* X11Connection::shared()
{
    // Opened once: if that fails, the null is kept and later calls do not try again.
    static X11Connection* connection = open().release();
    return connection;
}

X11Connection::~X11Connection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

int X11Connection::fd() const
{
    return xcb_get_file_descriptor(m_connection);
}

// Depth and storage size differ: a 24-deep image is commonly stored with 32 bits per pixel, so
// buffer sizes must be worked out from this value.
int X11Connection::bitsPerPixel(int depth) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

bool X11Connection::compositingManagerRunning()
{
    // For the second screen the index is 1 and the selection asked for is _NET_WM_CM_S1.
    const int screen = std::max(0, int(m_roots.indexOf(root())));
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(m_connection, atom(name.constData()));
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(m_connection, cookie, nullptr), &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

xcb_atom_t X11Connection::atom(const char* name)
{
    const QByteArray key(name);
    {
        // The lock is not held during the round trip below, so a slow server does not block
        // threads whose atoms are cached. Two threads may ask for the same name at once; both get
        // the same atom, and the second insert changes nothing.
        QMutexLocker lock(&m_atomMutex);
        const auto found = m_atoms.constFind(key);
        if (found != m_atoms.constEnd())
            return found.value();
    }
    const auto cookie = xcb_intern_atom(m_connection, 0, quint16(key.size()), key.constData());
    const auto reply = owned(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A failure is not cached, so the next call asks the server again.
    if (value != XCB_ATOM_NONE) {
        QMutexLocker lock(&m_atomMutex);
        m_atoms.insert(key, value);
    }
    return value;
}

QByteArray X11Connection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, quint32 maxLongs)
{
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return {};
    // Lengths are counted in 4-byte units: the default of 1024 reads at most 4096 bytes, and a
    // longer property is cut there.
    const auto cookie = xcb_get_property(m_connection, 0, window, property, type, 0, maxLongs);
    const auto reply = owned(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || (type != XCB_ATOM_ANY && reply->type != type))
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<quint32> X11Connection::cardinalList(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return {};
    const auto cookie = xcb_get_property(m_connection, 0, window, property, type, 0, 65536);
    const auto reply = owned(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply || reply->format != 32 || (type != XCB_ATOM_ANY && reply->type != type))
        return {};
    // The value length is in bytes, so 12 bytes make 3 values. The request above caps the list at
    // 65536 of them.
    QList<quint32> values(xcb_get_property_value_length(reply.get()) / 4);
    if (!values.isEmpty())
        std::memcpy(values.data(), xcb_get_property_value(reply.get()), size_t(values.size()) * 4);
    return values;
}

DisplayAccess probeDisplayAccess()
{
    DisplayAccess access;
    const std::unique_ptr<X11Connection> x = X11Connection::open();
    if (!x)
        return access;
    access.reachable = true;
    xcb_connection_t* c = x->connection();

    // One pixel of the root is enough to tell: a refusal comes back as an error, which leaves the
    // reply null.
    const auto image =
        owned(xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x->root(), 0, 0, 1, 1, ~0u), nullptr));
    access.screenReadable = image != nullptr;

    // The highest key code with every modifier but the lock keys: a combination no desktop binds.
    const xcb_keycode_t keycode = xcb_get_setup(c)->max_keycode;
    const uint16_t modifiers =
        XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
    // The checked request waits for the server's verdict, and a null error means the grab was
    // granted. It is given back below, as only the answer is wanted.
    const auto grabError = owned(xcb_request_check(
        c, xcb_grab_key_checked(c, 1, x->root(), modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    access.keysGrabbable = grabError == nullptr;
    if (access.keysGrabbable)
        xcb_ungrab_key(c, keycode, x->root(), modifiers);
    xcb_flush(c);
    return access;
}

} // namespace sys
