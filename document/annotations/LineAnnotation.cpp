/*
 * Keeps a line's two ends and its Bézier control point consistent while they are edited, and
 * hit-tests the resulting curve. Edits come either through the property setters or through
 * updateControlPoint() with a handle id; both first decide whether the line is bent, then move the
 * end, then recentre the control point if it was not. Signals go out once the fields agree, with
 * geometryChanged last. Drawing handles and hit tests read the curve through curvePointAt().
 */
#include "document/annotations/LineAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <cmath>

namespace {

// The number of steps along the curve, not of points: the loops include both 0 and 20, so 21
// points are tested and both ends are among them.
constexpr int kHitSamples = 20;

} // namespace

LineAnnotation::LineAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void LineAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("line"),
                                                          []() -> Annotation* { return new LineAnnotation(); });
}

AnnotationSpec LineAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Draw Line");
    s.icon = QStringLiteral("icons/line.qml");
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::OnSelect);
    s.defaultsGroup = QStringLiteral("shape");
    return s;
}

QPointF LineAnnotation::curvePointAt(double t) const
{
    return ShapeGeometry::quadraticBezierPoint(m_startPoint, m_controlPoint, m_endPoint, t);
}

// Shared by both end setters: field is the member to move and changed the signal that belongs to
// it. An unchanged point emits nothing.
void LineAnnotation::setEnd(QPointF& field, const QPointF& point, void (LineAnnotation::*changed)())
{
    if (point == field)
        return;
    // Must be read before the end moves, because it judges the old shape. Afterwards the old
    // control point would be measured against the new chord, and a straight line could pass for a
    // bent one.
    const bool bent = ShapeGeometry::staysBent(m_startPoint, m_endPoint, m_controlPoint);
    field = point;
    if (!bent) {
        // A straight line stays straight: moving the end from (100, 0) to (100, 40) with the start
        // at (0, 0) puts the control point at (50, 20). A bent line keeps its control point where
        // it is.
        m_controlPoint = (m_startPoint + m_endPoint) * 0.5;
        emit controlPointChanged();
    }
    emit(this->*changed)();
    emit geometryChanged();
}

void LineAnnotation::setStartPoint(const QPointF& point)
{
    setEnd(m_startPoint, point, &LineAnnotation::startPointChanged);
}

void LineAnnotation::setEndPoint(const QPointF& point)
{
    setEnd(m_endPoint, point, &LineAnnotation::endPointChanged);
}

void LineAnnotation::setControlPoint(const QPointF& point)
{
    if (point == m_controlPoint)
        return;
    m_controlPoint = point;
    emit controlPointChanged();
    emit geometryChanged();
}

// The cap style enters neither the handles nor the hit tests, so geometryChanged is not emitted.
void LineAnnotation::setCapStyle(const CapStyle& style)
{
    if (style == m_capStyle)
        return;
    m_capStyle = style;
    emit capStyleChanged();
}

bool LineAnnotation::isBent() const
{
    const QPointF chord = m_endPoint - m_startPoint;
    // A chord this short has no usable direction to measure a distance from, so the line counts as
    // straight.
    if (std::hypot(chord.x(), chord.y()) <= 0.001)
        return false;
    // The curve's midpoint lies half as far off the chord as the control point does: a control
    // point 10 units off gives a midpoint 5 units off, and that 5 is compared with the snap
    // distance.
    return ShapeGeometry::distanceFromChord(m_startPoint, m_endPoint, curvePointAt(0.5))
               > ShapeGeometry::kStraightSnapDistance
           && !(m_controlPoint == m_startPoint);
}

QList<ControlPoint> LineAnnotation::getControlPoints() const
{
    QList<ControlPoint> points = ShapeGeometry::cornerControlPoints(m_startPoint, m_endPoint);
    // A control point equal to the start, as in a new line, would pull the curve's midpoint
    // towards the start: from (0, 0) to (100, 0) it would be (25, 0). The handle is shown at the
    // chord's middle, (50, 0), instead.
    const QPointF handle = m_controlPoint == m_startPoint ? (m_startPoint + m_endPoint) * 0.5 : curvePointAt(0.5);
    points.append(
        ShapeGeometry::makeControlPoint(QStringLiteral("control"), handle, EditorTypes::ControlPointType::Curve));
    return points;
}

bool LineAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    if (id == QLatin1String("start") || id == QLatin1String("end")) {
        // As in setEnd(), the bend is judged before the end moves, though here by isBent().
        const bool bent = isBent();
        const bool start = id == QLatin1String("start");
        (start ? m_startPoint : m_endPoint) = position;
        if (!bent) {
            m_controlPoint = (m_startPoint + m_endPoint) * 0.5;
            emit controlPointChanged();
        }
        if (start)
            emit startPointChanged();
        else
            emit endPointChanged();
    } else if (id == QLatin1String("control")) {
        // The handle sits on the curve while the stored point lies off it, so the dragged position
        // has to be converted before it is stored.
        m_controlPoint = ShapeGeometry::bendControlPoint(m_startPoint, m_endPoint, position);
        emit controlPointChanged();
    } else {
        // An unknown id changes nothing and emits nothing.
        return false;
    }
    emit controlPointUpdated(id, position);
    emit geometryChanged();
    return true;
}

void LineAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

bool LineAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    // The reach grows with the stroke width, with 5 units added so that thin lines can still be
    // picked.
    const double tolerance = getScaledTolerance(m_strokeWidth + 5.0, toleranceMultiplier);
    for (int i = 0; i <= kHitSamples; ++i) {
        const QPointF sample = curvePointAt(double(i) / kHitSamples);
        if (std::hypot(sample.x() - point.x(), sample.y() - point.y()) <= tolerance)
            return true;
    }
    return false;
}

bool LineAnnotation::intersectsRect(const QRectF& rect) const
{
    for (int i = 0; i <= kHitSamples; ++i) {
        // A hit means that one of the sampled curve points lies inside rect; the stroke width is
        // not counted.
        if (rect.contains(curvePointAt(double(i) / kHitSamples)))
            return true;
    }
    return false;
}
