#pragma once

#include "document/annotations/Annotation.h"

#include <QPointF>
#include <QString>

// A region of the capture that is pixelated, blurred or filled solid.
// `startPoint` and `endPoint` are opposite corners in any order.
//
// GUI thread only.
class RedactAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(EffectType effectType READ effectType WRITE setEffectType NOTIFY effectTypeChanged)
    Q_PROPERTY(double intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "First corner of the region")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Opposite corner of the region")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("effectType.displayName", "Effect")
    Q_CLASSINFO("effectType.tooltip", "Redaction effect type")
    Q_CLASSINFO("effectType.icon", "")
    Q_CLASSINFO("effectType.uiOrder", "1")
    Q_CLASSINFO("effectType.group", "")
    Q_CLASSINFO("intensity.displayName", "Intensity")
    Q_CLASSINFO("intensity.tooltip", "Effect intensity")
    Q_CLASSINFO("intensity.icon", "")
    Q_CLASSINFO("intensity.min", "0.0")
    Q_CLASSINFO("intensity.max", "100.0")
    Q_CLASSINFO("intensity.uiOrder", "2")
    Q_CLASSINFO("intensity.group", "")

public:
    enum EffectType { Pixelate = 0, Blur = 1, Secure = 2 };
    Q_ENUM(EffectType)

    explicit RedactAnnotation(QObject* parent = nullptr);
    static void registerType();

    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    EffectType effectType() const { return m_effectType; }
    double intensity() const { return m_intensity; }
    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    void setEffectType(const EffectType& value);
    void setIntensity(const double& value);

    QString type() const override { return QStringLiteral("redact"); }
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
    void effectTypeChanged();
    void intensityChanged();

private:
    QPointF m_startPoint;
    QPointF m_endPoint = QPointF(100, 100);
    EffectType m_effectType = Pixelate;
    double m_intensity = 10.0;
};
