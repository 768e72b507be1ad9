#pragma once

#include "document/annotations/StyledStrokeAnnotation.h"

// A highlighter stroke: wide, translucent and untapered.
//
// GUI thread only.
class HighlighterAnnotation : public StyledStrokeAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    ANNOTATION_RANGED_PROPERTY_INFO(strokeWidth, "Size", "Highlighter stroke size", "icons/stroke_width.qml", "0.5",
                                    "120.0", "1", "")
    ANNOTATION_PROPERTY_INFO(color, "Color", "Highlighter color", "", "100", "")
    ANNOTATION_RANGED_PROPERTY_INFO(thinning, "Pressure", "How much velocity affects stroke width",
                                    "icons/pressure.qml", "0", "100", "2", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    explicit HighlighterAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    QString type() const override { return QStringLiteral("highlight"); }
    AnnotationSpec spec() const override;
    PerfectFreehand::StrokeOptions getFreehandOptions() const override;
};
