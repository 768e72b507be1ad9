// The shared vocabularies and the settings singleton, from native code and through QML.
#include "core/AnalyticsEvents.h"
#include "core/EditorTypes.h"
#include "core/HotkeyIds.h"
#include "core/QuillpackFormat.h"
#include "core/SettingsManager.h"

#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSettings>
#include <QTest>

// The interface module itself, so that the core's types are seen beside its own files.
Q_IMPORT_QML_PLUGIN(com_bramblecove_componentsPlugin)
Q_IMPORT_QML_PLUGIN(Bramblecove_RivePlugin)

namespace {

// Evaluates `expression` in a QML object of the module and returns the value.
QVariant evaluate(QQmlEngine& engine, const QString& expression)
{
    // The expression is pasted into the text as it stands, so "EditorTypes.OnEdit" becomes
    // "property var value: EditorTypes.OnEdit" and is evaluated as a binding while the object is
    // created.
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQml\nimport com.bramblecove.components\n"
                                     "QtObject { property var value: %1 }")
                          .arg(expression)
                          .toUtf8(),
                      QUrl());
    // create() hands the object to the caller, hence the unique_ptr; the value is read out before
    // the object is destroyed at the end of the function.
    std::unique_ptr<QObject> object(component.create());
    // Null means that the text did not load, for example because the module was not found. The
    // marker is deliberately not empty: an invalid QVariant reads as "" and would pass for the
    // rows that expect an empty string.
    if (!object) {
        qWarning() << component.errorString();
        return QStringLiteral("<error>");
    }
    return object->property("value");
}

} // namespace

// Native values are compared with what a QML expression yields for the same name. A slot ending in
// _data supplies the rows for the slot named before the suffix. Tests that go through QML build
// engines of their own, so nothing held by one engine reaches the next row.
class VocabularyTest : public QObject
{
    Q_OBJECT

private slots:
    void qmlReadsTheSameTexts_data();
    void qmlReadsTheSameTexts();
    void analyticsConstantsAreSnakeCaseAndNativeOnlyOnesAreHidden();
    void qmlCannotAssignConstants();
    void toolTypesConvertBothWays_data();
    void toolTypesConvertBothWays();
    void onlyExactTypeStringsNameATool_data();
    void onlyExactTypeStringsNameATool();
    void settingsSingletonIsTheProcessStore();
    void debugOptionsFollowTheEnvironment_data();
    void debugOptionsFollowTheEnvironment();
    void debugOptionsKnowTheBuild();
};

// Some expectations are the C++ constant itself, which ties QML to the native side; others are
// written out as literals, so that changing the text or number in the core fails here too.
void VocabularyTest::qmlReadsTheSameTexts_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("event") << "AnalyticsEvents.toolSelected" << QVariant(AnalyticsEvents::ToolSelected);
    QTest::newRow("value") << "AnalyticsEvents.valRotateCW" << QVariant(QStringLiteral("rotate_cw"));
    QTest::newRow("user property") << "AnalyticsEvents.propOs" << QVariant(QStringLiteral("os"));
    // Reading a name that is not there gives undefined in QML, not an error. The comparison turns
    // that absence into true, which can be told from an empty text.
    QTest::newRow("native-only event") << "AnalyticsEvents.updateInstalled === undefined" << QVariant(true);
    QTest::newRow("native-only value") << "AnalyticsEvents.valSuccess === undefined" << QVariant(true);
    QTest::newRow("hotkey id") << "HotkeyIds.scanCodes" << QVariant(HotkeyIds::scanCodes);
    QTest::newRow("extension") << "QuillpackFormat.extension" << QVariant(QStringLiteral(".quillpack"));
    QTest::newRow("open filter") << "QuillpackFormat.allSupportedFilter"
                                 << QVariant(QuillpackFormat::allSupportedFilter);
    // Enum numbers are spelled out, so inserting a tool before StickyNote, which would shift 14 to
    // 15, is caught.
    QTest::newRow("qualified tool") << "EditorTypes.ToolType.StickyNote" << QVariant(14);
    // Two enums of EditorTypes each have a None, so these rows name the enum as well as the value.
    QTest::newRow("qualified None of drags") << "EditorTypes.DragMode.None" << QVariant(0);
    QTest::newRow("qualified None of resizes") << "EditorTypes.ResizeSource.None" << QVariant(0);
    QTest::newRow("unqualified visibility") << "EditorTypes.OnEdit" << QVariant(2);
    QTest::newRow("capture mode") << "EditorTypes.CaptureMode.ScanCodes" << QVariant(10);
    QTest::newRow("settings enum") << "SettingsManager.Glass" << QVariant(2);
    QTest::newRow("settings value") << "SettingsManager.captureStorageFormat" << QVariant(QStringLiteral("webp"));
    QTest::newRow("the module's own files beside them") << "typeof Logger.info" << QVariant(QStringLiteral("function"));
    QTest::newRow("settings constant") << "SettingsManager.maxRollingWindowDuration" << QVariant(5.0);
}

