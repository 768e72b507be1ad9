/*
 * Holds a document's annotations, with their placement, as the rows of a Qt list model, and reads
 * and writes them as a bundle. A hash leads from an id to its record while a separate list of ids
 * gives the row order, so adding and removing must change both between the begin and end calls.
 * Annotation objects become children of the model, and their signals, tied to an id by
 * connectAnnotation, come back as row updates or as a changed transform. Loading builds a complete
 * new set first, then swaps it in under a single model reset.
 */
#include "document/CompositionModel.h"

#include "capture/CaptureModel.h"
#include "core/Logger.h"
#include "document/TextureLimits.h"
#include "document/TransformHelper.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/format/CborSerializationUtils.h"
#include "document/format/LoadedAnnotationBounds.h"

#include <QCborArray>
#include <QSet>
#include <QUuid>

#include <cmath>

namespace {

// Six significant digits, for log text only: 1234567 comes out as 1.23457e+06.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// The cast truncates towards zero, so half is added away from zero first: 2.5 gives 3, 2.4 gives 2
// and -2.5 gives -3. Adding 0.5 to a negative value would turn -2.5 into -2.
int roundHalfAwayFromZero(double value)
{
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

// The box is in the annotation's local coordinates. Without control points it is a null rectangle,
// and a single point or points on a horizontal or vertical line give a side of zero, so a caller
// must not divide by a side unchecked.
QRectF controlPointBounds(const Annotation* annotation)
{
    const auto points = annotation->getControlPoints();
    if (points.isEmpty())
        return QRectF();
    double minX = points.first().position.x();
    double maxX = minX;
    double minY = points.first().position.y();
    double maxY = minY;
    for (const auto& point : points) {
        minX = std::min(minX, point.position.x());
        maxX = std::max(maxX, point.position.x());
        minY = std::min(minY, point.position.y());
        maxY = std::max(maxY, point.position.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

CompositionModel::CompositionModel(CaptureModel* captureModel, QObject* parent)
    : QAbstractListModel(parent)
    , m_captureModel(captureModel)
{
    LOG_INFO("CompositionModel", QStringLiteral("Created new CompositionModel"));
    if (m_captureModel) {
        // data() works out visibility from the current frame, so a frame change can alter that
        // role on any row although no record has changed. Views are told to read that one role
        // again for the whole list.
        connect(m_captureModel, &CaptureModel::currentFrameChanged, this, [this]() {
            // With no rows, rowCount() - 1 would be -1 and the range would have no valid index.
            if (!m_annotationOrder.isEmpty())
                emit dataChanged(index(0), index(rowCount() - 1), {VisibleOnFrameRole});
        });
    }
}

CompositionModel::~CompositionModel()
{
    clear();
}

void CompositionModel::clear()
{
    if (m_annotationOrder.isEmpty())
        return;
    beginResetModel();
    // deleteLater leaves the objects alive until the event loop runs, so code further up the call
    // stack that still uses one does not lose it midway.
    for (const AnnotationRecord& record : std::as_const(m_annotations)) {
        if (record.annotation)
            record.annotation->deleteLater();
    }
    m_annotations.clear();
    m_annotationOrder.clear();
    endResetModel();
    LOG_DEBUG("CompositionModel", QStringLiteral("Cleared all annotations"));
    emit annotationsChanged();
}

int CompositionModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_annotationOrder.size());
}

// An id in the order list without a record yields an empty value, as an invalid index and an
// unknown role do.
QVariant CompositionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || m_annotations.isEmpty())
        return {};
    const QString& id = m_annotationOrder.at(index.row());
    const auto it = m_annotations.constFind(id);
    if (it == m_annotations.constEnd())
        return {};
    const AnnotationComposition& composition = it->composition;
    switch (role) {
    // May be null: a record whose annotation could not be made at loading still has its row, so a
    // delegate has to cope with a missing object.
    case AnnotationRole: return QVariant::fromValue(it->annotation.data());
    case AnnotationIdRole: return id;
    case VisibleOnFrameRole:
        // Without a capture model there is a single still, counted as frame 0.
        return composition.isVisibleOnFrame(m_captureModel ? m_captureModel->currentFrameIndex() : 0);
    case OpacityRole: return composition.opacity;
    case LayerRole: return composition.layer;
    case TransformRole: {
        const QTransform& t = composition.transform;
        LOG_DEBUG(
            "CompositionModel",
            QStringLiteral("Returning transform map for %1 - x: %2, y: %3").arg(id, number(t.m31()), number(t.m32())));
        // QML gets the nine elements as a map under these keys. QTransform keeps the translation
        // in m31 and m32, which is why those two are the ones logged above.
        return QVariantMap{
            {QStringLiteral("m11"), t.m11()}, {QStringLiteral("m12"), t.m12()}, {QStringLiteral("m13"), t.m13()},
            {QStringLiteral("m21"), t.m21()}, {QStringLiteral("m22"), t.m22()}, {QStringLiteral("m23"), t.m23()},
            {QStringLiteral("m31"), t.m31()}, {QStringLiteral("m32"), t.m32()}, {QStringLiteral("m33"), t.m33()}};
    }
    case FlipXRole: return composition.flipX;
    case FlipYRole: return composition.flipY;
    default: return {};
    }
}

QHash<int, QByteArray> CompositionModel::roleNames() const
{
    // Delegates bind to these names, so renaming one breaks the QML that reads it.
    return {{AnnotationRole, "annotation"},
            {AnnotationIdRole, "annotationId"},
            {VisibleOnFrameRole, "visibleOnFrame"},
            {OpacityRole, "annotationOpacity"},
            {LayerRole, "annotationLayer"},
            {TransformRole, "annotationTransform"},
            {FlipXRole, "flipX"},
            {FlipYRole, "flipY"}};
}

// Takes ownership of a new annotation, appends it as the last row and returns the id made for it,
// or an empty string when given null. Unlike addAnnotationWithId, it does not check the size
// against the texture limits.
QString CompositionModel::addAnnotation(Annotation* annotation, const AnnotationComposition& composition)
{
    if (!annotation) {
        LOG_WARN("CompositionModel", QStringLiteral("Attempted to add null annotation"));
        return {};
    }
    annotation->setParent(this);
    QString id;
    do {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    } while (m_annotations.contains(id));

    const int row = rowCount();
    // Hash and order list are both filled before endInsertRows, because views may ask for the new
    // row's data as soon as that call signals. The model's own signals follow later, when the row
    // can be looked up.
    beginInsertRows(QModelIndex(), row, row);
    m_annotations.insert(id, AnnotationRecord{annotation, composition, {}});
    m_annotationOrder.append(id);
    connectAnnotation(id, annotation);
    endInsertRows();
    LOG_DEBUG("CompositionModel", QStringLiteral("Added annotation: %1 (type: %2)").arg(id, annotation->type()));
    emit annotationAdded(id, annotation);
    emit annotationsChanged();
    return id;
}

// Adds an annotation under an id it already had. On false, for a null annotation, an empty id or
// one in use, the annotation has not been reparented and still belongs to the caller.
bool CompositionModel::addAnnotationWithId(const QString& id, Annotation* annotation,
                                           const AnnotationComposition& composition)
{
    LOG_DEBUG("CompositionModel", QStringLiteral("RESTORE: Adding annotation with ID: %1").arg(id));
    if (!annotation || id.isEmpty()) {
        LOG_WARN("CompositionModel", QStringLiteral("Cannot add annotation with invalid ID or null annotation"));
        return false;
    }
    if (m_annotations.contains(id)) {
        LOG_WARN("CompositionModel", QStringLiteral("Annotation with ID %1 already exists").arg(id));
        return false;
    }
    // Runs before connectAnnotation, so the control point updates made while shrinking do not
    // reach this model's handlers for a row that does not exist yet.
    clampToSafeSize(id, annotation, composition);
    annotation->setParent(this);

    const int row = rowCount();
    LOG_DEBUG("CompositionModel",
              QStringLiteral("RESTORE: Calling beginInsertRows at row %1, current count=%2").arg(row).arg(rowCount()));
    beginInsertRows(QModelIndex(), row, row);
    m_annotations.insert(id, AnnotationRecord{annotation, composition, {}});
    m_annotationOrder.append(id);
    LOG_DEBUG(
        "CompositionModel",
        QStringLiteral("RESTORE: Stored annotation data, m_annotationOrder.size()=%1").arg(m_annotationOrder.size()));
    connectAnnotation(id, annotation);
    LOG_DEBUG("CompositionModel", QStringLiteral("RESTORE: Calling endInsertRows, new count=%1").arg(rowCount()));
    endInsertRows();
    LOG_DEBUG("CompositionModel",
              QStringLiteral("RESTORE: Emitting annotationAdded signal for %1 (type: %2)").arg(id, annotation->type()));
    emit annotationAdded(id, annotation);
    emit annotationsChanged();
    LOG_DEBUG("CompositionModel", QStringLiteral("RESTORE: Completed adding annotation %1").arg(id));
    return true;
}

// Makes one entry per type, null where the type is empty or unknown, so that the result lines up
// with the input by index. The objects have no parent yet; the caller must take them over. If the
// two lists differ in length, the shorter one decides.
QList<Annotation*> CompositionModel::annotationsFromStored(const QStringList& types, const QList<QCborMap>& data)
{
    QList<Annotation*> annotations;
    for (qsizetype i = 0; i < types.size() && i < data.size(); ++i) {
        Annotation* annotation =
            types.at(i).isEmpty() ? nullptr : AnnotationFactory::instance()->createAnnotation(types.at(i));
        if (!annotation && !types.at(i).isEmpty())
            LOG_WARN("CompositionModel", QStringLiteral("Unknown annotation type: %1").arg(types.at(i)));
        if (annotation)
            annotation->fromCbor(data.at(i));
        annotations.append(annotation);
    }
    return annotations;
}

// Shrinks an annotation whose control points, once mapped to the canvas, span more than the GPU
// limits allow. The control points change while the composition stays as given, so the transform
// still applies to the smaller shape.
void CompositionModel::clampToSafeSize(const QString& annotationId, Annotation* annotation,
                                       const AnnotationComposition& composition)
{
    const QRectF mapped = composition.transform.mapRect(controlPointBounds(annotation));
    const TextureLimits& gpu = TextureLimits::current();
    if (gpu.isSafeSize(mapped.width(), mapped.height()))
        return;
    LOG_WARN(
        "CompositionModel",
        QStringLiteral("addAnnotationWithId: Loaded annotation %1 exceeds safe size (%2x%3) - clamping to safe size")
            .arg(annotationId, number(mapped.width()), number(mapped.height())));
    const QRectF clamped = gpu.clampToSafeSize(mapped);
    // The clamp keeps the aspect ratio, so one factor serves both axes; take it from the
    // longer side so that a degenerate (zero-width or zero-height) rectangle cannot divide by
    // zero.
    const bool byWidth = mapped.width() >= mapped.height();
    const double mappedSide = byWidth ? mapped.width() : mapped.height();
    const double clampedSide = byWidth ? clamped.width() : clamped.height();
    // Written as a negated comparison so that NaN also ends here, along with zero; infinity is
    // caught by the second test.
    if (!(mappedSide > 0.0) || !std::isfinite(mappedSide))
        return;
    // If a mapped box of 20000 by 10000 were clamped to 10000 by 5000, the factor would be 0.5 and
    // a local point at (300, 40) would move to (150, 20). Points are scaled about the local
    // origin, not about the centre of the shape.
    const double factor = clampedSide / mappedSide;
    // Taken as a list of its own before the loop, since updateControlPoint changes the annotation
    // while the positions are being walked.
    const auto points = annotation->getControlPoints();
    for (const auto& point : points)
        annotation->updateControlPoint(point.id, point.position * factor);
}

void CompositionModel::removeAnnotation(const QString& annotationId)
{
    const auto it = m_annotations.find(annotationId);
    if (it == m_annotations.end()) {
        LOG_WARN("CompositionModel", QStringLiteral("Annotation with ID %1 not found").arg(annotationId));
        return;
    }
    const int row = static_cast<int>(m_annotationOrder.indexOf(annotationId));
    if (row < 0) {
        LOG_WARN("CompositionModel", QStringLiteral("Annotation %1 not found in order list").arg(annotationId));
        return;
    }
    if (Annotation* annotation = it->annotation) {
        // The object lives on until the event loop deletes it; cutting its connections now keeps a
        // late signal from reaching the model under an id that is gone.
        QObject::disconnect(annotation, nullptr, this, nullptr);
        annotation->deleteLater();
    }
    beginRemoveRows(QModelIndex(), row, row);
    // Record and row go together between the begin and end calls. By the time annotationRemoved is
    // emitted, looking the id up finds nothing, so a listener that needs the annotation must have
    // fetched it earlier.
    m_annotations.erase(it);
    m_annotationOrder.removeAt(row);
    endRemoveRows();
    LOG_DEBUG("CompositionModel", QStringLiteral("Removed annotation: %1").arg(annotationId));
    emit annotationRemoved(annotationId);
    emit annotationsChanged();
}

Annotation* CompositionModel::getAnnotation(const QString& annotationId) const
{
    const auto it = m_annotations.constFind(annotationId);
    return it == m_annotations.constEnd() ? nullptr : it->annotation.data();
}

bool CompositionModel::hasAnnotation(const QString& annotationId) const
{
    return m_annotations.contains(annotationId);
}

// Points into the hash, so it must not be kept across an add, a removal, a clear or a load.
// Writing through it emits nothing; the setters below are what tell views and listeners.
AnnotationComposition* CompositionModel::getComposition(const QString& annotationId)
{
    const auto it = m_annotations.find(annotationId);
    return it == m_annotations.end() ? nullptr : &it->composition;
}

bool CompositionModel::getFlipX(const QString& annotationId) const
{
    const auto it = m_annotations.constFind(annotationId);
    return it != m_annotations.constEnd() && it->composition.flipX;
}

bool CompositionModel::getFlipY(const QString& annotationId) const
{
    const auto it = m_annotations.constFind(annotationId);
    return it != m_annotations.constEnd() && it->composition.flipY;
}

// Changes the stored stacking number only. The row stays where it is, as row order is a matter for
// setAnnotationOrder.
void CompositionModel::setAnnotationLayer(const QString& annotationId, int layer)
{
    const auto it = m_annotations.find(annotationId);
    if (it == m_annotations.end()) {
        LOG_WARN("CompositionModel", QStringLiteral("Annotation %1 not found").arg(annotationId));
        return;
    }
    if (it->composition.layer == layer)
        return;
    it->composition.layer = layer;
    const int row = rowOf(annotationId);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {LayerRole});
    emit annotationCompositionChanged(annotationId);
    emit annotationsChanged();
}

