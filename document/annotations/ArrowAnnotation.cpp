/*
 * Turns two end points, a bend and a few ratios into the closed outline of an arrow, and turns
 * handle drags back into those values. The centre line is a quadratic Bézier curve; outline and
 * handles are placed from the same helpers for junction, normal and head size, so a change in one
 * must be matched in the other. Setters and drags share setRatio and its limits, then emit
 * geometryChanged. Nothing is cached: each hit test computes the outline anew from the fields.
 */
#include "document/annotations/ArrowAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QLineF>
#include <QSet>
#include <QtMath>

#include <cmath>

// getControlPoints hands out these ids and updateControlPoint compares against them, so a new
// handle needs its id in both.
const QString ArrowAnnotation::START_POINT_ID = QStringLiteral("start");
const QString ArrowAnnotation::END_POINT_ID = QStringLiteral("end");
const QString ArrowAnnotation::BEND_POINT_ID = QStringLiteral("bend");
const QString ArrowAnnotation::WIDTH_LEFT_POINT_ID = QStringLiteral("widthLeft");
const QString ArrowAnnotation::WIDTH_RIGHT_POINT_ID = QStringLiteral("widthRight");
const QString ArrowAnnotation::TAPER_LEFT_POINT_ID = QStringLiteral("taperLeft");
const QString ArrowAnnotation::TAPER_RIGHT_POINT_ID = QStringLiteral("taperRight");
const QString ArrowAnnotation::HEAD_TAPER_LEFT_POINT_ID = QStringLiteral("headTaperLeft");
const QString ArrowAnnotation::HEAD_TAPER_RIGHT_POINT_ID = QStringLiteral("headTaperRight");
const QString ArrowAnnotation::HEAD_WIDTH_LEFT_POINT_ID = QStringLiteral("headWidthLeft");
const QString ArrowAnnotation::HEAD_WIDTH_RIGHT_POINT_ID = QStringLiteral("headWidthRight");

namespace {

constexpr double kHitTolerance = 5.0;
// Distance cut off along each edge at a corner, not the radius of the resulting arc; see
// filletCorner.
constexpr double kCornerRadius = 25.0;
// Sample i of the curve lies at t = i / 24. The arc length table, the junction search and the
// outline's sample indices all rely on this one count.
constexpr int kCurveSegments = 24;

// Limits for setters and handle drags alike. The presets in setStyle bypass them and therefore
// have to stay inside them by hand.
constexpr double kMinStrokeWidth = 2.0;
constexpr double kMaxStrokeWidth = 500.0;
constexpr double kMaxTaperRatio = 2.0;
constexpr double kMaxHeadTaperRatio = 1.0;
constexpr double kMaxHeadTaperOffset = 0.8;
constexpr double kMinHeadWidthRatio = 0.5;
constexpr double kMaxHeadWidthRatio = 5.0;
constexpr double kMinHeadLengthRatio = 0.3;
constexpr double kMaxHeadLengthRatio = 3.0;

double length(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

double dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double cross(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Turns v by 90 degrees: (1, 0) becomes (0, 1). As y points down, the "left" side of an arrow
// pointing right is the lower one on screen.
QPointF leftNormal(const QPointF& v)
{
    return QPointF(-v.y(), v.x());
}

// The unit vector of v, or v itself when it is too short to normalise.
QPointF unitOrSelf(const QPointF& v)
{
    const double len = length(v);
    return len > 0.001 ? v / len : v;
}

// Fills `arcLengths` with the cumulative arc length of the curve at t = i/24.
void arcLengthTable(const QPointF& s, const QPointF& c, const QPointF& e, double arcLengths[kCurveSegments + 1],
                    QPointF samples[kCurveSegments + 1])
{
    // Adds up straight pieces between samples. The lengths never decrease, which lets the searches
    // stop at the first entry that reaches their target.
    samples[0] = s;
    arcLengths[0] = 0.0;
    for (int i = 1; i <= kCurveSegments; ++i) {
        samples[i] = ArrowAnnotation::bezierPointAt(s, c, e, double(i) / kCurveSegments);
        arcLengths[i] = arcLengths[i - 1] + length(samples[i] - samples[i - 1]);
    }
}

// Adds five points between a and b, without a and b themselves, which the caller appends. They lie
// on the straight edge and do not bend it, but they shorten the edge next to a barb: on an edge of
// 60 the nearest point is 10 away, so filletCorner cuts at most 5 there.
void appendHeadTaperSubdivision(QList<QPointF>& vertices, const QPointF& a, const QPointF& b, double offset)
{
    if (offset <= 0.001)
        return;
    for (int k = 1; k <= 5; ++k)
        vertices.append(a + (b - a) * (double(k) / 6.0));
}

} // namespace

ArrowAnnotation::ArrowAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void ArrowAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("arrow"),
                                                          []() -> Annotation* { return new ArrowAnnotation(); });
}

AnnotationSpec ArrowAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Draw Arrow");
    s.icon = QStringLiteral("icons/arrow.qml");
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::OnSelect);
    s.defaultsGroup = QStringLiteral("shape");
    return s;
}

