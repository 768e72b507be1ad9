#pragma once

#include "document/annotations/AnnotationStyle.h"
#include "document/annotations/CornerAnnotation.h"

#include <QColor>
#include <QPointF>

// An ellipse outline or fill inside the rectangle of two corners, resized through the editor's bounding box.
//
// GUI thread only.
class EllipseAnnotation : public CornerAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    ANNOTATION_STROKE_WIDTH(6.0)
    ANNOTATION_COLOR(QColor(QStringLiteral("#A2EAEB")))
    ANNOTATION_FILL_STYLE(Open)
    ANNOTATION_SHADOW(true)
    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "First corner of the bounding box")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Opposite corner of the bounding box")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("strokeWidth.displayName", "Width")
    Q_CLASSINFO("strokeWidth.tooltip", "Stroke width")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "0.1")
    Q_CLASSINFO("strokeWidth.max", "40.0")
    Q_CLASSINFO("strokeWidth.uiOrder", "1")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Annotation color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("fillStyle.displayName", "Fill")
    Q_CLASSINFO("fillStyle.tooltip", "Annotation fill style")
    Q_CLASSINFO("fillStyle.icon", "")
    Q_CLASSINFO("fillStyle.uiOrder", "2")
    Q_CLASSINFO("fillStyle.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

public:
    explicit EllipseAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();
    // The type as its tool bar entry names it: tool, key and renderer, and its creator.
    static const AnnotationRegistration& registration();

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    using Annotation::containsPoint;

signals:
private:
};