void CompositionModel::setAnnotationTransform(const QString& annotationId, const QTransform& transform)
{
    const auto it = m_annotations.find(annotationId);
    if (it == m_annotations.end()) {
        LOG_WARN("CompositionModel", QStringLiteral("Annotation %1 not found").arg(annotationId));
        return;
    }
    // An unchanged transform ends here without a signal, which also stops a listener that writes
    // the same value back from looping.
    if (it->composition.transform == transform)
        return;
    it->composition.transform = transform;
    const int row = rowOf(annotationId);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {TransformRole});
    emit annotationCompositionChanged(annotationId);
}

void CompositionModel::setAnnotationFlip(const QString& annotationId, bool flipX, bool flipY)
{
    const auto it = m_annotations.find(annotationId);
    if (it == m_annotations.end()) {
        LOG_WARN("CompositionModel", QStringLiteral("Annotation %1 not found").arg(annotationId));
        return;
    }
    if (it->composition.flipX == flipX && it->composition.flipY == flipY)
        return;
    it->composition.flipX = flipX;
    it->composition.flipY = flipY;
    const int row = rowOf(annotationId);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {FlipXRole, FlipYRole});
    emit annotationCompositionChanged(annotationId);
}

// The handlers capture a copy of the id, not a reference, since they outlive this call. With the
// model as receiver, the connections can be cut in one disconnect and end by themselves when
// either object is destroyed.
void CompositionModel::connectAnnotation(const QString& annotationId, Annotation* annotation)
{
    connect(annotation, &Annotation::controlPointUpdated, this,
            [this, annotationId](const QString&, const QPointF&) { notifyAnnotationChanged(annotationId); });
    connect(annotation, &Annotation::geometryChanged, this,
            [this, annotationId]() { notifyAnnotationChanged(annotationId); });
    connect(annotation, &Annotation::scaleRequested, this,
            [this, annotationId](double scaleX, double scaleY) { applyScaleRequest(annotationId, scaleX, scaleY); });
}