void VocabularyTest::qmlReadsTheSameTexts()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    QQmlEngine engine;
    const QVariant value = evaluate(engine, expression);
    // Both sides are compared as text, because a number may come back from QML as an int or a
    // double: 5.0 reads as "5" and true as "true" either way. The type of the value is therefore
    // not checked here.
    QCOMPARE(value.toString(), expected.toString());
}

void VocabularyTest::analyticsConstantsAreSnakeCaseAndNativeOnlyOnesAreHidden()
{
    AnalyticsEvents events;
    const QMetaObject* meta = events.metaObject();
    // propertyOffset() skips what is inherited from QObject, such as objectName. The exact count
    // makes an added property fail the test, including a native-only constant that becomes visible
    // to QML; a deliberate addition has to raise the number.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 174);
    // Lower-case letters and digits in groups joined by single underscores: "rotate_cw" matches,
    // while "RotateCW", "rotate__cw" and "_cw" do not.
    static const QRegularExpression snakeCase(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)*$"));
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QVERIFY(property.isConstant());
        QVERIFY(!property.isWritable());
        // The property's name is the failure message, since the loop index alone would not say
        // which constant is wrong.
        QVERIFY2(property.read(&events).toString().contains(snakeCase), property.name());
    }
    // These are read as C++ constants, without going through the property loop above.
    QCOMPARE(AnalyticsEvents::UpdateAvailableEvent, QStringLiteral("update_available"));
    QCOMPARE(AnalyticsEvents::KeyChannel, QStringLiteral("channel"));
    // Two names may share one text, so the values are not a set of unique keys.
    QCOMPARE(AnalyticsEvents::ValOcrSourceRegion, AnalyticsEvents::ValModeRegion);
    QCOMPARE(AnalyticsEvents::WebsiteLinkOpened, QStringLiteral("website_link_opened"));
}

void VocabularyTest::qmlCannotAssignConstants()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The assignment sits in a function, so the object can be created first and the refusal comes
    // when the function is called.
    component.setData("import QtQml\nimport com.bramblecove.components\n"
                      "QtObject { function attempt() { AnalyticsEvents.toolSelected = 'x' } }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(object);
    // This has to be registered before the call. It also makes the warning a requirement: the test
    // fails if no matching message arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("read-only property"));
    QMetaObject::invokeMethod(object.get(), "attempt");
    // The same engine is asked again, so a value changed by the attempt would show up here.
    QCOMPARE(evaluate(engine, QStringLiteral("AnalyticsEvents.toolSelected")).toString(),
             QStringLiteral("tool_selected"));
}

// A tool's type string, natively and through QML, and back to the tool where there is one.
void VocabularyTest::toolTypesConvertBothWays_data()
{
    // Tools 0, 7, 9 and 15 have no type string and expect an empty one, as do -1 and 16, just
    // outside the range 0 to 15.
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("type");
    QTest::newRow("select") << 0 << "";
    QTest::newRow("arrow") << 1 << "arrow";
    QTest::newRow("line") << 2 << "line";
    QTest::newRow("text") << 3 << "text";
    QTest::newRow("rectangle") << 4 << "rectangle";
    QTest::newRow("ellipse") << 5 << "ellipse";
    QTest::newRow("spotlight") << 6 << "spotlight";
    QTest::newRow("pan") << 7 << "";
    QTest::newRow("redact") << 8 << "redact";
    QTest::newRow("artboard") << 9 << "";
    QTest::newRow("pen") << 10 << "pen";
    QTest::newRow("highlight is the bare word") << 11 << "highlight";
    QTest::newRow("media") << 12 << "media";
    QTest::newRow("counter") << 13 << "counter";
    QTest::newRow("sticky note has an underscore") << 14 << "sticky_note";
    QTest::newRow("timeline") << 15 << "";
    QTest::newRow("below range") << -1 << "";
    QTest::newRow("above range") << 16 << "";
}

