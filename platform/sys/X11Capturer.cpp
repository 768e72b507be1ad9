#include "platform/sys/X11Capturer.h"

#include "core/ImageLimits.h"
#include "core/Logger.h"
#include "platform/sys/X11Connection.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>

#include <xcb/composite.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numeric>
#include <optional>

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
        return CaptureFailure::failed(CaptureFailure::AccessDenied, QStringLiteral("%1: access denied").arg(what));
    default:
        return CaptureFailure::failed(CaptureFailure::Failed,
                                      QStringLiteral("%1: X error %2").arg(what).arg(error->error_code));
    }
}

// X pixels are 32 bits, little-endian BGRA; depths without alpha leave the fourth byte
// undefined. Copies a row with the alpha made opaque (in place when target is source), four
// pixels at a time: a whole screen goes through here on every grab.
void copyRowOpaque(uchar* target, const uchar* source, int width)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + size_t(x) * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + size_t(x) * 4), _mm_or_si128(pixels, alpha));
    }
#endif
    auto* to = reinterpret_cast<quint32*>(target);
    const auto* from = reinterpret_cast<const quint32*>(source);
    for (; x < width; ++x)
        to[x] = from[x] | 0xff000000u;
}

// Gives a new segment its pages, a slice on each of several cores: a fresh page costs more to
// allocate than to fill, and a screen's worth allocated on one thread, first by the server as it
// writes the grab, took longer than the grab itself. Where the kernel cannot populate ahead,
// the pages come as they are first written.
void populate(uchar* data, size_t size)
{
    static constexpr size_t kSlice = size_t(1) << 20; // segments are whole MiB
    QList<size_t> slices(qsizetype((size + kSlice - 1) / kSlice));
    std::iota(slices.begin(), slices.end(), size_t(0));
    QtConcurrent::blockingMap(slices, [data, size](size_t slice) {
        const size_t from = slice * kSlice;
        madvise(data + from, std::min(kSlice, size - from), MADV_POPULATE_WRITE);
    });
}

// The part of a window's area a grab reads: all of it when the picture is one the application
// can open again, else its top-left part within that bound (at most the bound's side wide, as tall
// as the rest allows). Any program can map a window far larger than the screen, and a window
// read whole would cost gigabytes here and make a capture that no editor opens.
QRect openablePart(xcb_window_t window, const QRect& area)
{
    if (ImageLimits::fits(area.size()))
        return area;
    const int side = int(std::sqrt(double(ImageLimits::kMaxPixels)));
    const int width = std::min(area.width(), side);
    const int height = std::min<qint64>(area.height(), ImageLimits::kMaxPixels / width);
    LOG_INFO("X11Capturer", QStringLiteral("Window %1 is %2x%3 pixels; its top-left %4x%5 is captured, the most "
                                           "Quillora can open")
                                .arg(window)
                                .arg(area.width())
                                .arg(area.height())
                                .arg(width)
                                .arg(height));
    return QRect(area.topLeft(), QSize(width, height));
}

// Spare segments kept attached: a screen grab, a window part being composed and the frames
// the frame thread has in flight come back to them.
constexpr int kSpareSegments = 4;

} // namespace

// The shared-memory segments of one capturer. acquire() and shutdown() run on the capturer's
// thread; release() and trim() on any (xcb is thread-safe, the list is locked).
class X11Capturer::Segments : public std::enable_shared_from_this<Segments>
{
public:
    struct Segment
    {
        int shmId = -1;
        quint32 id = 0; // xcb_shm_seg_t
        uchar* data = nullptr;
        size_t size = 0;
    };

    explicit Segments(xcb_connection_t* connection)
        : m_connection(connection)
    {
    }
    ~Segments() { trim(0); }