void CompositionModel::notifyAnnotationChanged(const QString& annotationId)
{
    const int row = rowOf(annotationId);
    // The pointer behind the role is the same as before; the signal makes views read the
    // annotation again after its content has changed.
    if (row >= 0)
        emit dataChanged(index(row), index(row), {AnnotationRole});
}

void CompositionModel::applyScaleRequest(const QString& annotationId, double scaleX, double scaleY)
{
    const auto it = m_annotations.find(annotationId);
    if (it == m_annotations.end())
        return;
    // QTransform applies the left factor first, so the scale acts in local coordinates and the
    // placement follows. With a scale of 2 and a translation of 100, local x = 10 goes to 20 and
    // then 120; the other order would give 220 and shift the annotation across the canvas.
    it->composition.transform = QTransform::fromScale(scaleX, scaleY) * it->composition.transform;
    emit annotationCompositionChanged(annotationId);
}

int CompositionModel::rowOf(const QString& annotationId) const
{
    return static_cast<int>(m_annotationOrder.indexOf(annotationId));
}

// Geometry, frames and order.

QTransform CompositionModel::getAnnotationTransform(const QString& annotationId) const
{
    const auto it = m_annotations.constFind(annotationId);
    if (it == m_annotations.constEnd()) {
        LOG_WARN("CompositionModel",
                 QStringLiteral("Annotation %1 not found, returning identity transform").arg(annotationId));
        return {};
    }
    return it->composition.transform;
}

