#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

class CaptureLifecycle;
class CrossPlatformManager;
class ScrollSession;

// Carries the capture overlay's choice of a scrolling region to the scroll-region routine.
// Without a routine (the heads-up window did not load) a selection only changes the overlay.
class ScrollRegionBridge : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(int globalX, int globalY, int width, int height, int screenIndex)>;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return bool(m_handler); }

public slots:
    void onSelected(int globalX, int globalY, int width, int height, int screenIndex);

private:
    Handler m_handler;
};

// What the scrolling capture's handlers work with: the long-lived session and lifecycle, the
// root objects of the capture overlay and the heads-up window, and the platform whose stream a
// start waits to stop.
struct ScrollingCaptureParts
{
    ScrollSession* session = nullptr;
    CaptureLifecycle* lifecycle = nullptr;
    QPointer<QObject> overlayRoot;
    QPointer<QObject> hudRoot;
    CrossPlatformManager* platform = nullptr;
};

// The routine the bridge runs: checks that the lifecycle scrolls a live document, starts the
// session for the region once the previous capture's stream has stopped (at once when none
// stops), and shows the heads-up window at the top of the screen under the pointer.
void onScrollRegionSelected(const ScrollingCaptureParts& parts, int globalX, int globalY, int width, int height,
                            int screenIndex);

// The session handed its image to the document: the heads-up window goes, then the overlay.
void onScrollSessionFinalized(QWindow* hud, QWindow* overlay);

// Stores the routine in the bridge and connects the overlay's selection, the heads-up window's
// Cancel and the session's end, when both roots exist; a scrolling selection then always has a
// way out. Returns whether it connected them.
bool connectScrollingCapture(ScrollRegionBridge& bridge, const ScrollingCaptureParts& parts);
