/*
 * Turns a freehand annotation's samples into capsule vertices and hands them to the scene graph. A
 * growing stroke takes a cheap live path that adds capsules sample by sample, while other changes
 * run the full pipeline: stroke points, radii, spline subdivision, merging, capsules. During a
 * resize the vertices stay as they are and a matrix stretches them until the closing rebuild.
 * m_processedCount tells how many samples have been handled, m_uploadedCount how many vertices the
 * scene graph holds. The drawn regions limit which capsules a full build makes, and the stroke's
 * bounds feed a layer budget shared by the renderers.
 */
#include "document/annotations/StrokeRenderer.h"

#include "core/Logger.h"
#include "document/annotations/FreehandAnnotation.h"
#include "document/annotations/StrokeMaterial.h"

#include <QSGGeometryNode>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// Describes StrokeAttributes to the scene graph as nine floats: corner position, both centres,
// both radii and the corner index. Offsets follow from this order, so the struct and the vertex
// shader must change with it. The set is static because a QSGGeometry keeps a reference to it.
const QSGGeometry::AttributeSet& StrokeRenderer::StrokeAttributeSet()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(4, 1, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
    };
    static const QSGGeometry::AttributeSet set = {5, int(sizeof(StrokeAttributes)), attributes};
    return set;
}

