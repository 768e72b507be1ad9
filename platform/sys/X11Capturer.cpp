#include "platform/sys/X11Capturer.h"

#include "platform/sys/X11Connection.h"

#include <QPainter>

#include <xcb/composite.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

namespace sys {

namespace {

CaptureFailure failureFromError(const xcb_generic_error_t* error, const QString& what)
{
    if (!error)
        return CaptureFailure::failed(CaptureFailure::Failed, what);
    switch (error->error_code) {
    case XCB_WINDOW:
    case XCB_DRAWABLE:
    case XCB_PIXMAP:
        return CaptureFailure::failed(CaptureFailure::NotFound,
                                      QStringLiteral("%1: the window no longer exists").arg(what));
    case XCB_ACCESS:
        return CaptureFailure::failed(CaptureFailure::AccessDenied,
                                      QStringLiteral("%1: access denied").arg(what));
    default:
        return CaptureFailure::failed(CaptureFailure::Failed,
                                      QStringLiteral("%1: X error %2").arg(what).arg(error->error_code));
    }
}

// Copies X pixels (32 bits per pixel, little-endian BGRA) into a premultiplied ARGB32 image,
// making the alpha opaque for depths without one.
QImage toImage(const uchar* data, int width, int height, int depth)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const int sourceStride = width * 4;
    if (depth == 32) {
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), data + size_t(y) * sourceStride, size_t(sourceStride));
        return image;
    }
    for (int y = 0; y < height; ++y) {
        const quint32* source = reinterpret_cast<const quint32*>(data + size_t(y) * sourceStride);
        quint32* target = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            target[x] = source[x] | 0xff000000u;
    }
    return image;
}

} // namespace

X11Capturer::X11Capturer(X11Connection* connection) : m_x(connection) {}

X11Capturer::~X11Capturer()
{
    releaseSegment();
}

bool X11Capturer::ensureSegment(size_t bytes)
{
    if (m_shmBroken || !m_x->hasShm())
        return false;
    if (m_shmData && m_shmSize >= bytes)
        return true;
    releaseSegment();
    const size_t size = (bytes + 0xfffff) & ~size_t(0xfffff);
    m_shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (m_shmId < 0) {
        m_shmBroken = true;
        return false;
    }
    void* address = shmat(m_shmId, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(m_shmId, IPC_RMID, nullptr);
        m_shmId = -1;
        m_shmBroken = true;
        return false;
    }
    m_shmData = static_cast<uchar*>(address);
    m_shmSize = size;
    xcb_connection_t* c = m_x->connection();
    m_segment = xcb_generate_id(c);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_shm_attach_checked(c, m_segment, quint32(m_shmId), 0));
    // Marked for removal at once: the segment goes away with the last detach, even on a crash.
    shmctl(m_shmId, IPC_RMID, nullptr);
    if (error) {
        free(error);
        shmdt(m_shmData);
        m_shmData = nullptr;
        m_shmSize = 0;
        m_segment = 0;
        m_shmBroken = true; // a remote server: fall back to GetImage
        return false;
    }
    return true;
}

void X11Capturer::releaseSegment()
{
    if (!m_shmData)
        return;
    xcb_shm_detach(m_x->connection(), m_segment);
    xcb_flush(m_x->connection());
    shmdt(m_shmData);
    m_shmData = nullptr;
    m_shmSize = 0;
    m_segment = 0;
}

