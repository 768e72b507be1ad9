/*
 * Setup, guarded setters and hit tests for a region hit as a solid area, whatever its effect. The
 * effect type and intensity are stored and announced here, and neither changes the hit tests.
 */
#include "document/annotations/RedactAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QtMath>

#include <cmath>

RedactAnnotation::RedactAnnotation(QObject* parent)
    : CornerAnnotation(QPointF(100, 100), parent)
{
}

void RedactAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("redact"),
                                                          []() -> Annotation* { return new RedactAnnotation(); });
}

AnnotationSpec RedactAnnotation::spec() const
{
    return boxSpec(QStringLiteral("Redact Region"), QStringLiteral("icons/redact.qml"), QStringLiteral("redact"));
}

void RedactAnnotation::setEffectType(const EffectType& value)
{
    // No range check: an unlisted number is stored and announced like a known one.
    if (value == m_effectType)
        return;
    m_effectType = value;
    emit effectTypeChanged();
}

void RedactAnnotation::setIntensity(const double& value)
{
    // The comparison is relative, so tiny rounding differences emit nothing. The value is not
    // clamped to the range in the class info.
    if (qFuzzyCompare(value, m_intensity))
        return;
    m_intensity = value;
    emit intensityChanged();
}

bool RedactAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(5.0, toleranceMultiplier);
    const QRectF box = spannedRect();
    return ShapeGeometry::containsInclusive(box.adjusted(-tolerance, -tolerance, tolerance, tolerance), point);
}

bool RedactAnnotation::intersectsRect(const QRectF& rect) const
{
    // Needs a shared area: rectangles that merely touch, or a region without width or height, do
    // not match.
    return spannedRect().intersects(rect);
}
