#pragma once

#include <QCborArray>
#include <QCborMap>
#include <QRect>
#include <QTransform>

// The value encodings shared by several CBOR layouts of the document archive: a transform as
// nine floats in row order, a rectangle as the map {"x", "y", "width", "height"}. Stateless.
class CborSerializationUtils
{
public:
    static QCborArray serializeTransform(const QTransform& transform);
    // Anything but exactly nine elements gives the identity; non-numbers read as 0.
    static QTransform deserializeTransform(const QCborArray& array);
    static QCborMap serializeRect(const QRect& rect);
    static QRect deserializeRect(const QCborMap& map);

    // A member read as a number: an integer unchanged, a double truncated toward zero (as int) or
    // unchanged (as double). Anything else, and a non-finite or out-of-range double, gives the
    // fallback, so that damaged files never reach undefined conversions.
    static int toInt(const QCborValue& value, int fallback);
    static double toDouble(const QCborValue& value, double fallback);
};
