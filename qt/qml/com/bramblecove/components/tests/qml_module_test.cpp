/*
 * Loads every QML document found under the module's resource root, then checks the Logger
 * singleton's line format, level selection and output. A message handler installed once records
 * all log output in a shared list, which is emptied before each test function or data row, so
 * assertions on it concern the current run alone. Each test builds its own engine, and with it a
 * fresh Logger, since QML singletons live per engine.
 */
#include "EditorTestSetup.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

const QString ModuleRoot = QStringLiteral(":/qt/qml/com/bramblecove/components");

struct Message
{
    QtMsgType type;
    QString text;
};

QList<Message> s_messages;
QtMessageHandler s_previousHandler = nullptr;

// Records first and then forwards, so QTest's own handler still sees each message; the
// ignoreMessage calls in the last test depend on that forwarding.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    s_messages.append({type, text});
    if (s_previousHandler)
        s_previousHandler(type, context, text);
}

bool isSingletonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.readLine().trimmed() == "pragma Singleton";
}

// An empty result means no problem. Types are compared by name because QtInfoMsg has the highest
// value in QtMsgType, so a "greater than debug" test would reject info messages too.
QString firstProblem()
{
    for (const auto& message : s_messages) {
        if (message.type != QtDebugMsg && message.type != QtInfoMsg)
            return message.text;
    }
    return {};
}

} // namespace

class TestQmlModule : public QObject
{
    Q_OBJECT

    QObject* logger(QQmlEngine& engine)
    {
        return engine.singletonInstance<QObject*>("com.bramblecove.components", "Logger");
    }

    // Required properties must be set between beginCreate and completeCreate, which is why
    // create() can't be used here. The caller owns the returned object.
    static QObject* createWithEmptyInputs(QQmlComponent& component, const QStringList& names)
    {
        QObject* object = component.beginCreate(component.engine()->rootContext());
        if (!object)
            return nullptr;
        QVariantMap inputs;
        for (const QString& name : names) {
            const QMetaObject* meta = object->metaObject();
            const int index = meta->indexOfProperty(name.toUtf8().constData());
            // A typed property gets its type's default, such as 0 for an int or an empty QString;
            // a var property, or a name the object lacks, gets null.
            const QMetaType type = index >= 0 ? meta->property(index).metaType() : QMetaType();
            inputs.insert(name, type.isValid() && type.id() != QMetaType::QVariant ? QVariant(type, nullptr)
                                                                                   : QVariant::fromValue(nullptr));
        }
        component.setInitialProperties(object, inputs);
        component.completeCreate();
        return object;
    }

private slots:
    void initTestCase()
    {
        prepareEditorTestModule();
        s_previousHandler = qInstallMessageHandler(recordMessage);
    }

    void init() { s_messages.clear(); }

