/*
 * Walks a decoded CBOR value recursively, clamping numbers and cutting texts as it goes, and
 * clamps the nine cells of a transform with the same helper. The helpers only ever set the changed
 * flag and never clear it, so one flag can gather many calls. The two public functions start it at
 * false and copy it out when the caller passed a pointer.
 */
#include "document/format/LoadedAnnotationBounds.h"

#include "document/annotations/TextAnnotation.h"

#include <QCborArray>

#include <algorithm>
#include <cmath>

namespace LoadedAnnotationBounds {

namespace {

// A cut needs a look at the characters just past it to end on a boundary; nothing further.
constexpr int kBoundaryLookahead = 64;

// Infinities become 0 as NaN does, not the limit: 70000 with a limit of 65536 gives 65536, but
// infinity gives 0. NaN compares unequal to everything, so its replacement is reported as well.
double clamped(double value, double limit, bool* changed)
{
    const double result = std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0;
    if (result != value)
        *changed = true;
    return result;
}

QCborValue boundedValue(const QCborValue& value, bool* changed)
{
    if (value.isDouble())
        return clamped(value.toDouble(), kMaxCoordinate, changed);
    if (value.isInteger()) {
        const qint64 limit = qint64(kMaxCoordinate);
        const qint64 number = value.toInteger();
        if (number >= -limit && number <= limit)
            return value;
        *changed = true;
        return number < 0 ? -limit : limit;
    }
    if (value.isString()) {
        const QString text = value.toString();
        if (text.size() <= kMaxTextLength)
            return value;
        *changed = true;
        // However long the stored text is, at most 2500 + 64 = 2564 characters reach limitText.
        return TextAnnotation::limitText(text.left(kMaxTextLength + kBoundaryLookahead), kMaxTextLength);
    }
    // A container is written to only where an element changes: data within the bounds (all but a
    // hostile file's) is passed on as it was decoded, never copied number by number.
    if (value.isArray()) {
        const QCborArray stored = value.toArray();
        QCborArray array = stored;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            // Each element gets a flag of its own: `*changed` may already be true from an earlier
            // sibling and would then cause every later element to be written.
            bool elementChanged = false;
            const QCborValue bounded = boundedValue(stored.at(i), &elementChanged);
            if (elementChanged) {
                array[i] = bounded;
                *changed = true;
            }
        }
        return array;
    }
    if (value.isMap()) {
        const QCborMap stored = value.toMap();
        QCborMap map = stored;
        qsizetype position = 0;
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it, ++position) {
            bool elementChanged = false;
            const QCborValue bounded = boundedValue(it.value(), &elementChanged);
            if (elementChanged) {
                (map.begin() + position).value() = bounded;
                *changed = true;
            }
        }
        return map;
    }
    return value;
}

} // namespace

QCborMap boundedAnnotationData(const QCborMap& data, bool* changed)
{
    bool cut = false;
    const QCborMap result = boundedValue(data, &cut).toMap();
    if (changed)
        *changed = cut;
    return result;
}

QTransform boundedTransform(const QTransform& transform, bool* changed)
{
    bool cut = false;
    const QTransform result(clamped(transform.m11(), kMaxScale, &cut), clamped(transform.m12(), kMaxScale, &cut),
                            clamped(transform.m13(), 1.0, &cut), clamped(transform.m21(), kMaxScale, &cut),
                            clamped(transform.m22(), kMaxScale, &cut), clamped(transform.m23(), 1.0, &cut),
                            clamped(transform.m31(), kMaxCoordinate, &cut),
                            clamped(transform.m32(), kMaxCoordinate, &cut), clamped(transform.m33(), kMaxScale, &cut));
    if (changed)
        *changed = cut;
    return cut ? result : transform;
}

} // namespace LoadedAnnotationBounds
