/*
 * Holds a stroke as a list of (x, y, pressure) samples and carries it through drawing, resizing
 * and loading. Drawing appends samples, and finalizeCreation may then drop those that hardly shape
 * the stroke. While a resize runs, updateFromBounds only notes the wanted rectangle, which
 * computeBounds reports in place of the real extent; the end of the resize maps the samples into
 * it once. Loading thins an overlong stroke before its samples are stored. Code that reads the
 * samples during a resize therefore still sees the old shape.
 */
#include "document/annotations/FreehandAnnotation.h"

#include "core/Logger.h"
#include "document/annotations/ShapeGeometry.h"

#include <QCborArray>
#include <QCborMap>
#include <QCryptographicHash>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// How far from the line between samples a hit may lie, before getScaledTolerance adjusts it.
constexpr double kHitTolerance = 15.0;

// Of a flat array of (x, y, pressure) samples, at most `kept`: the first and the last and, of
// each even run of samples between them, the one that spans the largest triangle with the sample
// kept before it and the mean of the next run. The corners and tips of the stroke stay where they
// were, where taking every n-th sample would cut them off.
QCborArray thinnedSamples(const QCborArray& samples, qsizetype kept)
{
    const qsizetype count = samples.size() / 3;
    // Fewer than three kept samples leave no room for a run between the ends, and exactly two
    // would make the divisor below zero, so the array is returned whole.
    if (count <= kept || kept < 3)
        return samples;
    const auto x = [&samples](qsizetype i) { return samples.at(3 * i).toDouble(); };
    const auto y = [&samples](qsizetype i) { return samples.at(3 * i + 1).toDouble(); };
    QCborArray result;
    const auto keep = [&result, &samples](qsizetype i) {
        result.append(samples.at(3 * i));
        result.append(samples.at(3 * i + 1));
        result.append(samples.at(3 * i + 2));
    };
    // With 12 samples and 7 to keep, the 10 inner samples form 5 runs of 2: 1 and 2, 3 and 4, up
    // to 9 and 10. More samples than places makes the length exceed 1, so no run is empty.
    const double runLength = double(count - 2) / double(kept - 2);
    qsizetype previous = 0;
    keep(0);
    for (qsizetype run = 0; run < kept - 2; ++run) {
        const qsizetype begin = 1 + qsizetype(run * runLength);
        const qsizetype end = std::min(count - 1, 1 + qsizetype((run + 1) * runLength));
        const qsizetype nextBegin = end;
        // For the last run this range is the final sample alone, which then serves as the mean.
        const qsizetype nextEnd = std::min(count, 1 + qsizetype((run + 2) * runLength));
        double meanX = 0;
        double meanY = 0;
        for (qsizetype i = nextBegin; i < nextEnd; ++i) {
            meanX += x(i);
            meanY += y(i);
        }
        const qsizetype nextCount = std::max<qsizetype>(1, nextEnd - nextBegin);
        meanX /= double(nextCount);
        meanY /= double(nextCount);
        const double px = x(previous);
        const double py = y(previous);
        qsizetype chosen = begin;
        // Starts below zero so that the first sample of a run is taken even when all areas are 0,
        // as on a straight line.
        double largest = -1;
        for (qsizetype i = begin; i < end; ++i) {
            // Twice the triangle's area; the factor does not matter, as the values are only
            // compared with each other.
            const double area = std::abs((px - meanX) * (y(i) - py) - (px - x(i)) * (meanY - py));
            if (area > largest) {
                largest = area;
                chosen = i;
            }
        }
        keep(chosen);
        previous = chosen;
    }
    keep(count - 1);
    return result;
}

