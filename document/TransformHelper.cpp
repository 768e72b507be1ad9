/*
 * Composes QTransform steps, of which the one added last acts first on a mapped point.
 */
#include "document/TransformHelper.h"

#include <cmath>
#include <numbers>

namespace TransformHelper {

double extractRotation(const QTransform& transform)
{
    return std::atan2(transform.m12(), transform.m11()) * 180.0 / std::numbers::pi;
}

QTransform applyRotation(const QTransform& transform, double angle, const QPointF& center)
{
    const QPointF placed = transform.map(center);
    QTransform result;
    result.translate(placed.x(), placed.y());
    result.rotate(angle);
    // Moves the centre to the origin first, so that the rotation leaves it there and the first
    // translation puts it at `placed`.
    result.translate(-center.x(), -center.y());
    return result;
}

QTransform applyTranslation(const QTransform& transform, const QPointF& delta)
{
    QTransform result;
    result.translate(transform.dx() + delta.x(), transform.dy() + delta.y());
    result.rotate(extractRotation(transform));
    return result;
}

} // namespace TransformHelper