void VocabularyTest::toolTypesConvertBothWays()
{
    QFETCH(int, tool);
    QFETCH(QString, type);
    const EditorTypes types;
    QCOMPARE(types.toolTypeToString(EditorTypes::ToolType(tool)), type);
    QQmlEngine engine;
    QCOMPARE(evaluate(engine, QStringLiteral("EditorTypes.toolTypeToString(%1)").arg(tool)).toString(), type);
    // Several tools share the empty string, so it cannot lead back to one of them: 7 gives "", and
    // "" is expected to give Select, which is 0. Only tools with a type go on to the return trip.
    if (type.isEmpty())
        return;
    QCOMPARE(int(types.stringToToolType(type)), tool);
    QCOMPARE(evaluate(engine, QStringLiteral("EditorTypes.stringToToolType('%1')").arg(type)).toInt(), tool);
}

// No trimming, case folding or other leniency is expected. Select doubles as the answer for
// unknown text, which is why "select" gives Select without being a type string.
void VocabularyTest::onlyExactTypeStringsNameATool_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("capital first letter") << "Arrow";
    QTest::newRow("blank for the underscore") << "sticky note";
    QTest::newRow("leading blank") << " pen";
    QTest::newRow("trailing blank") << "pen ";
    QTest::newRow("a tool's name, not a type") << "select";
}

void VocabularyTest::onlyExactTypeStringsNameATool()
{
    QFETCH(QString, text);
    QCOMPARE(EditorTypes().stringToToolType(text), EditorTypes::ToolType::Select);
}

void VocabularyTest::settingsSingletonIsTheProcessStore()
{
    QSettings().clear();
    SettingsManager* store = SettingsManager::instance();
    {
        // Both engines must hand out the very object that C++ uses; one instance per engine would
        // let the settings seen by QML and by C++ drift apart.
        QQmlEngine first;
        QQmlEngine second;
        QCOMPARE(evaluate(first, QStringLiteral("SettingsManager")).value<QObject*>(), store);
        QCOMPARE(evaluate(second, QStringLiteral("SettingsManager")).value<QObject*>(), store);

        // The write is made in Component.onCompleted, so it has happened by the time create()
        // returns.
        QQmlComponent component(&first);
        component.setData("import QtQml\nimport com.bramblecove.components\n"
                          "QtObject { Component.onCompleted: SettingsManager.captureDelaySeconds = 45 }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY(object);
    }
    QPointer<SettingsManager> alive(store);
    QVERIFY(alive); // the engines are gone, the store is not
    // QML wrote 45 and 30 is expected back: the store does not take the delay as given, even when
    // it is assigned from QML.
    QCOMPARE(store->captureDelaySeconds(), 30);
}

// The stage's statistics are asked for by the variable's presence alone, whatever its value;
// each engine reads the environment as it is when the interface first reaches the switch.
void VocabularyTest::debugOptionsFollowTheEnvironment_data()
{
    // An invalid QVariant stands for a variable that is not set, while an empty QByteArray is a
    // valid QVariant; this keeps "absent" and "empty" apart.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("overlay");
    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("empty") << QVariant(QByteArray("")) << true;
    QTest::newRow("0") << QVariant(QByteArray("0")) << true;
    QTest::newRow("1") << QVariant(QByteArray("1")) << true;
}

void VocabularyTest::debugOptionsFollowTheEnvironment()
{
    QFETCH(QVariant, value);
    QFETCH(bool, overlay);
    if (value.isValid())
        qputenv("QUILLORA_3D_DEBUG", value.toByteArray());
    else
        qunsetenv("QUILLORA_3D_DEBUG");
    // The engine is built after the environment is prepared, because the switch is read when the
    // engine first reaches it.
    QQmlEngine engine;
    const QVariant shown = evaluate(engine, QStringLiteral("DebugOptions.debug3DOverlay"));
    // The variable is removed before the comparison: a failing QCOMPARE leaves the function at
    // once and would leave it set for later tests.
    qunsetenv("QUILLORA_3D_DEBUG");
    // The QVariants are compared as they are, so the switch must be a real bool and not merely
    // something that reads as "true".
    QCOMPARE(shown, QVariant(overlay));
}

// A debug build says so to the interface (which lists the Debug page then); a release build not.
void VocabularyTest::debugOptionsKnowTheBuild()
{
    // The expectation comes from this program's own QT_DEBUG, so the test and the core have to be
    // built in the same configuration.
    QQmlEngine engine;
#ifdef QT_DEBUG
    const bool debugBuild = true;
#else
    const bool debugBuild = false;
#endif
    QCOMPARE(evaluate(engine, QStringLiteral("DebugOptions.isDebugBuild")), QVariant(debugBuild));
}

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(VocabularyTest)
#include "vocabulary_test.moc"
