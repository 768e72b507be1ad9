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
    // Backed by an int: a style this build does not know (a newer document's) is kept as it is,
    // and draws as Secure.
    enum EffectType : int { Pixelate = 0, Blur = 1, Secure = 2 };
    Q_ENUM(EffectType)

    explicit RedactAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();
    // The type as its tool bar entry names it: tool, key and renderer, and its creator.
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
