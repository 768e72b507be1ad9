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
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "First corner of the bounding box", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Opposite corner of the bounding box", "", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(strokeWidth, "Width", "Stroke width", "icons/stroke_width.qml", "0.1", "40.0", "1",
                                    "")
    ANNOTATION_PROPERTY_INFO(color, "Color", "Annotation color", "", "100", "")
    ANNOTATION_PROPERTY_INFO(fillStyle, "Fill", "Annotation fill style", "", "2", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    explicit EllipseAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    QString type() const override { return QStringLiteral("ellipse"); }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    using Annotation::containsPoint;

signals:
private:
};
