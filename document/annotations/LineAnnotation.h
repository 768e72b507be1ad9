/*
 * Declares a line as three points, a cap style and the stroke, color and shadow properties
 * supplied by macros. The three points are the whole geometry: handles, hit tests and the bend
 * decision are all computed from them on demand, so nothing cached has to be refreshed. The points
 * are marked DESIGNABLE false, which keeps them out of the metadata that PropertyMetadataCollector
 * gathers, while their class infos still describe them.
 */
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
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "Starting point of the line", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Ending point of the line", "", "0", "")
    ANNOTATION_PROPERTY_INFO(controlPoint, "Control Point", "Control point for curved line", "", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(strokeWidth, "Width", "Stroke width", "icons/stroke_width.qml", "0.1", "40.0", "1",
                                    "")
    ANNOTATION_PROPERTY_INFO(capStyle, "Cap", "Line cap style", "", "2", "")
    ANNOTATION_PROPERTY_INFO(color, "Color", "Annotation color", "", "100", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    // Q_ENUM makes the keys and numbers visible to the meta-object system, from which the
    // collector builds the options "Round" 0 and "Square" 1. Renaming a key therefore changes its
    // label.
    enum CapStyle { Round = 0, Square = 1 };
    Q_ENUM(CapStyle)

    explicit LineAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    QPointF controlPoint() const { return m_controlPoint; }
    CapStyle capStyle() const { return m_capStyle; }

    // Moving an end can also move the control point, in which case controlPointChanged is emitted
    // before the end's own signal.
    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    // Stores the point as given, with no snapping; dragging the "control" handle goes through
    // updateControlPoint(), which converts the position first.
    void setControlPoint(const QPointF& point);
    void setCapStyle(const CapStyle& style);

    // Must stay the same string that registerType() gives the factory.
    QString type() const override { return QStringLiteral("line"); }
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    // Accepts the ids "start", "end" and "control" and returns false for others.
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
    // Expects t from 0 at the start to 1 at the end.
    QPointF curvePointAt(double t) const;
    // Whether the curve's midpoint stands more than the snap distance off the chord.
    bool isBent() const;
    void setEnd(QPointF& field, const QPointF& point, void (LineAnnotation::*changed)());

    QPointF m_startPoint;
    // Differs from the start so that a new line has a chord with a direction.
    QPointF m_endPoint = QPointF(100, 0);
    // Begins equal to the start point, which getControlPoints() takes as a control point not
    // placed yet.
    QPointF m_controlPoint;
    CapStyle m_capStyle = Round;
};
