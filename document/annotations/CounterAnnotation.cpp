/*
 * Keeps a counter square, with its side in the size property, and hit-tests it as the circle
 * inside that square. Size and corners are stored side by side, so setSize and updateFromBounds
 * write both. Loading restores the properties, then the corners, and then checks the side against
 * the limits that resizing also uses.
 */
#include "document/annotations/CounterAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ClassInfoValue.h"
#include "document/annotations/ShapeGeometry.h"
#include "document/format/PropertySerializer.h"

#include <QtMath>

#include <cmath>

CounterAnnotation::CounterAnnotation(QObject* parent)
    : CornerAnnotation(QPointF(60, 60), parent)
{
}

void CounterAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("counter"),
                                                          []() -> Annotation* { return new CounterAnnotation(); });
}

AnnotationSpec CounterAnnotation::spec() const
{
    AnnotationSpec s =
        boxSpec(QStringLiteral("Place Counter"), QStringLiteral("icons/counter_bullet.qml"), QStringLiteral("shape"));
    s.requiredPoints = 1;
    s.boundsChangedProperties = {QStringLiteral("size")};
    s.alwaysConstrained = true;
    return s;
}

void CounterAnnotation::setCounterStyle(const CounterStyle& value)
{
    if (value == m_counterStyle)
        return;
    m_counterStyle = value;
    emit counterStyleChanged();
}

void CounterAnnotation::fromCbor(const QCborMap& map)
{
    Annotation::fromCbor(map);
    // Restoring `size` goes through setSize, which puts the square back at the origin; the stored
    // corners are applied again after it so that a counter reopens where it was left.
    QCborMap corners;
    for (const QString& key : {QStringLiteral("startPoint"), QStringLiteral("endPoint")}) {
        if (map.contains(key))
            corners.insert(key, map.value(key));
    }
    PropertySerializer::deserializeAnnotation(this, corners);
    // Corners further apart than any counter the editor makes are put back in its size range,
    // as a resize would: the renderer's number is drawn at the counter's size.
    const QRectF box = spannedRect();
    // Rounded as updateFromBounds rounds: a stored side of 999.4 counts as 999 and stays as it is,
    // while 999.6 counts as 1000 and is cut to 999.
    const double side = std::round(qMax(box.width(), box.height()));
    if (side < sizeLimit("size.min", 10.0) || side > sizeLimit("size.max", 999.0))
        updateFromBounds(box, EditorTypes::ResizeSource::None);
}

double CounterAnnotation::sizeLimit(const char* key, double fallback) const
{
    bool ok = false;
    const double value = classInfoValue(metaObject(), QLatin1String(key)).toDouble(&ok);
    return ok ? value : fallback;
}

void CounterAnnotation::setSize(const double& value)
{
    if (qFuzzyCompare(value, m_size))
        return;
    m_size = value;
    m_startPoint = QPointF(0, 0);
    m_endPoint = QPointF(value, value);
    emit sizeChanged();
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
}

bool CounterAnnotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
{
    using Source = EditorTypes::ResizeSource;
    const QRectF box = ShapeGeometry::spannedRect(newBounds.topLeft(), newBounds.bottomRight());
    const double minimum = sizeLimit("size.min", 10.0);
    const double maximum = sizeLimit("size.max", 999.0);
    // The longer side decides: a box of 80.4 by 50 gives 80, and one of 4 by 3 is raised to the
    // minimum of 10.
    double s = std::round(qMax(box.width(), box.height()));
    s = qMax(qMin(s, maximum), minimum);
    QPointF corner = box.topLeft();
    // The square can differ from the box, so the corner opposite the dragged one is held. A
    // north-west drag to a box from (0, 0) to (80, 50) gives a side of 80, keeps (80, 50) and
    // starts at (0, -30).
    switch (source) {
    case Source::NorthEast: corner = QPointF(box.left(), box.bottom() - s); break;
    case Source::SouthWest: corner = QPointF(box.right() - s, box.top()); break;
    case Source::NorthWest:
    case Source::North:
    case Source::West: corner = QPointF(box.right() - s, box.bottom() - s); break;
    default: break;
    }
    m_startPoint = corner;
    m_endPoint = corner + QPointF(s, s);
    // A relative comparison: sizes that differ by no more than one part in 1e12 count as equal, so
    // moving a counter with a whole-number side does not emit sizeChanged.
    if (std::abs(m_size - s) * 1e12 > qMin(std::abs(m_size), std::abs(s))) {
        m_size = s;
        emit sizeChanged();
    }
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
    return true;
}

bool CounterAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const double tolerance = getScaledTolerance(5.0, toleranceMultiplier);
    const QRectF box = spannedRect();
    const double rx = box.width() / 2.0;
    if (rx < 0.1 || box.height() / 2.0 < 0.1)
        return false;
    // The tolerance is turned into a share of the radius: 6 on a radius of 30 accepts distances up
    // to 1.2.
    return ShapeGeometry::ellipseDistance(box, point) <= 1.0 + tolerance / rx;
}

bool CounterAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = spannedRect();
    // A rectangle lying inside the circle meets no outline, but still counts when it covers the
    // centre.
    return ShapeGeometry::ellipseOutlineMeets(box, rect) || rect.contains(box.center());
}