namespace {

constexpr int kVerticesPerCapsule = 6;

double startEasing(const PerfectFreehand::TaperOptions& taper, double t)
{
    return taper.easing ? taper.easing(t) : t * (2.0 - t);
}

double endEasing(const PerfectFreehand::TaperOptions& taper, double t)
{
    if (taper.easing)
        return taper.easing(t);
    // Cubic counterpart for the end: t = 0.5 gives (-0.5)^3 + 1 = 0.875.
    const double u = t - 1.0;
    return u * u * u + 1.0;
}

double taperLength(const PerfectFreehand::TaperOptions& taper, double size, double strokeLength)
{
    if (!taper.taperEnabled)
        return 0.0;
    // An enabled taper without a positive length spans the whole stroke, or the pen size if that
    // is longer.
    return taper.taper > 0 ? taper.taper : std::max(size, strokeLength);
}

// The radius of every stroke point of a whole stroke, tapers at both ends included.
QList<double> strokeRadii(const QList<PerfectFreehand::StrokePoint>& points,
                          const PerfectFreehand::StrokeOptions& options)
{
    QList<double> radii;
    if (points.isEmpty())
        return radii;
    radii.reserve(points.size());
    const double size = options.size;
    // The last point's running length is the length of the whole stroke, from which each point's
    // distance to the end is taken.
    const double length = points.last().runningLength;
    const double startTaper = taperLength(options.start, size, length);
    const double endTaper = taperLength(options.end, size, length);

    // The starting pressure is a running average over the first ten points at most, so that one
    // odd first reading does not set the simulated pressure of the points after it.
    double q = points[0].pressure;
    for (qsizetype i = 0; i < std::min<qsizetype>(points.size(), 10); ++i) {
        const double p = options.simulatePressure
                             ? PerfectFreehand::simulatePressureFromVelocity(q, points[i].distance, size)
                             : points[i].pressure;
        q = (q + p) / 2.0;
    }
    for (const PerfectFreehand::StrokePoint& point : points) {
        double p = point.pressure;
        double r;
        if (options.thinning != 0) {
            if (options.simulatePressure)
                p = PerfectFreehand::simulatePressureFromVelocity(q, point.distance, size);
            r = PerfectFreehand::getStrokeRadius(size, options.thinning, p, options.easing);
        } else {
            r = size / 2.0;
        }
        // Simulated pressure builds on the pressure of the point before, so the points must be
        // visited in order.
        q = p;
        // Thinning cannot take the radius below 0.15 of the size; the tapers are applied after
        // this floor and may go lower.
        r = std::max(r, 0.15 * size);
        const double fromStart = point.runningLength;
        const double fromEnd = length - point.runningLength;
        // Example with size 10, no thinning and a start taper of 20 with the default easing: a
        // point 10 along the stroke has t = 0.5, factor 0.75 and radius 5 * 0.75 = 3.75.
        const double ts =
            startTaper > 0 && fromStart < startTaper ? startEasing(options.start, fromStart / startTaper) : 1.0;
        const double te = endTaper > 0 && fromEnd < endTaper ? endEasing(options.end, fromEnd / endTaper) : 1.0;
        // Where both tapers overlap the smaller factor wins, they are not multiplied. The floor of
        // 0.01 keeps the radius positive at the very tips.
        radii.append(std::max(0.01, r * std::min(ts, te)));
    }
    return radii;
}

// One sample of the live radius rule: the streamlined position `c` moves towards the sample,
// and a move of 0.5 or more emits it with its radius (start taper only). False when the sample
// is ignored.
bool liveStep(const PerfectFreehand::StrokeOptions& options, const StrokePoint& sample, QPointF& c, double& q,
              double& s, double* radius)
{
    // The same input smoothing as the full stroke's streamlining.
    const double f = 0.15 + (1.0 - options.streamline) * 0.85;
    // With streamline 0.5, f is 0.575, so a sample 10 units away moves the position by 5.75.
    const QPointF candidate = c + f * (QPointF(sample.x, sample.y) - c);
    const double d = std::hypot(candidate.x() - c.x(), candidate.y() - c.y());
    // Nothing is stored for an ignored sample, so the next one is measured from the same position
    // and slow movement still adds up to a step.
    if (d < 0.5)
        return false;
    s += d;
    const double size = options.size;
    const double p =
        options.simulatePressure ? PerfectFreehand::simulatePressureFromVelocity(q, d, size) : sample.pressure;
    // From here the rule mirrors strokeRadii, except that the end taper is left out: it depends on
    // the final length, which a growing stroke does not have yet.
    double r = PerfectFreehand::getStrokeRadius(size, options.thinning, p, options.easing);
    r = std::max(r, 0.15 * size);
    if (options.start.taperEnabled && options.start.taper > 0)
        r *= startEasing(options.start, std::min(s / options.start.taper, 1.0));
    *radius = std::max(r, 0.01);
    // The state moves on only for an emitted sample; the caller must pass the same c, q and s
    // again for the next one.
    c = candidate;
    q = p;
    return true;
}

// One capsule from (p0, r0) to (p1, r1): the six vertices of the two triangles of the quad around
// it, each carrying the capsule, and its box (padded for antialiasing and the shadow) joined to `bounds`. A capsule
// whose box lies wholly outside `cullArea` (when it is not null) joins the bounds without its
// quad, and sets `culled`.
void appendCapsule(QList<StrokeRenderer::StrokeAttributes>& vertices, QRectF& bounds, const QPointF& p0, double r0,
                   const QPointF& p1, double r1, const QRectF& cullArea = QRectF(), bool* culled = nullptr)
{
    const QPointF seg = p1 - p0;
    const double length = std::hypot(seg.x(), seg.y());
    // Centres this close give no usable direction, and the division by the length below would blow
    // up. The capsule adds neither vertices nor bounds.
    if (length < 0.001)
        return;
    const double pad = qMax(r0, r1) + 2 + 40;
    const QRectF box(QPointF(qMin(p0.x(), p1.x()) - pad, qMin(p0.y(), p1.y()) - pad),
                     QPointF(qMax(p0.x(), p1.x()) + pad, qMax(p0.y(), p1.y()) + pad));
    // The bounds grow before the cull test, so they cover the whole stroke whatever part of it is
    // made. A null rectangle stands for no bounds so far.
    bounds = bounds.isNull() ? box : bounds.united(box);
    if (!cullArea.isNull() && !cullArea.intersects(box)) {
        // The flag is raised here but not cleared, so the caller has to start it at false.
        if (culled)
            *culled = true;
        return;
    }
    const QPointF t = seg / length;
    const QPointF n(-t.y(), t.x());
    // The corners run around the quad: the two behind p0, then the two beyond p1. Each lies one
    // radius past its centre along the segment and one radius to the side, and its index travels
    // with the vertex.
    const QPointF corners[4] = {p0 - r0 * t + r0 * n, p0 - r0 * t - r0 * n, p1 + r1 * t - r1 * n, p1 + r1 * t + r1 * n};
    // Two triangles, A B C and A C D.
    static constexpr int order[kVerticesPerCapsule] = {0, 1, 2, 0, 2, 3};
    for (const int corner : order) {
        vertices.append({float(corners[corner].x()), float(corners[corner].y()), float(p0.x()), float(p0.y()),
                         float(p1.x()), float(p1.y()), float(r0), float(r1), float(corner)});
    }
}

// Whether the capsule from `a` to `b` covers every point between them, centre and radius
// interpolated along it, to within `tolerance`.
bool coversBetween(const QList<QPointF>& points, const QList<double>& radii, qsizetype a, qsizetype b, double tolerance)
{
    const QPointF ab = points[b] - points[a];
    const double lengthSquared = ab.x() * ab.x() + ab.y() * ab.y();
    for (qsizetype j = a + 1; j < b; ++j) {
        const QPointF aj = points[j] - points[a];
        // When a and b coincide, t is 0 and the points between are compared with a itself.
        const double t =
            lengthSquared > 0 ? std::clamp((aj.x() * ab.x() + aj.y() * ab.y()) / lengthSquared, 0.0, 1.0) : 0.0;
        const QPointF off = aj - t * ab;
        if (off.x() * off.x() + off.y() * off.y() > tolerance * tolerance
            || std::abs(radii[j] - (radii[a] + t * (radii[b] - radii[a]))) > tolerance)
            return false;
    }
    return true;
}

// The strokes' layers, in pixels of their bounds.
TextureBudget s_layers(StrokeRenderer::kLayerBudgetPixels);

} // namespace