QRectF CompositionModel::getLocalBounds(const QString& annotationId) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    return annotation ? annotation->localBoundingRect() : QRectF(0, 0, 0, 0);
}

QRectF CompositionModel::getGlobalBounds(const QString& annotationId) const
{
    const auto it = m_annotations.constFind(annotationId);
    if (it == m_annotations.constEnd())
        return QRectF(0, 0, 0, 0);
    const QRectF local = getLocalBounds(annotationId);
    // Only a box with both sides zero counts as having no bounds. A straight horizontal line, 100
    // wide and 0 high, goes on to be mapped; turned by 90 degrees it yields a box 0 wide and 100
    // high.
    if (local.width() == 0 && local.height() == 0)
        return QRectF(0, 0, 0, 0);
    // mapRect returns the upright box around the mapped shape, so for a rotated annotation it is
    // larger than the shape itself.
    return it->composition.transform.mapRect(local);
}

QPointF CompositionModel::toCanvasCoordinates(const QString& annotationId, const QPointF& localPoint) const
{
    const auto it = m_annotations.constFind(annotationId);
    if (it == m_annotations.constEnd()) {
        LOG_WARN("CompositionModel",
                 QStringLiteral("Annotation %1 not found for coordinate transformation").arg(annotationId));
        return localPoint;
    }
    return it->composition.transform.map(localPoint);
}

