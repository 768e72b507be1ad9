#pragma once

#include "document/annotations/StyledStrokeAnnotation.h"

// A pen stroke: tapered at both ends, its width following the drawing speed.
//
// GUI thread only.
class PenAnnotation : public StyledStrokeAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("strokeWidth.min", "0.5")
    Q_CLASSINFO("strokeWidth.max", "40.0")
    Q_CLASSINFO("thinning.min", "0")
    Q_CLASSINFO("thinning.max", "100")

public:
    explicit PenAnnotation(QObject* parent = nullptr);
    static const AnnotationRegistration& registration();

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    PerfectFreehand::StrokeOptions getFreehandOptions() const override;
};
