/*
 * Filters the mouse events of one window and turns them into moves, resizes, maximising and edge
 * cursors. A press is classified by resizeEdgesAt and then isCaptionAt, and leaves a pending drag
 * in m_drag. handleMove promotes that to a system drag, or to a manual one if the system declines,
 * once the pointer has gone far enough; the release ends it. A handler that returns true keeps the
 * event from the window's items, so each return value decides whether they see it. setup() must
 * run first, since it installs the filter.
 */
#include "windows/WindowAgent.h"

#include "core/Logger.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

WindowAgent::WindowAgent(QObject* parent)
    : QObject(parent)
{
}

bool WindowAgent::setup(QQuickWindow* window)
{
    if (!window) {
        LOG_WARN("WindowAgent", QStringLiteral("setup: no window"));
        return false;
    }
    // A repeated call for the same window changes nothing and still succeeds.
    if (m_window == window)
        return true;
    // The agent serves one window at a time, so the former one stops being filtered. It stays
    // frameless.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_window->setFlag(Qt::FramelessWindowHint, true);
    m_window->installEventFilter(this);
    return true;
}

QQuickItem* WindowAgent::titleBar() const
{
    return m_titleBar;
}

void WindowAgent::setTitleBar(QQuickItem* item)
{
    if (m_titleBar == item)
        return;
    m_titleBar = item;
    emit titleBarChanged();
}

void WindowAgent::setHitTestVisible(QQuickItem* item, bool visible)
{
    if (!item)
        return;
    // Removes the item's former entry along with those of destroyed items, so registering twice
    // leaves one entry and passing false just unregisters.
    m_hitTestVisible.removeIf([item](const QPointer<QQuickItem>& p) { return !p || p == item; });
    if (visible)
        m_hitTestVisible.append(item);
}

void WindowAgent::setSystemButton(SystemButton button, QQuickItem* item)
{
    if (button == Unknown)
        return;
    // A later item replaces the earlier one for the same button. A null item leaves an entry that
    // itemContains never matches.
    m_systemButtons.insert(button, item);
}

bool WindowAgent::setWindowAttribute(const QString& key, const QVariant& value)
{
    // X11 has no per-window appearance switch the window manager honours everywhere; the
    // attribute is kept so that the window's own chrome can read it.
    if (key != QLatin1String("dark-mode"))
        return false;
    // Stored as a bool, so that setting 1 after true does not count as a change.
    const QVariant normalised(value.toBool());
    if (m_attributes.value(key) != normalised) {
        m_attributes.insert(key, normalised);
        emit windowAttributeChanged(key);
    }
    return true;
}

QVariant WindowAgent::windowAttribute(const QString& key) const
{
    return m_attributes.value(key);
}

// Maps the point into the item's own coordinates, so moved or scaled items are tested correctly.
// Null, hidden and windowless items hold no point.
bool WindowAgent::itemContains(QQuickItem* item, const QPointF& scenePos)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    return item->contains(item->mapFromScene(scenePos));
}

Qt::Edges WindowAgent::resizeEdgesAt(const QPointF& pos) const
{
    Qt::Edges edges;
    if (!m_window)
        return edges;
    const auto visibility = m_window->visibility();
    if (visibility == QWindow::Maximized || visibility == QWindow::FullScreen)
        return edges;
    // Equal minimum and maximum sizes mean a fixed-size window, which offers no edges.
    if (m_window->minimumSize() == m_window->maximumSize())
        return edges;
    // In a window 800 wide, x below 6 is the left edge and x from 794 the right. One horizontal
    // and one vertical edge together make a corner.
    if (pos.x() < ResizeBorder)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= m_window->width() - ResizeBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < ResizeBorder)
        edges |= Qt::TopEdge;
    else if (pos.y() >= m_window->height() - ResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

// Caption is what remains of the title bar after the registered items and system buttons are taken
// out.
bool WindowAgent::isCaptionAt(const QPointF& pos) const
{
    if (!itemContains(m_titleBar, pos))
        return false;
    for (const auto& item : m_hitTestVisible) {
        if (itemContains(item, pos))
            return false;
    }
    for (const auto& item : m_systemButtons) {
        if (itemContains(item, pos))
            return false;
    }
    return true;
}

bool WindowAgent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: return handlePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: return handleMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: return handleRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick: return handleDoubleClick(static_cast<QMouseEvent*>(event));
    case QEvent::Leave:
        // During a drag the pointer may leave the window, and the resize cursor must stay until
        // the drag is over.
        if (m_edgeCursorSet && m_drag == Drag::None) {
            m_window->unsetCursor();
            m_edgeCursorSet = false;
        }
        return false;
    default: return false;
    }
}

