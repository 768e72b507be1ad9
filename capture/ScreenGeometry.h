#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QScreen;

// The screens as a capture sees them: the screen under the cursor (the primary screen when the
// cursor is on none), screens by their position in QGuiApplication::screens(), the virtual
// desktop, and the conversion between logical and native pixels at a capture's scale.
//
// GUI thread.
namespace ScreenGeometry {

QScreen* screenAtCursor();
// The position of the screen under the cursor, 0 when it is not in the list.
int screenIndexAtCursor();
// The screen whose geometry contains `point`, else 0.
int screenIndexAt(const QPoint& point);
QRect geometryAtCursor();
// QRect() for an index outside the list.
QRect geometryForIndex(int screenIndex);
// The union of every screen's geometry (QRect() without screens), and the geometries in
// QGuiApplication::screens() order.
QRect virtualDesktop();
QList<QRect> allGeometries();
// The geometries joined; QRect() for none.
QRect virtualDesktop(const QList<QRect>& screenGeometries);

// A rectangle whose right edge lies left of its left edge or its bottom above its top (the empty
// QRect() among them); a zero-sized one is not.
inline bool isInverted(const QRect& rect)
{
    return rect.right() < rect.left() || rect.bottom() < rect.top();
}

QRectF toLogical(const QRectF& native, double scale);
QRectF toNative(const QRectF& logical, double scale);

} // namespace ScreenGeometry