QPointF CompositionModel::toLocalCoordinates(const QString& annotationId, const QPointF& canvasPoint) const
{
    const auto it = m_annotations.constFind(annotationId);
    if (it == m_annotations.constEnd()) {
        LOG_WARN("CompositionModel",
                 QStringLiteral("Annotation %1 not found for coordinate transformation").arg(annotationId));
        return canvasPoint;
    }
    // Undoes toCanvasCoordinates. For a transform that cannot be inverted, such as a scale of
    // zero, inverted() returns the identity and the point comes back unchanged.
    return it->composition.transform.inverted().map(canvasPoint);
}

// Moves by a delta, or not at all: when the mapped bounds fail the size check the whole move is
// dropped, with no partial step. An unknown id starts from the identity and an empty box, and
// setAnnotationTransform stores nothing for it.
void CompositionModel::moveAnnotation(const QString& annotationId, const QPointF& delta)
{
    const QTransform moved = TransformHelper::applyTranslation(getAnnotationTransform(annotationId), delta);
    const QRectF bounds = moved.mapRect(getLocalBounds(annotationId));
    if (!TextureLimits::current().isSafeSize(bounds.width(), bounds.height())) {
        LOG_WARN("CompositionModel",
                 QStringLiteral(
                     "moveAnnotation: Move would create oversized bounds (%1x%2) for annotation %3 - clamping movement")
                     .arg(number(bounds.width()), number(bounds.height()), annotationId));
        return;
    }
    setAnnotationTransform(annotationId, moved);
}

