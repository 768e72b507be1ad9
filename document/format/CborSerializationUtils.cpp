#include "document/format/CborSerializationUtils.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtNumeric>

namespace {

// Beyond means a limit was passed, Malformed that the reader could not go on; decodeBounded
// reports the first through beyondBound.
enum class Walk { Within, Beyond, Malformed };

// Whether the one value `bytes` begin with holds no more than `budget` decoded and nests no
// deeper than the bound; nothing is allocated but the reader's state.
Walk decodesWithin(const QByteArray& bytes, qint64 budget)
{
    QCborStreamReader reader(bytes);
    qint64 cost = 0;
    int depth = 0;
    // The items still to read at the top: one value, and the value each tag there stands before.
    int topLevel = 1;
    // The array [1, 2] costs 16 + 64 for itself and 16 for each number, 112 in all. Bytes after
    // the first complete value are not looked at.
    while (depth > 0 || topLevel > 0) {
        if (reader.lastError() != QCborError::NoError)
            return Walk::Malformed;
        if (depth > 0 && !reader.hasNext()) {
            if (!reader.leaveContainer())
                return Walk::Malformed;
            --depth;
            continue;
        }
        if (depth == 0)
            --topLevel;
        cost += CborSerializationUtils::kItemCost;
        if (reader.isContainer()) {
            cost += CborSerializationUtils::kContainerCost;
            if (++depth > CborSerializationUtils::kMaxNesting)
                return Walk::Beyond;
            if (!reader.enterContainer())
                return Walk::Malformed;
        } else if (reader.isString() || reader.isByteArray()) {
            // next() skips the whole string, so the offsets before and after it give its encoded
            // length, which is added to the cost.
            const qint64 start = reader.currentOffset();
            if (!reader.next())
                return Walk::Malformed;
            cost += reader.currentOffset() - start;
        } else {
            if (reader.isInvalid())
                return Walk::Malformed;
            // A tag and the value it stands before are two items to the reader. Inside a container
            // its end stops the walk, so the extra count is needed at depth 0 alone.
            if (reader.isTag() && depth == 0)
                ++topLevel;
            if (!reader.next())
                return Walk::Malformed;
        }
        if (cost > budget)
            return Walk::Beyond;
    }
    return reader.lastError() == QCborError::NoError ? Walk::Within : Walk::Malformed;
}

} // namespace

QCborValue CborSerializationUtils::decodeBounded(const QByteArray& bytes, bool* ok, qint64 budget, bool* beyondBound)
{
    const Walk walk = decodesWithin(bytes, budget);
    if (beyondBound)
        *beyondBound = walk == Walk::Beyond;
    if (walk != Walk::Within) {
        if (ok)
            *ok = false;
        return QCborValue(QCborValue::Invalid);
    }
    QCborStreamReader reader(bytes);
    QCborValue value = QCborValue::fromCbor(reader);
    if (ok)
        *ok = reader.lastError() == QCborError::NoError;
    return value;
}

int CborSerializationUtils::toInt(const QCborValue& value, int fallback)
{
    if (value.isInteger())
        return int(value.toInteger());
    if (value.isDouble()) {
        // The lower bound lies one below the smallest int because -2147483648.5 still truncates
        // into range. NaN fails both comparisons, which is why the test is written negated.
        const double d = value.toDouble();
        // Out-of-range and non-finite values come only from damaged files.
        if (!(d > -2147483649.0 && d < 2147483648.0))
            return fallback;
        return int(d);
    }
    return fallback;
}

double CborSerializationUtils::toDouble(const QCborValue& value, double fallback)
{
    if (value.isInteger())
        return double(value.toInteger());
    if (value.isDouble()) {
        const double d = value.toDouble();
        return qIsFinite(d) ? d : fallback;
    }
    return fallback;
}

QCborArray CborSerializationUtils::serializeTransform(const QTransform& t)
{
    return QCborArray{t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
}

QTransform CborSerializationUtils::deserializeTransform(const QCborArray& array)
{
    if (array.size() != 9)
        return QTransform();
    double m[9];
    for (int i = 0; i < 9; ++i)
        m[i] = toDouble(array.at(i), 0.0);
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

QCborMap CborSerializationUtils::serializeRect(const QRect& rect)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), rect.x());
    map.insert(QStringLiteral("y"), rect.y());
    map.insert(QStringLiteral("width"), rect.width());
    map.insert(QStringLiteral("height"), rect.height());
    return map;
}

QRect CborSerializationUtils::deserializeRect(const QCborMap& map)
{
    const int x = toInt(map.value(QStringLiteral("x")), 0);
    const int y = toInt(map.value(QStringLiteral("y")), 0);
    const int width = toInt(map.value(QStringLiteral("width")), 0);
    const int height = toInt(map.value(QStringLiteral("height")), 0);
    // Edges wrap as 32-bit integers do; values from a file must not overflow into undefined behaviour.
    const int right = int(quint32(x) + quint32(width) - 1u);
    // QRect takes inclusive edges: y 10 with height 5 gives bottom 14, and height 0 gives bottom
    // 9, an empty rectangle.
    const int bottom = int(quint32(y) + quint32(height) - 1u);
    return QRect(QPoint(x, y), QPoint(right, bottom));
}
