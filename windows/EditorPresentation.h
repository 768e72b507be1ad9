#pragma once

#include <QRect>
#include <QSize>

#include <functional>

class QWindow;

// How the editor window is presented for a capture: on which screen, at what size (30 % larger
// than the capture, at least 900 x 600, at most 90 % of the available area) and position
// (centred on the previous editor or capture, else on the screen under the cursor, clamped into
// the available area), and whether the canvas starts zoomed out with the zoom that fits; an
// editor shown maximised or full screen keeps its state and place. Then brings the window forward
// and queues the editor's viewport initialisation.
//
// GUI thread. It keeps no state.
namespace EditorPresentation {

struct Layout
{
    QSize windowSize;
    QSize desiredSize;
    QSize capSize;
    QSize minimumSize;
    bool zoomNeeded = false;
    double optimalZoom = 1.0;
};

// The sizes for a capture of contentSize in an available area.
Layout layoutFor(const QSize& contentSize, const QRect& available);

// Shows a hidden window, raises it and asks for its activation; a window already shown keeps its
// state (maximised, full screen), which a show would make normal on X11.
void bringForward(QWindow* window);

void show(QWindow* window, const QSize& contentSize, const QRect& previousGeometry,
          const std::function<void(QWindow*)>& beforeShow);
void close(QWindow* window);

// Runs action once the window has swapped its next frame. Dropped if `context` goes first (the
// window may outlive whoever asked).
void afterNextFrame(QWindow* window, QObject* context, const std::function<void()>& action);

} // namespace EditorPresentation
