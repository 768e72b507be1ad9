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
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "First corner of the spotlight area", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Opposite corner of the spotlight area", "", "0", "")
    ANNOTATION_PROPERTY_INFO(shape, "Shape", "Spotlight cutout shape", "", "1", "spotlight")

public:
    enum Shape { Ellipse = 0, Rectangle = 1 };
    Q_ENUM(Shape)

    explicit SpotlightAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    Shape shape() const { return m_shape; }
    void setShape(const Shape& value);

    QString type() const override { return QStringLiteral("spotlight"); }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    using Annotation::containsPoint;

signals:
    void shapeChanged();

private:
    Shape m_shape = Ellipse;
};