    // Every document of the module is created (singletons through an import) with nothing
    // logged above debug level; the first warning fails the test and names the file.
    void everyFileLoadsWithoutWarnings()
    {
        // Declared before the engine so that it is destroyed after it.
        TestQmlServices services;
        QQmlEngine engine;
        services.provideTo(engine);
        QStringList files;
        QDirIterator it(ModuleRoot, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        // Sorting fixes the order, so the same file is reported first on each run.
        files.sort();
        // Without this floor, a missing resource directory would leave the loop with nothing to do
        // and the test would pass.
        QVERIFY(files.size() > 10);
        for (const QString& path : std::as_const(files)) {
            const QString typeName = QFileInfo(path).baseName();
            QQmlComponent component(&engine);
            if (isSingletonFile(path)) {
                // A singleton can't be created directly as a component, so a small wrapper reads
                // it through the import; for Logger the binding is "instance: Logger", which
                // forces its creation.
                component.setData(QStringLiteral("import QtQml\nimport com.bramblecove.components\n"
                                                 "QtObject { property var instance: %1 }")
                                      .arg(typeName)
                                      .toUtf8(),
                                  QUrl(QStringLiteral("qrc:/load-%1.qml").arg(typeName)));
            } else {
                // The path starts with ":/", so the prefix turns ":/qt/qml/..." into
                // "qrc:/qt/qml/...".
                component.loadUrl(QUrl(QLatin1String("qrc") + path));
            }
            std::unique_ptr<QObject> object(component.create());
            if (!object) {
                // A component whose host must hand it inputs gets each one empty, of its type.
                static const QRegularExpression required(
                    QStringLiteral("Required property (\\w+) was not initialized"));
                QStringList names;
                // The error string can name several required properties, one match each.
                for (auto match = required.globalMatch(component.errorString()); match.hasNext();)
                    names.append(match.next().captured(1));
                if (!names.isEmpty())
                    object.reset(createWithEmptyInputs(component, names));
            }
            QVERIFY2(object, qPrintable(path + QLatin1String(": ") + component.errorString()));
            // Events run once while the object lives and again after its destruction, so warnings
            // from queued work in either phase are recorded before the check.
            QCoreApplication::processEvents();
            object.reset();
            QCoreApplication::processEvents();
            // The list isn't cleared between files: the first problem ends the test, so anything
            // found here arose with the current path.
            const QString problem = firstProblem();
            QVERIFY2(problem.isEmpty(), qPrintable(path + QLatin1String(": ") + problem));
        }
    }

    // The text holds "%1" and markup to prove that the formatter passes both through unchanged.
    void loggerLineShape()
    {
        QQmlEngine engine;
        QObject* log = logger(engine);
        QVERIFY(log);
        QVariant line;
        QVERIFY(QMetaObject::invokeMethod(
            log, "formatMessage", Q_RETURN_ARG(QVariant, line), Q_ARG(QVariant, QStringLiteral("Theme")),
            Q_ARG(QVariant, QStringLiteral("INFO")), Q_ARG(QVariant, QStringLiteral("Loading %1 <b>as is</b>"))));
        static const QRegularExpression shape(QStringLiteral(
            R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\] \[INFO\] \[Theme\] Loading %1 <b>as is</b>$)"));
        QVERIFY2(shape.match(line.toString()).hasMatch(), qPrintable(line.toString()));
    }

    void loggerLevelFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("warningEnabled");
        // A null QByteArray stands for a removed variable, while QByteArray("") is non-null and
        // sets it to an empty value; both expect level 1.
        QTest::newRow("unset") << QByteArray() << 1 << true;
        QTest::newRow("empty") << QByteArray("") << 1 << true;
        QTest::newRow("debug in lower case") << QByteArray("debug") << 0 << true;
        QTest::newRow("warning word") << QByteArray("warning") << 2 << true;
        QTest::newRow("WARN") << QByteArray("WARN") << 2 << true;
        QTest::newRow("ERROR") << QByteArray("ERROR") << 3 << false;
        QTest::newRow("unknown") << QByteArray("verbose") << 1 << true;
    }
    void loggerLevelFromTheEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, level);
        QFETCH(bool, warningEnabled);
        if (value.isNull())
            qunsetenv("QUILLORA_LOG_LEVEL");
        else
            qputenv("QUILLORA_LOG_LEVEL", value);
        QQmlEngine engine;
        QObject* log = logger(engine);
        // Removed before the first assertion, since a failing one returns at once and would leave
        // the level set for later tests.
        qunsetenv("QUILLORA_LOG_LEVEL");
        QVERIFY(log);
        QCOMPARE(log->property("currentLevel").toInt(), level);
        QVERIFY(log->property("errorEnabled").toBool());
        QVariant enabled;
        // Asks about level 2, the warning level: enabled when the current level is 2 or lower,
        // disabled at 3.
        QMetaObject::invokeMethod(log, "isLevelEnabled", Q_RETURN_ARG(QVariant, enabled), Q_ARG(QVariant, 2));
        QCOMPARE(enabled.toBool(), warningEnabled);
        if (level == 3) {
            QMetaObject::invokeMethod(log, "warn", Q_ARG(QVariant, QStringLiteral("Theme")),
                                      Q_ARG(QVariant, QStringLiteral("hidden")));
            QVERIFY(s_messages.isEmpty());
        }
    }

    // At the default level: debug writes nothing, info a debug message, warn a warning and
    // error a critical message, each one line of the log shape.
    void loggerWritesThroughTheConsoleByLevel()
    {
        QQmlEngine engine;
        QObject* log = logger(engine);
        QVERIFY(log);
        // Needs an environment that selects no other level; the preceding test leaves the variable
        // unset.
        QCOMPARE(log->property("currentLevel").toInt(), 1);
        const QString message = QStringLiteral("Loading theme settings from SettingsManager");
        // Besides keeping the expected lines out of the results, ignoreMessage fails the test if
        // they never arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[WARN\\] \\[Theme\\] Loading theme settings"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("\\[ERROR\\] \\[Theme\\] Loading theme settings"));
        for (const char* function : {"debug", "info", "warn", "error"})
            QMetaObject::invokeMethod(log, function, Q_ARG(QVariant, QStringLiteral("Theme")),
                                      Q_ARG(QVariant, message));
        // Four calls leave three messages, as debug is below level 1.
        QCOMPARE(s_messages.size(), 3);
        const QList<QPair<QtMsgType, QString>> expected = {
            {QtDebugMsg, QStringLiteral("INFO")},
            {QtWarningMsg, QStringLiteral("WARN")},
            {QtCriticalMsg, QStringLiteral("ERROR")},
        };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(s_messages[i].type, expected[i].first);
            // Compares the end only, because the leading timestamp varies: the warning must end in
            // "] [WARN] [Theme] Loading theme settings from SettingsManager".
            QVERIFY2(s_messages[i].text.endsWith(QStringLiteral("] [%1] [Theme] %2").arg(expected[i].second, message)),
                     qPrintable(s_messages[i].text));
        }
        s_messages.clear();
    }
};

QTEST_MAIN(TestQmlModule)
#include "qml_module_test.moc"