    // A segment of at least bytes: the smallest spare that holds it, or a new one. Null data
    // when the server cannot attach one (a remote server): grabs use plain GetImage then.
    Segment acquire(size_t bytes)
    {
        {
            std::lock_guard lock(m_mutex);
            m_spareLimit = kSpareSegments;
            qsizetype best = -1;
            for (qsizetype i = 0; i < m_spares.size(); ++i) {
                if (m_spares[i].size >= bytes && (best < 0 || m_spares[i].size < m_spares[best].size))
                    best = i;
            }
            if (best >= 0)
                return m_spares.takeAt(best);
        }
        if (m_broken)
            return {};
        Segment segment;
        segment.size = (bytes + 0xfffff) & ~size_t(0xfffff);
        segment.shmId = shmget(IPC_PRIVATE, segment.size, IPC_CREAT | 0600);
        if (segment.shmId < 0) {
            m_broken = true;
            return {};
        }
        void* address = shmat(segment.shmId, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(segment.shmId, IPC_RMID, nullptr);
            m_broken = true;
            return {};
        }
        segment.data = static_cast<uchar*>(address);
        populate(segment.data, segment.size);
        segment.id = xcb_generate_id(m_connection);
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_shm_attach_checked(m_connection, segment.id, quint32(segment.shmId), 0));
        // Marked for removal at once: the segment goes away with the last detach, even on a crash.
        shmctl(segment.shmId, IPC_RMID, nullptr);
        if (error) {
            free(error);
            shmdt(segment.data);
            m_broken = true; // a remote server: fall back to GetImage
            return {};
        }
        return segment;
    }

    void release(const Segment& segment)
    {
        std::lock_guard lock(m_mutex);
        if (m_connection && m_spares.size() < m_spareLimit) {
            m_spares.append(segment);
            return;
        }
        destroy(segment);
    }

    // Also holds the spares to keep until the next grab: segments that images give back
    // meanwhile (the frames a stopped stream left to be stored) are detached.
    void trim(int keep)
    {
        std::lock_guard lock(m_mutex);
        m_spareLimit = keep;
        while (m_spares.size() > keep)
            destroy(m_spares.takeLast());
    }

    // The connection is about to close: spares go, segments that images still hold are only
    // unmapped when those go (the server forgets them with the connection).
    void shutdown()
    {
        trim(0);
        std::lock_guard lock(m_mutex);
        m_connection = nullptr;
    }

    // The image owns the segment until its last copy goes.
    QImage wrap(const Segment& segment, int width, int height)
    {
        auto* held = new Held{shared_from_this(), segment};
        return QImage(segment.data, width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
                      &Segments::releaseHeld, held);
    }

    bool broken() const { return m_broken; }

private:
    struct Held
    {
        std::shared_ptr<Segments> owner;
        Segment segment;
    };

    static void releaseHeld(void* info)
    {
        auto* held = static_cast<Held*>(info);
        held->owner->release(held->segment);
        delete held;
    }

    void destroy(const Segment& segment)
    {
        if (m_connection) {
            xcb_shm_detach(m_connection, segment.id);
            xcb_flush(m_connection);
        }
        shmdt(segment.data);
    }

    std::mutex m_mutex;
    xcb_connection_t* m_connection;
    QList<Segment> m_spares;
    qsizetype m_spareLimit = kSpareSegments;
    bool m_broken = false;
};

namespace {

// A segment taken for one read, given back unless an image takes it over.
class SegmentLease
{
public:
    SegmentLease(std::shared_ptr<X11Capturer::Segments> owner, size_t bytes)
        : m_owner(std::move(owner))
        , m_segment(m_owner->acquire(bytes))
    {
    }
    ~SegmentLease()
    {
        if (m_segment.data)
            m_owner->release(m_segment);
    }
    SegmentLease(const SegmentLease&) = delete;
    SegmentLease& operator=(const SegmentLease&) = delete;

    bool valid() const { return m_segment.data != nullptr; }
    const X11Capturer::Segments::Segment& segment() const { return m_segment; }
    QImage toImage(int width, int height)
    {
        QImage image = m_owner->wrap(m_segment, width, height);
        m_segment = {};
        return image;
    }

private:
    std::shared_ptr<X11Capturer::Segments> m_owner;
    X11Capturer::Segments::Segment m_segment;
};

} // namespace

