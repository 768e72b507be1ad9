/*
 * Holds a drawn stroke's width and thinning and turns them into the options its outline is made
 * with. Both setters ignore an unchanged value, otherwise they store the new one, call
 * invalidateOutline and only then signal, so listeners run after the invalidation.
 */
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

AnnotationSpec StyledStrokeAnnotation::strokeSpec(const QString& tooltip, const QString& icon,
                                                  const QString& defaultsGroup)
{
    AnnotationSpec s = boxSpec(tooltip, icon, defaultsGroup);
    s.continuousDrawing = true;
    return s;
}

PerfectFreehand::StrokeOptions StyledStrokeAnnotation::strokeOptions() const
{
    PerfectFreehand::StrokeOptions options;
    options.size = m_strokeWidth;
    // Thinning is kept as a percentage, while the options take a fraction: 50 becomes 0.5.
    options.thinning = m_thinning * 0.01;
    options.smoothing = 0.5;
    options.streamline = 0.5;
    options.simulatePressure = true;
    options.last = false;
    return options;
}

void StyledStrokeAnnotation::setStrokeWidth(const double& width)
{
    // The comparison is relative, so a change from zero to any other value counts as a change.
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
