/*
 * Defines the pen as the shared styled stroke with eased tapers added at both ends.
 */
#include "document/annotations/PenAnnotation.h"

#include "document/annotations/AnnotationFactory.h"

PenAnnotation::PenAnnotation(QObject* parent)
    : StyledStrokeAnnotation(15.0, QColor(QStringLiteral("#00BFFF")), 70.0, true, parent)
{
}

void PenAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("pen"),
                                                          []() -> Annotation* { return new PenAnnotation(); });
}

AnnotationSpec PenAnnotation::spec() const
{
    return strokeSpec(QStringLiteral("Pen"), QStringLiteral("icons/pen.qml"), QStringLiteral("pen"));
}

PerfectFreehand::StrokeOptions PenAnnotation::getFreehandOptions() const
{
    PerfectFreehand::StrokeOptions options = strokeOptions();
    // The tapers scale with the stroke: a size of 15 gives 45 units at each end.
    options.start.taper = options.size * 3;
    options.start.taperEnabled = true;
    // Rises fast and then levels off: halfway along, 0.5 gives 0.75.
    options.start.easing = [](double t) { return t * (2.0 - t); };
    options.end.taper = options.size * 3;
    options.end.taperEnabled = true;
    // A steeper cubic version for the end: 0.5 gives 0.875. Both curves keep 0 at 0 and 1 at 1.
    options.end.easing = [](double t) { return (t - 1.0) * (t - 1.0) * (t - 1.0) + 1.0; };
    return options;
}
