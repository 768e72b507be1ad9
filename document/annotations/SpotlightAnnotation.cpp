#include "document/annotations/SpotlightAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QtMath>

#include <cmath>

SpotlightAnnotation::SpotlightAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void SpotlightAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("spotlight"),
                                                          []() -> Annotation* { return new SpotlightAnnotation(); });
}

AnnotationSpec SpotlightAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Draw Spotlight - Highlight area with darkened surroundings");
    s.icon = QStringLiteral("icons/spotlight.qml");
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.defaultsGroup = QStringLiteral("spotlight");
    return s;
}

void SpotlightAnnotation::setStartPoint(const QPointF& point)
{
    if (point == m_startPoint)
        return;
    m_startPoint = point;
    emit startPointChanged();
    emit geometryChanged();
}

void SpotlightAnnotation::setEndPoint(const QPointF& point)
{
    if (point == m_endPoint)
        return;
    m_endPoint = point;
    emit endPointChanged();
    emit geometryChanged();
}

void SpotlightAnnotation::setShape(const Shape& value)
{
    if (value == m_shape)
        return;
    m_shape = value;
    emit shapeChanged();
    emit geometryChanged();
}

QList<ControlPoint> SpotlightAnnotation::getControlPoints() const
{
    return ShapeGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool SpotlightAnnotation::updateControlPoint(const QString& id, const QPointF& position)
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

void SpotlightAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

bool SpotlightAnnotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
{
    Q_UNUSED(source);
    const QRectF normalized = ShapeGeometry::spannedRect(newBounds.topLeft(), newBounds.bottomRight());
    m_startPoint = normalized.topLeft();
    m_endPoint = normalized.bottomRight();
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
    return true;
}

QCborMap SpotlightAnnotation::toCbor() const
{
    return Annotation::toCbor();
}

void SpotlightAnnotation::fromCbor(const QCborMap& map)
{
    Annotation::fromCbor(map);
}

bool SpotlightAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(5.0, toleranceMultiplier);
    const QRectF box = ShapeGeometry::spannedRect(m_startPoint, m_endPoint);
    if (m_shape == Rectangle)
        return ShapeGeometry::containsInclusive(box.adjusted(-tolerance, -tolerance, tolerance, tolerance), point);
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    if (rx <= 0 || ry <= 0)
        return false;
    return ShapeGeometry::ellipseDistance(box, point) <= 1.0 + tolerance / qMin(rx, ry);
}

bool SpotlightAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = ShapeGeometry::spannedRect(m_startPoint, m_endPoint);
    if (m_shape == Rectangle)
        return box.intersects(rect);
    if (box.width() <= 0 || box.height() <= 0)
        return false;
    return rect.contains(box.center()) || ShapeGeometry::ellipseOutlineMeets(box, rect);
}
