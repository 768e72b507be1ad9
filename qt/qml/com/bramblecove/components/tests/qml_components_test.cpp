/*
 * Runs the Qt Quick tests with a setup object that prepares the interface module first, then gives
 * the engine its services and a screenshot directory.
 */
#include "QmlTestSetup.h"

#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { prepareInterfaceModule(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*engine);
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
    }

private:
    // Kept as a member so the services outlive the slot that provides them to the engine.
    std::unique_ptr<TestQmlServices> m_services;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_components, Setup)
#include "qml_components_test.moc"
