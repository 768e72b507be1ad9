#pragma once

#include <QList>
#include <QtGlobal>

class QWindow;

namespace sys {

// The native windows of this process that are left out of every capture (grabs and stream
// frames). The capture engine composes frames without them whenever they intersect the area.
//
// Thread-safe: windows are added and removed on the GUI thread; the capture workers read
// snapshots from any thread.
class CaptureExclusions
{
public:
    // Excludes or includes a window. A window without a native surface yet is tracked and
    // added once its surface exists; its id leaves the set when the surface is destroyed.
    static void setExcluded(QWindow* window, bool excluded);
    static void setExcludedId(quint64 nativeId, bool excluded);
    static bool isExcluded(quint64 nativeId);
    static bool isEmpty();
    static QList<quint64> excludedIds();
};

} // namespace sys