void CompositionModel::rotateAnnotation(const QString& annotationId, double angleDegrees)
{
    const QTransform current = getAnnotationTransform(annotationId);
    const QRectF local = getLocalBounds(annotationId);
    // The pivot is the middle of the local bounds: a box at (10, 20) of 100 by 40 gives (60, 40).
    const QPointF centre(local.x() + local.width() * 0.5, local.y() + local.height() * 0.5);
    setAnnotationTransform(annotationId, TransformHelper::applyRotation(current, angleDegrees, centre));
}

bool CompositionModel::isAnnotationVisibleOnFrame(const QString& annotationId, int frameIndex) const
{
    const auto it = m_annotations.constFind(annotationId);
    return it != m_annotations.constEnd() && it->composition.isVisibleOnFrame(frameIndex);
}

// The ids come in the hash's order, which is arbitrary. Where stacking matters, use
// getAnnotationOrder; the same holds for getAllAnnotationIds.
QStringList CompositionModel::getAnnotationIdsForFrame(int frameIndex) const
{
    QStringList ids;
    for (auto it = m_annotations.constBegin(); it != m_annotations.constEnd(); ++it) {
        if (it->composition.isVisibleOnFrame(frameIndex))
            ids.append(it.key());
    }
    return ids;
}

QStringList CompositionModel::getAllAnnotationIds() const
{
    return m_annotations.keys();
}

QObject* CompositionModel::getAnnotationObject(const QString& annotationId) const
{
    return getAnnotation(annotationId);
}

// Collects the whole-pixel left, right, top and bottom edges of the annotations showing on a
// frame. A position shared by several annotations is listed once, and the lists are not sorted.
QVariantMap CompositionModel::getAnnotationEdges(int frameIndex) const
{
    QVariantList vertical;
    QVariantList horizontal;
    QSet<int> seenVertical;
    QSet<int> seenHorizontal;
    const auto add = [](QVariantList& list, QSet<int>& seen, double value) {
        const int edge = roundHalfAwayFromZero(value);
        if (!seen.contains(edge)) {
            seen.insert(edge);
            list.append(edge);
        }
    };
    for (auto it = m_annotations.constBegin(); it != m_annotations.constEnd(); ++it) {
        if (!it->composition.isVisibleOnFrame(frameIndex))
            continue;
        const QRectF bounds = getGlobalBounds(it.key());
        // Drops boxes with no area; the negated form drops NaN sizes too.
        if (!(bounds.width() > 0 && bounds.height() > 0))
            continue;
        add(vertical, seenVertical, bounds.x());
        // The sum is rounded, not its parts: x = 10.4 with width 20.2 ends at 30.6 and gives 31,
        // where rounding each first would give 30.
        add(vertical, seenVertical, bounds.x() + bounds.width());
        add(horizontal, seenHorizontal, bounds.y());
        add(horizontal, seenHorizontal, bounds.y() + bounds.height());
    }
    return {{QStringLiteral("vertical"), vertical}, {QStringLiteral("horizontal"), horizontal}};
}