bool WindowAgent::handlePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF pos = event->position();
    // Edges are tested before the caption, so the top band of the title strip resizes instead of
    // moving.
    m_dragEdges = resizeEdgesAt(pos);
    if (m_dragEdges)
        m_drag = Drag::PendingResize;
    else if (isCaptionAt(pos))
        m_drag = Drag::PendingMove;
    else
        return false;
    // Manual drags measure from this point and geometry. Global coordinates are needed because the
    // window itself moves under the pointer.
    m_pressGlobal = event->globalPosition();
    m_pressGeometry = m_window->geometry();
    // Edge presses are the agent's alone; caption presses still reach the strip's items.
    return m_drag == Drag::PendingResize;
}

bool WindowAgent::handleMove(QMouseEvent* event)
{
    if (m_drag == Drag::None) {
        if (event->buttons() == Qt::NoButton)
            updateEdgeCursor(event->position());
        return false;
    }
    // The left button is up although no release arrived here, as can happen when the window
    // manager took over the pointer, so the drag is over.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_drag = Drag::None;
        return false;
    }
    const QPointF globalPos = event->globalPosition();
    switch (m_drag) {
    case Drag::PendingMove:
    case Drag::PendingResize: {
        const qreal distance = (globalPos - m_pressGlobal).manhattanLength();
        // Below the start distance this may still be a click: caption motion goes on to the items,
        // edge motion is withheld like its press.
        if (distance < QGuiApplication::styleHints()->startDragDistance())
            return m_drag == Drag::PendingResize;
        const bool resizing = m_drag == Drag::PendingResize;
        // Returns false where the platform cannot do it; the manual drag then starts with this
        // same event, below the switch.
        const bool system = resizing ? m_window->startSystemResize(m_dragEdges) : m_window->startSystemMove();
        if (system) {
            m_drag = Drag::System;
            return true;
        }
        m_drag = resizing ? Drag::ManualResize : Drag::ManualMove;
        break;
    }
    case Drag::System: return true;
    default: break;
    }
    if (m_drag == Drag::ManualMove)
        m_window->setPosition(m_pressGeometry.topLeft() + (globalPos - m_pressGlobal).toPoint());
    else
        applyManualResize(globalPos);
    return true;
}

bool WindowAgent::handleRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return false;
    // A press on the caption that never became a drag was seen by the items, so they get the
    // release too and can complete a click.
    const bool consumed = m_drag != Drag::PendingMove;
    m_drag = Drag::None;
    return consumed;
}

bool WindowAgent::handleDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isCaptionAt(event->position()))
        return false;
    // Drops the drag that a press of this double-click left pending, so that a small motion does
    // not move the window while it changes state.
    m_drag = Drag::None;
    if (m_window->visibility() == QWindow::Maximized)
        m_window->showNormal();
    else
        m_window->showMaximized();
    return true;
}

void WindowAgent::updateEdgeCursor(const QPointF& pos)
{
    const Qt::Edges edges = resizeEdgesAt(pos);
    if (!edges) {
        // Unsets the cursor only if the agent had set it, leaving one chosen elsewhere alone.
        if (m_edgeCursorSet) {
            m_window->unsetCursor();
            m_edgeCursorSet = false;
        }
        return;
    }
    Qt::CursorShape shape = Qt::SizeAllCursor;
    // Top left and bottom right share one diagonal cursor, the other two corners the opposite one.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else
        shape = Qt::SizeVerCursor;
    m_window->setCursor(shape);
    m_edgeCursorSet = true;
}

// Works from the geometry at the press, not the current one, so rounding and clamping do not add
// up over many moves.
void WindowAgent::applyManualResize(const QPointF& globalPos)
{
    const QPoint delta = (globalPos - m_pressGlobal).toPoint();
    QRect geometry = m_pressGeometry;
    // Keeps at least 12 by 12 pixels, so that the bands of opposite edges do not overlap.
    const QSize minimum = m_window->minimumSize().expandedTo(QSize(2 * ResizeBorder, 2 * ResizeBorder));
    const QSize maximum = m_window->maximumSize();
    if (m_dragEdges & Qt::LeftEdge) {
        const int width = std::clamp(geometry.width() - delta.x(), minimum.width(), maximum.width());
        // QRect's right() is left + width - 1, hence the + 1. From left 100 and width 400, a drag
        // of 50 to the right gives width 350 and left 150; with a minimum width of 380 it stops at
        // left 120. The right edge stays put in both cases.
        geometry.setLeft(geometry.right() + 1 - width);
    } else if (m_dragEdges & Qt::RightEdge) {
        geometry.setWidth(std::clamp(geometry.width() + delta.x(), minimum.width(), maximum.width()));
    }
    if (m_dragEdges & Qt::TopEdge) {
        const int height = std::clamp(geometry.height() - delta.y(), minimum.height(), maximum.height());
        // Likewise the bottom edge stays fixed, even when the height is clamped.
        geometry.setTop(geometry.bottom() + 1 - height);
    } else if (m_dragEdges & Qt::BottomEdge) {
        geometry.setHeight(std::clamp(geometry.height() + delta.y(), minimum.height(), maximum.height()));
    }
    m_window->setGeometry(geometry);
}
