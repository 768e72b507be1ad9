#include "document/annotations/StyledStrokeAnnotation.h"

StyledStrokeAnnotation::StyledStrokeAnnotation(double strokeWidth, const QColor& color, double thinning,
                                               bool shadowEnabled, QObject* parent)
    : FreehandAnnotation(parent)
    , m_strokeWidth(strokeWidth)
    , m_color(color)
    , m_thinning(thinning)
    , m_shadowEnabled(shadowEnabled)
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

void StyledStrokeAnnotation::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void StyledStrokeAnnotation::setThinning(const double& thinning)
{
    if (qFuzzyCompare(thinning, m_thinning))
        return;
    m_thinning = thinning;
    invalidateOutline();
    emit thinningChanged();
}

void StyledStrokeAnnotation::setShadowEnabled(const bool& enabled)
{
    if (enabled == m_shadowEnabled)
        return;
    m_shadowEnabled = enabled;
    emit shadowEnabledChanged();
}