QStringList CompositionModel::getAnnotationOrder() const
{
    return m_annotationOrder;
}

void CompositionModel::setAnnotationOrder(const QStringList& order)
{
    QStringList newOrder;
    newOrder.reserve(order.size());
    // Ids without a record are left out, as each row needs one to show anything.
    for (const QString& id : order) {
        if (m_annotations.contains(id))
            newOrder.append(id);
    }
    if (newOrder == m_annotationOrder)
        return;
    // A reset, because rows may move and vanish in one call; views drop their delegates and read
    // the list afresh.
    beginResetModel();
    m_annotationOrder = newOrder;
    endResetModel();
}

// Numbers counters by their place in the row order, so reordering or removing one renumbers those
// after it. For the rows counter A, arrow, counter B, the result for B is 2. An unknown id or an
// annotation of another type gives 0.
int CompositionModel::getCounterDisplayNumber(const QString& annotationId) const
{
    if (m_annotationOrder.isEmpty() || m_annotations.isEmpty())
        return 0;
    int count = 0;
    for (const QString& id : m_annotationOrder) {
        const Annotation* annotation = getAnnotation(id);
        if (!annotation || annotation->type() != QLatin1String("counter"))
            continue;
        ++count;
        if (id == annotationId)
            return count;
    }
    return 0;
}

// The annotation bundle.

QCborMap CompositionModel::toCbor() const
{
    QList<AnnotationBundleEntry> entries;
    entries.reserve(m_annotationOrder.size());
    for (const QString& id : m_annotationOrder) {
        const auto it = m_annotations.constFind(id);
        if (it == m_annotations.constEnd())
            continue;
        // A record without an object writes back the map it was loaded from, so an annotation of
        // an unknown type survives loading and saving.
        const QCborMap annotation = it->annotation ? it->annotation->toCbor() : it->storedData;
        entries.append(AnnotationBundleEntry{id, annotation, it->composition});
    }
    return serializeAnnotationBundle(entries);
}

