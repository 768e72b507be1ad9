#pragma once

#include <QPoint>

class QScreen;

// Which screen lies under a point or under the mouse cursor, the primary screen when none
// does (null only without any screen). GUI thread.
namespace ScreenUtils {
QScreen* screenAtPoint(const QPoint& globalPoint);
QScreen* screenAtCursor();
} // namespace ScreenUtils
