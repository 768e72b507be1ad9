#include "document/format/LoadedAnnotationBounds.h"

#include "document/annotations/TextAnnotation.h"

#include <QCborArray>

#include <algorithm>
#include <cmath>

namespace LoadedAnnotationBounds {

namespace {

// A cut needs a look at the characters just past it to end on a boundary; nothing further.
constexpr int kBoundaryLookahead = 64;

double clamped(double value, double limit, bool* changed)
{
    const double result = std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0;
    if (result != value)
        *changed = true;
    return result;
}

// Whether boundedValue would change anything of `value`: a reading only, so that the data of an
// annotation within the bounds (all but a hostile file's) is passed on as it was decoded, not
// copied number by number.
bool needsBounding(const QCborValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        return !std::isfinite(number) || number < -kMaxCoordinate || number > kMaxCoordinate;
    }
    if (value.isInteger()) {
        const qint64 limit = qint64(kMaxCoordinate);
        const qint64 number = value.toInteger();
        return number < -limit || number > limit;
    }
    if (value.isString())
        return value.toString().size() > kMaxTextLength;
    if (value.isArray()) {
        const QCborArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (needsBounding(array.at(i)))
                return true;
        }
        return false;
    }
    if (value.isMap()) {
        const QCborMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (needsBounding(it.value()))
                return true;
        }
    }
    return false;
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
        return TextAnnotation::limitText(text.left(kMaxTextLength + kBoundaryLookahead), kMaxTextLength);
    }
    if (value.isArray()) {
        QCborArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QCborValue element = array.at(i);
            if (element.isDouble() || element.isInteger() || element.isString() || element.isArray() || element.isMap())
                array[i] = boundedValue(element, changed);
        }
        return array;
    }
    if (value.isMap()) {
        QCborMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = boundedValue(it.value(), changed);
        return map;
    }
    return value;
}

} // namespace

QCborMap boundedAnnotationData(const QCborMap& data, bool* changed)
{
    if (!needsBounding(data)) {
        if (changed)
            *changed = false;
        return data;
    }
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
