/*
 * Maps a global position to a screen; the cursor lookup goes through the point lookup.
 */
#include "windows/ScreenUtils.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace ScreenUtils {

QScreen* screenAtPoint(const QPoint& globalPoint)
{
    if (QScreen* screen = QGuiApplication::screenAt(globalPoint))
        return screen;
    // Reached for a point in a gap between screens.
    return QGuiApplication::primaryScreen();
}

QScreen* screenAtCursor()
{
    return screenAtPoint(QCursor::pos());
}

} // namespace ScreenUtils
