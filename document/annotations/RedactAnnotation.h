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
    Q_CLASSINFO("intensity.min", "0.0")
    Q_CLASSINFO("intensity.max", "100.0")

public:
    // Backed by an int: a style this build does not know (a newer document's) is kept as it is,
    // and draws as Secure.
    enum EffectType : int { Pixelate = 0, Blur = 1, Secure = 2 };
    Q_ENUM(EffectType)

    explicit RedactAnnotation(QObject* parent = nullptr);
    static const AnnotationRegistration& registration();

    EffectType effectType() const { return m_effectType; }
    double intensity() const { return m_intensity; }
    void setEffectType(const EffectType& value);
    void setIntensity(const double& value);

    QString type() const override { return registration().type; }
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