// The list must not be empty, as first() is read at once; both callers check that. Only the sample
// positions count, not the width of the drawn stroke.
QRectF extentOf(const QList<StrokePoint>& points)
{
    double minX = points.first().x;
    double maxX = minX;
    double minY = points.first().y;
    double maxY = minY;
    for (const StrokePoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

// Scales the points from the top left of one rectangle to that of the other and leaves the
// pressure alone. An x of 30, mapped from left 10 and width 40 to left 100 and width 80, becomes
// 20 * 2 + 100 = 140. A direction with almost no extent keeps a scale of 1, so a flat stroke is
// moved there without a division by nearly zero.
void mapInto(QList<StrokePoint>& points, const QRectF& from, const QRectF& to)
{
    const double sx = from.width() < 0.001 ? 1.0 : to.width() / from.width();
    const double sy = from.height() < 0.001 ? 1.0 : to.height() / from.height();
    for (StrokePoint& p : points) {
        p.x = (p.x - from.x()) * sx + to.x();
        p.y = (p.y - from.y()) * sy + to.y();
    }
}

// The samples of `count` numbers, three each (x, y, pressure), `number(k)` the k-th; an
// incomplete last sample is left out.
template <typename Number>
QList<StrokePoint> samplesOf(qsizetype count, const Number& number)
{
    QList<StrokePoint> points;
    points.reserve(count / 3);
    // Seven numbers give two samples, from k 0 and 3; the seventh is dropped.
    for (qsizetype k = 0; k + 2 < count; k += 3)
        points.append({number(k), number(k + 1), number(k + 2)});
    return points;
}

} // namespace

FreehandAnnotation::FreehandAnnotation(QObject* parent)
    : Annotation(parent)
{
}

// For changes to the samples themselves. A bounds change during a resize and invalidateOutline
// send strokeDataChanged alone, as the samples stay where they are.
void FreehandAnnotation::emitStrokeChanged()
{
    emit strokeDataChanged();
    emit geometryChanged();
}

void FreehandAnnotation::addPoint(double x, double y, double pressure)
{
    m_points.append({x, y, pressure});
    emitStrokeChanged();
}

void FreehandAnnotation::setStrokeEndpoints(double x1, double y1, double x2, double y2)
{
    // Replaces whatever was drawn with a straight line of two samples at pressure 0.
    m_points = {{x1, y1, 0.0}, {x2, y2, 0.0}};
    emitStrokeChanged();
}

QRectF FreehandAnnotation::computeBounds() const
{
    // The samples keep their old places until the resize ends, so the wanted rectangle is reported
    // instead.
    if (m_hasPendingBounds)
        return m_pendingBounds;
    if (m_points.isEmpty())
        return QRectF(0, 0, 0, 0);
    return extentOf(m_points);
}

QPointF FreehandAnnotation::firstPoint() const
{
    return m_points.isEmpty() ? QPointF() : QPointF(m_points.first().x, m_points.first().y);
}

// Hashes each sample's offset from the first one with its pressure, so a moved copy of a stroke
// gets the same digest as long as the subtractions round alike. It is empty without samples, and
// while bounds are pending, since the samples do not yet have the shape being shown. The raw bytes
// of the doubles are hashed, which ties the result to the machine's byte order.
QString FreehandAnnotation::shapeDigest() const
{
    if (m_hasPendingBounds || m_points.isEmpty())
        return {};
    const StrokePoint& first = m_points.first();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const StrokePoint& p : m_points) {
        const double sample[3]{p.x - first.x, p.y - first.y, p.pressure};
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(sample), sizeof sample));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QVariantList FreehandAnnotation::strokeDataVariant() const
{
    QVariantList data;
    // Three numbers per sample in a flat list, the layout samplesOf reads back.
    data.reserve(m_points.size() * 3);
    for (const StrokePoint& p : m_points)
        data << p.x << p.y << p.pressure;
    return data;
}

void FreehandAnnotation::setStrokeDataVariant(const QVariantList& data)
{
    m_points = samplesOf(data.size(), [&data](qsizetype k) { return data[k].toDouble(); });
    emitStrokeChanged();
}

void FreehandAnnotation::setStrokeSamples(const QCborArray& samples)
{
    // As the property's list is read: a sample's numbers as doubles, whatever else a file holds
    // there as a variant would convert.
    m_points = samplesOf(samples.size(), [&samples](qsizetype k) {
        const QCborValue value = samples.at(k);
        return value.isDouble() ? value.toDouble() : value.toVariant().toDouble();
    });
    emitStrokeChanged();
}

void FreehandAnnotation::setConstrained(bool constrained)
{
    if (constrained == m_constrained)
        return;
    m_constrained = constrained;
    emit constrainedChanged();
}

void FreehandAnnotation::invalidateOutline()
{
    emit strokeDataChanged();
}

// Works in two steps: rdpSimplify marks the indices to keep, then those samples are copied in
// their old order with their pressure. The two ends are marked here because rdpSimplify marks only
// samples between them. A stroke of fewer than four samples is left whole.
void FreehandAnnotation::simplifyPath(double epsilon)
{
    const qsizetype n = m_points.size();
    if (n < 4)
        return;
    QVector<bool> keep(n, false);
    keep[0] = true;
    keep[n - 1] = true;
    rdpSimplify(m_points, epsilon, 0, n - 1, keep);
    QList<StrokePoint> kept;
    for (qsizetype i = 0; i < n; ++i) {
        if (keep[i])
            kept.append(m_points[i]);
    }
    m_points = std::move(kept);
    emitStrokeChanged();
}

