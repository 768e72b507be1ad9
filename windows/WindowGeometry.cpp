#include "windows/WindowGeometry.h"

#include "platform/linux/LinuxWindowHelpers.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

QPointer<WindowGeometry> s_instance;

// A rounded rectangle of `size` at the origin, its corners `radius` round (at most half its
// shorter side), as `toWindow` maps it, as a region of the window's pixels.
QRegion roundedOutline(const QSizeF& size, qreal radius, const QTransform& toWindow)
{
    const qreal r = std::clamp(radius, 0.0, std::min(size.width(), size.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), r, r);
    return QRegion(toWindow.map(path).toFillPolygon().toPolygon(), Qt::WindingFill);
}

} // namespace

WindowGeometry::WindowGeometry(QObject* parent)
    : QObject(parent)
{
}

WindowGeometry* WindowGeometry::instance()
{
    if (!s_instance) {
        s_instance = new WindowGeometry(QCoreApplication::instance());
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(s_instance);
    }
    return s_instance;
}

WindowGeometry* WindowGeometry::create(QQmlEngine*, QJSEngine*)
{
    WindowGeometry* object = instance();
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

void WindowGeometry::observe(QWindow* window)
{
    if (m_windows.contains(window))
        return;
    m_windows.insert(window, Entry{});
    connect(window, &QObject::destroyed, this, [this, window] { m_windows.remove(window); });
}

void WindowGeometry::schedule(QWindow* window)
{
    observe(window);
    Entry& entry = m_windows[window];
    if (entry.scheduled)
        return;
    entry.scheduled = true;
    QPointer<QWindow> guard(window);
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard)
            return;
        QWindow* window = guard.data();
        const QRect pending = std::exchange(m_windows[window].pendingGeometry, QRect());
        if (pending.isValid())
            apply(window, pending);
        if (!guard)
            return;
        Entry& entry = m_windows[window];
        entry.scheduled = false;
        if (entry.pendingGeometry.isValid())
            schedule(window);
    });
}

void WindowGeometry::apply(QWindow* window, const QRect& geometry)
{
    QScreen* screen = QGuiApplication::screenAt(geometry.center());
    if (!window->isVisible() && screen)
        window->setScreen(screen);
    window->setPosition(geometry.topLeft());
    window->resize(geometry.size());
}

void WindowGeometry::placeNowAndLater(QWindow* window, const QRect& geometry)
{
    observe(window);
    m_windows[window].pendingGeometry = geometry;
    schedule(window);
    apply(window, geometry);
}

void WindowGeometry::place(QWindow* window, const QRect& geometry)
{
    if (!window || !geometry.isValid())
        return;
    placeNowAndLater(window, geometry);
}

