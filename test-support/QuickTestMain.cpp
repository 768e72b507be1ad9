#include "test-support/QuickTestMain.h"
#include "test-support/QuilloraTest.h"

#include <QtQuickTest/private/quicktestresult_p.h>

#include <QMetaObject>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

// testMessages in every runner's QML: declares the critical messages a test provokes, which a
// TestCase's ignoreWarning() cannot (it declares warnings).
class DeclaredMessages : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The next critical message matching `pattern` (a regular expression) is expected.
    Q_INVOKABLE void ignoreCritical(const QString& pattern)
    {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(pattern));
    }
};

// Stands in for a runner's set-up object: Qt Test's logging is started and the rule put in
// force before the first file is read (the first TestCase would start it only after its file
// had loaded, its handler then going in front of ours), then the runner's own slot is called.
class RuleSetup : public QObject
{
    Q_OBJECT
public:
    explicit RuleSetup(QObject* own)
        : m_own(own)
    {
    }

public slots:
    void applicationAvailable() { forward("applicationAvailable()", "applicationAvailable"); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QuickTestResult().startLogging();
        QuilloraTest::failOnWarnings();
        engine->rootContext()->setContextProperty(QStringLiteral("testMessages"), &m_declared);
        forward("qmlEngineAvailable(QQmlEngine*)", "qmlEngineAvailable", Q_ARG(QQmlEngine*, engine));
    }

    void cleanupTestCase() { forward("cleanupTestCase()", "cleanupTestCase"); }

private:
    template <typename... Arguments>
    void forward(const char* signature, const char* name, Arguments... arguments)
    {
        if (m_own && m_own->metaObject()->indexOfMethod(signature) >= 0)
            QMetaObject::invokeMethod(m_own, name, Qt::DirectConnection, arguments...);
    }

    QObject* m_own;
    DeclaredMessages m_declared;
};

} // namespace

int QuilloraTest::quickTestMain(int argc, char** argv, const char* name, const char* sourceDir, QObject* setup)
{
    RuleSetup rule(setup);
    const int result = quick_test_main_with_setup(argc, argv, name, sourceDir, &rule);
    const int outside = undeclaredOutsideTests();
    if (outside > 0)
        std::fprintf(stderr, "FAIL!  : %d undeclared messages were printed outside any test function\n", outside);
    return std::max(result, outside > 0 ? 1 : 0);
}

#include "QuickTestMain.moc"