// The share calls back into takeLayerShare when the budget changes what this stroke gets, and a
// change of the stroke's bounds asks for a new share.
StrokeRenderer::StrokeRenderer(QQuickItem* parent)
    : QQuickItem(parent)
    , m_layerShare(std::make_unique<TextureBudget::Share>(s_layers, [this] { takeLayerShare(); }))
{
    setFlag(ItemHasContents, true);
    connect(this, &StrokeRenderer::strokeBoundsChanged, this, &StrokeRenderer::updateLayerGrant);
}

StrokeRenderer::~StrokeRenderer() = default;

int StrokeRenderer::capsuleCount() const
{
    return int(m_vertices.size() / kVerticesPerCapsule);
}

qint64 StrokeRenderer::layerPixelsGranted()
{
    return s_layers.granted();
}

void StrokeRenderer::setWantsLayer(bool wants)
{
    if (wants == m_wantsLayer)
        return;
    m_wantsLayer = wants;
    emit wantsLayerChanged();
    updateLayerGrant();
}

QSize StrokeRenderer::layerPixels() const
{
    const QRectF bounds = strokeBounds();
    if (!m_wantsLayer || bounds.isEmpty())
        return QSize();
    return QSize(std::max(1, int(std::ceil(bounds.width()))), std::max(1, int(std::ceil(bounds.height()))));
}

void StrokeRenderer::updateLayerGrant()
{
    const QSize pixels = layerPixels();
    // The product is taken in 64 bits because a long stroke can exceed an int: 50000 x 50000 is
    // 2.5 billion pixels. No layer asks for 0.
    m_layerShare->ask(pixels.isEmpty() ? 0 : qint64(pixels.width()) * pixels.height());
    // Other bounds of the same area change no share but do change the size.
    takeLayerShare();
}

void StrokeRenderer::takeLayerShare()
{
    // A full share is reported as an invalid size; an explicit texture size is set only when the
    // budget scales the layer down.
    const QSize size = m_layerShare->scale() < 1 ? m_layerShare->scaled(layerPixels()) : QSize();
    if (size == m_layerTextureSize)
        return;
    m_layerTextureSize = size;
    emit layerTextureSizeChanged();
}

// m_livePosition is left out because the live path and syncLiveState set it from the first sample.
void StrokeRenderer::resetLiveState()
{
    m_livePressure = 0.5;
    m_liveLength = 0;
    m_emitted = false;
    m_lastPoint = QPointF();
    m_lastRadius = 0;
}