// A style is a preset that overwrites all five ratios, including ones set by hand, so code that
// restores both has to set the style first and the ratios after it. Choosing the current style
// again returns early and does not reset the ratios.
void ArrowAnnotation::setStyle(const Style& style)
{
    if (style == m_style)
        return;
    m_style = style;
    // At this point the ratios still have their old values; a slot that needs the whole new shape
    // should use geometryChanged, emitted last.
    emit styleChanged();
    switch (style) {
    case Normal:
        m_headWidthRatio = 1.0, m_headLengthRatio = 1.0, m_headTaperRatio = 1.0, m_headTaperOffset = 0.0,
        m_taperRatio = 1.0;
        break;
    case Pointy:
        m_headWidthRatio = 1.3, m_headLengthRatio = 1.2, m_headTaperRatio = 0.6, m_headTaperOffset = 0.36,
        m_taperRatio = 1.5;
        break;
    case Fancy:
        m_headWidthRatio = 1.0, m_headLengthRatio = 1.1, m_headTaperRatio = 0.7, m_headTaperOffset = 0.1,
        m_taperRatio = 0.25;
        break;
    }
    emit headWidthRatioChanged();
    emit headLengthRatioChanged();
    emit headTaperRatioChanged();
    emit headTaperOffsetChanged();
    emit taperRatioChanged();
    emit geometryChanged();
}

// `field` refers to m_startPoint or m_endPoint. A straight arrow has its control point put back in
// the middle: from (0, 0) to (100, 0), moving the end to (100, 100) takes the control point from
// (50, 0) to (50, 50). The control point of a bent arrow stays where it is.
void ArrowAnnotation::moveEndPoint(QPointF& field, const QPointF& point)
{
    // Must be asked before the write below, because it judges the control point against the old
    // ends.
    const bool bent = ShapeGeometry::staysBent(m_startPoint, m_endPoint, m_controlPoint);
    field = point;
    if (!bent) {
        m_controlPoint = (m_startPoint + m_endPoint) * 0.5;
        emit controlPointChanged();
        emit geometryChanged();
    }
}

