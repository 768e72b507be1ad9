#include "document/annotations/HighlighterAnnotation.h"

HighlighterAnnotation::HighlighterAnnotation(QObject* parent)
    : StyledStrokeAnnotation(45.0, QColor::fromRgba64(0xFFFF, 0xF0F0, 0x1F1F, 0x6666), 25.0, false, parent)
{
}

const AnnotationRegistration& HighlighterAnnotation::registration()
{
    static const AnnotationRegistration registration{
        QStringLiteral("highlight"), EditorTypes::ToolType::Highlight, QStringLiteral("H"),
        QStringLiteral("HighlighterRenderer"), []() -> Annotation* { return new HighlighterAnnotation(); }};
    return registration;
}

AnnotationSpec HighlighterAnnotation::spec() const
{
    AnnotationSpec s;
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
