/*
 * Hit-tests an ellipse inscribed in the rectangle of two corners, which the base class stores,
 * moves and resizes. Both tests work from the normalised rectangle, so the order of the corners
 * does not matter.
 */
#include "document/annotations/EllipseAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QtMath>

#include <cmath>

EllipseAnnotation::EllipseAnnotation(QObject* parent)
    : CornerAnnotation(QPointF(100, 100), parent)
{
}

void EllipseAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("ellipse"),
                                                          []() -> Annotation* { return new EllipseAnnotation(); });
}

AnnotationSpec EllipseAnnotation::spec() const
{
    return boxSpec(QStringLiteral("Draw Ellipse"), QStringLiteral("icons/ellipse.qml"), QStringLiteral("shape"));
}

bool EllipseAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(m_strokeWidth * 0.5 + 5.0, toleranceMultiplier);
    const QRectF box = spannedRect();
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    // A nearly flat ellipse cannot be hit; this also keeps the division by rx below away from
    // zero.
    if (rx < 0.1 || ry < 0.1)
        return false;
    const double d = ShapeGeometry::ellipseDistance(box, point);
    const double band = tolerance / rx;
    // With rx 50 and a tolerance of 8 the band is 0.16: an open ellipse is hit from 0.84 to 1.16,
    // a filled one anywhere up to 1.16.
    return m_fillStyle == Filled ? d <= 1.0 + band : std::abs(d - 1.0) <= band;
}

bool EllipseAnnotation::intersectsRect(const QRectF& rect) const
{
    return ShapeGeometry::ellipseOutlineMeets(spannedRect(), rect);
}