// A Ramer-Douglas-Peucker pass whose distance also weighs the pressure difference. The ranges
// still to split are kept on an explicit stack, the first half taken before the second: a long
// stroke would otherwise recurse once per sample and can exhaust the thread's stack.
void FreehandAnnotation::rdpSimplify(const QList<StrokePoint>& points, double epsilon, qsizetype first, qsizetype last,
                                     QVector<bool>& keep) const
{
    QVector<std::pair<qsizetype, qsizetype>> ranges;
    ranges.append({first, last});
    while (!ranges.isEmpty()) {
        const auto [from, to] = ranges.takeLast();
        // Neighbouring samples have nothing between them to judge.
        if (from >= to - 1)
            continue;
        const StrokePoint& a = points[from];
        const StrokePoint& b = points[to];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        const PerfectFreehand::StrokeOptions options = getFreehandOptions();
        // Turns a pressure difference into a distance that can be compared with epsilon. With size
        // 10 and thinning 0.5 the weight is 10, so a pressure off by 0.2 counts as 2 units.
        const double pressureWeight = 2.0 * options.size * options.thinning;
        qsizetype candidate = from;
        double worst = 0.0;
        for (qsizetype i = from + 1; i < to; ++i) {
            const StrokePoint& p = points[i];
            double gap;
            double reference;
            // Ends that almost coincide, as in a closed loop, give no line to project on and would
            // make the division below fail, so the distance to the first end is used.
            if (length < 0.001) {
                gap = std::hypot(p.x - a.x, p.y - a.y);
                reference = a.pressure;
            } else {
                double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (length * length);
                // Held between the ends, so a sample beyond one of them is measured to that end.
                // The same share sets the expected pressure: halfway between 0.2 and 0.6 it is
                // 0.4.
                t = std::max(0.0, std::min(t, 1.0));
                gap = std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
                reference = a.pressure * (1.0 - t) + b.pressure * t;
            }
            const double deviation = std::max(gap, pressureWeight * std::abs(p.pressure - reference));
            if (deviation > worst) {
                worst = deviation;
                candidate = i;
            }
        }
        // When no sample exceeds epsilon, those between the ends stay unmarked and are dropped by
        // simplifyPath. Otherwise the worst one is kept and becomes an end of both new ranges.
        if (worst > epsilon) {
            keep[candidate] = true;
            ranges.append({candidate, to});
            ranges.append({from, candidate});
        }
    }
}

void FreehandAnnotation::finalizeCreation()
{
    const PerfectFreehand::StrokeOptions options = getFreehandOptions();
    // When pressure is simulated, perfect-freehand derives it from the distance between samples,
    // so dropping some would change the width of the stroke. Without thinning the pressure has no
    // effect on the width, and simplifying is fine again.
    if (!(options.simulatePressure && options.thinning != 0))
        simplifyPath(1.0);
    emitStrokeChanged();
    Annotation::finalizeCreation();
}

void FreehandAnnotation::setResizing(bool resizing)
{
    if (resizing == Annotation::resizing())
        return;
    // Read before applyPendingBounds clears the flag, as it decides whether the change is
    // signalled at the end.
    const bool hadPending = m_hasPendingBounds;
    // The samples are mapped before the base class leaves the resizing state, so whoever reacts to
    // that change finds them in their final place.
    if (!resizing && Annotation::resizing() && m_hasPendingBounds)
        applyPendingBounds();
    Annotation::setResizing(resizing);
    if (!resizing && hadPending)
        emitStrokeChanged();
}

// Clears the flag even when nothing can be mapped, so that computeBounds goes back to the real
// extent. A stroke whose samples all lie on one spot has no extent to scale and stays where it is.
void FreehandAnnotation::applyPendingBounds()
{
    const QRectF target = m_pendingBounds;
    m_hasPendingBounds = false;
    if (m_points.isEmpty())
        return;
    const QRectF extent = extentOf(m_points);
    if (extent.width() < 0.001 && extent.height() < 0.001)
        return;
    mapInto(m_points, extent, target);
}

