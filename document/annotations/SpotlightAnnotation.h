#pragma once

#include "document/annotations/CornerAnnotation.h"

#include <QPointF>
#include <QString>

// A region that stays clear while the surroundings are darkened, as an ellipse or a rectangle.
//
// GUI thread only.
class SpotlightAnnotation : public CornerAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged)
    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "First corner of the spotlight area")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Opposite corner of the spotlight area")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("shape.displayName", "Shape")
    Q_CLASSINFO("shape.tooltip", "Spotlight cutout shape")
    Q_CLASSINFO("shape.icon", "")
    Q_CLASSINFO("shape.uiOrder", "1")
    Q_CLASSINFO("shape.group", "spotlight")

public:
    enum Shape { Ellipse = 0, Rectangle = 1 };
    Q_ENUM(Shape)

    explicit SpotlightAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();
    // The type as its tool bar entry names it: tool, key and renderer, and its creator.
    static const AnnotationRegistration& registration();

    Shape shape() const { return m_shape; }
    void setShape(const Shape& value);

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    using Annotation::containsPoint;

signals:
    void shapeChanged();

private:
    Shape m_shape = Ellipse;
};