// Replaces the model's content with the bundle's, in three passes: bound the elements, make the
// annotations, settle the row order. The current content stays untouched until the reset at the
// end, and a bundle without annotations leaves the model empty.
bool CompositionModel::fromCbor(const QCborMap& bundle)
{
    // A missing version reads as 1. A higher one is reported but still loaded as far as its keys
    // are understood.
    const int version = CborSerializationUtils::toInt(bundle.value(QStringLiteral("version")), 1);
    if (version > 1) {
        const QString message =
            QStringLiteral("Loading newer composition format version %1, some features may not be supported")
                .arg(version);
        LOG_WARN("CompositionModel", message);
        emit versionWarning(message);
    }

    // Every element bounded and its record made first; the annotations are then made together.
    struct Element
    {
        QString id;
        AnnotationRecord record;
        QCborMap storedData;
    };
    // These three lists grow together, once per accepted element, so that one index finds the same
    // annotation in each. A skipped element must leave before the first append.
    QList<Element> elements;
    QStringList types;
    QList<QCborMap> annotationMaps;
    const QCborArray annotations = bundle.value(QStringLiteral("annotations")).toArray();
    for (const QCborValue& value : annotations) {
        const QCborMap element = value.toMap();
        QString id = element.value(QStringLiteral("id")).toString();
        if (id.isEmpty()) {
            LOG_WARN("CompositionModel", QStringLiteral("Skipping annotation with missing ID"));
            continue;
        }
        // An id no editor makes is replaced, so that nothing keyed, logged or shown by it costs
        // what its length would; the annotation keeps its place among those the order names not.
        if (id.size() > LoadedAnnotationBounds::kMaxIdLength) {
            LOG_WARN("CompositionModel",
                     QStringLiteral("An annotation's id of %1 characters is replaced").arg(id.size()));
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        }
        AnnotationRecord record;
        record.composition.fromCbor(element.value(QStringLiteral("composition")).toMap());
        // What a file says is bounded to what the editor could have made before anything is
        // laid out from it: no work below depends on the size of a stored number or text.
        bool transformCut = false;
        bool dataCut = false;
        record.composition.transform =
            LoadedAnnotationBounds::boundedTransform(record.composition.transform, &transformCut);
        // Two forms are kept: the bounded one feeds the annotation, while the map as stored is
        // held back for the case that no annotation can be made from it.
        const QCborMap storedData = element.value(QStringLiteral("annotation")).toMap();
        const QCborMap annotationData = LoadedAnnotationBounds::boundedAnnotationData(storedData, &dataCut);
        if (transformCut || dataCut)
            LOG_WARN("CompositionModel", QStringLiteral("Annotation %1 holds values beyond what the editor makes; "
                                                        "they were bounded")
                                             .arg(id));
        types.append(annotationData.value(QStringLiteral("type")).toString());
        annotationMaps.append(annotationData);
        elements.append({id, record, storedData});
    }

    const QList<Annotation*> made = annotationsFromStored(types, annotationMaps);
    QHash<QString, AnnotationRecord> entries;
    QStringList arrivalOrder;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        Element& element = elements[i];
        Annotation* annotation = made.at(i);
        if (annotation) {
            annotation->setParent(this);
            // The handlers are connected only after the swap below, so a signal sent from here
            // does not reach the model while it still holds the old rows.
            annotation->finalizeCreation();
        } else {
            // Keep what could not be read, so that saving the document writes it back.
            element.record.storedData = element.storedData;
        }
        element.record.annotation = annotation;
        // When an id occurs twice the later element wins but keeps the first one's place: elements
        // a, b, a leave the arrival order a, b with the last a's record. The object made for the
        // earlier one is deleted, as nothing would refer to it any more.
        if (auto old = entries.find(element.id); old != entries.end()) {
            if (old->annotation)
                old->annotation->deleteLater();
        } else {
            arrivalOrder.append(element.id);
        }
        entries.insert(element.id, element.record);
        LOG_DEBUG("CompositionModel", QStringLiteral("Loaded composition for annotation %1").arg(element.id));
    }

    QStringList order;
    QSet<QString> placed;
    const QCborArray storedOrder = bundle.value(QStringLiteral("annotationOrder")).toArray();
    for (const QCborValue& value : storedOrder) {
        const QString id = value.toString();
        // A name without an entry or one already placed is passed over, so that an id gets one
        // row. With entries a and b, a stored order of b, x, b gives b here, and the loop below
        // adds a.
        if (entries.contains(id) && !placed.contains(id)) {
            order.append(id);
            placed.insert(id);
        }
    }
    // Entries that the stored order does not name keep a row at the end, in the order they
    // were stored, so that the next save does not drop them.
    for (const QString& id : std::as_const(arrivalOrder)) {
        if (!placed.contains(id))
            order.append(id);
    }

    beginResetModel();
    for (const AnnotationRecord& record : std::as_const(m_annotations)) {
        if (record.annotation) {
            // The old objects outlive this call until the event loop deletes them. Still
            // connected, they could signal a change under an id that the new content may use as
            // well.
            QObject::disconnect(record.annotation, nullptr, this, nullptr);
            record.annotation->deleteLater();
        }
    }
    m_annotations = entries;
    m_annotationOrder = order;
    for (auto it = m_annotations.constBegin(); it != m_annotations.constEnd(); ++it) {
        // Connected once the new hash and order are in place, because the handlers look the id up
        // in both.
        if (it->annotation)
            connectAnnotation(it.key(), it->annotation);
    }
    endResetModel();
    emit annotationsChanged();
    return true;
}
