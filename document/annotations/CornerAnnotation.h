#pragma once

#include "document/annotations/Annotation.h"

#include <QPointF>
#include <QRectF>

// The common part of the annotations that span the rectangle of two opposite corners (rectangle,
// ellipse, spotlight, redact, media, counter): the corners in any order, their "start" and "end"
// handles, and a bounds change that normalises them.
//
// GUI thread only.
class CornerAnnotation : public Annotation
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)

public:
    CornerAnnotation(const QPointF& endPoint, QObject* parent);

    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    // The corners normalised to a rectangle of non-negative size.
    QRectF spannedRect() const;

    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source) override;
    using Annotation::updateFromBounds;

signals:
    void startPointChanged();
    void endPointChanged();

protected:
    // Stores both corners and emits the corner and geometry signals, changed or not.
    void placeCorners(const QPointF& start, const QPointF& end);

    QPointF m_startPoint;
    QPointF m_endPoint;
};