QImage X11Capturer::readDrawable(xcb_drawable_t drawable, const QRect& area, CaptureFailure* failure)
{
    xcb_connection_t* c = m_x->connection();
    const size_t bytes = size_t(area.width()) * size_t(area.height()) * 4;
    if (area.isEmpty()) {
        *failure = CaptureFailure::failed(CaptureFailure::Failed, QStringLiteral("Empty capture area"));
        return {};
    }
    if (ensureSegment(bytes)) {
        auto cookie = xcb_shm_get_image(c, drawable, qint16(area.x()), qint16(area.y()),
                                        quint16(area.width()), quint16(area.height()), ~0u,
                                        XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0);
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(c, cookie, &error);
        if (!reply) {
            *failure = failureFromError(error, QStringLiteral("Screen read failed"));
            free(error);
            return {};
        }
        const int depth = reply->depth;
        free(reply);
        if (m_x->bitsPerPixel(depth) != 32) {
            *failure = CaptureFailure::failed(CaptureFailure::Failed,
                                              QStringLiteral("Unsupported pixel depth %1").arg(depth));
            return {};
        }
        return toImage(m_shmData, area.width(), area.height(), depth);
    }
    // Without shared memory: plain GetImage, in bands that fit the request size limit.
    QImage result(area.size(), QImage::Format_ARGB32_Premultiplied);
    const quint32 maxBytes = xcb_get_maximum_request_length(c) * 4u - 64u;
    const int bandRows = qMax(1, int(maxBytes / quint32(area.width() * 4)));
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = 0; top < area.height(); top += bandRows) {
        const int rows = qMin(bandRows, area.height() - top);
        auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(area.x()),
                                    qint16(area.y() + top), quint16(area.width()), quint16(rows), ~0u);
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, &error);
        if (!reply) {
            *failure = failureFromError(error, QStringLiteral("Screen read failed"));
            free(error);
            return {};
        }
        if (m_x->bitsPerPixel(reply->depth) != 32
            || xcb_get_image_data_length(reply) < area.width() * rows * 4) {
            *failure = CaptureFailure::failed(CaptureFailure::Failed,
                                              QStringLiteral("Unsupported pixel depth %1").arg(reply->depth));
            free(reply);
            return {};
        }
        painter.drawImage(0, top, toImage(xcb_get_image_data(reply), area.width(), rows, reply->depth));
        free(reply);
    }
    return result;
}

QList<X11Capturer::TopLevel> X11Capturer::topLevelsBottomToTop(bool withChildren)
{
    xcb_connection_t* c = m_x->connection();
    QList<TopLevel> result;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, m_x->root()), nullptr);
    if (!tree)
        return result;
    const int count = xcb_query_tree_children_length(tree);
    const xcb_window_t* children = xcb_query_tree_children(tree);
    QList<xcb_get_window_attributes_cookie_t> attributeCookies;
    QList<xcb_get_geometry_cookie_t> geometryCookies;
    QList<xcb_query_tree_cookie_t> treeCookies;
    for (int i = 0; i < count; ++i) {
        attributeCookies.append(xcb_get_window_attributes(c, children[i]));
        geometryCookies.append(xcb_get_geometry(c, children[i]));
        if (withChildren)
            treeCookies.append(xcb_query_tree(c, children[i]));
    }
    for (int i = 0; i < count; ++i) {
        TopLevel top;
        top.frame = children[i];
        auto* attributes = xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr);
        auto* geometry = xcb_get_geometry_reply(c, geometryCookies[i], nullptr);
        if (withChildren) {
            if (auto* subtree = xcb_query_tree_reply(c, treeCookies[i], nullptr)) {
                const xcb_window_t* sub = xcb_query_tree_children(subtree);
                for (int j = 0; j < xcb_query_tree_children_length(subtree); ++j)
                    top.children.append(sub[j]);
                free(subtree);
            }
        }
        if (attributes && geometry) {
            top.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            top.inputOutput = attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
            top.overrideRedirect = attributes->override_redirect;
            top.depth = geometry->depth;
            top.outer = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                              geometry->height + 2 * geometry->border_width);
            result.append(top);
        }
        free(attributes);
        free(geometry);
    }
    free(tree);
    return result;
}

xcb_window_t X11Capturer::topLevelOf(xcb_window_t window)
{
    xcb_connection_t* c = m_x->connection();
    xcb_window_t current = window;
    for (int guard = 0; guard < 64; ++guard) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
        if (!tree)
            return XCB_NONE;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        free(tree);
        if (current == root)
            return XCB_NONE;
        if (parent == root || parent == XCB_NONE)
            return current;
        current = parent;
    }
    return XCB_NONE;
}

