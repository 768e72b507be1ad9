/*
 * Defines the highlighter as fixed defaults and labels around the shared styled stroke: the stroke
 * options come from the base class unchanged, with no tapers added.
 */
#include "document/annotations/HighlighterAnnotation.h"

#include "document/annotations/AnnotationFactory.h"

// The color carries its own translucency: alpha 0x6666 of 0xFFFF is 0.4, so what lies under the
// stroke stays visible.
HighlighterAnnotation::HighlighterAnnotation(QObject* parent)
    : StyledStrokeAnnotation(45.0, QColor::fromRgba64(0xFFFF, 0xF0F0, 0x1F1F, 0x6666), 25.0, false, parent)
{
}

void HighlighterAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("highlight"),
                                                          []() -> Annotation* { return new HighlighterAnnotation(); });
}

AnnotationSpec HighlighterAnnotation::spec() const
{
    return strokeSpec(QStringLiteral("Highlighter"), QStringLiteral("icons/highlight.qml"),
                      QStringLiteral("highlighter"));
}

PerfectFreehand::StrokeOptions HighlighterAnnotation::getFreehandOptions() const
{
    return strokeOptions();
}