void StrokeRenderer::setAnnotation(FreehandAnnotation* annotation)
{
    if (annotation == m_annotation)
        return;
    // The former annotation must stop reporting here, or its changes would be applied to the new
    // one's geometry.
    if (m_annotation)
        disconnect(m_annotation, nullptr, this, nullptr);
    m_annotation = annotation;
    if (m_annotation) {
        connect(m_annotation, &FreehandAnnotation::strokeDataChanged, this, &StrokeRenderer::onStrokeDataChanged);
        connect(m_annotation, &Annotation::resizingChanged, this, &StrokeRenderer::onResizingChanged);
        resetLiveState();
        m_needsFullRebuild = true;
        m_processedCount = 0;
        m_boundsValid = false;
        m_vertices.clear();
        m_uploadedCount = 0;
        // Called directly because the new annotation may already hold points and need not signal
        // again.
        onStrokeDataChanged();
    }
    emit annotationChanged();
}

void StrokeRenderer::setStrokeColor(const QColor& color)
{
    if (color == m_strokeColor)
        return;
    m_strokeColor = color;
    update();
    emit strokeColorChanged();
}

QRectF StrokeRenderer::strokeBounds() const
{
    // In a resize m_bounds holds the stretched box, which is reported even if the built bounds are
    // not marked valid.
    return m_boundsValid || m_inResize ? m_bounds : QRectF(0, 0, 0, 0);
}

// Sizes the item to the stroke before announcing the bounds, so that listeners see both in step.
// The signal also refreshes the layer share.
void StrokeRenderer::applyBoundsToSize()
{
    if (!m_boundsValid)
        return;
    setWidth(m_bounds.width());
    setHeight(m_bounds.height());
    emit strokeBoundsChanged();
}

void StrokeRenderer::onStrokeDataChanged()
{
    if (!m_annotation)
        return;
    // Rebuilding on every resize step would be costly, so existing capsules are just transformed.
    // A stroke that has none yet falls through to a normal build.
    if (m_annotation->resizing() && m_boundsValid && !m_vertices.isEmpty()) {
        handleResizeUpdate();
        return;
    }
    // The data can change after the resize has ended but before resizingChanged arrives. Clearing
    // m_inResize here makes that later signal do nothing.
    if (m_inResize) {
        LOG_DEBUG("StrokeRenderer", QStringLiteral("exiting resize mid-stream — forcing full rebuild"));
        m_inResize = false;
        m_needsFullRebuild = true;
        m_processedCount = 0;
    }
    const int n = m_annotation->pointCount();
    // A count that did not grow means that existing points changed. With 50 samples processed, a
    // signal at 50 or 30 rebuilds, while one at 51 appends a single sample.
    if (n <= m_processedCount) {
        LOG_DEBUG(
            "StrokeRenderer",
            QStringLiteral("undo/simplify detected: pointCount %1 <= lastProcessed %2").arg(n).arg(m_processedCount));
        m_needsFullRebuild = true;
        m_processedCount = 0;
        resetLiveState();
        m_uploadedCount = 0;
    }
    if (n > 1) {
        if (m_needsFullRebuild) {
            LOG_DEBUG("StrokeRenderer", QStringLiteral("full rebuild — %1 points").arg(n));
            rebuildFullGeometry();
        } else {
            // Only the samples from m_processedCount on are visited, so the cost of a pen move
            // does not grow with the stroke.
            appendLiveVertices(m_processedCount, n);
        }
        m_processedCount = n;
        update();
        return;
    }
    // A single point has no segment and so no capsule: the geometry is dropped, and the empty
    // bounds give up the layer share.
    m_processedCount = n;
    m_vertices.clear();
    m_boundsValid = false;
    m_bounds = QRectF(0, 0, 0, 0);
    m_uploadedCount = 0;
    emit strokeBoundsChanged();
    update();
}

// Joins the regions that have an area; a null result means that none is set, which the callers
// take as no limit.
QRectF StrokeRenderer::drawnArea() const
{
    QRectF area;
    for (const QVariant& region : m_drawnRegions) {
        const QRectF r = region.toRectF();
        if (r.width() > 0 && r.height() > 0)
            area = area.isNull() ? r : area.united(r);
    }
    return area;
}