void ArrowAnnotation::setStartPoint(const QPointF& point)
{
    if (point == m_startPoint)
        return;
    moveEndPoint(m_startPoint, point);
    emit startPointChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setEndPoint(const QPointF& point)
{
    if (point == m_endPoint)
        return;
    moveEndPoint(m_endPoint, point);
    emit endPointChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setControlPoint(const QPointF& point)
{
    if (point == m_controlPoint)
        return;
    m_controlPoint = point;
    emit controlPointChanged();
    emit geometryChanged();
}

// Bounds first and compares afterwards, so a value beyond the limit causes no signal when the
// field is already at the limit: with a stroke width of 500, a request for 600 returns false.
// Callers emit only on true.
bool ArrowAnnotation::setRatio(double& field, double value, double min, double max)
{
    const double bounded = qBound(min, value, max);
    if (qFuzzyCompare(bounded, field))
        return false;
    field = bounded;
    return true;
}

void ArrowAnnotation::setStrokeWidth(const double& width)
{
    if (!setRatio(m_strokeWidth, width, kMinStrokeWidth, kMaxStrokeWidth))
        return;
    emit strokeWidthChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setTaperRatio(const double& ratio)
{
    if (!setRatio(m_taperRatio, ratio, 0.0, kMaxTaperRatio))
        return;
    emit taperRatioChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setHeadTaperRatio(const double& ratio)
{
    if (!setRatio(m_headTaperRatio, ratio, 0.0, kMaxHeadTaperRatio))
        return;
    emit headTaperRatioChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setHeadTaperOffset(const double& offset)
{
    if (!setRatio(m_headTaperOffset, offset, 0.0, kMaxHeadTaperOffset))
        return;
    emit headTaperOffsetChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setHeadWidthRatio(const double& ratio)
{
    if (!setRatio(m_headWidthRatio, ratio, kMinHeadWidthRatio, kMaxHeadWidthRatio))
        return;
    emit headWidthRatioChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setHeadLengthRatio(const double& ratio)
{
    if (!setRatio(m_headLengthRatio, ratio, kMinHeadLengthRatio, kMaxHeadLengthRatio))
        return;
    emit headLengthRatioChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setRounded(const bool& rounded)
{
    if (rounded == m_rounded)
        return;
    m_rounded = rounded;
    emit roundedChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setHasDoubleHead(const bool& doubleHead)
{
    if (doubleHead == m_hasDoubleHead)
        return;
    m_hasDoubleHead = doubleHead;
    emit hasDoubleHeadChanged();
    emit geometryChanged();
}

// Geometry ------------------------------------------------------------------------------------

QPointF ArrowAnnotation::bezierPointAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t)
{
    return ShapeGeometry::quadraticBezierPoint(p0, p1, p2, t);
}

// The derivative of the curve, not a unit vector; its length varies with t and can be zero, so
// callers normalise it with a guard.
QPointF ArrowAnnotation::bezierTangentAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t)
{
    return (p1 - p0) * (2.0 * (1.0 - t)) + (p2 - p1) * (2.0 * t);
}

QPointF ArrowAnnotation::effectiveControlPoint() const
{
    // A control point equal to the start or at (0, 0) counts as not set, and the middle of the
    // chord stands in: (20, 10) for an arrow from (10, 10) to (30, 10).
    if (m_controlPoint == m_startPoint || (m_controlPoint.x() == 0.0 && m_controlPoint.y() == 0.0))
        return m_startPoint + (m_endPoint - m_startPoint) * 0.5;
    return m_controlPoint;
}

QPointF ArrowAnnotation::curvePointAt(double t) const
{
    return bezierPointAt(m_startPoint, effectiveControlPoint(), m_endPoint, t);
}

double ArrowAnnotation::computeBaseHeadLength() const
{
    const double chord = length(m_endPoint - m_startPoint);
    const double h = m_strokeWidth / 2.0;
    // The head grows with the stroke but stays between 17 and 55 percent of the chord. Stroke 20
    // asks for 27.5: a chord of 100 allows 17 to 55 and gives 27.5, a chord of 300 raises it to
    // 51.
    return qMax(0.17 * chord, qMin(0.55 * chord, 2.75 * h));
}

double ArrowAnnotation::computeHeadLength() const
{
    return m_headLengthRatio * computeBaseHeadLength();
}

double ArrowAnnotation::computeHeadHalfWidth() const
{
    // Leaves out headWidthRatio, which callers multiply in. The head length used here already
    // includes its own ratio, so a longer head also becomes wider. The first term is a minimum of
    // 1.25 half strokes.
    return qMax(1.25 * (m_strokeWidth / 2.0), 0.5 * computeHeadLength());
}

double ArrowAnnotation::effectiveHeadTaperOffset() const
{
    // Caps the offset so that ratio and offset add up to 1 at most. On a straight arrow the head
    // is hw * (1 - o) wide on each side at offset o, and the cap holds the shaft to h * (1 - o)
    // there. The Pointy preset passes unchanged, 0.36 against 0.4; a ratio of 1 gives 0. The field
    // keeps its own value.
    return qMin(m_headTaperOffset, qMax(0.0, 1.0 - m_headTaperRatio));
}

// Falls back from the tangent to the chord and then to a fixed direction, so the result has unit
// length even where the curve stands still or the ends coincide.
QPointF ArrowAnnotation::curveNormalAt(double t) const
{
    const QPointF tangent = bezierTangentAt(m_startPoint, effectiveControlPoint(), m_endPoint, t);
    const double len = length(tangent);
    if (len >= 0.001)
        return leftNormal(tangent) / len;
    const QPointF chord = m_endPoint - m_startPoint;
    const double chordLength = length(chord);
    if (chordLength >= 0.001)
        return leftNormal(chord) / chordLength;
    return QPointF(0, -1);
}

// Finds the curve parameter where a head meets the shaft, one head length along the curve from its
// tip. Equal steps of t are not equal lengths on a bent curve, hence the table and the
// interpolation within a segment. On a straight arrow of 100 with a head of 30, the target 70
// falls in segment 16 at fraction 0.8, and 16.8 / 24 is 0.7.
double ArrowAnnotation::computeJunctionT(bool atEnd) const
{
    double arcLengths[kCurveSegments + 1];
    QPointF samples[kCurveSegments + 1];
    arcLengthTable(m_startPoint, effectiveControlPoint(), m_endPoint, arcLengths, samples);
    const double total = arcLengths[kCurveSegments];
    const double headLength = computeHeadLength();
    double target;
    if (atEnd) {
        target = total - headLength;
        // A head longer than the curve would start before its beginning; the junction then sits at
        // 60 percent of the length, and at 40 percent for the head at the start.
        if (target < 0)
            target = 0.6 * total;
    } else {
        target = headLength > total ? 0.4 * total : headLength;
    }
    for (int i = 0; i < kCurveSegments; ++i) {
        if (arcLengths[i + 1] >= target) {
            const double segment = arcLengths[i + 1] - arcLengths[i];
            const double fraction = segment > 0 ? (target - arcLengths[i]) / segment : 0.0;
            return (i + fraction) / kCurveSegments;
        }
    }
    return atEnd ? 1.0 : 0.0;
}

// Halfway along the shaft in terms of t; without a head at the start the shaft begins at 0.
double ArrowAnnotation::widthHandleT() const
{
    const double tEnd = computeJunctionT(true);
    const double tStart = m_hasDoubleHead ? computeJunctionT(false) : 0.0;
    return (tEnd + tStart) / 2.0;
}

// The mean of the half widths at the two ends of the shaft. With the Fancy ratios and a stroke of
// 20 they are 2.5 and 7, which gives 4.75. With two heads the shaft has the same width throughout
// and taperRatio plays no part.
double ArrowAnnotation::widthHandleHalfWidth() const
{
    const double h = m_strokeWidth / 2.0;
    const double hbw = h * m_headTaperRatio;
    const double w0 = m_hasDoubleHead ? hbw : h * m_taperRatio;
    return w0 + (hbw - w0) * 0.5;
}

double ArrowAnnotation::headBaseT() const
{
    const double tEnd = computeJunctionT(true);
    // Moves from the junction towards the tip by the offset: a junction at 0.7 and an offset of
    // 0.36 give 0.7 + 0.3 * 0.36 = 0.808.
    return tEnd + (1.0 - tEnd) * effectiveHeadTaperOffset();
}

// Replaces a corner by nine points on an arc that touches both edges at distance d from it. For a
// right angle with edges of 100, d is 25, r is 25 * tan(45°) = 25, and the centre lies 25 from
// either edge. Where no arc can be built, the corner itself is returned.
QList<QPointF> ArrowAnnotation::filletCorner(const QPointF& prev, const QPointF& corner, const QPointF& next,
                                             double radius)
{
    if (radius < 0.001)
        return {corner};
    const QPointF e1 = prev - corner;
    const QPointF e2 = next - corner;
    const double l1 = length(e1);
    const double l2 = length(e2);
    if (l1 < 0.001 || l2 < 0.001)
        return {corner};
    const QPointF u1 = e1 / l1;
    const QPointF u2 = e2 / l2;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const double half = std::acos(qBound(-1.0, dot(u1, u2), 1.0)) / 2.0;
    if (half < 0.01 || half > 3.1315926535897933)
        return {corner};
    // Half the shorter edge at most, so that the arcs at both ends of one edge cannot overlap.
    const double d = qMin(radius, 0.5 * qMin(l1, l2));
    const QPointF bisector = u1 + u2;
    const double bisectorLength = length(bisector);
    // On a straight run the two unit vectors cancel out and leave no direction for the centre.
    if (bisectorLength < 0.001)
        return {corner};
    const double r = d * std::tan(half);
    const QPointF centre = corner + (bisector / bisectorLength) * (r / std::sin(half));
    const QPointF t1 = corner + u1 * d;
    const QPointF t2 = corner + u2 * d;
    const double a1 = std::atan2(t1.y() - centre.y(), t1.x() - centre.x());
    const double a2 = std::atan2(t2.y() - centre.y(), t2.x() - centre.x());
    // The difference is brought into -π to π so the arc takes the short way round: from 170° to
    // -170° is 20°, not -340°.
    double sweep = a2 - a1;
    if (sweep > M_PI)
        sweep -= 2 * M_PI;
    else if (sweep < -M_PI)
        sweep += 2 * M_PI;
    QList<QPointF> arc;
    arc.reserve(9);
    for (int k = 0; k <= 8; ++k) {
        const double a = a1 + sweep * k / 8.0;
        arc.append(centre + QPointF(std::cos(a), std::sin(a)) * r);
    }
    return arc;
}

// Lists the outline once round, up the left side to the tip and back down the right; the last
// vertex joins the first. An arrow too short to have a direction yields an empty list, which the
// hit tests take as no hit.
QList<QPointF> ArrowAnnotation::computePolygonVerticesInternal() const
{
    const QPointF s = m_startPoint;
    const QPointF e = m_endPoint;
    const double chord = length(e - s);
    if (chord < 0.001)
        return {};

    const double h = m_strokeWidth / 2.0;
    const QPointF c = effectiveControlPoint();
    const double headLength = computeHeadLength();
    const double hw = m_headWidthRatio * computeHeadHalfWidth();
    const double tw = h * m_taperRatio;
    const double hbw = h * m_headTaperRatio;
    const double o = effectiveHeadTaperOffset();
    const QPointF midpoint = s + (e - s) * 0.5;

    QList<QPointF> v;
    QSet<int> corners;
    auto addCorner = [&](const QPointF& point) {
        // The index has to be taken before the append. Only vertices added this way are rounded
        // later; the points where the shaft meets a head stay as they are.
        corners.insert(int(v.size()));
        v.append(point);
    };

    // A control point within one unit of the chord's middle is treated as straight, which needs
    // only 7 vertices, or 10 with two heads, and no sampling.
    if (length(c - midpoint) < 1.0) {
        const QPointF u = (e - s) / chord;
        const QPointF n = leftNormal(u);
        const QPointF j = e - u * headLength;
        const QPointF hb = j + u * (headLength * o);
        // From (0, 0) to (100, 0) with a stroke of 20 and the Normal ratios, the left side is (0,
        // 10), (72.5, 10), (72.5, 13.75), then the tip (100, 0); the right side mirrors it.
        if (!m_hasDoubleHead) {
            addCorner(s + n * tw);
            v.append(hb + n * hbw);
            addCorner(j + n * hw);
            addCorner(e);
            addCorner(j - n * hw);
            v.append(hb - n * hbw);
            addCorner(s - n * tw);
        } else {
            const QPointF j2 = s + u * headLength;
            const QPointF hb2 = j2 - u * (headLength * o);
            addCorner(s);
            addCorner(j2 + n * hw);
            v.append(hb2 + n * hbw);
            v.append(hb + n * hbw);
            addCorner(j + n * hw);
            addCorner(e);
            addCorner(j - n * hw);
            v.append(hb - n * hbw);
            v.append(hb2 - n * hbw);
            addCorner(j2 - n * hw);
        }
    } else {
        double arcLengths[kCurveSegments + 1];
        QPointF samples[kCurveSegments + 1];
        arcLengthTable(s, c, e, arcLengths, samples);
        const double total = arcLengths[kCurveSegments];
        double target = total - headLength;
        if (target < 0)
            target = 0.6 * total;
        int k = kCurveSegments;
        for (int i = 0; i <= kCurveSegments; ++i) {
            if (arcLengths[i] >= target) {
                k = i;
                break;
            }
        }
        // At least 1, so that a single-headed arrow has one sample or more before the head and the
        // width formula does not divide by zero.
        const int endIdx = qMax(k, 1);
        const double tEnd = computeJunctionT(true);
        const double tStart = m_hasDoubleHead ? computeJunctionT(false) : 0.0;
        int startIdx = 0;
        // Keeps the start below the head's index where it can. When endIdx is 1 both are 1, the
        // loop adds nothing, and the isEmpty checks below apply.
        if (m_hasDoubleHead)
            startIdx = qMax(1, qMin(int(std::round(kCurveSegments * tStart)), endIdx - 1));

        QList<QPointF> left;
        QList<QPointF> right;
        const double w0 = m_hasDoubleHead ? hbw : tw;
        for (int idx = startIdx; idx < endIdx; ++idx) {
            const QPointF tangent = bezierTangentAt(s, c, e, double(idx) / kCurveSegments);
            const double len = length(tangent);
            // Skips both sides together, since `left` and `right` are later indexed as pairs.
            if (len < 0.001)
                continue;
            // Runs from w0 at the first sample towards hbw but stops short of it: over 17 steps
            // the last sample has covered 16/17 of the difference.
            const double w = w0 + (double(idx - startIdx) / double(endIdx - startIdx)) * (hbw - w0);
            const QPointF n = leftNormal(tangent) / len;
            left.append(samples[idx] + n * w);
            right.append(samples[idx] - n * w);
        }

        const QPointF tangentEnd = unitOrSelf(bezierTangentAt(s, c, e, tEnd));
        const QPointF junction = bezierPointAt(s, c, e, tEnd);
        const QPointF barbL = junction + leftNormal(tangentEnd) * hw;
        const QPointF barbR = junction - leftNormal(tangentEnd) * hw;
        const double tHB = tEnd + (1.0 - tEnd) * o;
        const QPointF nb = curveNormalAt(tHB);
        const QPointF hbL = bezierPointAt(s, c, e, tHB) + nb * hbw;
        const QPointF hbR = bezierPointAt(s, c, e, tHB) - nb * hbw;

        QPointF barb2L, barb2R, hb2L, hb2R;
        if (m_hasDoubleHead) {
            const QPointF tangentStart = unitOrSelf(bezierTangentAt(s, c, e, tStart));
            const QPointF junction2 = bezierPointAt(s, c, e, tStart);
            barb2L = junction2 + leftNormal(tangentStart) * hw;
            barb2R = junction2 - leftNormal(tangentStart) * hw;
            const double tHB2 = tStart * (1.0 - o);
            const QPointF nb2 = curveNormalAt(tHB2);
            hb2L = bezierPointAt(s, c, e, tHB2) + nb2 * hbw;
            hb2R = bezierPointAt(s, c, e, tHB2) - nb2 * hbw;
            if (!left.isEmpty()) {
                left.first() = hb2L;
                right.first() = hb2R;
            }
        }
        // The last sample pair gives way to the exact base of the head, which carries the full
        // width hbw, so the shaft edges run into the head without a step.
        if (!left.isEmpty()) {
            left.last() = hbL;
            right.last() = hbR;
        }

        if (m_hasDoubleHead) {
            addCorner(s);
            addCorner(barb2L);
            appendHeadTaperSubdivision(v, barb2L, hb2L, m_headTaperOffset);
            v.append(hb2L);
        }
        for (int i = 0; i < left.size(); ++i) {
            // Only the blunt tail of a single-headed arrow has corners here; with two heads the
            // outline starts at a tip instead, and the samples are points of a smooth edge.
            if (i == 0 && !m_hasDoubleHead)
                addCorner(left[i]);
            else
                v.append(left[i]);
        }
        v.append(hbL);
        appendHeadTaperSubdivision(v, hbL, barbL, m_headTaperOffset);
        addCorner(barbL);
        addCorner(e);
        addCorner(barbR);
        appendHeadTaperSubdivision(v, barbR, hbR, m_headTaperOffset);
        v.append(hbR);
        // Walks the right side from head to tail to keep the outline one loop; in the other
        // direction its edges would cross.
        for (int i = int(right.size()) - 1; i >= 0; --i) {
            if (i == 0 && !m_hasDoubleHead)
                addCorner(right[i]);
            else
                v.append(right[i]);
        }
        if (m_hasDoubleHead) {
            v.append(hb2R);
            appendHeadTaperSubdivision(v, hb2R, barb2R, m_headTaperOffset);
            addCorner(barb2R);
        }
    }

    if (!m_rounded)
        return v;
    const int m = int(v.size());
    QList<QPointF> rounded;
    // A fillet turns one vertex into nine at most, hence eight more for each corner. The result
    // goes into a second list because the corner indices and the neighbours refer to the unrounded
    // one.
    rounded.reserve(m + corners.size() * 8);
    for (int i = 0; i < m; ++i) {
        if (corners.contains(i))
            rounded.append(filletCorner(v[(i + m - 1) % m], v[i], v[(i + 1) % m], kCornerRadius));
        else
            rounded.append(v[i]);
    }
    return rounded;
}

QVariantList ArrowAnnotation::computePolygonVertices() const
{
    const QList<QPointF> points = computePolygonVerticesInternal();
    QVariantList list;
    list.reserve(points.size());
    for (const QPointF& point : points)
        list.append(QVariant::fromValue(point));
    return list;
}

// Handles ---------------------------------------------------------------------------------------

QList<ControlPoint> ArrowAnnotation::getControlPoints() const
{
    using CP = EditorTypes::ControlPointType;
    QList<ControlPoint> points;
    points.append(ShapeGeometry::makeControlPoint(START_POINT_ID, m_startPoint, CP::Anchor));
    points.append(ShapeGeometry::makeControlPoint(END_POINT_ID, m_endPoint, CP::Anchor));
    // Without a direction there are no normals to place the shape handles on, so only the two ends
    // remain.
    if (length(m_endPoint - m_startPoint) < 0.001)
        return points;

    const double h = m_strokeWidth / 2.0;
    const double tw = h * m_taperRatio;
    const double hbw = h * m_headTaperRatio;
    const double tEnd = computeJunctionT(true);
    const double tMid = widthHandleT();
    const double wMid = widthHandleHalfWidth();
    const double tHB = headBaseT();
    const double hw = m_headWidthRatio * computeHeadHalfWidth();

    // This handle lies on the curve, not at the Bézier control point; updateControlPoint converts
    // its position back through bendControlPoint.
    points.append(ShapeGeometry::makeControlPoint(BEND_POINT_ID, curvePointAt(0.5), CP::Curve));
    points.append(ShapeGeometry::makeControlPoint(WIDTH_LEFT_POINT_ID, curvePointAt(tMid) + curveNormalAt(tMid) * wMid,
                                                  CP::Curve));
    points.append(ShapeGeometry::makeControlPoint(WIDTH_RIGHT_POINT_ID, curvePointAt(tMid) - curveNormalAt(tMid) * wMid,
                                                  CP::Curve));
    const QPointF n0 = curveNormalAt(0.0);
    // The taper handles stay in the list with two heads but are given false here, since that
    // outline does not use taperRatio.
    points.append(ShapeGeometry::makeControlPoint(TAPER_LEFT_POINT_ID, m_startPoint + n0 * tw, CP::Curve,
                                                  !m_hasDoubleHead, QStringLiteral("taperRatio")));
    points.append(ShapeGeometry::makeControlPoint(TAPER_RIGHT_POINT_ID, m_startPoint - n0 * tw, CP::Curve,
                                                  !m_hasDoubleHead, QStringLiteral("taperRatio")));
    points.append(ShapeGeometry::makeControlPoint(HEAD_TAPER_LEFT_POINT_ID,
                                                  curvePointAt(tHB) + curveNormalAt(tHB) * hbw, CP::Curve, true,
                                                  QStringLiteral("headTaperRatio")));
    points.append(ShapeGeometry::makeControlPoint(HEAD_TAPER_RIGHT_POINT_ID,
                                                  curvePointAt(tHB) - curveNormalAt(tHB) * hbw, CP::Curve, true,
                                                  QStringLiteral("headTaperRatio")));
    points.append(ShapeGeometry::makeControlPoint(HEAD_WIDTH_LEFT_POINT_ID,
                                                  curvePointAt(tEnd) + curveNormalAt(tEnd) * hw, CP::Curve, true,
                                                  QStringLiteral("headWidthRatio")));
    points.append(ShapeGeometry::makeControlPoint(HEAD_WIDTH_RIGHT_POINT_ID,
                                                  curvePointAt(tEnd) - curveNormalAt(tEnd) * hw, CP::Curve, true,
                                                  QStringLiteral("headWidthRatio")));
    return points;
}

// Handle drags write the fields directly but keep the setters' ranges, so that what a drag makes
// is what a reopened document shows.
bool ArrowAnnotation::updateControlPoint(const QString& id, const QPointF& p)
{
    static const QSet<QString> shapeHandles = {
        WIDTH_LEFT_POINT_ID,      WIDTH_RIGHT_POINT_ID,      TAPER_LEFT_POINT_ID,      TAPER_RIGHT_POINT_ID,
        HEAD_TAPER_LEFT_POINT_ID, HEAD_TAPER_RIGHT_POINT_ID, HEAD_WIDTH_LEFT_POINT_ID, HEAD_WIDTH_RIGHT_POINT_ID};
    const bool isEnd = id == START_POINT_ID || id == END_POINT_ID;
    // An unknown id is refused before any field changes or signal fires.
    if (!isEnd && id != BEND_POINT_ID && !shapeHandles.contains(id))
        return false;

    const double chord = length(m_endPoint - m_startPoint);
    const double h = m_strokeWidth / 2.0;
    bool changed = true;

    if (id == START_POINT_ID) {
        moveEndPoint(m_startPoint, p);
        emit startPointChanged();
    } else if (id == END_POINT_ID) {
        moveEndPoint(m_endPoint, p);
        emit endPointChanged();
    } else if (id == BEND_POINT_ID) {
        m_controlPoint = ShapeGeometry::bendControlPoint(m_startPoint, m_endPoint, p);
        emit controlPointChanged();
    } else if (chord <= 0.001) {
        // Shape handles have no effect on an arrow without length, yet the call still returns true
        // and reports the position.
        changed = false;
    } else if (id == TAPER_LEFT_POINT_ID || id == TAPER_RIGHT_POINT_ID) {
        // Distance of the pointer from the axis at the tail, in half strokes; the absolute value
        // makes both handles behave alike. With a stroke of 20, a distance of 15 gives 1.5 and one
        // of 30 is held at 2.
        const double ratio = h <= 0.001 ? 1.0 : std::abs(dot(p - m_startPoint, curveNormalAt(0.0))) / h;
        changed = setRatio(m_taperRatio, ratio, 0.0, kMaxTaperRatio);
        if (changed)
            emit taperRatioChanged();
    } else if (id == HEAD_TAPER_LEFT_POINT_ID || id == HEAD_TAPER_RIGHT_POINT_ID) {
        const double tHB = headBaseT();
        const QPointF v = p - curvePointAt(tHB);
        const QPointF tangent = unitOrSelf(bezierTangentAt(m_startPoint, effectiveControlPoint(), m_endPoint, tHB));
        const double ratio = h <= 0.001 ? 1.0 : qMin(std::abs(dot(v, curveNormalAt(tHB))) / h, 1.0);
        const double headLength = computeHeadLength();
        // Movement across the shaft sets the ratio, movement along it shifts the present offset,
        // limited by the new ratio. With a stroke of 20, a head of 27.5 and an offset of 0.1, a
        // pointer 6 from the axis and 5.5 towards the tip gives a ratio of 0.6 and an offset of
        // 0.2 + 0.1 = 0.3, within the cap of 0.4.
        const double offset =
            headLength <= 0.001
                ? 0.0
                : qMax(0.0, qMin(dot(v, tangent) / headLength + m_headTaperOffset, qMax(0.0, 1.0 - ratio)));
        // Both fields are written before either signal, so a slot sees a matching pair. Separate
        // variables are needed because || on the calls themselves would skip the second write.
        const bool ratioChanged = setRatio(m_headTaperRatio, ratio, 0.0, kMaxHeadTaperRatio);
        const bool offsetChanged = setRatio(m_headTaperOffset, offset, 0.0, kMaxHeadTaperOffset);
        if (ratioChanged)
            emit headTaperRatioChanged();
        if (offsetChanged)
            emit headTaperOffsetChanged();
        changed = ratioChanged || offsetChanged;
    } else if (id == HEAD_WIDTH_LEFT_POINT_ID || id == HEAD_WIDTH_RIGHT_POINT_ID) {
        const double tEnd = computeJunctionT(true);
        const QPointF v = p - curvePointAt(tEnd);
        const QPointF tangent = unitOrSelf(bezierTangentAt(m_startPoint, effectiveControlPoint(), m_endPoint, tEnd));
        const double halfWidth = computeHeadHalfWidth();
        const double baseLength = computeBaseHeadLength();
        const double widthRatio = halfWidth <= 0.001 ? 1.0 : std::abs(dot(v, curveNormalAt(tEnd))) / halfWidth;
        // Pulling a barb back towards the tail makes the head longer: with current and base length
        // 27.5, a pull of 5.5 gives 33 / 27.5 = 1.2.
        const double lengthRatio = baseLength <= 0.001 ? 1.0 : (computeHeadLength() - dot(v, tangent)) / baseLength;
        const bool widthChanged = setRatio(m_headWidthRatio, widthRatio, kMinHeadWidthRatio, kMaxHeadWidthRatio);
        const bool lengthChanged = setRatio(m_headLengthRatio, lengthRatio, kMinHeadLengthRatio, kMaxHeadLengthRatio);
        if (widthChanged)
            emit headWidthRatioChanged();
        if (lengthChanged)
            emit headLengthRatioChanged();
        changed = widthChanged || lengthChanged;
    } else {
        const double tMid = widthHandleT();
        const double average = widthHandleHalfWidth();
        // Both taper ratios can be 0, which leaves a half width of 0 and nothing to scale from.
        if (average <= 0.001) {
            changed = false;
        } else {
            // The half width at the handle is proportional to the stroke, so the stroke scales
            // with the pointer's distance: stroke 20, half width 10 and distance 15 give 30.
            const double width = m_strokeWidth * std::abs(dot(p - curvePointAt(tMid), curveNormalAt(tMid))) / average;
            changed = setRatio(m_strokeWidth, width, kMinStrokeWidth, kMaxStrokeWidth);
            if (changed)
                emit strokeWidthChanged();
        }
    }

    if (changed)
        emit geometryChanged();
    // Sent for every known handle, with the position as passed in, even where a limit held the
    // shape back.
    emit controlPointUpdated(id, p);
    return true;
}

void ArrowAnnotation::onControlPointChanged(const QString& id)
{
    // Nothing to do: updateControlPoint is overridden and applies the drag itself, without calling
    // this hook.
    Q_UNUSED(id);
}

// Hit tests -------------------------------------------------------------------------------------

bool ArrowAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    const QList<QPointF> polygon = computePolygonVerticesInternal();
    if (polygon.size() < 3)
        return false;
    if (ShapeGeometry::polygonContains(polygon, point))
        return true;
    // A point outside still hits within the tolerance of an edge. The index wraps so that the
    // closing edge from the last vertex to the first counts too.
    const double tolerance = getScaledTolerance(kHitTolerance, toleranceMultiplier);
    const int n = int(polygon.size());
    for (int i = 0; i < n; ++i) {
        if (ShapeGeometry::distanceToSegment(point, polygon[i], polygon[(i + 1) % n]) <= tolerance)
            return true;
    }
    return false;
}

// Three tests for three cases: a vertex in the rectangle finds an arrow inside it, a rectangle
// corner in the outline finds a rectangle inside the arrow, and the edge test finds the two
// crossing with neither holding a point of the other.
bool ArrowAnnotation::intersectsRect(const QRectF& rect) const
{
    const QList<QPointF> polygon = computePolygonVerticesInternal();
    if (polygon.size() < 3)
        return false;
    for (const QPointF& vertex : polygon) {
        if (rect.contains(vertex))
            return true;
    }
    const QPointF rectCorners[] = {rect.topLeft(), QPointF(rect.left() + rect.width(), rect.top()),
                                   QPointF(rect.left() + rect.width(), rect.top() + rect.height()),
                                   QPointF(rect.left(), rect.top() + rect.height())};
    for (const QPointF& corner : rectCorners) {
        if (ShapeGeometry::polygonContains(polygon, corner))
            return true;
    }
    const int n = int(polygon.size());
    for (int i = 0; i < n; ++i) {
        if (segmentIntersectsRect(polygon[i], polygon[(i + 1) % n], rect))
            return true;
    }
    return false;
}

bool ArrowAnnotation::segmentIntersectsRect(const QPointF& a, const QPointF& b, const QRectF& rect)
{
    const double left = rect.left();
    const double top = rect.top();
    const double right = left + rect.width();
    const double bottom = top + rect.height();
    // One bit for each side the point lies beyond: 1 left, 2 right, 4 above, 8 below. For a
    // rectangle from 0 to 10, (-5, -5) has code 5 and (-5, 15) code 9; they share bit 1, so the
    // segment stays left of it. (-5, 5) and (15, 5) have 1 and 2, share nothing, and go on to the
    // edges.
    auto outcode = [&](const QPointF& p) {
        int code = 0;
        if (p.x() < left)
            code |= 1;
        else if (p.x() > right)
            code |= 2;
        if (p.y() < top)
            code |= 4;
        else if (p.y() > bottom)
            code |= 8;
        return code;
    };
    const int codeA = outcode(a);
    const int codeB = outcode(b);
    if (codeA & codeB)
        return false;
    if (codeA == 0 && codeB == 0)
        return true;
    const QPointF edges[4][2] = {{QPointF(left, top), QPointF(right, top)},
                                 {QPointF(right, top), QPointF(right, bottom)},
                                 {QPointF(right, bottom), QPointF(left, bottom)},
                                 {QPointF(left, bottom), QPointF(left, top)}};
    const QPointF d1 = b - a;
    for (const auto& edge : edges) {
        const QPointF d2 = edge[1] - edge[0];
        const double denominator = cross(d1, d2);
        // Parallel lines have no single crossing. A segment that runs along an edge and past its
        // end is found by the edge at right angles to it.
        if (std::abs(denominator) < 0.0001)
            continue;
        const QPointF offset = edge[0] - a;
        // s is the position along the segment and t along the edge, and both must lie within 0 to
        // 1. From (-5, 5) to (15, 5), the left edge of that rectangle is met at s = 0.25, t = 0.5.
        const double s = cross(offset, d2) / denominator;
        const double t = cross(offset, d1) / denominator;
        if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0)
            return true;
    }
    return false;
}

// Stored state ----------------------------------------------------------------------------------

void ArrowAnnotation::fromCbor(const QCborMap& map)
{
    Annotation::fromCbor(map);
    // Older documents stored a corner radius in place of the rounded flag.
    const QCborValue legacyRadius = map.value(QStringLiteral("cornerRadius"));
    // Read after the base class has restored the properties, so the radius decides if a document
    // holds both. A radius of 12 means rounded; 0 or a value that is no number means sharp. The
    // field is set without a signal.
    if (!legacyRadius.isUndefined()) {
        const double radius = legacyRadius.isDouble() || legacyRadius.isInteger() ? legacyRadius.toDouble() : 0.0;
        m_rounded = radius > 0.001;
    }
}