X11Capturer::X11Capturer(X11Connection* connection)
    : m_x(connection)
    , m_segments(std::make_shared<Segments>(connection->connection()))
{
}

X11Capturer::~X11Capturer()
{
    m_segments->shutdown();
}

void X11Capturer::releaseSpareSegments(int keep)
{
    m_segments->trim(keep);
}

void X11Capturer::keepRootBackground(bool keep)
{
    m_keepRootBackground = keep;
    forgetRootBackground();
}

void X11Capturer::forgetRootBackground()
{
    m_rootBackground = QImage();
}

QImage X11Capturer::newImage(const QSize& size)
{
    if (m_x->hasShm()) {
        SegmentLease lease(m_segments, size_t(size.width()) * size_t(size.height()) * 4);
        if (lease.valid())
            return lease.toImage(size.width(), size.height());
    }
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

// A read sent to the server and not yet answered: over shared memory, the segment it goes into.
struct X11Capturer::PendingRead
{
    xcb_drawable_t drawable = XCB_NONE;
    QRect area;
    std::unique_ptr<SegmentLease> lease;
    xcb_shm_get_image_cookie_t cookie{};
};

X11Capturer::PendingRead X11Capturer::startRead(xcb_drawable_t drawable, const QRect& area)
{
    PendingRead read;
    read.drawable = drawable;
    read.area = area;
    if (area.isEmpty() || !m_x->hasShm() || m_segments->broken())
        return read;
    auto lease = std::make_unique<SegmentLease>(m_segments, size_t(area.width()) * size_t(area.height()) * 4);
    if (!lease->valid())
        return read;
    read.cookie =
        xcb_shm_get_image(m_x->connection(), drawable, qint16(area.x()), qint16(area.y()), quint16(area.width()),
                          quint16(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, lease->segment().id, 0);
    read.lease = std::move(lease);
    return read;
}

QImage X11Capturer::finishRead(PendingRead& read, bool opaque, int* depth, CaptureFailure* failure)
{
    xcb_connection_t* c = m_x->connection();
    const QRect area = read.area;
    if (area.isEmpty()) {
        *failure = CaptureFailure::failed(CaptureFailure::Failed, QStringLiteral("Empty capture area"));
        return {};
    }
    if (read.lease) {
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(c, read.cookie, &error);
        if (!reply) {
            *failure = failureFromError(error, QStringLiteral("Screen read failed"));
            free(error);
            return {};
        }
        *depth = reply->depth;
        free(reply);
        if (m_x->bitsPerPixel(*depth) != 32) {
            *failure = CaptureFailure::failed(CaptureFailure::Failed,
                                              QStringLiteral("Unsupported pixel depth %1").arg(*depth));
            return {};
        }
        QImage image = read.lease->toImage(area.width(), area.height());
        if (opaque && *depth != 32) {
            for (int y = 0; y < image.height(); ++y)
                copyRowOpaque(image.scanLine(y), image.constScanLine(y), image.width());
        }
        return image;
    }
    // Without shared memory: plain GetImage, in bands that fit the request size limit.
    QImage result(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    const quint32 maxBytes = xcb_get_maximum_request_length(c) * 4u - 64u;
    const int bandRows = qMax(1, int(maxBytes / quint32(area.width() * 4)));
    for (int top = 0; top < area.height(); top += bandRows) {
        const int rows = qMin(bandRows, area.height() - top);
        auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, read.drawable, qint16(area.x()),
                                    qint16(area.y() + top), quint16(area.width()), quint16(rows), ~0u);
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, &error);
        if (!reply) {
            *failure = failureFromError(error, QStringLiteral("Screen read failed"));
            free(error);
            return {};
        }
        *depth = reply->depth;
        if (m_x->bitsPerPixel(reply->depth) != 32 || xcb_get_image_data_length(reply) < area.width() * rows * 4) {
            *failure = CaptureFailure::failed(CaptureFailure::Failed,
                                              QStringLiteral("Unsupported pixel depth %1").arg(reply->depth));
            free(reply);
            return {};
        }
        const uchar* data = xcb_get_image_data(reply);
        const size_t rowBytes = size_t(area.width()) * 4;
        for (int y = 0; y < rows; ++y) {
            uchar* target = result.scanLine(top + y);
            if (opaque && reply->depth != 32)
                copyRowOpaque(target, data + y * rowBytes, area.width());
            else
                std::memcpy(target, data + y * rowBytes, rowBytes);
        }
        free(reply);
    }
    return result;
}

QImage X11Capturer::readDrawable(xcb_drawable_t drawable, const QRect& area, bool opaque, int* depth,
                                 CaptureFailure* failure)
{
    PendingRead read = startRead(drawable, area);
    return finishRead(read, opaque, depth, failure);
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
    const bool withShapes = withChildren && m_x->hasShape();
    QList<xcb_get_window_attributes_cookie_t> attributeCookies;
    QList<xcb_get_geometry_cookie_t> geometryCookies;
    QList<xcb_query_tree_cookie_t> treeCookies;
    QList<xcb_shape_get_rectangles_cookie_t> shapeCookies;
    for (int i = 0; i < count; ++i) {
        attributeCookies.append(xcb_get_window_attributes(c, children[i]));
        geometryCookies.append(xcb_get_geometry(c, children[i]));
        if (withChildren)
            treeCookies.append(xcb_query_tree(c, children[i]));
        if (withShapes)
            shapeCookies.append(xcb_shape_get_rectangles(c, children[i], XCB_SHAPE_SK_BOUNDING));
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
        // The bounding shape, relative to the corner inside the border; an unshaped window's
        // is its outer rectangle.
        xcb_shape_get_rectangles_reply_t* shape =
            withShapes ? xcb_shape_get_rectangles_reply(c, shapeCookies[i], nullptr) : nullptr;
        if (attributes && geometry) {
            top.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            top.inputOutput = attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
            top.overrideRedirect = attributes->override_redirect;
            top.depth = geometry->depth;
            top.outer = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                              geometry->height + 2 * geometry->border_width);
            top.shape = top.outer;
            if (shape) {
                const QPoint inside(geometry->x + geometry->border_width, geometry->y + geometry->border_width);
                const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(shape);
                QRegion bounding;
                for (int r = 0; r < xcb_shape_get_rectangles_rectangles_length(shape); ++r)
                    bounding += QRect(rects[r].x, rects[r].y, rects[r].width, rects[r].height).translated(inside);
                top.shape = bounding.intersected(top.outer);
            }
            result.append(top);
        }
        free(attributes);
        free(geometry);
        free(shape);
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

QImage X11Capturer::grabArea(const QRect& nativeRect, const QSet<quint64>& excluded, CaptureFailure* failure)
{
    const QRect screenRect(0, 0, m_x->screen()->width_in_pixels, m_x->screen()->height_in_pixels);
    const QRect area = nativeRect.intersected(screenRect);
    if (area.isEmpty()) {
        *failure =
            CaptureFailure::failed(CaptureFailure::Failed, QStringLiteral("The capture area is outside the screen"));
        return {};
    }
    // One walk of the tree: it tells whether an excluded window is on the area and, when one
    // is, what to compose the area from.
    QList<TopLevel> topLevels;
    bool composeNeeded = false;
    if (!excluded.isEmpty()) {
        topLevels = topLevelsBottomToTop(true);
        for (const TopLevel& top : std::as_const(topLevels)) {
            if (top.viewable && top.shape.intersects(area) && containsAny(top, excluded)) {
                composeNeeded = true;
                break;
            }
        }
    }
    QImage image;
    if (composeNeeded) {
        if (!m_x->hasComposite()) {
            *failure = CaptureFailure::failed(
                CaptureFailure::Failed, QStringLiteral("Cannot leave the application's own windows out of the capture: "
                                                       "the X server has no Composite extension"));
            return {};
        }
        image =
            composeFrom(topLevels, area, [&](const TopLevel& top) { return !containsAny(top, excluded); }, XCB_NONE);
    } else {
        int depth = 0;
        image = readDrawable(m_x->root(), area, true, &depth, failure);
    }
    if (image.isNull() || area == nativeRect)
        return image;
    // Parts of the request outside the screen stay transparent.
    QImage padded(nativeRect.size(), QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    copyInto(padded, image, area.topLeft() - nativeRect.topLeft(), false);
    return padded;
}

void X11Capturer::fillBackground(QImage& image, const QRect& nativeRect, const QRegion& region, const Layers& layers)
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
    QRegion unknown;
    std::optional<quint32> plain; // the colour of all that was read of the root's background, if it is one
    bool uniform = true;
    const auto note = [&](const quint32* line, const uchar* known, int width) {
        for (int x = 0; x < width && uniform; ++x) {
            if (known && !known[x])
                continue;
            if (!plain)
                plain = line[x];
            uniform = line[x] == *plain;
        }
    };
    std::optional<bool> compositing;
    if (wallpaper == XCB_NONE) {
        const QRect screen(0, 0, m_x->screen()->width_in_pixels, m_x->screen()->height_in_pixels);
        // The kept background is the whole screen's, read while no compositing manager ran: each
        // part is taken from it as it is, until a stream's refresh forgets it.
        if (m_keepRootBackground && m_rootBackground.size() == screen.size()
            && screen.contains(region.boundingRect())) {
            for (const QRect& rect : region)
                copyInto(image, m_rootBackground.copy(rect), rect.topLeft() - nativeRect.topLeft(), false);
            return;
        }
        compositing = m_x->compositingManagerRunning();
        const QRect bounds = region.boundingRect();
        const QImage background = *compositing ? QImage() : rootBackground(bounds);
        if (!background.isNull()) {
            for (const QRect& rect : region)
                copyInto(image, background.copy(rect.translated(-bounds.topLeft())),
                         rect.topLeft() - nativeRect.topLeft(), false);
            return;
        }
    }
    QList<std::pair<QRect, QImage>> partlyKnown; // parts under windows left out, with what they let through
    const auto readRoot = [this](const QRect& part, int* depth) {
        CaptureFailure ignored;
        return readDrawable(m_x->root(), part, false, depth, &ignored);
    };
    for (const QRect& rect : region) {
        const QPoint at = rect.topLeft() - nativeRect.topLeft();
        if (wallpaper != XCB_NONE) {
            CaptureFailure ignored;
            int depth = 0;
            const QImage part = readDrawable(wallpaper, rect, false, &depth, &ignored);
            if (!part.isNull()) {
                copyInto(image, part, at, depth != 32);
                continue;
            }
        }
        // A background set on the root window alone (a plain colour or picture) is what the
        // server shows where no window is, and, over a compositing manager, where only
        // translucent windows left out of the picture are and let it through. Elsewhere it is
        // not known: a plain colour is taken to go on there, anything else leaves it black.
        fillWith(image, QRect(at, rect.size()), 0xff000000u);
        const QRegion bare = layers.bareRoot & rect;
        const QRegion underLeftOut = (QRegion(rect) - bare - layers.drawn) & layers.leftOutArea;
        unknown += QRegion(rect) - bare;
        for (const QRect& part : bare) {
            int depth = 0;
            const QImage pixels = readRoot(part, &depth);
            if (pixels.isNull())
                continue;
            const QPoint partAt = part.topLeft() - nativeRect.topLeft();
            copyInto(image, pixels, partAt, depth != 32);
            unknown -= part;
            for (int y = 0; y < part.height() && uniform; ++y)
                note(reinterpret_cast<const quint32*>(image.constScanLine(partAt.y() + y)) + partAt.x(), nullptr,
                     part.width());
        }
        if (underLeftOut.isEmpty())
            continue;
        if (!compositing)
            compositing = m_x->compositingManagerRunning();
        if (!*compositing)
            continue;
        for (const QRect& part : underLeftOut) {
            const QImage through = shownThrough(part, layers.leftOut);
            if (through.isNull())
                continue;
            int depth = 0;
            const QImage pixels = readRoot(part, &depth);
            if (pixels.isNull())
                continue;
            const QPoint partAt = part.topLeft() - nativeRect.topLeft();
            for (int y = 0; y < part.height(); ++y) {
                const auto* from = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
                auto* to = reinterpret_cast<quint32*>(image.scanLine(partAt.y() + y)) + partAt.x();
                const uchar* lets = through.constScanLine(y);
                for (int x = 0; x < part.width(); ++x) {
                    if (lets[x])
                        to[x] = from[x] | 0xff000000u;
                }
                if (uniform)
                    note(to, lets, part.width());
            }
            // What was let through is known; the rest of the part stays for the plain colour.
            unknown -= part;
            partlyKnown.append({part, through});
        }
    }
    if (!plain || !uniform)
        return;
    for (const QRect& rect : unknown)
        fillWith(image, QRect(rect.topLeft() - nativeRect.topLeft(), rect.size()), *plain);
    for (const auto& [part, through] : std::as_const(partlyKnown)) {
        const QPoint partAt = part.topLeft() - nativeRect.topLeft();
        for (int y = 0; y < part.height(); ++y) {
            auto* to = reinterpret_cast<quint32*>(image.scanLine(partAt.y() + y)) + partAt.x();
            const uchar* lets = through.constScanLine(y);
            for (int x = 0; x < part.width(); ++x) {
                if (!lets[x])
                    to[x] = *plain;
            }
        }
    }
}

// A background set on the root window alone (`xsetroot`, or an image viewer's "show on the root
// window") is published nowhere, and no request reads it: the server only draws it where no window
// is. A window whose background is its parent's (ParentRelative) gets the root's, drawn aligned
// with the root, as the server maps it; the capture connection redirects the root's children, so
// the window keeps all of it in its own pixmap even where others cover it. The window is made for
// the read alone: override-redirect (no window manager frames or lists it), with no input shape
// (the pointer passes through), at the bottom of the stack, where it shows just what the root
// showed there. A compositing manager would draw it over its own picture of the root, so over one
// this is not done.
QImage X11Capturer::rootBackground(const QRect& area)
{
    const QRect screen(0, 0, m_x->screen()->width_in_pixels, m_x->screen()->height_in_pixels);
    if (area.isEmpty() || !screen.contains(area))
        return {};
    if (m_keepRootBackground && m_rootBackground.size() == screen.size())
        return m_rootBackground.copy(area);
    if (!m_x->hasComposite() || !m_x->hasShape())
        return {};
    const QRect read = m_keepRootBackground ? screen : area;
    xcb_connection_t* c = m_x->connection();
    const xcb_window_t window = xcb_generate_id(c);
    const quint32 values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, m_x->root(), qint16(read.x()), qint16(read.y()),
                      quint16(read.width()), quint16(read.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
    const quint32 below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    xcb_map_window(c, window);
    xcb_clear_area(c, 0, window, 0, 0, 0, 0);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
    QImage background;
    if (!error) {
        CaptureFailure ignored;
        int depth = 0;
        background = readDrawable(pixmap, QRect(QPoint(0, 0), read.size()), true, &depth, &ignored);
        xcb_free_pixmap(c, pixmap);
    }
    free(error);
    xcb_destroy_window(c, window);
    xcb_flush(c);
    if (background.isNull() || !m_keepRootBackground)
        return background;
    // Kept out of the shared segment, which goes back for the next grabs.
    m_rootBackground = background.copy();
    return m_rootBackground.copy(area);
}

QImage X11Capturer::shownThrough(const QRect& part, const QList<const TopLevel*>& leftOut)
{
    xcb_connection_t* c = m_x->connection();
    QImage through(part.size(), QImage::Format_Grayscale8);
    through.fill(1);
    bool any = true;
    for (const TopLevel* top : leftOut) {
        const QRegion over = top->shape & part;
        if (over.isEmpty())
            continue;
        QImage pixels;
        const QRect bounds = over.boundingRect();
        if (top->depth == 32) {
            const xcb_pixmap_t pixmap = xcb_generate_id(c);
            xcb_composite_name_window_pixmap(c, top->frame, pixmap);
            CaptureFailure ignored;
            int depth = 0;
            pixels = readDrawable(pixmap, bounds.translated(-top->outer.topLeft()), false, &depth, &ignored);
            xcb_free_pixmap(c, pixmap);
            if (depth != 32)
                pixels = QImage();
        }
        // An opaque window, or one that could not be read, hides what is below it.
        for (const QRect& rect : over) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                uchar* lets = through.scanLine(y - part.top()) + (rect.left() - part.left());
                if (pixels.isNull()) {
                    std::fill_n(lets, rect.width(), uchar(0));
                    continue;
                }
                const auto* line = reinterpret_cast<const quint32*>(pixels.constScanLine(y - bounds.top()))
                                   + (rect.left() - bounds.left());
                for (int x = 0; x < rect.width(); ++x) {
                    if ((line[x] >> 24) != 0)
                        lets[x] = 0;
                }
            }
        }
        any = false;
        for (int y = 0; y < through.height() && !any; ++y) {
            const uchar* lets = through.constScanLine(y);
            any = std::any_of(lets, lets + through.width(), [](uchar v) { return v != 0; });
        }
        if (!any)
            return {};
    }
    return through;
}

void X11Capturer::fillWith(QImage& image, const QRect& rect, quint32 pixel)
{
    const QRect target = rect.intersected(image.rect());
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::fill_n(reinterpret_cast<quint32*>(image.scanLine(y)) + target.left(), target.width(), pixel);
}

void X11Capturer::copyInto(QImage& target, const QImage& source, const QPoint& at, bool setAlpha)
{
    const QRect area = QRect(at, source.size()).intersected(target.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* from = source.constScanLine(y - at.y()) + size_t(area.left() - at.x()) * 4;
        uchar* to = target.scanLine(y) + size_t(area.left()) * 4;
        if (setAlpha)
            copyRowOpaque(to, from, area.width());
        else
            std::memcpy(to, from, size_t(area.width()) * 4);
    }
}

QImage X11Capturer::composeArea(const QRect& nativeRect, const std::function<bool(const TopLevel&)>& include,
                                xcb_window_t stopAt, CaptureFailure* failure)
{
    Q_UNUSED(failure);
    return composeFrom(topLevelsBottomToTop(true), nativeRect, include, stopAt);
}

QImage X11Capturer::composeFrom(const QList<TopLevel>& topLevels, const QRect& nativeRect,
                                const std::function<bool(const TopLevel&)>& include, xcb_window_t stopAt)
{
    xcb_connection_t* c = m_x->connection();
    QList<TopLevel> drawn;
    for (const TopLevel& top : topLevels) {
        if (stopAt != XCB_NONE && top.frame == stopAt)
            break;
        if (top.viewable && top.inputOutput && top.shape.intersects(nativeRect) && include(top))
            drawn.append(top);
    }
    // Top down: each window is read only where no opaque window above it covers it.
    QList<QRegion> visible(drawn.size());
    QRegion covered;
    for (qsizetype i = drawn.size() - 1; i >= 0; --i) {
        const QRegion area = drawn[i].shape & nativeRect;
        visible[i] = area - covered;
        if (drawn[i].depth != 32)
            covered += area;
    }
    QImage image = newImage(nativeRect.size());
    if (image.isNull())
        return image;
    // What shows of a window is its bounding shape: around a shaped window the root shows.
    Layers layers;
    QRegion occupied;
    for (const TopLevel& top : topLevels) {
        if (!top.viewable || !top.inputOutput)
            continue;
        const QRegion shown = top.shape & nativeRect;
        occupied += shown;
        if (std::none_of(drawn.cbegin(), drawn.cend(), [&top](const TopLevel& d) { return d.frame == top.frame; })
            && !shown.isEmpty()) {
            layers.leftOut.append(&top);
            layers.leftOutArea += shown;
        }
    }
    for (const TopLevel& top : std::as_const(drawn))
        layers.drawn += top.shape & nativeRect;
    layers.bareRoot = QRegion(nativeRect) - occupied;
    fillBackground(image, nativeRect, QRegion(nativeRect) - covered, layers);

    struct Part
    {
        qsizetype window; // in drawn
        xcb_pixmap_t pixmap;
        QRect rect; // root coordinates
    };
    QList<Part> parts;
    QList<xcb_pixmap_t> pixmaps;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        if (visible[i].isEmpty())
            continue;
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_composite_name_window_pixmap(c, drawn[i].frame, pixmap);
        pixmaps.append(pixmap);
        for (const QRect& rect : visible[i])
            parts.append({i, pixmap, rect});
    }
    // One read ahead: the server fills the next part while this one is copied in.
    const auto start = [&](qsizetype k) {
        const Part& part = parts[k];
        return startRead(part.pixmap, part.rect.translated(-drawn[part.window].outer.topLeft()));
    };
    PendingRead current = parts.isEmpty() ? PendingRead() : start(0);
    qsizetype goneWindow = -1;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        PendingRead next = k + 1 < parts.size() ? start(k + 1) : PendingRead();
        CaptureFailure windowFailure;
        int depth = 0;
        const QImage part = finishRead(current, false, &depth, &windowFailure);
        current = std::move(next);
        const TopLevel& top = drawn[parts[k].window];
        if (part.isNull() || parts[k].window == goneWindow) {
            goneWindow = parts[k].window; // a window that went away meanwhile is simply not drawn
            continue;
        }
        const QPoint at = parts[k].rect.topLeft() - nativeRect.topLeft();
        if (top.depth == 32) {
            QPainter painter(&image);
            painter.drawImage(at, part);
        } else {
            copyInto(image, part, at, true);
        }
    }
    for (xcb_pixmap_t pixmap : std::as_const(pixmaps))
        xcb_free_pixmap(c, pixmap);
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
        *failure = CaptureFailure::failed(CaptureFailure::NotFound, QStringLiteral("Window %1 not found").arg(window));
        return {};
    }
    const QSize size(geometry->width, geometry->height);
    free(geometry);
    int depth = 0;
    if (!m_x->hasComposite())
        return readDrawable(window, openablePart(window, QRect(QPoint(0, 0), size)), true, &depth, failure);

    QPoint offset(0, 0);
    if (top != window) {
        auto* translated = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, top, 0, 0), nullptr);
        if (!translated) {
            *failure =
                CaptureFailure::failed(CaptureFailure::NotFound, QStringLiteral("Window %1 not found").arg(window));
            return {};
        }
        offset = QPoint(translated->dst_x, translated->dst_y);
        free(translated);
    }
    auto* topGeometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    if (!topGeometry) {
        *failure = CaptureFailure::failed(CaptureFailure::NotFound, QStringLiteral("Window %1 not found").arg(window));
        return {};
    }
    const int border = topGeometry->border_width;
    const QRect topRect(0, 0, topGeometry->width + 2 * border, topGeometry->height + 2 * border);
    free(topGeometry);
    const QRect area = openablePart(window, QRect(offset + QPoint(border, border), size).intersected(topRect));

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top, pixmap));
    if (error) {
        // An unmapped window has no pixmap.
        *failure = failureFromError(error, QStringLiteral("Window %1 is not on screen").arg(window));
        free(error);
        return {};
    }
    QImage image = readDrawable(pixmap, area, true, &depth, failure);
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
        const QImage cursorImage(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(cursor)),
                                 cursor->width, cursor->height, cursor->width * 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.drawImage(QPoint(cursor->x - cursor->xhot, cursor->y - cursor->yhot) - nativeOrigin, cursorImage);
    }
    free(cursor);
}

} // namespace sys