QRectF StrokeRenderer::cullAreaNow() const
{
    // A region of 800 x 400 becomes 1000 x 500, with 100 more on the left and right and 50 more
    // above and below.
    const QRectF regions = drawnArea();
    // Grown by an eighth of its size on every side, so that the stroke may move that far, or the
    // view pan, before the capsules are made again (the regions reach a little past the view
    // already).
    return regions.isNull() ? QRectF()
                            : regions.adjusted(-regions.width() / 8, -regions.height() / 8, regions.width() / 8,
                                               regions.height() / 8);
}

void StrokeRenderer::setDrawnRegions(const QVariantList& regions)
{
    if (regions == m_drawnRegions)
        return;
    m_drawnRegions = regions;
    emit drawnRegionsChanged();
    // A stroke with no capsules is made again only when the regions left all of them out.
    if (!m_annotation || m_inResize || m_drawnLive || (m_vertices.isEmpty() && !m_culled))
        return;
    const QRectF wanted = drawnArea();
    if (m_culled) {
        // Made again only once the regions reach past what was made.
        if (!wanted.isNull() && m_cullArea.contains(wanted))
            return;
    } else {
        // Everything is made: made again only when that would leave capsules out.
        const QRectF area = cullAreaNow();
        if (area.isNull() || area.contains(m_bounds))
            return;
    }
    // Every vertex is made again, also where the list keeps its length.
    m_uploadedCount = 0;
    rebuildFullGeometry();
    update();
}

void StrokeRenderer::rebuildFullGeometry()
{
    QRectF bounds;
    // Must be set before fullGeometry, which reads it to decide what to leave out; setDrawnRegions
    // later compares new regions with it.
    m_cullArea = cullAreaNow();
    m_vertices = fullGeometry(&bounds, &m_culled);
    m_drawnLive = false;
    m_needsFullRebuild = false;
    m_boundsValid = !m_vertices.isEmpty();
    // An empty result leaves the stored box, the item's size and the live state as they were.
    if (!m_boundsValid)
        return;
    m_bounds = bounds;
    applyBoundsToSize();
    // Lets the next live sample continue from the end of this geometry.
    syncLiveState();
}

// Runs the whole pipeline without touching the renderer's state. On the early returns the two
// out-parameters are not written; otherwise each is filled if given.
QList<StrokeRenderer::StrokeAttributes> StrokeRenderer::fullGeometry(QRectF* bounds, bool* culled) const
{
    QList<StrokeAttributes> vertices;
    if (!m_annotation || m_annotation->pointCount() < 2)
        return vertices;
    PerfectFreehand::StrokeOptions options = m_annotation->getFreehandOptions();
    if (m_annotation->constrained())
        options.last = true;
    QList<PerfectFreehand::InputPoint> input;
    input.reserve(m_annotation->pointCount());
    for (const StrokePoint& p : m_annotation->points())
        input.append({p.x, p.y, p.pressure});
    QList<QPointF> outPoints;
    QList<double> outRadii;
    if (!subdividedCentreline(input, options, outPoints, outRadii))
        return vertices;
    // Merging comes after the subdivision, so that curves keep their extra points while straight,
    // even stretches shrink to a few capsules.
    mergeCoveredCapsules(outPoints, outRadii, kOutlineTolerance);
    QRectF box;
    bool left = false;
    // Each neighbouring pair of points makes one capsule, so the round ends of consecutive
    // capsules overlap at the shared centre and leave no gaps at bends.
    for (qsizetype i = 0; i + 1 < outPoints.size(); ++i)
        appendCapsule(vertices, box, outPoints[i], outRadii[i], outPoints[i + 1], outRadii[i + 1], m_cullArea, &left);
    vertices.squeeze();
    if (bounds)
        *bounds = box;
    if (culled)
        *culled = left;
    return vertices;
}

