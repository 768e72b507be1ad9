#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <atomic>
#include <cstdint>

class QEvent;

// Links the onboarding window's QML to its native windows and render thread:
// - keeps the loading indicator window centred on an anchor item of the onboarding window,
//   following every move and resize of the window, the indicator, the anchor and the anchor's
//   ancestors, and raises it over the active onboarding window;
// - reports the first frame each of the two windows puts on the screen (shellPresented,
//   indicatorPresented), once per window set;
// - times frames on request: requestFrame(ticket) attaches the ticket to the window's next
//   frame, and frameCompleted(ticket, workMs) reports it once that frame has ended, with the
//   render thread's time from the start of its synchronisation to the end of its rendering.
// - meshSource(model) gives a Quick 3D model's mesh URL as the renderer will load it.
//
// GUI thread, but for three handlers that run on the onboarding window's render thread
// (synchronisation start, end of rendering, end of frame); they share only the pending
// ticket with the GUI thread, and the result crosses back as a queued invocation.
class OnboardingFrames : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QQuickWindow* indicator READ indicator WRITE setIndicator NOTIFY indicatorChanged)
    Q_PROPERTY(QQuickItem* anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)

public:
    explicit OnboardingFrames(QObject* parent = nullptr);
    ~OnboardingFrames() override;

    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    QQuickWindow* indicator() const { return m_indicator; }
    void setIndicator(QQuickWindow* indicator);
    QQuickItem* anchor() const { return m_anchor; }
    void setAnchor(QQuickItem* anchor);

    // A newer request replaces one the render thread has not taken yet.
    Q_INVOKABLE void requestFrame(int ticket);
    Q_INVOKABLE void reposition();
    // A built-in primitive ("#Cube") unchanged; any other source resolved against the
    // model's own QML context, so that relative mesh paths inside a scene file name its files.
    Q_INVOKABLE QUrl meshSource(QObject* model) const;

signals:
    void windowChanged();
    void indicatorChanged();
    void anchorChanged();
    void shellPresented();
    void indicatorPresented();
    void frameCompleted(int ticket, double workMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void disconnectAnchor();
    // Render thread.
    void beginFrame();
    void endRendering();
    void endFrame();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickWindow> m_indicator;
    QPointer<QQuickItem> m_anchor;
    std::atomic<int> m_requestedTicket{0};
    int m_frameTicket = 0;
    std::int64_t m_syncStartNs = 0;
    double m_workMs = 0.0;
    QList<QMetaObject::Connection> m_anchorConnections;
};
