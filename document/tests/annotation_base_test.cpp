/*
 * Checks how an annotation derives its bounds, moves its handles, writes and reads its CBOR map
 * and reports changes, then what the metadata collector and the factory make of it. Most cases
 * build an annotation on the stack and compare its public state with fixed values; the factory
 * cases go through the one shared instance. That instance keeps its table for the whole run, so
 * the types registered in initTestCase() are a condition of the later cases, down to the exact
 * count in the last one. Expected warnings are announced before the call that logs them.
 */
#include "StyledTestAnnotation.h"
#include "TestBoxAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/PropertyMetadataCollector.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The annotation base, the metadata of the tool options panel and the factory.
class AnnotationBaseTest : public QObject
{
    Q_OBJECT

private slots:
    // The twelve built-in types go in first and "styled" is added to them, which makes thirteen
    // entries. The table outlives the single test, so a further registration here changes the
    // count that initializeRegistersTheTwelveTypesInOrder() expects.
    void initTestCase()
    {
        AnnotationFactory::initialize();
        AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("styled"),
                                                              [] { return new StyledTestAnnotation(); });
    }

    void localBoundsSpanTheControlPoints()
    {
        StyledTestAnnotation annotation;
        annotation.m_withoutPoints = true;
        // Without control points the bounds are an empty rectangle at the origin, even though both
        // stored points still exist.
        QCOMPARE(annotation.localBoundingRect(), QRectF(0, 0, 0, 0));
        annotation.m_withoutPoints = false;
        annotation.m_start = QPointF(10, 40);
        annotation.m_end = QPointF(-5, 20);
        // The corners are given out of order on purpose of the check: the left edge is min(10, -5)
        // = -5, the top is min(40, 20) = 20, the width is 10 - (-5) = 15 and the height is 40 - 20
        // = 20.
        QCOMPARE(annotation.localBoundingRect(), QRectF(-5, 20, 15, 20));
    }

    void updateControlPointMovesOnlyKnownHandles()
    {
        StyledTestAnnotation annotation;
        QSignalSpy updated(&annotation, &Annotation::controlPointUpdated);
        // Handle ids are case sensitive: "End" is not "end", so the call fails and no signal is
        // raised.
        QVERIFY(!annotation.updateControlPoint(QStringLiteral("End"), QPointF(1, 1)));
        QCOMPARE(updated.count(), 0);
        QVERIFY(annotation.updateControlPoint(QStringLiteral("end"), QPointF(3, 4)));
        // A known handle runs the onControlPointChanged() hook with its id, which this class
        // records in m_lastChanged.
        QCOMPARE(annotation.m_lastChanged, QStringLiteral("end"));
        QCOMPARE(updated.count(), 1);
        // Argument 0 of the signal is the id and argument 1 the position.
        QCOMPARE(updated.first().at(1).toPointF(), QPointF(3, 4));
        QVERIFY(!static_cast<Annotation&>(annotation).updateFromBounds(QRectF(0, 0, 5, 5)));
        // The call goes through the base type because the default multiplier is not part of the
        // override's signature, so the one-argument form would not compile on the derived type.
        // The box is now (0, 0) to (3, 4), and the tolerance of 5 reaches (-4, -4).
        QVERIFY(static_cast<Annotation&>(annotation).containsPoint(QPointF(-4, -4)));
        QVERIFY(!annotation.containsPoint(QPointF(-4, -4), 0.1));
    }

    void toCborPutsTypeFirstAndSkipsUnstoredProperties()
    {
        StyledTestAnnotation annotation;
        annotation.m_start = QPointF(1.5, 2);
        annotation.m_style = StyledTestAnnotation::Fancy;
        annotation.m_scratch = QStringLiteral("not stored");
        const QCborMap map = annotation.toCbor();
        // QCborMap keeps the order of insertion, so the first entry is the key that was written
        // first.
        QCOMPARE(map.constBegin().key().toString(), QStringLiteral("type"));
        QCOMPARE(map.value(QStringLiteral("type")).toString(), QStringLiteral("styled"));
        QVERIFY(!map.contains(QStringLiteral("scratch")));
        // These three are properties the base declares for use at run time. They must stay out of
        // the map, or they would become part of what is stored.
        QVERIFY(!map.contains(QStringLiteral("resizing")));
        QVERIFY(!map.contains(QStringLiteral("controlPoints")));
        QVERIFY(!map.contains(QStringLiteral("properties")));
        // DESIGNABLE false hides note from the options panel but does not stop it from being
        // stored; the two flags are independent.
        QVERIFY(map.contains(QStringLiteral("note")));
        // An enum is written as its number, here Fancy = 2.
        QCOMPARE(map.value(QStringLiteral("style")).toInteger(), 2);
        QStringList keys;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            keys.append(it.key().toString());
        // The stored properties follow "type" in the order of their Q_PROPERTY lines, so moving
        // one of those lines changes the map.
        QCOMPARE(keys.mid(0, 4), (QStringList{"type", "startPoint", "endPoint", "style"}));
    }

    void fromCborWithoutTypeStillAppliesProperties()
    {
        StyledTestAnnotation source;
        source.m_end = QPointF(7, 8);
        source.m_color = QColor(1, 2, 3, 4);
        QCborMap map = source.toCbor();
        map.remove(QStringLiteral("type"));
        StyledTestAnnotation target;
        // The message has to be announced before fromCbor() logs it. QTest also fails the test if
        // it never comes, so this line checks that the mismatch is reported, with an empty string
        // for the absent type.
        QTest::ignoreMessage(QtDebugMsg, "Type mismatch: expected \"styled\" got \"\"");
        target.fromCbor(map);
        QCOMPARE(target.m_end, QPointF(7, 8));
        // The alpha of 4 has to survive as well as the three colour channels.
        QCOMPARE(target.m_color, QColor(1, 2, 3, 4));
    }

    void finalizeCreationRaisesAnyPropertyChanged()
    {
        TestBoxAnnotation annotation(QStringLiteral("test_box"));
        QSignalSpy any(&annotation, &Annotation::anyPropertyChanged);
        annotation.setResizing(true);
        // Before finalizeCreation() a property change does not reach anyPropertyChanged, so a
        // creation in progress stays quiet.
        QCOMPARE(any.count(), 0);
        annotation.finalizeCreation();
        QSignalSpy resizing(&annotation, &Annotation::resizingChanged);
        annotation.setResizing(false);
        QCOMPARE(resizing.count(), 1);
        QCOMPARE(any.count(), 1);
        // Setting the value it already has raises nothing, so the count stays at 1.
        annotation.setResizing(false);
        QCOMPARE(any.count(), 1);
        // geometryChanged notifies controlPoints: the point setter raises it through both signals.
        annotation.setStartPoint(QPointF(9, 9));
        // One earlier signal plus two from this call gives 3: the setter raises startPointChanged
        // and geometryChanged.
        QCOMPARE(any.count(), 3);
    }

    void metadataDescribesEachDesignableProperty()
    {
        StyledTestAnnotation annotation;
        // With Annotation's meta object as the second argument, the inherited resizing and
        // objectName do not appear in the result.
        const QVariantMap all =
            PropertyMetadataCollector::collectDesignableProperties(&annotation, &Annotation::staticMetaObject);
        // note has a displayName class info, but DESIGNABLE false outweighs it.
        QVERIFY(!all.contains(QStringLiteral("note")));
        QVERIFY(!all.contains(QStringLiteral("resizing")));
        QVERIFY(!all.contains(QStringLiteral("objectName")));

        const QVariantMap width = all.value(QStringLiteral("strokeWidth")).toMap();
        QCOMPARE(width.value(QStringLiteral("type")).toString(), QStringLiteral("number"));
        QCOMPARE(width.value(QStringLiteral("min")).toDouble(), 2.0);
        QCOMPARE(width.value(QStringLiteral("max")).toDouble(), 50.0);
        QCOMPARE(width.value(QStringLiteral("uiOrder")).toInt(), 100);
        // The default is the 4.0 a new StyledTestAnnotation starts with; no class info supplies
        // it.
        QCOMPARE(width.value(QStringLiteral("default")).toDouble(), 4.0);
        // The class info for the icon is an empty string, and an empty entry is left out instead
        // of being passed on as an empty key.
        QVERIFY(!width.contains(QStringLiteral("icon")));

        const QVariantMap filled = all.value(QStringLiteral("filled")).toMap();
        // A property with no class infos gets these three keys and no others, with 999 as the
        // uiOrder when none is given.
        QCOMPARE(QSet<QString>(filled.keyBegin(), filled.keyEnd()), (QSet<QString>{"type", "default", "uiOrder"}));
        QCOMPARE(filled.value(QStringLiteral("uiOrder")).toInt(), 999);

        const QVariantList styles =
            all.value(QStringLiteral("style")).toMap().value(QStringLiteral("options")).toList();
        // The options come from the Q_ENUM in the order of declaration, so position 1 is Pointy
        // and position 2 carries the value 2.
        QCOMPARE(styles.size(), 3);
        QCOMPARE(styles.at(1).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Pointy"));
        QCOMPARE(styles.at(2).toMap().value(QStringLiteral("value")).toInt(), 2);

        const QVariantMap toggle = all.value(QStringLiteral("formatting")).toMap();
        QCOMPARE(toggle.value(QStringLiteral("type")).toString(), QStringLiteral("toggleGroup"));
        QCOMPARE(toggle.value(QStringLiteral("currentValue")).toList(), QVariantList{1});
        QCOMPARE(toggle.value(QStringLiteral("options")).toList().size(), 3);

        const QVariantMap shadow = all.value(QStringLiteral("shadow")).toMap();
        QCOMPARE(shadow.value(QStringLiteral("type")).toString(), QStringLiteral("shadow"));
        QCOMPARE(shadow.value(QStringLiteral("color")).toString(), QStringLiteral("#000000"));
        QCOMPARE(shadow.value(QStringLiteral("handler")).toString(), QStringLiteral("shadowEditRequested"));
        // QTransform has no kind of its own in the metadata and falls back to "variant".
        QCOMPARE(all.value(QStringLiteral("skew")).toMap().value(QStringLiteral("type")).toString(),
                 QStringLiteral("variant"));

        const QVariantMap stroke = PropertyMetadataCollector::collectPropertiesByGroup(
            &annotation, QStringLiteral("stroke"), &Annotation::staticMetaObject);
        QCOMPARE(stroke.keys(), QStringList{QStringLiteral("strokeWidth")});
        // An empty group name matches nothing; it does not gather the properties that have no
        // group. A null annotation likewise gives an empty map.
        QVERIFY(
            PropertyMetadataCollector::collectPropertiesByGroup(&annotation, QString(), &Annotation::staticMetaObject)
                .isEmpty());
        QVERIFY(
            PropertyMetadataCollector::collectDesignableProperties(nullptr, &Annotation::staticMetaObject).isEmpty());
    }

    void factoryCreatesRegisteredTypesOnly()
    {
        AnnotationFactory* factory = AnnotationFactory::instance();
        QTest::ignoreMessage(QtWarningMsg, "Annotation type \"styled\" is already registered");
        QVERIFY(!factory->registerAnnotationType(QStringLiteral("styled"), [] { return nullptr; }));
        QTest::ignoreMessage(QtWarningMsg, "Cannot register annotation with empty type string");
        QVERIFY(!factory->registerAnnotationType(QString(), [] { return nullptr; }));

        // This creation also shows that the refused second registration left the first creator in
        // place, since the refused one would have returned null. The object has no parent, so the
        // unique_ptr must own it.
        std::unique_ptr<Annotation> created(factory->createAnnotation(QStringLiteral("styled")));
        QVERIFY(created);
        QCOMPARE(created->parent(), nullptr);
        QTest::ignoreMessage(QtWarningMsg, "Unknown annotation type: \"\"");
        QCOMPARE(factory->createAnnotation(QString()), nullptr);

        // The map joins the values of spec() with the metadata of the configurable properties,
        // which is nested one level deeper under its own key.
        const QVariantMap properties = factory->getProperties(QStringLiteral("styled"));
        QCOMPARE(properties.value(QStringLiteral("requiredPoints")).toInt(), 2);
        QCOMPARE(properties.value(QStringLiteral("defaultsGroup")).toString(), QStringLiteral("styled"));
        QCOMPARE(properties.value(QStringLiteral("configurableProperties"))
                     .toMap()
                     .value(QStringLiteral("strokeWidth"))
                     .toMap()
                     .value(QStringLiteral("default"))
                     .toDouble(),
                 4.0);
        QTest::ignoreMessage(QtWarningMsg, "Cannot get properties for unregistered type: \"nope\"");
        QVERIFY(factory->getProperties(QStringLiteral("nope")).isEmpty());
        QVERIFY(factory->getRegisteredTypes().contains(QStringLiteral("styled")));
    }
    // The keys a type stores: "type", then the type's properties in its own order, whichever
    // shared class declares the corners or the stroke's style; nothing that follows from the
    // samples is stored beside them.
    void storedKeysFollowEachTypesPropertyOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("own");
        QTest::newRow("rectangle") << "rectangle"
                                   << QStringList{"startPoint", "endPoint",  "strokeWidth",  "cornerStyle",
                                                  "color",      "fillStyle", "shadowEnabled"};
        QTest::newRow("ellipse") << "ellipse" << QStringList{"startPoint", "endPoint",  "strokeWidth",
                                                             "color",      "fillStyle", "shadowEnabled"};
        QTest::newRow("spotlight") << "spotlight" << QStringList{"startPoint", "endPoint", "shape"};
        QTest::newRow("redact") << "redact" << QStringList{"startPoint", "endPoint", "effectType", "intensity"};
        QTest::newRow("media") << "media" << QStringList{"startPoint",    "endPoint",       "assetId",
                                                         "originalWidth", "originalHeight", "shadowEnabled"};
        // This is the built-in counter. TestBoxAnnotation::registerTypes() is not called in this
        // program, and its class would store label and assetId here.
        QTest::newRow("counter") << "counter" << QStringList{"startPoint",   "endPoint", "size",
                                                             "counterStyle", "color",    "shadowEnabled"};
        QTest::newRow("pen") << "pen" << QStringList{"strokeData",  "pointCount", "pointBounds", "constrained",
                                                     "strokeWidth", "color",      "thinning",    "shadowEnabled"};
        QTest::newRow("highlight") << "highlight"
                                   << QStringList{"strokeData",  "pointCount", "pointBounds", "constrained",
                                                  "strokeWidth", "color",      "thinning",    "shadowEnabled"};
    }
    void storedKeysFollowEachTypesPropertyOrder()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, own);
        const std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation(type));
        QVERIFY(annotation);
        const QCborMap map = annotation->toCbor();
        QStringList keys;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            keys.append(it.key().toString());
        // The whole list is compared, order included, so adding, removing or moving a stored
        // property in a type means changing its row above.
        QCOMPARE(keys, QStringList{QStringLiteral("type")} + own);
    }

    // initialize() registers the twelve classes' types in the order of the tool bar; a second
    // call leaves the table as it is and says so once for each class, in that order.
    void initializeRegistersTheTwelveTypesInOrder()
    {
        const QStringList order{"arrow",  "line",  "rectangle", "ellipse", "text",      "spotlight",
                                "redact", "media", "counter",   "pen",     "highlight", "sticky_note"};
        QStringList expected;
        for (const QString& type : order) {
            expected.append(QStringLiteral("Annotation type \"%1\" is already registered").arg(type));
            QTest::ignoreMessage(QtWarningMsg, qPrintable(expected.last()));
        }
        // The handler is a plain function pointer, so the lambda cannot capture and has to reach
        // these two through static storage. They outlive the call, which is why warned is cleared
        // first.
        static QStringList warned;
        static QtMessageHandler previous = nullptr;
        warned.clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg)
                warned.append(text);
            // Passing the message on keeps QTest's own handler informed; without it the ignored
            // messages announced above would count as never received.
            previous(type, context, text);
        });
        AnnotationFactory::initialize();
        // The former handler goes back before the comparison, so nothing logged later is added to
        // warned.
        qInstallMessageHandler(previous);
        QCOMPARE(warned, expected);

        const QStringList registered = AnnotationFactory::instance()->getRegisteredTypes();
        for (const QString& type : order)
            QVERIFY2(registered.contains(type), qPrintable(type));
        // The extra one is "styled" from initTestCase(): 12 + 1 = 13.
        QCOMPARE(registered.size(), order.size() + 1);
    }
};

QTEST_GUILESS_MAIN(AnnotationBaseTest)
#include "annotation_base_test.moc"
