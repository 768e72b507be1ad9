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
    Q_CLASSINFO("strokeWidth.min", "0.1")
    Q_CLASSINFO("strokeWidth.max", "40.0")

public:
    explicit EllipseAnnotation(QObject* parent = nullptr);
    static const AnnotationRegistration& registration();

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    using Annotation::containsPoint;

signals:
private:
};
