#include "document/annotations/EllipseAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QtMath>

#include <cmath>

EllipseAnnotation::EllipseAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void EllipseAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("ellipse"),
                                                          []() -> Annotation* { return new EllipseAnnotation(); });
}

AnnotationSpec EllipseAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Draw Ellipse");
    s.icon = QStringLiteral("icons/ellipse.qml");
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.defaultsGroup = QStringLiteral("shape");
    return s;
}

void EllipseAnnotation::setStartPoint(const QPointF& point)
{
    if (point == m_startPoint)
        return;
    m_startPoint = point;
    emit startPointChanged();
    emit geometryChanged();
}

void EllipseAnnotation::setEndPoint(const QPointF& point)
{
    if (point == m_endPoint)
        return;
    m_endPoint = point;
    emit endPointChanged();
    emit geometryChanged();
}

void EllipseAnnotation::setStrokeWidth(const double& width)
{
    if (qFuzzyCompare(width, m_strokeWidth))
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
}

void EllipseAnnotation::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void EllipseAnnotation::setFillStyle(const FillStyle& style)
{
    if (style == m_fillStyle)
        return;
    m_fillStyle = style;
    emit fillStyleChanged();
}

void EllipseAnnotation::setShadowEnabled(const bool& enabled)
{
    if (enabled == m_shadowEnabled)
        return;
    m_shadowEnabled = enabled;
    emit shadowEnabledChanged();
}

QList<ControlPoint> EllipseAnnotation::getControlPoints() const
{
    return ShapeGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool EllipseAnnotation::updateControlPoint(const QString& id, const QPointF& position)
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

void EllipseAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

bool EllipseAnnotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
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

bool EllipseAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(m_strokeWidth * 0.5 + 5.0, toleranceMultiplier);
    const QRectF box = ShapeGeometry::spannedRect(m_startPoint, m_endPoint);
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    if (rx < 0.1 || ry < 0.1)
        return false;
    const QPointF centre = box.center();
    const double d = std::hypot((point.x() - centre.x()) / rx, (point.y() - centre.y()) / ry);
    const double band = tolerance / rx;
    return m_fillStyle == Filled ? d <= 1.0 + band : std::abs(d - 1.0) <= band;
}

bool EllipseAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = ShapeGeometry::spannedRect(m_startPoint, m_endPoint);
    const QPointF centre = box.center();
    for (int i = 0; i < 64; ++i) {
        const double angle = i * 2.0 * M_PI / 64.0;
        if (rect.contains(QPointF(centre.x() + box.width() / 2.0 * std::cos(angle),
                                  centre.y() + box.height() / 2.0 * std::sin(angle))))
            return true;
    }
    return false;
}

QCborMap EllipseAnnotation::toCbor() const
{
    return Annotation::toCbor();
}

void EllipseAnnotation::fromCbor(const QCborMap& map)
{
    Annotation::fromCbor(map);
}
