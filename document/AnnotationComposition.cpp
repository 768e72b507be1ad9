/*
 * Turns an annotation's placement into CBOR and back, decides on which frames it shows, and packs
 * a list of annotations into one bundle. Reading mirrors writing key by key, so a key renamed on
 * one side must be renamed on the other. The bundle writer calls toCbor for the placement of its
 * entries.
 */
#include "document/AnnotationComposition.h"

#include "document/format/CborSerializationUtils.h"

#include <QCborArray>

namespace {

bool readVisible(const QCborValue& value)
{
    // Only an explicit false hides; anything else counts as visible.
    return !(value.isBool() && !value.toBool());
}

} // namespace

QCborMap AnnotationComposition::toCbor() const
{
    QCborArray ranges;
    for (const auto& range : frameRanges) {
        QCborMap entry;
        entry.insert(QStringLiteral("start"), range.first);
        entry.insert(QStringLiteral("end"), range.second);
        ranges.append(entry);
    }
    QCborMap map;
    map.insert(QStringLiteral("visible"), visible);
    map.insert(QStringLiteral("opacity"), opacity);
    map.insert(QStringLiteral("layer"), layer);
    map.insert(QStringLiteral("frameRanges"), ranges);
    map.insert(QStringLiteral("transform"), CborSerializationUtils::serializeTransform(transform));
    map.insert(QStringLiteral("flipX"), flipX);
    map.insert(QStringLiteral("flipY"), flipY);
    return map;
}

void AnnotationComposition::fromCbor(const QCborMap& map)
{
    visible = readVisible(map.value(QStringLiteral("visible")));
    opacity = CborSerializationUtils::toDouble(map.value(QStringLiteral("opacity")), 1.0);
    layer = CborSerializationUtils::toInt(map.value(QStringLiteral("layer")), 0);
    // Cleared first, so that reading into a value already in use replaces its ranges instead of
    // adding to them.
    frameRanges.clear();
    const QCborArray ranges = map.value(QStringLiteral("frameRanges")).toArray();
    for (const QCborValue& value : ranges) {
        const QCborMap range = value.toMap();
        // A missing end becomes -1, which leaves the range open: an entry holding only a start of
        // 12 shows from frame 12 onwards.
        frameRanges.append({CborSerializationUtils::toInt(range.value(QStringLiteral("start")), 0),
                            CborSerializationUtils::toInt(range.value(QStringLiteral("end")), -1)});
    }
    transform = CborSerializationUtils::deserializeTransform(map.value(QStringLiteral("transform")).toArray());
    flipX = map.value(QStringLiteral("flipX")).isTrue();
    flipY = map.value(QStringLiteral("flipY")).isTrue();
}

bool AnnotationComposition::isVisibleOnFrame(int frameIndex) const
{
    if (!visible)
        return false;
    if (frameRanges.isEmpty())
        return true;
    for (const auto& [start, end] : frameRanges) {
        // The open end is tested before the bounds are compared, since no frame from 0 up is <=
        // -1. A range of 3 to 7 shows on both 3 and 7; one of 5 to -1 shows on 5 and on whatever
        // follows.
        if (end == -1 ? frameIndex >= start : (frameIndex >= start && frameIndex <= end))
            return true;
    }
    return false;
}

// An id is written twice, in its element and in the order list, because a reader takes the
// stacking of rows from the list.
QCborMap serializeAnnotationBundle(const QList<AnnotationBundleEntry>& entries)
{
    QCborArray annotations;
    QCborArray order;
    for (const AnnotationBundleEntry& entry : entries) {
        order.append(entry.id);
        QCborMap element;
        element.insert(QStringLiteral("id"), entry.id);
        element.insert(QStringLiteral("annotation"), entry.annotation);
        element.insert(QStringLiteral("composition"), entry.composition.toCbor());
        annotations.append(element);
    }
    QCborMap bundle;
    bundle.insert(QStringLiteral("annotations"), annotations);
    bundle.insert(QStringLiteral("annotationOrder"), order);
    bundle.insert(QStringLiteral("version"), 1);
    return bundle;
}
