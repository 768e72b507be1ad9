#include "document/annotations/HighlighterAnnotation.h"

#include "document/annotations/AnnotationFactory.h"

HighlighterAnnotation::HighlighterAnnotation(QObject* parent)
    : FreehandAnnotation(parent)
{
}

void HighlighterAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("highlight"),
                                                          []() -> Annotation* { return new HighlighterAnnotation(); });
}

void HighlighterAnnotation::setStrokeWidth(const double& width)
{
    if (qFuzzyCompare(width, m_strokeWidth))
        return;
    m_strokeWidth = width;
    invalidateOutline();
    emit strokeWidthChanged();
}

void HighlighterAnnotation::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void HighlighterAnnotation::setThinning(const double& thinning)
{
    if (qFuzzyCompare(thinning, m_thinning))
        return;
    m_thinning = thinning;
    invalidateOutline();
    emit thinningChanged();
}

void HighlighterAnnotation::setShadowEnabled(const bool& enabled)
{
    if (enabled == m_shadowEnabled)
        return;
    m_shadowEnabled = enabled;
    emit shadowEnabledChanged();
}

AnnotationSpec HighlighterAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Highlighter");
    s.icon = QStringLiteral("icons/highlight.qml");
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.continuousDrawing = true;
    s.defaultsGroup = QStringLiteral("highlighter");
    return s;
}

PerfectFreehand::StrokeOptions HighlighterAnnotation::getFreehandOptions() const
{
    PerfectFreehand::StrokeOptions options;
    options.size = m_strokeWidth;
    options.thinning = m_thinning * 0.01;
    options.smoothing = 0.5;
    options.streamline = 0.5;
    options.simulatePressure = true;
    options.last = false;
    return options;
}
