#pragma once

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QRect>
#include <QTransform>

// The value encodings shared by several CBOR layouts of the document archive: a transform as
// nine floats in row order, a rectangle as the map {"x", "y", "width", "height"}; and the one
// bounded decoder of CBOR that comes from outside (a document's entries, another program's
// paste). Stateless; any thread.
class CborSerializationUtils
{
public:
    // What a decode may hold of one value from outside: its items as Qt holds them decoded
    // (kItemCost each, kContainerCost more for an array or a map, a string's bytes), at most
    // kMaxNesting containers deep. A file's bytes bound what it holds far less tightly: a
    // byte a small integer, and each costs sixteen decoded.
    static constexpr qint64 kMaxDecodedBytes = qint64(256) << 20;
    static constexpr qint64 kItemCost = 16;
    static constexpr qint64 kContainerCost = 64;
    static constexpr int kMaxNesting = 32;
    // The value `bytes` begin with, decoded only once a walk over its encoding, which builds
    // nothing, has found it within `budget` and kMaxNesting; `ok` false (and an invalid value)
    // when it is not, or is no well-formed CBOR. `beyondBound`, when given, says which: true for
    // a value that holds more than the bounds, however well-formed.
    static QCborValue decodeBounded(const QByteArray& bytes, bool* ok, qint64 budget = kMaxDecodedBytes,
                                    bool* beyondBound = nullptr);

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
