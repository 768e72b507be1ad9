#pragma once

#include "document/annotations/Annotation.h"

#include <QPointF>
#include <QString>

// A region that stays clear while the surroundings are darkened, as an ellipse or a rectangle.
// `startPoint` and `endPoint` are opposite corners in any order.
//
// GUI thread only.
class SpotlightAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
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
    static void registerType();

    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    Shape shape() const { return m_shape; }
    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    void setShape(const Shape& value);

    QString type() const override { return QStringLiteral("spotlight"); }
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source) override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    QCborMap toCbor() const override;
    void fromCbor(const QCborMap& map) override;
    using Annotation::containsPoint;
    using Annotation::updateFromBounds;

signals:
    void startPointChanged();
    void endPointChanged();
    void shapeChanged();

private:
    QPointF m_startPoint;
    QPointF m_endPoint = QPointF(100, 100);
    Shape m_shape = Ellipse;
};
