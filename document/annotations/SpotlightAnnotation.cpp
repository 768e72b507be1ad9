/*
 * Setup and hit tests for a region that is either an ellipse or a rectangle. The shape picks the
 * branch in both tests: a rectangle uses plain box checks, an ellipse is measured relative to its
 * radii and needs a box with area.
 */
#include "document/annotations/SpotlightAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QtMath>

#include <cmath>

SpotlightAnnotation::SpotlightAnnotation(QObject* parent)
    : CornerAnnotation(QPointF(100, 100), parent)
{
}

void SpotlightAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("spotlight"),
                                                          []() -> Annotation* { return new SpotlightAnnotation(); });
}

AnnotationSpec SpotlightAnnotation::spec() const
{
    return boxSpec(QStringLiteral("Draw Spotlight - Highlight area with darkened surroundings"),
                   QStringLiteral("icons/spotlight.qml"), QStringLiteral("spotlight"));
}

void SpotlightAnnotation::setShape(const Shape& value)
{
    if (value == m_shape)
        return;
    m_shape = value;
    emit shapeChanged();
    // The shape changes the area that the hit tests cover, so geometry listeners are told although
    // no corner moved.
    emit geometryChanged();
}

bool SpotlightAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(5.0, toleranceMultiplier);
    const QRectF box = spannedRect();
    if (m_shape == Rectangle)
        return ShapeGeometry::containsInclusive(box.adjusted(-tolerance, -tolerance, tolerance, tolerance), point);
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    if (rx <= 0 || ry <= 0)
        return false;
    // Dividing by the smaller radius turns the tolerance into normalised units. With radii 100 and
    // 50 and tolerance 5 the limit is 1.1, which allows 5 units on the short axis and 10 on the
    // long one.
    return ShapeGeometry::ellipseDistance(box, point) <= 1.0 + tolerance / qMin(rx, ry);
}

bool SpotlightAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = spannedRect();
    if (m_shape == Rectangle)
        return box.intersects(rect);
    if (box.width() <= 0 || box.height() <= 0)
        return false;
    // The centre check catches a rect that covers the middle but reaches no outline sample.
    return rect.contains(box.center()) || ShapeGeometry::ellipseOutlineMeets(box, rect);
}
