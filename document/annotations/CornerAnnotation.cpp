/*
 * Keeps two opposite corners as the whole geometry of a shape and tells listeners when they move.
 * A setter, a dragged handle and a bounds change all end in geometryChanged, sent after the corner
 * signals. The rectangle and the handles are worked out from the corners on request, not cached.
 */
#include "document/annotations/CornerAnnotation.h"

#include "document/annotations/ShapeGeometry.h"

CornerAnnotation::CornerAnnotation(const QPointF& endPoint, QObject* parent)
    : Annotation(parent)
    , m_endPoint(endPoint)
{
}

void CornerAnnotation::setStartPoint(const QPointF& point)
{
    if (point == m_startPoint)
        return;
    m_startPoint = point;
    emit startPointChanged();
    emit geometryChanged();
}

void CornerAnnotation::setEndPoint(const QPointF& point)
{
    if (point == m_endPoint)
        return;
    m_endPoint = point;
    emit endPointChanged();
    emit geometryChanged();
}

QRectF CornerAnnotation::spannedRect() const
{
    return ShapeGeometry::spannedRect(m_startPoint, m_endPoint);
}

QList<ControlPoint> CornerAnnotation::getControlPoints() const
{
    return ShapeGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

// An id other than "start" or "end" changes nothing and returns false. Unlike the setters, this
// signals even when the position is the old one.
bool CornerAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    if (id == QLatin1String("start")) {
        m_startPoint = position;
        emit startPointChanged();
    } else if (id == QLatin1String("end")) {
        m_endPoint = position;
        emit endPointChanged();
    } else {
        return false;
    }
    emit geometryChanged();
    emit controlPointUpdated(id, position);
    return true;
}

void CornerAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

void CornerAnnotation::placeCorners(const QPointF& start, const QPointF& end)
{
    m_startPoint = start;
    m_endPoint = end;
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
}

bool CornerAnnotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
{
    Q_UNUSED(source);
    // Sorts reversed bounds: a left of 50 with a width of -20 gives a start x of 30 and an end x
    // of 50.
    const QRectF normalized = ShapeGeometry::spannedRect(newBounds.topLeft(), newBounds.bottomRight());
    placeCorners(normalized.topLeft(), normalized.bottomRight());
    return true;
}
