#pragma once

#include "core/EditorTypes.h"
#include "document/annotations/ControlPoint.h"

#include <QList>
#include <QPointF>
#include <QRectF>

// Plane geometry that the hit tests of several annotation types share. Stateless.
namespace ShapeGeometry {

// Even-odd rule over the closed polygon, by a horizontal ray crossing test.
bool polygonContains(const QList<QPointF>& polygon, const QPointF& point);
// Distance to the nearest point of the segment a-b; to `a` when the segment has no length.
double distanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b);

// Whether the point lies in the rectangle, its edges included.
bool containsInclusive(const QRectF& rect, const QPointF& point);
// The ellipse-normalised distance of the point from the centre of the ellipse inscribed in `box`
// (1 on its outline); the box must have a positive width and height.
double ellipseDistance(const QRectF& box, const QPointF& point);
// Whether `rect` holds one of 64 points spread evenly around the ellipse inscribed in `box`.
bool ellipseOutlineMeets(const QRectF& box, const QRectF& rect);
// (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2.
QPointF quadraticBezierPoint(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t);
// Nearer its chord than this, the middle handle of a quadratic curve snaps the curve straight.
inline constexpr double kStraightSnapDistance = 16.0;
// The distance of `point` from the line through `start` and `end`, which must be apart.
double distanceFromChord(const QPointF& start, const QPointF& end, const QPointF& point);
// The control point of the curve from `start` to `end` whose middle handle is dragged to `handle`:
// the one that puts the curve's middle there, or the chord's midpoint (a straight curve) where the
// handle stands within the snap distance of the chord or the chord has no length.
QPointF bendControlPoint(const QPointF& start, const QPointF& end, const QPointF& handle);
// Whether a curve stays bent when an end moves: its control point more than the snap distance
// off the chord's midpoint and not parked on the start (a curve never bent).
bool staysBent(const QPointF& start, const QPointF& end, const QPointF& control);
// The rectangle that two opposite corners span, in any order.
QRectF spannedRect(const QPointF& a, const QPointF& b);
// A visible handle with no metadata; `resetProperty` set means a double-click resets it to 1.0.
ControlPoint makeControlPoint(const QString& id, const QPointF& position, EditorTypes::ControlPointType type,
                              bool visible = true, const QString& resetProperty = {});
// The "start" and "end" anchors of a two-corner shape.
QList<ControlPoint> cornerControlPoints(const QPointF& start, const QPointF& end);

} // namespace ShapeGeometry