// Extends the drawing with the samples from `from` up to but not including `to`, continuing from
// the stored live state. No spline, end taper or culling is applied; the next full rebuild
// replaces these capsules.
void StrokeRenderer::appendLiveVertices(int from, int to)
{
    const QList<StrokePoint>& points = m_annotation->points();
    const PerfectFreehand::StrokeOptions options = m_annotation->getFreehandOptions();
    to = qMin(to, int(points.size()));
    for (int i = from; i < to; ++i) {
        if (i == 0) {
            m_livePosition = QPointF(points[i].x, points[i].y);
            m_livePressure = points[i].pressure;
            m_liveLength = 0;
            m_emitted = false;
            continue;
        }
        double radius = 0;
        if (!liveStep(options, points[i], m_livePosition, m_livePressure, m_liveLength, &radius))
            continue;
        // A capsule needs two emitted positions, so the first one is merely remembered.
        if (m_emitted)
            appendCapsuleQuad(m_lastPoint, m_lastRadius, m_livePosition, radius);
        // Keeps setDrawnRegions from swapping the live drawing for a full build while the pen is
        // moving.
        m_drawnLive = true;
        m_lastPoint = m_livePosition;
        m_lastRadius = radius;
        m_emitted = true;
    }
    applyBoundsToSize();
}

// Replays every sample through liveStep and keeps just the final state, without making vertices.
// The position, pressure and length are then what the live path would have reached, so a stroke
// can go on growing after a rebuild.
void StrokeRenderer::syncLiveState()
{
    const QList<StrokePoint>& points = m_annotation->points();
    m_emitted = false;
    if (points.isEmpty())
        return;
    const PerfectFreehand::StrokeOptions options = m_annotation->getFreehandOptions();
    m_livePosition = QPointF(points[0].x, points[0].y);
    m_livePressure = points[0].pressure;
    m_liveLength = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        double radius = 0;
        if (liveStep(options, points[i], m_livePosition, m_livePressure, m_liveLength, &radius)) {
            m_lastPoint = m_livePosition;
            m_lastRadius = radius;
            m_emitted = true;
        }
    }
}

bool StrokeRenderer::subdividedCentreline(const QList<PerfectFreehand::InputPoint>& input,
                                          const PerfectFreehand::StrokeOptions& options, QList<QPointF>& outPoints,
                                          QList<double>& outRadii)
{
    const QList<PerfectFreehand::StrokePoint> strokePoints = PerfectFreehand::getStrokePoints(input, options);
    if (strokePoints.size() < 2)
        return false;
    const QList<double> radii = strokeRadii(strokePoints, options);
    QList<QPointF> points;
    points.reserve(strokePoints.size());
    for (const auto& p : strokePoints)
        points.append(QPointF(p.x, p.y));
    // Radii go through the same spline as the positions, so the width changes as smoothly as the
    // path. With k = 4 each segment is split into five.
    subdivideCatmullRom(points, radii, 4, outPoints, outRadii);
    return true;
}

void StrokeRenderer::subdivideCatmullRom(const QList<QPointF>& points, const QList<double>& radii, int k,
                                         QList<QPointF>& outPoints, QList<double>& outRadii)
{
    // The output lists are emptied before the input is read, so they must not be the input lists
    // themselves.
    outPoints.clear();
    outRadii.clear();
    const qsizetype n = points.size();
    if (n < 2)
        return;
    // The exact final count: 3 points with k = 4 give 3 + 2 * 4 = 11.
    outPoints.reserve(n + (n - 1) * k);
    outRadii.reserve(n + (n - 1) * k);
    outPoints.append(points[0]);
    outRadii.append(radii[0]);
    // Uniform Catmull-Rom: the curve runs from p1 at t = 0 to p2 at t = 1, and p0 and p3 shape its
    // tangents there.
    auto spline = [](double p0, double p1, double p2, double p3, double t) {
        return 0.5
               * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                  + (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
    };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // The ends have no outer neighbour, so the end point itself stands in for it.
        const qsizetype i0 = qMax<qsizetype>(i - 1, 0);
        const qsizetype i3 = qMin<qsizetype>(i + 2, n - 1);
        for (int s = 1; s <= k; ++s) {
            // For k = 4 this gives 0.2, 0.4, 0.6 and 0.8; the segment's own ends are appended
            // unchanged.
            const double t = double(s) / (k + 1);
            outPoints.append(QPointF(spline(points[i0].x(), points[i].x(), points[i + 1].x(), points[i3].x(), t),
                                     spline(points[i0].y(), points[i].y(), points[i + 1].y(), points[i3].y(), t)));
            // The spline can overshoot its inputs. Radii of 10.01, 0.01, 0.01 and 0.01 give -0.71
            // at t = 0.4, which the floor turns into 0.01.
            outRadii.append(qMax(0.01, spline(radii[i0], radii[i], radii[i + 1], radii[i3], t)));
        }
        outPoints.append(points[i + 1]);
        outRadii.append(radii[i + 1]);
    }
}

