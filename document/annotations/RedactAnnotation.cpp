#include "document/annotations/RedactAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QtMath>

#include <cmath>

RedactAnnotation::RedactAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void RedactAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("redact"),
                                                          []() -> Annotation* { return new RedactAnnotation(); });
}

AnnotationSpec RedactAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Redact Region");
    s.icon = QStringLiteral("icons/redact.qml");
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.defaultsGroup = QStringLiteral("redact");
    return s;
}

void RedactAnnotation::setStartPoint(const QPointF& point)
{
    if (point == m_startPoint)
        return;
    m_startPoint = point;
    emit startPointChanged();
    emit geometryChanged();
}

void RedactAnnotation::setEndPoint(const QPointF& point)
{
    if (point == m_endPoint)
        return;
    m_endPoint = point;
    emit endPointChanged();
    emit geometryChanged();
}

void RedactAnnotation::setEffectType(const EffectType& value)
{
    if (value == m_effectType)
        return;
    m_effectType = value;
    emit effectTypeChanged();
}

void RedactAnnotation::setIntensity(const double& value)
{
    if (qFuzzyCompare(value, m_intensity))
        return;
    m_intensity = value;
    emit intensityChanged();
}

QList<ControlPoint> RedactAnnotation::getControlPoints() const
{
    return ShapeGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool RedactAnnotation::updateControlPoint(const QString& id, const QPointF& position)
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

void RedactAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

bool RedactAnnotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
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

QCborMap RedactAnnotation::toCbor() const
{
    return Annotation::toCbor();
}

void RedactAnnotation::fromCbor(const QCborMap& map)
{
    Annotation::fromCbor(map);
}

bool RedactAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(5.0, toleranceMultiplier);
    const QRectF box = ShapeGeometry::spannedRect(m_startPoint, m_endPoint);
    return ShapeGeometry::containsInclusive(box.adjusted(-tolerance, -tolerance, tolerance, tolerance), point);
}

bool RedactAnnotation::intersectsRect(const QRectF& rect) const
{
    return ShapeGeometry::spannedRect(m_startPoint, m_endPoint).intersects(rect);
}
