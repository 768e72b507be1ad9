#include "document/annotations/StyledStrokeAnnotation.h"

StyledStrokeAnnotation::StyledStrokeAnnotation(double strokeWidth, const QColor& color, double thinning,
                                               bool shadowEnabled, QObject* parent)
    : FreehandAnnotation(parent)
    , m_color(color)
    , m_shadowEnabled(shadowEnabled)
    , m_strokeWidth(strokeWidth)
    , m_thinning(thinning)
{
}

void StyledStrokeAnnotation::setStrokeWidth(const double& width)
{
    if (qFuzzyCompare(width, m_strokeWidth))
        return;
    m_strokeWidth = width;
    invalidateOutline();
    emit strokeWidthChanged();
}

void StyledStrokeAnnotation::setThinning(const double& thinning)
{
    if (qFuzzyCompare(thinning, m_thinning))
        return;
    m_thinning = thinning;
    invalidateOutline();
    emit thinningChanged();
}

