#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <atomic>

// Whether a window's render thread is drawing a frame now. Qt Quick's threaded render loop hands
// the scene over only between frames, and an interface thread that asks for a frame while one is
// drawn blocks until that one is done: with the software renderer a frame of a long document takes
// a second or more. Work that adds to the next frame of its own accord asks drawing() first and,
// while a frame is drawn, waits for frameEnded() instead of blocking.
//
// A frame runs from its beginning, when its scene is handed over, to its end, also for one that
// could not be drawn through (a window hidden meanwhile, a graphics device lost); a window grab is
// no frame. GUI thread; the frames' beginnings and ends are taken on the render thread.
class FrameWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit FrameWatch(QObject* parent = nullptr);

    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);

    Q_INVOKABLE bool drawing() const { return m_drawing.load(); }
    // How many frames have begun: the number of the one drawn, while one is.
    Q_INVOKABLE int framesBegun() const { return m_begun.load(); }
    // How long the last frame that ended took, from its beginning to its end.
    Q_INVOKABLE int lastFrameMilliseconds() const { return m_lastFrameMs.load(); }

signals:
    void windowChanged();
    // On the GUI thread, after the frame `frame` (its number in framesBegun) has ended.
    void frameEnded(int frame);

private:
    void ended();

    QPointer<QQuickWindow> m_window;
    std::atomic<bool> m_drawing{false};
    std::atomic<int> m_begun{0};
    std::atomic<int> m_lastFrameMs{0};
    // When the frame being drawn began, on the render thread's clock (QElapsedTimer ticks).
    std::atomic<qint64> m_begunAt{0};
};