void WindowGeometry::centerAt(QWindow* window, const QPoint& globalPoint)
{
    if (!window)
        return;
    QScreen* screen = QGuiApplication::screenAt(globalPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->size();
    const int x = area.left() + int(std::round((area.width() - size.width()) / 2.0));
    const int y = area.top() + int(std::round((area.height() - size.height()) / 2.0));
    const QRect rect(QPoint(x, y), size);
    if (rect.width() >= 1 && rect.height() >= 1)
        placeNowAndLater(window, rect);
}

void WindowGeometry::shapeToCard(QWindow* window, const QRect& card, int radius)
{
    if (!window)
        return;
    if (linuxCompositingManagerRunning() || !card.isValid()) {
        window->setMask(QRegion());
        return;
    }
    window->setMask(roundedOutline(card.size(), radius, QTransform::fromTranslate(card.x(), card.y())));
}

namespace {

// The outlines of the visible ones of `items`, in their window's coordinates.
QRegion outlineOf(const QVariantList& items)
{
    QRegion outline;
    for (const QVariant& entry : items) {
        auto* item = qobject_cast<QQuickItem*>(entry.value<QObject*>());
        if (!item || !item->window() || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
            continue;
        qreal opacity = 1;
        for (const QQuickItem* it = item; it && opacity > 0; it = it->parentItem())
            opacity *= it->opacity();
        if (opacity <= 0)
            continue;
        // Rotations and scales are affine: three corners give the item's whole mapping.
        const qreal w = item->width();
        const qreal h = item->height();
        const QPointF origin = item->mapToScene(QPointF(0, 0));
        const QPointF alongX = item->mapToScene(QPointF(w, 0)) - origin;
        const QPointF alongY = item->mapToScene(QPointF(0, h)) - origin;
        const QTransform toScene(alongX.x() / w, alongX.y() / w, alongY.x() / h, alongY.y() / h, origin.x(),
                                 origin.y());
        outline += roundedOutline(QSizeF(w, h), item->property("radius").toReal(), toScene);
    }
    return outline;
}

} // namespace

void WindowGeometry::shapeToItems(QWindow* window, const QVariantList& items, bool shaped)
{
    if (!window)
        return;
    QRegion shape;
    if (shaped) {
        shape = outlineOf(items);
        // An empty region would lift the shape; a pixel outside the window shows nothing.
        if (shape.isEmpty())
            shape = QRegion(-1, -1, 1, 1);
    }
    if (window->mask() != shape)
        window->setMask(shape);
}

void WindowGeometry::shapeToFrame(QWindow* window, const QRect& outer, int width)
{
    if (!window || linuxCompositingManagerRunning())
        return;
    QRegion shape(outer);
    if (width > 0)
        shape -= QRegion(outer.adjusted(width, width, -width, -width));
    // An empty region would lift the shape; a pixel outside the window shows nothing.
    if (shape.isEmpty())
        shape = QRegion(-1, -1, 1, 1);
    window->setMask(shape);
}

void WindowGeometry::unshape(QWindow* window)
{
    if (window && !window->mask().isEmpty())
        window->setMask(QRegion());
}

void WindowGeometry::takeInputOver(QWindow* window, const QVariantList& items)
{
    if (!window)
        return;
    const QRegion region = outlineOf(items);
    // A window without its native window yet gets the region when that is made.
    const quint64 nativeWindow = window->handle() ? static_cast<quint64>(window->winId()) : 0;
    auto it = m_inputRegions.find(window);
    if (it == m_inputRegions.end()) {
        it = m_inputRegions.insert(window, InputRegion{});
        connect(window, &QObject::destroyed, this, [this, window] { m_inputRegions.remove(window); });
    } else if (it->nativeWindow == nativeWindow && it->region == region) {
        return;
    }
    // A window made anew takes its input everywhere again, so its region is sent once more.
    it->nativeWindow = nativeWindow;
    it->region = region;
    sendInputRegion(window, *it);
}

void WindowGeometry::sendInputRegion(QWindow* window, InputRegion& input)
{
    linuxSetWindowInputRegion(window, input.region);
    input.sentWhileMapped = window->isExposed();
}

QRegion WindowGeometry::inputRegion(QWindow* window) const
{
    return m_inputRegions.value(window).region;
}

void WindowGeometry::coverScreen(QWindow* window, int screenIndex)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!window || screenIndex < 0 || screenIndex >= screens.size())
        return;
    const QRect area = screens.at(screenIndex)->geometry();
    window->setMinimumSize(area.size());
    window->setMaximumSize(area.size());
    if (area.isValid())
        placeNowAndLater(window, area);
}

// Until a window's first frame is in (a scene that builds for a while, a window mapped again),
// the display shows whatever the screen held where it is mapped, with or without a compositing
// manager, and a move carries that stale copy along. A window of one opaque colour shows that
// colour there instead. One that draws over a transparent colour keeps the screen beneath:
// any colour would show where it draws nothing.
void WindowGeometry::showOwnColourUntilFirstFrame(QQuickWindow* window)
{
    const QColor colour = window->color();
    if (colour.alpha() == 255)
        linuxSetWindowBackground(window, colour);
}

QRect WindowGeometry::availableGeometry(QWindow* window) const
{
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Sent once the native window is made and before it is mapped.
        if (auto* window = qobject_cast<QQuickWindow*>(watched))
            showOwnColourUntilFirstFrame(window);
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::DevicePixelRatioChange:
        if (auto* window = qobject_cast<QQuickWindow*>(watched))
            schedule(window);
        break;
    case QEvent::Hide:
        if (watched->isWindowType()) {
            auto it = m_windows.find(static_cast<QWindow*>(watched));
            if (it != m_windows.end())
                it->pendingGeometry = QRect();
            auto input = m_inputRegions.find(static_cast<QWindow*>(watched));
            if (input != m_inputRegions.end())
                input->sentWhileMapped = false;
        }
        break;
    case QEvent::Expose:
        // A window manager frames a window anew each time it is mapped, and the new frame takes
        // the mouse everywhere until it is told of the window's input region: the region is
        // sent again once the window shows on the screen, after the frame was made.
        if (watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            auto input = m_inputRegions.find(window);
            if (input == m_inputRegions.end())
                break;
            if (!window->isExposed())
                input->sentWhileMapped = false;
            else if (!input->sentWhileMapped)
                sendInputRegion(window, *input);
        }
        break;
    default: break;
    }
    return false;
}
