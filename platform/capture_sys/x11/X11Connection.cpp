#include "platform/capture_sys/x11/X11Connection.h"

#include "app/Logger.h"

#include <QMutexLocker>

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace capsys {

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
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        if (error)
            *error = QStringLiteral("Cannot connect to the X11 display %1").arg(QString::fromLocal8Bit(display));
        return nullptr;
    }
    std::unique_ptr<X11Connection> result(new X11Connection);
    result->m_connection = connection;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    result->m_screen = it.data;
    if (!result->m_screen) {
        if (error)
            *error = QStringLiteral("The X11 display has no screen %1").arg(screenNumber);
        return nullptr;
    }

    auto shmCookie = xcb_shm_query_version(connection);
    auto compositeCookie = xcb_composite_query_version(connection, 0, 4);
    auto damageCookie = xcb_damage_query_version(connection, 1, 1);
    auto xfixesCookie = xcb_xfixes_query_version(connection, 4, 0);

    if (auto* reply = xcb_shm_query_version_reply(connection, shmCookie, nullptr)) {
        result->m_hasShm = reply->shared_pixmaps || reply->major_version >= 1;
        free(reply);
    }
    if (auto* reply = xcb_composite_query_version_reply(connection, compositeCookie, nullptr)) {
        result->m_hasComposite = reply->major_version > 0 || reply->minor_version >= 2;
        free(reply);
    }
    if (auto* reply = xcb_damage_query_version_reply(connection, damageCookie, nullptr)) {
        result->m_hasDamage = true;
        free(reply);
        result->m_damageEventBase = xcb_get_extension_data(connection, &xcb_damage_id)->first_event;
    }
    if (auto* reply = xcb_xfixes_query_version_reply(connection, xfixesCookie, nullptr)) {
        result->m_hasXFixes = reply->major_version >= 1;
        free(reply);
        result->m_xfixesEventBase = xcb_get_extension_data(connection, &xcb_xfixes_id)->first_event;
    }
    if (result->m_hasComposite) {
        // Top-level windows keep their own pixmaps from now on, so a window can be read whole
        // even when covered, and a screen composed without our own windows.
        xcb_composite_redirect_subwindows(connection, result->root(),
                                          XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(connection);
    }
    return result;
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

int X11Connection::bitsPerPixel(int depth) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup);
    for (; it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

xcb_atom_t X11Connection::atom(const char* name)
{
    const QByteArray key(name);
    {
        QMutexLocker lock(&m_atomMutex);
        auto it = m_atoms.constFind(key);
        if (it != m_atoms.constEnd())
            return it.value();
    }
    auto cookie = xcb_intern_atom(m_connection, 0, quint16(key.size()), key.constData());
    xcb_atom_t value = XCB_ATOM_NONE;
    if (auto* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr)) {
        value = reply->atom;
        free(reply);
    }
    QMutexLocker lock(&m_atomMutex);
    m_atoms.insert(key, value);
    return value;
}

QByteArray X11Connection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                   quint32 maxLongs)
{
    auto cookie = xcb_get_property(m_connection, 0, window, property, type, 0, maxLongs);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
    if (!reply)
        return {};
    QByteArray value;
    if (reply->type != XCB_ATOM_NONE && (type == XCB_ATOM_ANY || reply->type == type)) {
        const int length = xcb_get_property_value_length(reply);
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    free(reply);
    return value;
}

QList<quint32> X11Connection::cardinalList(xcb_window_t window, xcb_atom_t property,
                                           xcb_atom_t type)
{
    const QByteArray bytes = this->property(window, property, type, 65536);
    QList<quint32> values(bytes.size() / 4);
    if (!values.isEmpty())
        std::memcpy(values.data(), bytes.constData(), size_t(values.size()) * 4);
    return values;
}

} // namespace capsys