void StrokeRenderer::mergeCoveredCapsules(QList<QPointF>& points, QList<double>& radii, double tolerance)
{
    // Each kept point's capsule reaches as far on as it covers what it replaces, looking at most
    // kWindow points ahead, so that the pass stays linear in the points.
    constexpr qsizetype kWindow = 256;
    const qsizetype n = points.size();
    // With fewer than three points there is nothing between the ends to drop.
    if (n < 3)
        return;
    QList<QPointF> keptPoints{points.first()};
    QList<double> keptRadii{radii.first()};
    qsizetype anchor = 0;
    for (qsizetype i = 2; i < n; ++i) {
        if (i - anchor <= kWindow && coversBetween(points, radii, anchor, i, tolerance))
            continue;
        // The capsule to i failed, so the one to i - 1 is the longest that passed. With five even
        // points and a bend at index 2, i = 3 fails, 2 is kept, and the result is 0, 2, 4.
        anchor = i - 1;
        keptPoints.append(points[anchor]);
        keptRadii.append(radii[anchor]);
    }
    // The loop adds a point only when a capsule ends before i, so the last point is appended here
    // and the stroke keeps its full length.
    keptPoints.append(points.last());
    keptRadii.append(radii.last());
    points = std::move(keptPoints);
    radii = std::move(keptRadii);
}

void StrokeRenderer::appendCapsuleQuad(const QPointF& p0, double r0, const QPointF& p1, double r1)
{
    const qsizetype before = m_vertices.size();
    QRectF bounds = m_boundsValid ? m_bounds : QRectF();
    appendCapsule(m_vertices, bounds, p0, r0, p1, r1);
    // A segment too short to draw added nothing, so the bounds keep their value and validity.
    if (m_vertices.size() == before)
        return;
    m_bounds = bounds;
    m_boundsValid = true;
}

void StrokeRenderer::onResizingChanged()
{
    if (!m_annotation)
        return;
    if (m_annotation->resizing() && !m_inResize) {
        m_inResize = true;
        m_resizeFrames = 0;
        // Both boxes are taken once at the start, because every later step maps from them rather
        // than from the previous step.
        m_resizeStartStrokeBounds = m_bounds;
        m_resizeStartAnnotationBounds = m_annotation->computeBounds();
        LOG_DEBUG("StrokeRenderer", QStringLiteral("resize started — bounds: %1x%2, vertices: %3")
                                        .arg(m_resizeStartAnnotationBounds.width(), 0, 'f', 1)
                                        .arg(m_resizeStartAnnotationBounds.height(), 0, 'f', 1)
                                        .arg(m_vertices.size()));
    } else if (!m_annotation->resizing() && m_inResize) {
        LOG_DEBUG("StrokeRenderer",
                  QStringLiteral("resize ended after %1 frames — triggering rebuild").arg(m_resizeFrames));
        m_inResize = false;
        // The stretched capsules have stretched widths too, so the geometry is made afresh from
        // the resized points.
        m_needsFullRebuild = true;
        m_processedCount = 0;
        m_uploadedCount = 0;
        onStrokeDataChanged();
    }
}

