#include "capture/ScreenGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace ScreenGeometry {

QScreen* screenAtCursor()
{
    const QPoint cursor = QCursor::pos();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        if (screen->geometry().contains(cursor))
            return screen;
    return QGuiApplication::primaryScreen();
}

int screenIndexAtCursor()
{
    const qsizetype index = QGuiApplication::screens().indexOf(screenAtCursor());
    return index < 0 ? 0 : int(index);
}

int screenIndexAt(const QPoint& point)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        if (screens.at(i)->geometry().contains(point))
            return i;
    return 0;
}

QRect geometryAtCursor()
{
    QScreen* screen = screenAtCursor();
    return screen ? screen->geometry() : QRect();
}

QRect geometryForIndex(int screenIndex)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screenIndex < 0 || screenIndex >= screens.size())
        return QRect();
    return screens.at(screenIndex)->geometry();
}

QRect virtualDesktop()
{
    return virtualDesktop(allGeometries());
}

QList<QRect> allGeometries()
{
    QList<QRect> geometries;
    for (QScreen* screen : QGuiApplication::screens())
        geometries.append(screen->geometry());
    return geometries;
}

QRect virtualDesktop(const QList<QRect>& screenGeometries)
{
    QRect united;
    for (const QRect& geometry : screenGeometries)
        united = united.united(geometry);
    return united;
}

QRectF toLogical(const QRectF& native, double scale)
{
    return QRectF(native.x() / scale, native.y() / scale, native.width() / scale, native.height() / scale);
}

QRectF toNative(const QRectF& logical, double scale)
{
    return QRectF(logical.x() * scale, logical.y() * scale, logical.width() * scale, logical.height() * scale);
}

} // namespace ScreenGeometry
