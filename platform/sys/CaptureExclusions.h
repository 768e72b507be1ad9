#pragma once

#include <QList>
#include <QtGlobal>

class QWindow;

namespace sys {

// The dynamic property of a window that holds its stacking level: 0 for the normal layer, more
// for the levels kept above it, less for those below.
inline constexpr char kWindowLevelProperty[] = "quilloraWindowLevel";

// The native windows of this process that are left out of every capture (grabs and stream
// frames). The capture engine composes frames without them whenever they intersect the area.
//
// Two kinds: windows excluded one by one (setExcluded, setExcludedId), and the process's own
// windows as a whole: once followOwnWindows() has run, every top-level window the process shows
// above the normal layer (the tray icon, which the tray host shows inside its own window, apart),
// each counted by its id (setOwnWindowId), is left out unless setOwnWindowsIncluded(true) keeps
// them in. Plain windows and dialogs on the normal layer stay in captures.
//
// Thread-safe: windows are added and removed on the GUI thread (followOwnWindows only there);
// the capture workers read snapshots from any thread.
class CaptureExclusions
{
public:
    // Excludes or includes a window. A window without a native surface yet is tracked and
    // added once its surface exists; its id leaves the set when the surface is destroyed.
    static void setExcluded(QWindow* window, bool excluded);
    static void setExcludedId(quint64 nativeId, bool excluded);

    // From now on, every top-level window of this process counts as one of its own windows:
    // those that exist and those made later, each for as long as its native surface lives.
    static void followOwnWindows();
    static void setOwnWindowId(quint64 nativeId, bool own);
    static void setOwnWindowsIncluded(bool included);
    static bool ownWindowsIncluded();

    static bool isExcluded(quint64 nativeId);
    static bool isEmpty();
    static QList<quint64> excludedIds();
};

} // namespace sys
