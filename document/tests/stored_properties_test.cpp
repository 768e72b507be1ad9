/*
 * Qt Test cases that check conversion to and from CBOR at two levels: single transforms and
 * rectangles through the helpers, then whole annotations through a styled test annotation. The
 * round trip fills one annotation, writes it to a map, reads that into a fresh one and writes it
 * again. The table-driven test puts one odd entry at a time into a map and reads the matching
 * property back from the target. Each case builds its own annotations, so no state passes between
 * them.
 */
#include "StyledTestAnnotation.h"

#include "document/format/CborSerializationUtils.h"
#include "document/format/PropertySerializer.h"

#include <QCborArray>
#include <QTest>

// The CBOR value helpers and the stored-property serializer: what is written, and what any
// stored entry, well-formed or not, reads back as.
class StoredPropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    void transformsAreNineFloats()
    {
        const QCborArray array = CborSerializationUtils::serializeTransform(QTransform::fromTranslate(10, 20));
        // The nine values go row by row, so the translation stands in the third row, at indexes 6
        // and 7.
        QCOMPARE(array, (QCborArray{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 10.0, 20.0, 1.0}));
        QVERIFY(array.at(0).isDouble());
        QCOMPARE(CborSerializationUtils::deserializeTransform(array), QTransform::fromTranslate(10, 20));
        // An array of the wrong length is refused whole and gives the identity.
        QCOMPARE(CborSerializationUtils::deserializeTransform(QCborArray{1, 2, 3, 4, 5, 6, 7, 8}), QTransform());
        QCborArray texts;
        for (int i = 0; i < 9; ++i)
            texts.append(QStringLiteral("x"));
        // With nine elements the length is accepted and each one is read alone: text reads as 0,
        // so the result is the zero matrix, not the identity.
        QCOMPARE(CborSerializationUtils::deserializeTransform(texts), QTransform(0, 0, 0, 0, 0, 0, 0, 0, 0));
        QCborArray nan{qQNaN(), 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
        QVERIFY(qIsFinite(CborSerializationUtils::deserializeTransform(nan).m11()));
    }

    void rectanglesReadByName()
    {
        QCborMap map;
        map.insert(QStringLiteral("height"), 4);
        map.insert(QStringLiteral("x"), 1.9);
        map.insert(QStringLiteral("width"), 3);
        map.insert(QStringLiteral("y"), -1.9);
        // Fractions are cut toward zero, 1.9 to 1 and -1.9 to -1; rounding would give 2 and -2.
        QCOMPARE(CborSerializationUtils::deserializeRect(map), QRect(1, -1, 3, 4));
        QCOMPARE(CborSerializationUtils::deserializeRect(QCborMap()), QRect());
        QCOMPARE(CborSerializationUtils::deserializeRect(CborSerializationUtils::serializeRect(QRect())), QRect());
        QCborMap huge;
        huge.insert(QStringLiteral("x"), 2147483647);
        huge.insert(QStringLiteral("width"), 1e300);
        // QRect holds its right edge as x + width - 1, which a large width beside the greatest int
        // could overflow. The result is not compared; the call only has to return.
        CborSerializationUtils::deserializeRect(huge); // no overflow into undefined behaviour
    }

    void annotationRoundTripsEqual()
    {
        StyledTestAnnotation source;
        source.m_start = QPointF(1.25, -3);
        source.m_end = QPointF(100, 200);
        source.m_style = StyledTestAnnotation::Pointy;
        source.m_strokeWidth = 7;
        source.m_color = QColor(10, 20, 30, 40);
        source.m_filled = true;
        source.m_count = -12;
        // Shear and translation all differ, so swapped rows and columns would show in the
        // comparison.
        source.m_skew = QTransform(1, 0.5, 0, 0.25, 1, 0, 3, 4, 1);
        source.m_formatting.indices = {0, 2};
        source.m_shadow = Shadow{50, 45.0, 12.0, 3.0, QColor(5, 6, 7)};
        source.m_note = QStringLiteral("näive ✓");
        const QCborMap map = source.toCbor();
        // Alpha comes first in the text: 40, 10, 20, 30 are 28, 0a, 14, 1e in hex.
        QCOMPARE(map.value(QStringLiteral("color")).toString(), QStringLiteral("#280a141e"));
        // A whole number such as 7 must still be stored as a double, not as a CBOR integer.
        QVERIFY(map.value(QStringLiteral("strokeWidth")).isDouble());

        StyledTestAnnotation target;
        target.fromCbor(map);
        QCOMPARE(target.m_start, source.m_start);
        QCOMPARE(target.m_end, source.m_end);
        QCOMPARE(target.m_style, source.m_style);
        QCOMPARE(target.m_strokeWidth, 7.0);
        QCOMPARE(target.m_color, source.m_color);
        QCOMPARE(target.m_filled, true);
        QCOMPARE(target.m_count, -12);
        QCOMPARE(target.m_skew, source.m_skew);
        QCOMPARE(target.m_formatting.indices, (QVariantList{0, 2}));
        QCOMPARE(target.m_formatting.options.size(), 3);
        QCOMPARE(target.m_shadow.opacity, 50);
        QCOMPARE(target.m_shadow.color, QColor(5, 6, 7));
        QCOMPARE(target.m_note, source.m_note);
        // Writing the target again also covers the shadow members not compared above.
        QCOMPARE(target.toCbor(), map);
    }

    void malformedEntriesReadAsTheirDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QCborValue>("stored");
        QTest::addColumn<QVariant>("expected");

        QCborMap angleOnly;
        angleOnly.insert(QStringLiteral("angle"), 30.0);
        // A map that lacks keys has each one filled in separately: 30 is kept and the rest come
        // from the per-key defaults.
        QTest::newRow("shadow with only an angle")
            << "shadow" << QCborValue(angleOnly) << QVariant::fromValue(Shadow{20, 30.0, 20.0, 4.0, QColor(Qt::black)});
        // A value that is no map gives a complete default shadow, whose numbers differ from the
        // per-key defaults in the row above.
        QTest::newRow("shadow as a number")
            << "shadow" << QCborValue(3) << QVariant::fromValue(Shadow{35, 90.0, 90.0, 15.0, QColor(Qt::black)});
        QTest::newRow("empty colour text keeps the colour")
            << "color" << QCborValue(QString()) << QVariant(QColor(255, 0, 0));
        QTest::newRow("colour as an integer keeps the colour")
            << "color" << QCborValue(7) << QVariant(QColor(255, 0, 0));
        QTest::newRow("toggle with a double index")
            << "formatting" << QCborValue(QCborArray{2, 0.9}) << QVariant(QVariantList{2, 0});
        QTest::newRow("toggle as text clears it")
            << "formatting" << QCborValue(QStringLiteral("x")) << QVariant(QVariantList{});
        // A wrong element count resets both coordinates, while the next row loses only the
        // infinite one and keeps 2.
        QTest::newRow("point with three elements")
            << "startPoint" << QCborValue(QCborArray{1, 2, 3}) << QVariant(QPointF(0, 0));
        QTest::newRow("point with a non-finite element")
            << "startPoint" << QCborValue(QCborArray{qInf(), 2}) << QVariant(QPointF(0, 2));
        QTest::newRow("bool stored as 1") << "filled" << QCborValue(1) << QVariant(false);
        QTest::newRow("int from a double") << "count" << QCborValue(-3.9) << QVariant(-3);
        // An int out of range becomes 0 instead of the nearest limit, unlike the stroke width
        // below, which is held at 50.
        QTest::newRow("int from a huge double") << "count" << QCborValue(1e40) << QVariant(0);
        // Read as 0, then held to the range the property's control gives it.
        QTest::newRow("double from NaN") << "strokeWidth" << QCborValue(qQNaN()) << QVariant(2.0);
        QTest::newRow("double beyond its range") << "strokeWidth" << QCborValue(1e6) << QVariant(50.0);
        // Enums are read from numbers only, so even the name of a real enumerator gives 0.
        QTest::newRow("enum from text") << "style" << QCborValue(QStringLiteral("Fancy")) << QVariant(0);
        QTest::newRow("enum beyond its values") << "style" << QCborValue(65536) << QVariant(0);
        QTest::newRow("enum below its values") << "style" << QCborValue(-1) << QVariant(0);
        QTest::newRow("transform from a map") << "skew" << QCborValue(QCborMap()) << QVariant(QTransform());
        QTest::newRow("string from a number") << "note" << QCborValue(5) << QVariant(QString());
    }

    void malformedEntriesReadAsTheirDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QCborValue, stored);
        QFETCH(QVariant, expected);
        StyledTestAnnotation target;
        // These starting values differ from the expected results, so an entry that was skipped
        // cannot pass for one read as its default.
        target.m_formatting.indices = {1};
        target.m_start = QPointF(5, 5);
        target.m_count = 9;
        target.m_style = StyledTestAnnotation::Fancy;
        QCborMap map;
        map.insert(QStringLiteral("type"), QStringLiteral("styled"));
        map.insert(key, stored);
        PropertySerializer::deserializeAnnotation(&target, map);
        // The stored key is also the name of the Qt property, so one lookup serves every row.
        QVariant actual = target.property(key.toLatin1().constData());
        if (key == QLatin1String("formatting"))
            actual = actual.value<ToggleOption>().indices;
        // The expected column holds plain ints, and a QVariant holding the enum type would not
        // compare as one.
        if (key == QLatin1String("style"))
            actual = actual.toInt();
        QCOMPARE(actual, expected);
    }

    void missingKeysKeepCurrentValues()
    {
        StyledTestAnnotation target;
        target.m_count = 42;
        target.m_color = QColor(1, 1, 1);
        // The only key here matches no property, so it must be ignored and both fields left as
        // set.
        PropertySerializer::deserializeAnnotation(&target, QCborMap{{QStringLiteral("unknown"), 1}});
        QCOMPARE(target.m_count, 42);
        QCOMPARE(target.m_color, QColor(1, 1, 1));
        // A null target must be tolerated on reading, and null arguments on writing must give an
        // empty map.
        PropertySerializer::deserializeAnnotation(nullptr, QCborMap());
        QVERIFY(PropertySerializer::serializeStoredProperties(nullptr, nullptr, {}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(StoredPropertiesTest)
#include "stored_properties_test.moc"