bool X11Capturer::containsAny(const TopLevel& topLevel, const QSet<quint64>& ids)
{
    if (ids.contains(topLevel.frame))
        return true;
    for (xcb_window_t child : topLevel.children) {
        if (ids.contains(child))
            return true;
    }
    return false;
}

QImage X11Capturer::grabArea(const QRect& nativeRect, const QSet<quint64>& excluded,
                             CaptureFailure* failure)
{
    const QRect screenRect(0, 0, m_x->screen()->width_in_pixels, m_x->screen()->height_in_pixels);
    const QRect area = nativeRect.intersected(screenRect);
    if (area.isEmpty()) {
        *failure = CaptureFailure::failed(CaptureFailure::Failed,
                                          QStringLiteral("The capture area is outside the screen"));
        return {};
    }
    bool composeNeeded = false;
    if (!excluded.isEmpty()) {
        for (const TopLevel& top : topLevelsBottomToTop(true)) {
            if (top.viewable && top.outer.intersects(area) && containsAny(top, excluded)) {
                composeNeeded = true;
                break;
            }
        }
    }
    QImage image;
    if (composeNeeded) {
        if (!m_x->hasComposite()) {
            *failure = CaptureFailure::failed(
                CaptureFailure::Failed,
                QStringLiteral("Cannot leave the application's own windows out of the capture: "
                               "the X server has no Composite extension"));
            return {};
        }
        image = composeArea(area, [&](const TopLevel& top) { return !containsAny(top, excluded); },
                            XCB_NONE, failure);
    } else {
        image = readDrawable(m_x->root(), area, failure);
    }
    if (image.isNull() || area == nativeRect)
        return image;
    // Parts of the request outside the screen stay transparent.
    QImage padded(nativeRect.size(), QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    QPainter painter(&padded);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft() - nativeRect.topLeft(), image);
    return padded;
}

void X11Capturer::fillBackground(QImage& image, const QRect& nativeRect, const QRegion& region)
{
    // The wallpaper the desktop set, under either of the names desktops publish it by.
    xcb_pixmap_t wallpaper = XCB_NONE;
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        const QByteArray value = m_x->property(m_x->root(), m_x->atom(name), XCB_ATOM_PIXMAP, 1);
        if (value.size() == 4) {
            std::memcpy(&wallpaper, value.constData(), 4);
            break;
        }
    }
    for (const QRect& rect : region) {
        QImage part;
        if (wallpaper != XCB_NONE) {
            CaptureFailure ignored;
            part = readDrawable(wallpaper, rect, &ignored);
        }
        if (part.isNull()) {
            part = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
            part.fill(Qt::black);
        }
        copyInto(image, part, rect.topLeft() - nativeRect.topLeft());
    }
}

void X11Capturer::copyInto(QImage& target, const QImage& source, const QPoint& at)
{
    const QRect area = QRect(at, source.size()).intersected(target.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* from = source.constScanLine(y - at.y()) + size_t(area.left() - at.x()) * 4;
        std::memcpy(target.scanLine(y) + size_t(area.left()) * 4, from, size_t(area.width()) * 4);
    }
}

