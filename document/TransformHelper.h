#pragma once

#include <QPointF>
#include <QTransform>

// Builds and reads the rigid placement transforms of annotations. Angles are in degrees,
// rotations those of QTransform::rotate (clockwise on screen, since y points down).
// Stateless; callable from any thread.
namespace TransformHelper {

// The rotation of the transform, atan2(m12, m11), in degrees between -180 and 180.
double extractRotation(const QTransform& transform);

// A rotation by the absolute angle about the local centre, the centre staying where the given
// transform put it; the former rotation, scale and shear are dropped.
QTransform applyRotation(const QTransform& transform, double angle, const QPointF& center);

// The transform moved by delta, keeping its rotation; scale and shear are dropped.
QTransform applyTranslation(const QTransform& transform, const QPointF& delta);

} // namespace TransformHelper
