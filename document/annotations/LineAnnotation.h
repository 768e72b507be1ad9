#pragma once

#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationStyle.h"

#include <QColor>
#include <QPointF>

// A line from `startPoint` to `endPoint`, bent into a quadratic Bézier curve by `controlPoint`.
// Until the user bends it, the control point follows the chord's midpoint.
//
// GUI thread only.
class LineAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF controlPoint READ controlPoint WRITE setControlPoint NOTIFY controlPointChanged DESIGNABLE false)
    ANNOTATION_STROKE_WIDTH(12.0)
    Q_PROPERTY(CapStyle capStyle READ capStyle WRITE setCapStyle NOTIFY capStyleChanged)
    ANNOTATION_COLOR(QColor(QStringLiteral("#A2EAEB")))
    ANNOTATION_SHADOW(true)
    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "Starting point of the line")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Ending point of the line")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("controlPoint.displayName", "Control Point")
    Q_CLASSINFO("controlPoint.tooltip", "Control point for curved line")
    Q_CLASSINFO("controlPoint.icon", "")
    Q_CLASSINFO("controlPoint.uiOrder", "0")
    Q_CLASSINFO("controlPoint.group", "")
    Q_CLASSINFO("strokeWidth.displayName", "Width")
    Q_CLASSINFO("strokeWidth.tooltip", "Stroke width")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "0.1")
    Q_CLASSINFO("strokeWidth.max", "40.0")
    Q_CLASSINFO("strokeWidth.uiOrder", "1")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("capStyle.displayName", "Cap")
    Q_CLASSINFO("capStyle.tooltip", "Line cap style")
    Q_CLASSINFO("capStyle.icon", "")
    Q_CLASSINFO("capStyle.uiOrder", "2")
    Q_CLASSINFO("capStyle.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Annotation color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

public:
    enum CapStyle { Round = 0, Square = 1 };
    Q_ENUM(CapStyle)

    explicit LineAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();
    // The type as its tool bar entry names it: tool, key and renderer, and its creator.
    static const AnnotationRegistration& registration();

    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    QPointF controlPoint() const { return m_controlPoint; }
    CapStyle capStyle() const { return m_capStyle; }

    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    void setControlPoint(const QPointF& point);
    void setCapStyle(const CapStyle& style);

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    using Annotation::containsPoint;

signals:
    void startPointChanged();
    void endPointChanged();
    void controlPointChanged();
    void capStyleChanged();

private:
    QPointF curvePointAt(double t) const;
    // Whether the curve's midpoint stands more than the snap distance off the chord.
    bool isBent() const;
    void setEnd(QPointF& field, const QPointF& point, void (LineAnnotation::*changed)());

    QPointF m_startPoint;
    QPointF m_endPoint = QPointF(100, 0);
    QPointF m_controlPoint;
    CapStyle m_capStyle = Round;
};
