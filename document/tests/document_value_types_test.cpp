/*
 * Builds each value type by hand or from a map and checks it directly, then again through QVariant
 * or the static meta-object, the two routes by which QML and generic code reach it. The checks
 * share no state, so each stands alone. Several of them also fix the order in which properties are
 * declared, because they look members up by index.
 */
#include "document/ArtboardRect.h"
#include "document/BackgroundFill.h"
#include "document/Shadow.h"
#include "document/ToggleOption.h"

#include <QDebug>
#include <QMetaProperty>
#include <QTest>

// The composite property values of documents and annotations: defaults, equality as the
// setters use it, the map form QML writes, and access by member name through the meta-type
// system.
class DocumentValueTypesTest : public QObject
{
    Q_OBJECT

private slots:
    void backgroundFillFromMapKeepsDefaultsForMissingKeys()
    {
        QCOMPARE(BackgroundFill::fromVariantMap({}), BackgroundFill());

        // Colours may come as names or hex texts; both are stored as QColor, not as the strings
        // given.
        const BackgroundFill gradient =
            BackgroundFill::fromVariantMap({{"type", 1}, {"gradientColors", QVariantList{"red", "#0000ff"}}});
        QCOMPARE(gradient.type, 1);
        QCOMPARE(gradient.gradientColors, (QVariantList{QColor(Qt::red), QColor(Qt::blue)}));
        BackgroundFill expected;
        expected.type = 1;
        expected.gradientColors = gradient.gradientColors;
        QCOMPARE(gradient, expected);

        // An unreadable colour gives an invalid QColor instead of an error, and type, absent from
        // the map, stays at its default of -1.
        const BackgroundFill badColor = BackgroundFill::fromVariantMap({{"solidColor", "no such colour"}});
        QVERIFY(!badColor.solidColor.isValid());
        QCOMPARE(badColor.type, -1);
    }

    void shadowEqualityIsRelative_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<bool>("equal");
        QTest::newRow("within 1e-15") << 90.0 << 90.0 + 1e-13 << true;
        QTest::newRow("half a pixel") << 90.0 << 90.5 << false;
        QTest::newRow("zero and zero") << 0.0 << 0.0 << true;
        // A relative tolerance shrinks with the values and is nothing at zero, so even 1e-15
        // counts as a change there, while 1e-13 beside 90 does not.
        QTest::newRow("zero and tiny") << 0.0 << 1e-15 << false;
    }

    void shadowEqualityIsRelative()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(bool, equal);
        Shadow a;
        Shadow b;
        a.blur = first;
        b.blur = second;
        QCOMPARE(a == b, equal);
        QCOMPARE(QVariant::fromValue(a) == QVariant::fromValue(b), equal);
    }

    void toggleOptionSelectionOrderMatters()
    {
        ToggleOption a;
        ToggleOption b;
        a.indices = {0, 1};
        b.indices = {1, 0};
        QVERIFY(a != b);
        b.indices = {0, 1};
        QVERIFY(a == b);
        // The indices still agree here; the added option alone makes the two differ.
        b.options.append(OptionItem{"Bold", "icons/bold.qml", QString()});
        QVERIFY(a != b);
    }

    void membersAreReachableByName()
    {
        ArtboardRect rect;
        const QMetaObject& meta = ArtboardRect::staticMetaObject;
        // A new or reordered property breaks these index checks.
        QCOMPARE(meta.propertyCount(), 6);
        QCOMPARE(QString(meta.property(0).name()), QString("x"));
        QCOMPARE(QString(meta.property(5).name()), QString("maxValue"));
        meta.property(meta.indexOfProperty("width")).writeOnGadget(&rect, 640);
        QCOMPARE(rect.width, 640);
        QCOMPARE(rect.maxValue, 8192);

        QString printed;
        // The temporary QDebug flushes into the string when the statement ends. It leaves a
        // trailing space, hence trimmed() below; the flag and the maximum are not printed.
        QDebug(&printed) << ArtboardRect{1, 2, 3, 4, false, 8192};
        QCOMPARE(printed.trimmed(), QString("QRect(1,2 3x4)"));

        ToggleOption toggle;
        toggle.options = {OptionItem{"macOS", "icons/chrome_apple.qml", "chrome"}};
        // Index 1 must stay the options list, readable as a QVariantList.
        const QVariant options = ToggleOption::staticMetaObject.property(1).readOnGadget(&toggle);
        QVERIFY(options.canConvert<QVariantList>());
        QCOMPARE(options.value<QVariantList>().size(), 1);
    }
};

QTEST_GUILESS_MAIN(DocumentValueTypesTest)
#include "document_value_types_test.moc"
