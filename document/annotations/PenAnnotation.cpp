#include "document/annotations/PenAnnotation.h"

#include "document/annotations/AnnotationFactory.h"

PenAnnotation::PenAnnotation(QObject* parent)
    : FreehandAnnotation(parent)
{
}

void PenAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("pen"),
                                                          []() -> Annotation* { return new PenAnnotation(); });
}

void PenAnnotation::setStrokeWidth(const double& width)
{
    if (qFuzzyCompare(width, m_strokeWidth))
        return;
    m_strokeWidth = width;
    invalidateOutline();
    emit strokeWidthChanged();
}

void PenAnnotation::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void PenAnnotation::setThinning(const double& thinning)
{
    if (qFuzzyCompare(thinning, m_thinning))
        return;
    m_thinning = thinning;
    invalidateOutline();
    emit thinningChanged();
}

void PenAnnotation::setShadowEnabled(const bool& enabled)
{
    if (enabled == m_shadowEnabled)
        return;
    m_shadowEnabled = enabled;
    emit shadowEnabledChanged();
}

AnnotationSpec PenAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Pen");
    s.icon = QStringLiteral("icons/pen.qml");
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.continuousDrawing = true;
    s.defaultsGroup = QStringLiteral("pen");
    return s;
}

PerfectFreehand::StrokeOptions PenAnnotation::getFreehandOptions() const
{
    PerfectFreehand::StrokeOptions options;
    options.size = m_strokeWidth;
    options.thinning = m_thinning * 0.01;
    options.smoothing = 0.5;
    options.streamline = 0.5;
    options.simulatePressure = true;
    options.last = false;
    options.start.taper = options.size * 3;
    options.start.taperEnabled = true;
    options.start.easing = [](double t) { return t * (2.0 - t); };
    options.end.taper = options.size * 3;
    options.end.taperEnabled = true;
    options.end.easing = [](double t) { return (t - 1.0) * (t - 1.0) * (t - 1.0) + 1.0; };
    return options;
}
