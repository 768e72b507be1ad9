#pragma once

// Mutations of a CBOR value that keep it well-formed, for the fuzz targets of the document's
// entries: one node of the tree is changed as a damaged or hostile writer would change it (a
// number at a boundary, a text of another kind, an element dropped or repeated, a key removed
// or added, a value of another type, a value taken from elsewhere in the inputs seen so far).
// Byte-level mutation alone mostly breaks the encoding, and the decoder refuses the entry
// before any reader sees it.

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QList>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace CborMutator {

using Random = std::minstd_rand;

// Keys and values of the inputs seen so far, which a mutation may put elsewhere: a point where
// a colour was, an annotation's map inside another's, the key of one type in another type.
class Pool
{
public:
    void collect(const QCborValue& value, Random& random, int depth = 0)
    {
        if (depth > 16)
            return;
        offer(value, random);
        if (value.isArray()) {
            for (const QCborValue& element : value.toArray())
                collect(element, random, depth + 1);
        } else if (value.isMap()) {
            const QCborMap map = value.toMap();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                offer(it.key(), random);
                collect(it.value(), random, depth + 1);
            }
        } else if (value.isTag()) {
            collect(value.taggedValue(), random, depth + 1);
        }
    }

    QCborValue pick(Random& random) const
    {
        if (m_values.isEmpty())
            return QCborValue(0);
        return m_values.at(qsizetype(random() % quint32(m_values.size())));
    }

    QString pickText(Random& random) const
    {
        for (int tries = 0; tries < 8; ++tries) {
            const QCborValue value = pick(random);
            if (value.isString())
                return value.toString();
        }
        return QStringLiteral("type");
    }

private:
    static constexpr qsizetype kCapacity = 4096;

    void offer(const QCborValue& value, Random& random)
    {
        if (m_values.size() < kCapacity)
            m_values.append(value);
        else
            m_values[qsizetype(random() % quint32(kCapacity))] = value;
    }

    QList<QCborValue> m_values;
};

inline Pool& pool()
{
    static Pool instance;
    return instance;
}

inline quint32 below(Random& random, quint32 n)
{
    return n == 0 ? 0 : quint32(random() % n);
}

inline qint64 boundaryInteger(Random& random)
{
    static const qint64 values[] = {0,
                                    1,
                                    -1,
                                    2,
                                    255,
                                    256,
                                    65535,
                                    65536,
                                    std::numeric_limits<qint32>::max(),
                                    qint64(std::numeric_limits<qint32>::max()) + 1,
                                    std::numeric_limits<qint32>::min(),
                                    qint64(std::numeric_limits<qint32>::min()) - 1,
                                    qint64(1) << 53,
                                    std::numeric_limits<qint64>::max(),
                                    std::numeric_limits<qint64>::min()};
    return values[below(random, sizeof(values) / sizeof(values[0]))];
}

inline double boundaryDouble(Random& random)
{
    static const double values[] = {0.0,
                                    -0.0,
                                    1.0,
                                    -1.0,
                                    0.5,
                                    1e-300,
                                    std::numeric_limits<double>::denorm_min(),
                                    1e9,
                                    -1e9,
                                    1e300,
                                    -1e300,
                                    std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::lowest(),
                                    double(std::numeric_limits<qint32>::max()) + 1.0,
                                    std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN()};
    return values[below(random, sizeof(values) / sizeof(values[0]))];
}

inline QString mutatedText(const QString& text, Random& random)
{
    switch (below(random, 7)) {
    case 0: return QString();
    case 1: return pool().pickText(random);
    case 2: return text.left(qsizetype(below(random, quint32(text.size() + 1))));
    case 3: // long, as a text no editor makes
        return QString(qsizetype(1) << (8 + below(random, 10)), QChar(u'W'));
    case 4: {
        // a nul, a line break, a direction override, a soft hyphen, a path, an emoji, half of one
        static const QString odd[] = {QString(QChar(0)),        QStringLiteral("\n"),  QStringLiteral("\u202e"),
                                      QStringLiteral("\u00ad"), QStringLiteral("../"), QStringLiteral("\U0001F600"),
                                      QString(QChar(0xd800))};
        QString changed = text;
        changed.insert(qsizetype(below(random, quint32(text.size() + 1))), odd[below(random, 7)]);
        return changed;
    }
    case 5: return QString::number(boundaryDouble(random), 'g', 17);
    default: return text + text;
    }
}