QImage X11Capturer::composeArea(const QRect& nativeRect,
                                const std::function<bool(const TopLevel&)>& include,
                                xcb_window_t stopAt, CaptureFailure* failure)
{
    Q_UNUSED(failure);
    xcb_connection_t* c = m_x->connection();
    QList<TopLevel> drawn;
    for (const TopLevel& top : topLevelsBottomToTop(true)) {
        if (stopAt != XCB_NONE && top.frame == stopAt)
            break;
        if (top.viewable && top.inputOutput && top.outer.intersects(nativeRect) && include(top))
            drawn.append(top);
    }
    // Top down: each window is read only where no opaque window above it covers it.
    QList<QRegion> visible(drawn.size());
    QRegion covered;
    for (qsizetype i = drawn.size() - 1; i >= 0; --i) {
        const QRect area = drawn[i].outer.intersected(nativeRect);
        visible[i] = QRegion(area) - covered;
        if (drawn[i].depth != 32)
            covered += area;
    }
    QImage image(nativeRect.size(), QImage::Format_ARGB32_Premultiplied);
    fillBackground(image, nativeRect, QRegion(nativeRect) - covered);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        if (visible[i].isEmpty())
            continue;
        const TopLevel& top = drawn[i];
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_composite_name_window_pixmap(c, top.frame, pixmap);
        for (const QRect& rect : visible[i]) {
            CaptureFailure windowFailure;
            const QImage part = readDrawable(pixmap, rect.translated(-top.outer.topLeft()), &windowFailure);
            if (part.isNull())
                break; // a window that went away meanwhile is simply not drawn
            const QPoint at = rect.topLeft() - nativeRect.topLeft();
            if (top.depth == 32) {
                QPainter painter(&image);
                painter.drawImage(at, part);
            } else {
                copyInto(image, part, at);
            }
        }
        xcb_free_pixmap(c, pixmap);
    }
    return image;
}

QImage X11Capturer::grabWindow(xcb_window_t window, CaptureFailure* failure)
{
    xcb_connection_t* c = m_x->connection();
    const xcb_window_t top = topLevelOf(window);
    auto geometryCookie = xcb_get_geometry(c, window);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
    if (top == XCB_NONE || !geometry) {
        free(geometry);
        *failure = CaptureFailure::failed(CaptureFailure::NotFound,
                                          QStringLiteral("Window %1 not found").arg(window));
        return {};
    }
    const QSize size(geometry->width, geometry->height);
    free(geometry);
    if (!m_x->hasComposite())
        return readDrawable(window, QRect(QPoint(0, 0), size), failure);

    QPoint offset(0, 0);
    if (top != window) {
        auto* translated = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, top, 0, 0), nullptr);
        if (!translated) {
            *failure = CaptureFailure::failed(CaptureFailure::NotFound,
                                              QStringLiteral("Window %1 not found").arg(window));
            return {};
        }
        offset = QPoint(translated->dst_x, translated->dst_y);
        free(translated);
    }
    auto* topGeometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    if (!topGeometry) {
        *failure = CaptureFailure::failed(CaptureFailure::NotFound,
                                          QStringLiteral("Window %1 not found").arg(window));
        return {};
    }
    const int border = topGeometry->border_width;
    const QRect topRect(0, 0, topGeometry->width + 2 * border, topGeometry->height + 2 * border);
    free(topGeometry);
    const QRect area = QRect(offset + QPoint(border, border), size).intersected(topRect);

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top, pixmap));
    if (error) {
        // An unmapped window has no pixmap.
        *failure = failureFromError(error, QStringLiteral("Window %1 is not on screen").arg(window));
        free(error);
        return {};
    }
    QImage image = readDrawable(pixmap, area, failure);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return image;
}

void X11Capturer::drawCursor(QImage& image, const QPoint& nativeOrigin)
{
    if (!m_x->hasXFixes() || image.isNull())
        return;
    xcb_connection_t* c = m_x->connection();
    auto* cursor = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    if (!cursor)
        return;
    const int length = xcb_xfixes_get_cursor_image_cursor_image_length(cursor);
    if (cursor->width > 0 && cursor->height > 0 && length >= cursor->width * cursor->height) {
        const QImage cursorImage(reinterpret_cast<const uchar*>(
                                     xcb_xfixes_get_cursor_image_cursor_image(cursor)),
                                 cursor->width, cursor->height, cursor->width * 4,
                                 QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.drawImage(QPoint(cursor->x - cursor->xhot, cursor->y - cursor->yhot) - nativeOrigin,
                          cursorImage);
    }
    free(cursor);
}

} // namespace sys
