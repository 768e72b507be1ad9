#include "document/annotations/RectangleAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QtMath>

#include <cmath>

RectangleAnnotation::RectangleAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void RectangleAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("rectangle"),
                                                          []() -> Annotation* { return new RectangleAnnotation(); });
}

AnnotationSpec RectangleAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Draw Rectangle");
    s.icon = QStringLiteral("icons/rectangle.qml");
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.defaultsGroup = QStringLiteral("shape");
    return s;
}

void RectangleAnnotation::setStartPoint(const QPointF& point)
{
    if (point == m_startPoint)
        return;
    m_startPoint = point;
    emit startPointChanged();
    emit geometryChanged();
}

void RectangleAnnotation::setEndPoint(const QPointF& point)
{
    if (point == m_endPoint)
        return;
    m_endPoint = point;
    emit endPointChanged();
    emit geometryChanged();
}

void RectangleAnnotation::setStrokeWidth(const double& width)
{
    if (qFuzzyCompare(width, m_strokeWidth))
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
}

void RectangleAnnotation::setCornerStyle(const CornerStyle& style)
{
    if (style == m_cornerStyle)
        return;
    m_cornerStyle = style;
    emit cornerStyleChanged();
}

void RectangleAnnotation::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void RectangleAnnotation::setFillStyle(const FillStyle& style)
{
    if (style == m_fillStyle)
        return;
    m_fillStyle = style;
    emit fillStyleChanged();
}

void RectangleAnnotation::setShadowEnabled(const bool& enabled)
{
    if (enabled == m_shadowEnabled)
        return;
    m_shadowEnabled = enabled;
    emit shadowEnabledChanged();
}

QList<ControlPoint> RectangleAnnotation::getControlPoints() const
{
    return ShapeGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool RectangleAnnotation::updateControlPoint(const QString& id, const QPointF& position)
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

void RectangleAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

bool RectangleAnnotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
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

bool RectangleAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(m_strokeWidth + 5.0, toleranceMultiplier);
    const QRectF box = ShapeGeometry::spannedRect(m_startPoint, m_endPoint);
    if (m_fillStyle == Filled) {
        const QRectF grown = box.adjusted(-tolerance, -tolerance, tolerance, tolerance);
        return point.x() >= grown.left() && point.x() <= grown.right() && point.y() >= grown.top()
            && point.y() <= grown.bottom();
    }
    const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        if (ShapeGeometry::distanceToSegment(point, corners[i], corners[(i + 1) % 4]) <= tolerance)
            return true;
    }
    return false;
}

bool RectangleAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = ShapeGeometry::spannedRect(m_startPoint, m_endPoint);
    const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    for (int edge = 0; edge < 4; ++edge) {
        const QPointF a = corners[edge];
        const QPointF b = corners[(edge + 1) % 4];
        for (int i = 0; i <= 20; ++i) {
            if (rect.contains(a + (b - a) * (i / 20.0)))
                return true;
        }
    }
    return false;
}

QCborMap RectangleAnnotation::toCbor() const
{
    return Annotation::toCbor();
}

void RectangleAnnotation::fromCbor(const QCborMap& map)
{
    Annotation::fromCbor(map);
}