// A value of another type, or of the same type at a boundary.
inline QCborValue mutatedLeaf(const QCborValue& value, Random& random)
{
    switch (below(random, 8)) {
    case 0: return pool().pick(random);
    case 1: return QCborValue(boundaryInteger(random));
    case 2: return QCborValue(boundaryDouble(random));
    case 3:
        return value.isString() ? QCborValue(mutatedText(value.toString(), random))
                                : QCborValue(pool().pickText(random));
    case 4: {
        static const QCborValue others[] = {QCborValue(QCborValue::Null),
                                            QCborValue(QCborValue::Undefined),
                                            QCborValue(true),
                                            QCborValue(false),
                                            QCborValue(QCborArray()),
                                            QCborValue(QCborMap()),
                                            QCborValue(QByteArray("\x89PNG", 4))};
        return others[below(random, 7)];
    }
    case 5:
        if (value.isInteger()) {
            const qint64 n = value.toInteger();
            // (wrapping, as unsigned arithmetic does, at the ends of the range)
            return QCborValue(below(random, 2) ? n ^ (qint64(1) << below(random, 63))
                                               : qint64(quint64(n) + quint64(below(random, 33)) - 16u));
        }
        if (value.isDouble())
            return QCborValue(value.toDouble() * (below(random, 2) ? 1e6 : -1e-6));
        return QCborValue(boundaryInteger(random));
    case 6:
        if (value.isDouble() && std::fabs(value.toDouble()) < 9e18)
            return QCborValue(qint64(value.toDouble()));
        if (value.isInteger())
            return QCborValue(double(value.toInteger()) + 0.5);
        return QCborValue(boundaryDouble(random));
    default: return value.isBool() ? QCborValue(!value.toBool()) : QCborValue(QCborValue::Null);
    }
}

inline QCborValue mutatedArray(QCborArray array, Random& random)
{
    const quint32 size = quint32(array.size());
    switch (below(random, 6)) {
    case 0:
        if (size > 0)
            array.removeAt(qsizetype(below(random, size)));
        break;
    case 1: // one element many times: counts beyond what a reader expects
        if (size > 0) {
            const QCborValue element = array.at(qsizetype(below(random, size)));
            const quint32 copies = 1u << below(random, 11);
            for (quint32 i = 0; i < copies; ++i)
                array.append(element);
        }
        break;
    case 2: array.insert(qsizetype(below(random, size + 1)), pool().pick(random)); break;
    case 3:
        if (size > 1) {
            const qsizetype a = qsizetype(below(random, size));
            const qsizetype b = qsizetype(below(random, size));
            const QCborValue first = array.at(a);
            array[a] = array.at(b);
            array[b] = first;
        }
        break;
    case 4: return QCborArray();
    default:
        while (array.size() > 1 && below(random, 2))
            array.removeLast();
        break;
    }
    return array;
}

inline QCborValue mutatedMap(QCborMap map, Random& random)
{
    const quint32 size = quint32(map.size());
    switch (below(random, 5)) {
    case 0:
        if (size > 0)
            map.remove(map.keys().at(qsizetype(below(random, size))));
        break;
    case 1: map.insert(pool().pickText(random), pool().pick(random)); break;
    case 2: // a known key given a value of another kind
        if (size > 0) {
            const QCborValue key = map.keys().at(qsizetype(below(random, size)));
            map.insert(key, mutatedLeaf(map.value(key), random));
        }
        break;
    case 3: return QCborMap();
    default:
        if (size > 0) {
            const QCborValue key = map.keys().at(qsizetype(below(random, size)));
            map.insert(mutatedText(key.toString(), random), map.value(key));
        }
        break;
    }
    return map;
}

inline int countNodes(const QCborValue& value, int depth = 0)
{
    int count = 1;
    if (depth > 32)
        return count;
    if (value.isArray()) {
        for (const QCborValue& element : value.toArray())
            count += countNodes(element, depth + 1);
    } else if (value.isMap()) {
        const QCborMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            count += countNodes(it.value(), depth + 1);
    } else if (value.isTag()) {
        count += countNodes(value.taggedValue(), depth + 1);
    }
    return count;
}

// Changes the node `index` counts to in pre-order; `index` is below 0 once it is done.
inline QCborValue mutateAt(const QCborValue& value, int& index, Random& random, int depth = 0)
{
    if (index-- == 0) {
        if (value.isArray() && below(random, 2))
            return mutatedArray(value.toArray(), random);
        if (value.isMap() && below(random, 2))
            return mutatedMap(value.toMap(), random);
        return mutatedLeaf(value, random);
    }
    if (depth > 32)
        return value;
    if (value.isArray()) {
        QCborArray array = value.toArray();
        for (qsizetype i = 0; i < array.size() && index >= 0; ++i)
            array[i] = mutateAt(array.at(i), index, random, depth + 1);
        return array;
    }
    if (value.isMap()) {
        QCborMap map = value.toMap();
        for (auto it = map.begin(); it != map.end() && index >= 0; ++it)
            it.value() = mutateAt(it.value(), index, random, depth + 1);
        return map;
    }
    if (value.isTag()) {
        const QCborValue inner = mutateAt(value.taggedValue(), index, random, depth + 1);
        return QCborValue(value.tag(), inner);
    }
    return value;
}

// The bytes of a CBOR value with one to four of its nodes changed, or empty when the bytes are
// no CBOR (the caller then mutates them as bytes).
inline QByteArray mutate(const QByteArray& bytes, Random& random)
{
    QCborStreamReader reader(bytes);
    QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        return {};
    pool().collect(value, random);
    const int rounds = 1 + int(below(random, 4));
    for (int round = 0; round < rounds; ++round) {
        int index = int(below(random, quint32(countNodes(value))));
        value = mutateAt(value, index, random);
    }
    return value.toCbor();
}

} // namespace CborMutator
