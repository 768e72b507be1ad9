#pragma once

#include "platform/sys/CaptureTypes.h"

#include <QList>

// The application's screens as capture displays: a snapshot of QGuiApplication::screens(),
// taken on the GUI thread and refreshed when screens come, go or change, readable from any
// thread (the capture workers never touch QScreen themselves).
namespace sys {

class DisplayRegistry
{
public:
    // Takes the first snapshot and follows screen changes; call on the GUI thread once a
    // QGuiApplication exists. Further calls only refresh.
    static void attach();
    static void refresh();

    static QList<DisplayInfo> displays();
    // The screen-index rule: an index inside the list names that screen; any other index the
    // primary screen. A default DisplayInfo when there are no screens.
    static DisplayInfo displayForScreenIndex(int index);
    // The first display whose native frame intersects the rectangle; else the primary one.
    static DisplayInfo displayIntersecting(const QRect& nativeRect, bool* found = nullptr);
    // A native point in logical coordinates of the display it is on.
    static QPointF nativeToLogical(const QPointF& native);
};

} // namespace sys