void StrokeRenderer::handleResizeUpdate()
{
    const QRectF target = m_annotation->computeBounds();
    const QRectF start = m_resizeStartAnnotationBounds;
    // A start box with no extent either way gives no scale to work from.
    if (start.width() < 0.001 && start.height() < 0.001)
        return;
    QMatrix4x4 transform;
    // The calls apply to a point in reverse order: subtract the start corner, scale, add the
    // target corner. With x from 10 to 20 and width from 100 to 200, x = 60 becomes 50, then 100,
    // then 120.
    transform.translate(float(target.x()), float(target.y()));
    // An axis without extent, as in a straight horizontal stroke, keeps scale 1 instead of
    // dividing by almost zero.
    transform.scale(start.width() < 0.001 ? 1.0f : float(target.width() / start.width()),
                    start.height() < 0.001 ? 1.0f : float(target.height() / start.height()));
    transform.translate(float(-start.x()), float(-start.y()));
    m_resizeTransform = transform;
    // Mapping the start box each time keeps the rounding to whole units from adding up over the
    // resize.
    m_bounds = transform.mapRect(m_resizeStartStrokeBounds).toAlignedRect();
    emit strokeBoundsChanged();
    ++m_resizeFrames;
    update();
}

// Qt calls this on the render thread while the GUI thread is blocked, so the members can be read
// here without a lock. The tree is a transform node with one geometry node under it.
QSGNode* StrokeRenderer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    Q_UNUSED(data);
    if (m_vertices.isEmpty()) {
        m_uploadedCount = 0;
        // The returned node replaces the old one, so a node that is no longer wanted must be
        // deleted here.
        delete oldNode;
        return nullptr;
    }
    const int vertexCount = int(m_vertices.size());
    auto* transformNode = static_cast<QSGTransformNode*>(oldNode);
    if (!transformNode) {
        transformNode = new QSGTransformNode();
        auto* geometryNode = new QSGGeometryNode();
        // The triangles are drawn without indices, so the 16-bit index type puts no limit on the
        // vertex count.
        auto* geometry = new QSGGeometry(StrokeAttributeSet(), vertexCount, 0, QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        geometryNode->setGeometry(geometry);
        // With this flag and the one for the material, deleting the node frees both.
        geometryNode->setFlag(QSGNode::OwnsGeometry);
        geometryNode->setMaterial(new StrokeMaterial());
        geometryNode->setFlag(QSGNode::OwnsMaterial);
        transformNode->appendChildNode(geometryNode);
        m_uploadedCount = 0;
    } else if (m_inResize) {
        // In a resize just the matrix and colour change; the vertices already uploaded are used
        // again.
        transformNode->setMatrix(m_resizeTransform);
        transformNode->markDirty(QSGNode::DirtyMatrix);
        auto* geometryNode = static_cast<QSGGeometryNode*>(transformNode->firstChild());
        static_cast<StrokeMaterial*>(geometryNode->material())->setColor(m_strokeColor);
        geometryNode->markDirty(QSGNode::DirtyMaterial);
        return transformNode;
    }
    // Vertices are in the stroke's own coordinates, so the matrix left by a resize has to go back
    // to identity.
    transformNode->setMatrix(QMatrix4x4());
    transformNode->markDirty(QSGNode::DirtyMatrix);
    auto* geometryNode = static_cast<QSGGeometryNode*>(transformNode->firstChild());
    QSGGeometry* geometry = geometryNode->geometry();
    int from = 0;
    // At an equal count the vertices already sent are skipped, so geometry remade at the same
    // length is sent again only if m_uploadedCount was set to 0 first.
    if (geometry->vertexCount() == vertexCount) {
        if (m_uploadedCount > 0 && m_uploadedCount <= vertexCount)
            from = m_uploadedCount;
    } else {
        // Allocating drops the old contents, so `from` stays 0 and the whole list is copied.
        geometry->allocate(vertexCount);
    }
    // Sent again only when a vertex changed: a new colour alone leaves the geometry as it is.
    if (from < vertexCount) {
        auto* target = static_cast<StrokeAttributes*>(geometry->vertexData());
        std::memcpy(target + from, m_vertices.constData() + from, (vertexCount - from) * sizeof(StrokeAttributes));
        geometryNode->markDirty(QSGNode::DirtyGeometry);
    }
    m_uploadedCount = vertexCount;
    static_cast<StrokeMaterial*>(geometryNode->material())->setColor(m_strokeColor);
    geometryNode->markDirty(QSGNode::DirtyMaterial);
    return transformNode;
}
