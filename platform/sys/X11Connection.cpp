#include "platform/sys/X11Connection.h"

#include <cstdlib>
#include <memory>

X11Connection::X11Connection()
{
    int defaultScreen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &defaultScreen);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    int index = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++index) {
        m_roots.append(it.data->root);
        if (index == defaultScreen)
            m_defaultRoot = it.data->root;
    }
    if (m_defaultRoot == XCB_WINDOW_NONE && !m_roots.isEmpty())
        m_defaultRoot = m_roots.first();
}

X11Connection::~X11Connection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

X11Connection* X11Connection::shared()
{
    static X11Connection* connection = [] {
        auto* made = new X11Connection;
        if (!made->isValid()) {
            delete made;
            return static_cast<X11Connection*>(nullptr);
        }
        return made;
    }();
    return connection;
}

xcb_atom_t X11Connection::atom(const char* name)
{
    if (!m_connection)
        return XCB_ATOM_NONE;
    const QByteArray key(name);
    const auto found = m_atoms.constFind(key);
    if (found != m_atoms.constEnd())
        return *found;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(key.size()), key.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE)
        m_atoms.insert(key, value);
    return value;
}

QList<quint32> X11Connection::cardinalProperty(xcb_window_t window, xcb_atom_t property,
                                               xcb_atom_t type)
{
    QList<quint32> values;
    if (!m_connection || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return values;
    const auto cookie = xcb_get_property(m_connection, 0, window, property, type, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32)
        return values;
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}
