#pragma once

#include "document/annotations/CornerAnnotation.h"

#include <QPointF>
#include <QString>

// A region of the capture that is pixelated, blurred or filled solid.
//
// GUI thread only.
class RedactAnnotation : public CornerAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EffectType effectType READ effectType WRITE setEffectType NOTIFY effectTypeChanged)
    Q_PROPERTY(double intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "First corner of the region", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Opposite corner of the region", "", "0", "")
    ANNOTATION_PROPERTY_INFO(effectType, "Effect", "Redaction effect type", "", "1", "")
    ANNOTATION_RANGED_PROPERTY_INFO(intensity, "Intensity", "Effect intensity", "", "0.0", "100.0", "2", "")

public:
    // Backed by an int: a style this build does not know (a newer document's) is kept as it is,
    // and draws as Secure.
    enum EffectType : int { Pixelate = 0, Blur = 1, Secure = 2 };
    Q_ENUM(EffectType)

    explicit RedactAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    EffectType effectType() const { return m_effectType; }
    double intensity() const { return m_intensity; }
    void setEffectType(const EffectType& value);
    void setIntensity(const double& value);

    QString type() const override { return QStringLiteral("redact"); }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    using Annotation::containsPoint;

signals:
    void effectTypeChanged();
    void intensityChanged();

private:
    EffectType m_effectType = Pixelate;
    double m_intensity = 10.0;
};
