#include "platform/sys/X11ScreenContentSource.h"

#include "platform/sys/CaptureExclusions.h"
#include "platform/sys/DisplayRegistry.h"
#include "platform/sys/X11Connection.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

namespace sys {

namespace {

enum Layer { NormalLayer = 0, FloatingLayer = 3, DockLayer = 20, OverlayLayer = 101 };

struct Pending
{
    xcb_window_t window = XCB_NONE;
    xcb_get_window_attributes_cookie_t attributes{};
    xcb_get_geometry_cookie_t geometry{};
    xcb_translate_coordinates_cookie_t position{};
    xcb_get_property_cookie_t netName{}, name{}, wmClass{}, pid{}, type{}, state{};
    xcb_query_tree_cookie_t tree{};
};

QByteArray propertyValue(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    QByteArray value;
    if (reply->type != XCB_ATOM_NONE)
        value =
            QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

QList<quint32> toList(const QByteArray& bytes)
{
    QList<quint32> values(bytes.size() / 4);
    if (!values.isEmpty())
        std::memcpy(values.data(), bytes.constData(), size_t(values.size()) * 4);
    return values;
}

} // namespace

X11ScreenContentSource::X11ScreenContentSource(std::unique_ptr<X11Connection> connection)
    : m_x(std::move(connection))
{
}

X11ScreenContentSource::~X11ScreenContentSource() = default;

QList<ContentWindow> X11ScreenContentSource::windowsFrontToBack()
{
    QList<ContentWindow> result;
    xcb_connection_t* c = m_x->connection();
    if (xcb_connection_has_error(c))
        return result;
    const xcb_window_t root = m_x->root();

    QList<quint32> stacking = m_x->cardinalList(root, m_x->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    const bool managed = !stacking.isEmpty();
    if (!managed) {
        if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                stacking.append(children[i]);
            free(tree);
        }
    }

    const xcb_atom_t netName = m_x->atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = m_x->atom("UTF8_STRING");
    const xcb_atom_t pidAtom = m_x->atom("_NET_WM_PID");
    const xcb_atom_t typeAtom = m_x->atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t stateAtom = m_x->atom("_NET_WM_STATE");
    const xcb_atom_t typeDesktop = m_x->atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t typeDock = m_x->atom("_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t stateAbove = m_x->atom("_NET_WM_STATE_ABOVE");
    const xcb_atom_t stateHidden = m_x->atom("_NET_WM_STATE_HIDDEN");

    QList<Pending> pending;
    pending.reserve(stacking.size());
    for (quint32 window : stacking) {
        Pending p;
        p.window = window;
        p.attributes = xcb_get_window_attributes(c, window);
        p.geometry = xcb_get_geometry(c, window);
        p.position = xcb_translate_coordinates(c, window, root, 0, 0);
        p.netName = xcb_get_property(c, 0, window, netName, utf8, 0, 1024);
        p.name = xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024);
        p.wmClass = xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
        p.pid = xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
        p.type = xcb_get_property(c, 0, window, typeAtom, XCB_ATOM_ATOM, 0, 32);
        p.state = xcb_get_property(c, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 32);
        pending.append(p);
    }

    const qint64 ownPid = QCoreApplication::applicationPid();
    const QList<DisplayInfo> displays = DisplayRegistry::displays();
    for (const Pending& p : pending) {
        auto* attributes = xcb_get_window_attributes_reply(c, p.attributes, nullptr);
        auto* geometry = xcb_get_geometry_reply(c, p.geometry, nullptr);
        auto* position = xcb_translate_coordinates_reply(c, p.position, nullptr);
        const QByteArray title = propertyValue(c, p.netName);
        const QByteArray legacyTitle = propertyValue(c, p.name);
        const QByteArray wmClass = propertyValue(c, p.wmClass);
        const QList<quint32> pid = toList(propertyValue(c, p.pid));
        const QList<quint32> types = toList(propertyValue(c, p.type));
        const QList<quint32> states = toList(propertyValue(c, p.state));
        const bool usable = attributes && geometry && position && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                            && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && !types.contains(typeDesktop)
                            && !states.contains(stateHidden);
        if (usable) {
            ContentWindow window;
            window.id = p.window;
            window.ownerPid = pid.isEmpty() ? 0 : qint64(pid.first());
            window.title = title.isEmpty() ? QString::fromLocal8Bit(legacyTitle) : QString::fromUtf8(title);
            const QList<QByteArray> classParts = wmClass.split('\0');
            window.ownerName = classParts.size() >= 2 ? QString::fromLocal8Bit(classParts.at(1))
                                                      : QString::fromLocal8Bit(classParts.value(0));
            if (attributes->override_redirect)
                window.layer = OverlayLayer;
            else if (types.contains(typeDock))
                window.layer = DockLayer;
            else if (states.contains(stateAbove))
                window.layer = FloatingLayer;
            window.nativeFrame = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
            // In the logical pixels of the display holding its centre, measured from that
            // display's origin (a scaled display keeps its device-pixel origin).
            DisplayInfo holder;
            holder.logicalFrame = holder.nativeFrame = QRect(0, 0, 1, 1);
            for (const DisplayInfo& display : displays) {
                if (display.nativeFrame.contains(window.nativeFrame.center())) {
                    holder = display;
                    break;
                }
            }
            const qreal dpr = holder.dpr > 0 ? holder.dpr : 1.0;
            const QPointF offset = QPointF(window.nativeFrame.topLeft() - holder.nativeFrame.topLeft()) / dpr;
            window.logicalFrame = QRectF(QPointF(holder.logicalFrame.topLeft()) + offset,
                                         QSizeF(window.nativeFrame.width() / dpr, window.nativeFrame.height() / dpr));
            window.ours = window.ownerPid == ownPid;
            window.excludedFromCapture = CaptureExclusions::isExcluded(window.id);
            result.prepend(window); // the stacking list runs bottom to top
        }
        free(attributes);
        free(geometry);
        free(position);
    }
    return result;
}

} // namespace sys
