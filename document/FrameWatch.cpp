/*
 * Tracks a frame through direct connections, so the counters are set on the thread that emits, at
 * the moment it begins or ends. The atomics carry the state to the GUI thread, and a queued call
 * delivers frameEnded there.
 */
#include "document/FrameWatch.h"

#include <QDeadlineTimer>
#include <QMetaObject>

FrameWatch::FrameWatch(QObject* parent)
    : QObject(parent)
{
}

void FrameWatch::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    m_drawing.store(false);
    if (window) {
        connect(window, &QQuickWindow::beforeFrameBegin, this, [this] {
            // Time and number are stored before the flag, since ended() reads them once it has
            // found the flag set.
            m_begunAt.store(QDeadlineTimer::current().deadline());
            m_begun.fetch_add(1);
            m_drawing.store(true);
        }, Qt::DirectConnection);
        for (auto end :
             {&QQuickWindow::frameSwapped, &QQuickWindow::afterFrameEnd, &QQuickWindow::sceneGraphInvalidated})
            connect(window, end, this, &FrameWatch::ended, Qt::DirectConnection);
        // A hidden window draws nothing more.
        connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                ended();
        });
    }
    emit windowChanged();
}

// Render thread, or the GUI thread for a window hidden. Each of a frame's ends tells of it once.
void FrameWatch::ended()
{
    // One frame can emit several end signals; the exchange lets the first through and the rest
    // return here.
    if (!m_drawing.exchange(false))
        return;
    m_lastFrameMs.store(int(QDeadlineTimer::current().deadline() - m_begunAt.load()));
    QMetaObject::invokeMethod(this, &FrameWatch::frameEnded, Qt::QueuedConnection, m_begun.load());
}
