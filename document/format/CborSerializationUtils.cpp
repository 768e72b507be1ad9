#include "document/format/CborSerializationUtils.h"

#include <QtNumeric>

int CborSerializationUtils::toInt(const QCborValue& value, int fallback)
{
    if (value.isInteger())
        return int(value.toInteger());
    if (value.isDouble()) {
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
    const int bottom = int(quint32(y) + quint32(height) - 1u);
    return QRect(QPoint(x, y), QPoint(right, bottom));
}