bool FreehandAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource source)
{
    Q_UNUSED(source);
    // Each call replaces the rectangle before it. Mapping once at the end, from the untouched
    // samples, keeps rounding errors from adding up over a drag and a narrow moment from
    // flattening the stroke for good.
    if (resizing()) {
        m_pendingBounds = bounds;
        m_hasPendingBounds = true;
        emit strokeDataChanged();
        return true;
    }
    const QRectF old = computeBounds();
    if (m_points.isEmpty() && !m_hasPendingBounds)
        return false;
    // A single spot cannot be stretched and is refused; a stroke flat in one direction only goes
    // on to mapInto.
    if (old.width() < 0.001 && old.height() < 0.001)
        return false;
    mapInto(m_points, old, bounds);
    emitStrokeChanged();
    return true;
}

QList<ControlPoint> FreehandAnnotation::getControlPoints() const
{
    QList<ControlPoint> points;
    points.reserve(m_points.size());
    // The id is the index of the sample, which updateControlPoint parses back. Ids taken before
    // simplifyPath has dropped samples may name other ones afterwards.
    for (qsizetype i = 0; i < m_points.size(); ++i)
        points.append(ShapeGeometry::makeControlPoint(QString::number(i), QPointF(m_points[i].x, m_points[i].y),
                                                      EditorTypes::ControlPointType::Anchor));
    return points;
}

bool FreehandAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    bool ok = false;
    const int index = id.toInt(&ok, 10);
    if (!ok || index < 0 || index >= m_points.size())
        return false;
    // Only the position moves; the sample keeps its pressure.
    m_points[index].x = position.x();
    m_points[index].y = position.y();
    emitStrokeChanged();
    emit controlPointUpdated(id, position);
    return true;
}

void FreehandAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

bool FreehandAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    if (m_points.isEmpty())
        return false;
    const double tolerance = getScaledTolerance(kHitTolerance, toleranceMultiplier);
    // A lone sample has no segment, so it is hit as a dot.
    if (m_points.size() == 1)
        return std::hypot(point.x() - m_points[0].x, point.y() - m_points[0].y) <= tolerance;
    for (qsizetype i = 0; i + 1 < m_points.size(); ++i) {
        const QPointF a(m_points[i].x, m_points[i].y);
        const QPointF b(m_points[i + 1].x, m_points[i + 1].y);
        const QPointF ab = b - a;
        // The squared length is compared, so neighbours closer than about 0.03 count as one point.
        const double distance = ab.x() * ab.x() + ab.y() * ab.y() < 0.001
                                    ? std::hypot(point.x() - a.x(), point.y() - a.y())
                                    : ShapeGeometry::distanceToSegment(point, a, b);
        if (distance <= tolerance)
            return true;
    }
    return false;
}

bool FreehandAnnotation::intersectsRect(const QRectF& rect) const
{
    if (m_points.isEmpty())
        return false;
    for (const StrokePoint& p : m_points) {
        if (rect.contains(QPointF(p.x, p.y)))
            return true;
    }
    if (m_points.size() < 2)
        return false;
    for (qsizetype i = 0; i + 1 < m_points.size(); ++i) {
        const QPointF a(m_points[i].x, m_points[i].y);
        const QPointF b(m_points[i + 1].x, m_points[i + 1].y);
        // Tries five spots along each segment instead of computing a crossing; on a segment of 40
        // units they lie 10 apart.
        for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            if (rect.contains(a + (b - a) * f))
                return true;
        }
    }
    return false;
}

QRectF FreehandAnnotation::localBoundingRect() const
{
    // Pending bounds are stored as they were given and may have a negative size.
    return computeBounds().normalized();
}

void FreehandAnnotation::fromCbor(const QCborMap& map)
{
    // The samples are read from the stored numbers directly, not through the property's list of
    // variants (a long stroke's thousands of them). A stored stroke of more samples than a drawn
    // one keeps is thinned to that many before it is read, so that neither reading it nor its
    // outline costs more than the editor's own strokes.
    const QString key = QStringLiteral("strokeData");
    const QCborValue stored = map.value(key);
    QCborMap rest = map;
    rest.remove(key);
    // Runs first, so the other stored properties are in place when the samples are set and their
    // change is signalled.
    Annotation::fromCbor(rest);
    // A missing entry, or one that is not an array, leaves the samples as they are.
    if (!stored.isArray())
        return;
    const QCborArray samples = stored.toArray();
    const qsizetype count = samples.size() / 3;
    setStrokeSamples(count <= kMaxStoredPoints ? samples : thinnedSamples(samples, kMaxStoredPoints));
    if (count > kMaxStoredPoints)
        LOG_WARN("FreehandAnnotation",
                 QStringLiteral("A stored stroke of %1 samples was thinned to %2").arg(count).arg(m_points.size()));
}
