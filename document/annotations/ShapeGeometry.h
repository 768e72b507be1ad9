#pragma once

#include <QList>
#include <QPointF>

// Plane geometry that the hit tests of several annotation types share. Stateless.
namespace ShapeGeometry {

// Even-odd rule over the closed polygon, by a horizontal ray crossing test.
bool polygonContains(const QList<QPointF>& polygon, const QPointF& point);
// Distance to the nearest point of the segment a-b; to `a` when the segment has no length.
double distanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b);

} // namespace ShapeGeometry
