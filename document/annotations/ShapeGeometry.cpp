/*
 * Point, segment, ellipse and curve calculations in plain coordinates, with small builders for
 * control points. The functions keep no state and mostly stand alone; the bend test uses the chord
 * distance, and the corner handles go through makeControlPoint. Callers must meet the size
 * preconditions where a function divides by a length.
 */
#include "document/annotations/ShapeGeometry.h"

#include <QtGlobal>
#include <QtMath>

#include <cmath>

namespace ShapeGeometry {

bool polygonContains(const QList<QPointF>& polygon, const QPointF& point)
{
    const qsizetype n = polygon.size();
    if (n < 3)
        return false;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is tested too.
    for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
        const QPointF& pi = polygon[i];
        const QPointF& pj = polygon[j];
        // An edge counts only if its ends lie on different sides of the ray, which skips
        // horizontal edges and keeps the divisor from being zero. In a square from (0,0) to
        // (10,10), point (5,5) crosses just the right edge, so it is inside.
        if ((pi.y() > point.y()) != (pj.y() > point.y())
            && point.x() < pi.x() + (point.y() - pi.y()) * (pj.x() - pi.x()) / (pj.y() - pi.y()))
            inside = !inside;
    }
    return inside;
}

double distanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double lengthSquared = ab.x() * ab.x() + ab.y() * ab.y();
    // Segments shorter than 0.01 count as a point, which avoids dividing by almost zero.
    if (lengthSquared < 0.0001)
        return std::hypot(point.x() - a.x(), point.y() - a.y());
    // t is the projection along the segment, held to its ends. For (0,0)-(10,0) and point (13,4),
    // 1.3 becomes 1 and the distance is 5.
    const double t = qBound(0.0, ((point.x() - a.x()) * ab.x() + (point.y() - a.y()) * ab.y()) / lengthSquared, 1.0);
    const QPointF nearest = a + ab * t;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

bool containsInclusive(const QRectF& rect, const QPointF& point)
{
    // Unlike QRectF::contains, this accepts points on a rectangle of zero width or height. A
    // negative size matches nothing, so pass a normalised one.
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top()
           && point.y() <= rect.bottom();
}

double ellipseDistance(const QRectF& box, const QPointF& point)
{
    const QPointF centre = box.center();
    return std::hypot((point.x() - centre.x()) / (box.width() / 2.0), (point.y() - centre.y()) / (box.height() / 2.0));
}

bool ellipseOutlineMeets(const QRectF& box, const QRectF& rect)
{
    const QPointF centre = box.center();
    for (int i = 0; i < 64; ++i) {
        // Steps of 5.625 degrees. A rect wholly inside the outline holds no sample and gives
        // false.
        const double angle = i * 2.0 * M_PI / 64.0;
        if (rect.contains(QPointF(centre.x() + box.width() / 2.0 * std::cos(angle),
                                  centre.y() + box.height() / 2.0 * std::sin(angle))))
            return true;
    }
    return false;
}

QPointF quadraticBezierPoint(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t)
{
    const double u = 1.0 - t;
    return p0 * (u * u) + p1 * (2.0 * t * u) + p2 * (t * t);
}

double distanceFromChord(const QPointF& start, const QPointF& end, const QPointF& point)
{
    const QPointF chord = end - start;
    const QPointF offset = point - start;
    // The cross product is the chord length times the perpendicular distance. The line is endless,
    // so points beyond either end can still be near.
    return std::abs(chord.x() * offset.y() - chord.y() * offset.x()) / std::hypot(chord.x(), chord.y());
}

QPointF bendControlPoint(const QPointF& start, const QPointF& end, const QPointF& handle)
{
    const QPointF chord = end - start;
    const QPointF midpoint = (start + end) * 0.5;
    // The length test comes first because distanceFromChord divides by that length. A curve's
    // middle lies halfway between chord midpoint and control point, hence the doubling: for
    // (0,0)-(100,0) and handle (50,30) the control point is (50,60).
    if (std::hypot(chord.x(), chord.y()) > 0.001 && distanceFromChord(start, end, handle) > kStraightSnapDistance)
        return handle * 2.0 - midpoint;
    return midpoint;
}

bool staysBent(const QPointF& start, const QPointF& end, const QPointF& control)
{
    const QPointF offset = control - (start + end) * 0.5;
    // Measured from the midpoint in every direction, so an offset along the chord counts as well.
    return std::hypot(offset.x(), offset.y()) > kStraightSnapDistance && !(control == start);
}

QRectF spannedRect(const QPointF& a, const QPointF& b)
{
    return QRectF(QPointF(qMin(a.x(), b.x()), qMin(a.y(), b.y())), QPointF(qMax(a.x(), b.x()), qMax(a.y(), b.y())));
}

ControlPoint makeControlPoint(const QString& id, const QPointF& position, EditorTypes::ControlPointType type,
                              bool visible, const QString& resetProperty)
{
    ControlPoint point;
    point.id = id;
    point.position = position;
    point.type = int(type);
    point.visible = visible;
    if (!resetProperty.isEmpty()) {
        point.resetAction.property = resetProperty;
        point.resetAction.value = 1.0;
    }
    return point;
}

QList<ControlPoint> cornerControlPoints(const QPointF& start, const QPointF& end)
{
    return {makeControlPoint(QStringLiteral("start"), start, EditorTypes::ControlPointType::Anchor),
            makeControlPoint(QStringLiteral("end"), end, EditorTypes::ControlPointType::Anchor)};
}

} // namespace ShapeGeometry
