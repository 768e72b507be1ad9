/*
 * Hit tests and setup for a rectangle spanned by two corners. Both tests start from spannedRect()
 * and so from the current corners; clicks depend on the fill style, while area selection looks at
 * the four edges in either style.
 */
#include "document/annotations/RectangleAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QtMath>

#include <cmath>

RectangleAnnotation::RectangleAnnotation(QObject* parent)
    : CornerAnnotation(QPointF(100, 100), parent)
{
}

void RectangleAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("rectangle"),
                                                          []() -> Annotation* { return new RectangleAnnotation(); });
}

AnnotationSpec RectangleAnnotation::spec() const
{
    return boxSpec(QStringLiteral("Draw Rectangle"), QStringLiteral("icons/rectangle.qml"), QStringLiteral("shape"));
}

void RectangleAnnotation::setCornerStyle(const CornerStyle& style)
{
    // An unchanged style returns early, so writing back the same value from a binding emits
    // nothing.
    if (style == m_cornerStyle)
        return;
    m_cornerStyle = style;
    emit cornerStyleChanged();
}

bool RectangleAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(m_strokeWidth + 5.0, toleranceMultiplier);
    const QRectF box = spannedRect();
    // A filled box is hit anywhere inside it, an open one just near an edge, so clicks through its
    // middle miss it.
    if (m_fillStyle == Filled) {
        return ShapeGeometry::containsInclusive(box.adjusted(-tolerance, -tolerance, tolerance, tolerance), point);
    }
    const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    // The modulo closes the loop: edge 3 runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) {
        if (ShapeGeometry::distanceToSegment(point, corners[i], corners[(i + 1) % 4]) <= tolerance)
            return true;
    }
    return false;
}

bool RectangleAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = spannedRect();
    const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    for (int edge = 0; edge < 4; ++edge) {
        const QPointF a = corners[edge];
        const QPointF b = corners[(edge + 1) % 4];
        // Tests 21 points per edge, ends included: a 200-unit edge is probed every 10 units.
        for (int i = 0; i <= 20; ++i) {
            if (rect.contains(a + (b - a) * (i / 20.0)))
                return true;
        }
    }
    return false;
}
