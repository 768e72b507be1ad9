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

void show(QWindow* window, const QSize& contentSize, const QRect& previousGeometry,
          const std::function<void(QWindow*)>& beforeShow);
void close(QWindow* window);

} // namespace EditorPresentation
