#pragma once

#include "document/annotations/StyledStrokeAnnotation.h"

// A pen stroke: tapered at both ends, its width following the drawing speed.
//
// GUI thread only.
class PenAnnotation : public StyledStrokeAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    ANNOTATION_RANGED_PROPERTY_INFO(strokeWidth, "Size", "Pen stroke size", "icons/stroke_width.qml", "0.5", "40.0",
                                    "1", "")
    ANNOTATION_PROPERTY_INFO(color, "Color", "Pen color", "", "100", "")
    ANNOTATION_RANGED_PROPERTY_INFO(thinning, "Pressure", "How much velocity affects stroke width",
                                    "icons/pressure.qml", "0", "100", "2", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    explicit PenAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    QString type() const override { return QStringLiteral("pen"); }
    AnnotationSpec spec() const override;
    PerfectFreehand::StrokeOptions getFreehandOptions() const override;
};
