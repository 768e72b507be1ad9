#pragma once

#include "document/annotations/StyledStrokeAnnotation.h"

// A highlighter stroke: wide, translucent and untapered.
//
// GUI thread only.
class HighlighterAnnotation : public StyledStrokeAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("strokeWidth.displayName", "Size")
    Q_CLASSINFO("strokeWidth.tooltip", "Highlighter stroke size")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "0.5")
    Q_CLASSINFO("strokeWidth.max", "120.0")
    Q_CLASSINFO("strokeWidth.uiOrder", "1")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Highlighter color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("thinning.displayName", "Pressure")
    Q_CLASSINFO("thinning.tooltip", "How much velocity affects stroke width")
    Q_CLASSINFO("thinning.icon", "icons/pressure.qml")
    Q_CLASSINFO("thinning.min", "0")
    Q_CLASSINFO("thinning.max", "100")
    Q_CLASSINFO("thinning.uiOrder", "2")
    Q_CLASSINFO("thinning.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

public:
    explicit HighlighterAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();
    // The type as its tool bar entry names it: tool, key and renderer, and its creator.
    static const AnnotationRegistration& registration();

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    PerfectFreehand::StrokeOptions getFreehandOptions() const override;
};
