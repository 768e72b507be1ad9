/*
 * Prepares the interface module once the application exists, then gives each QML engine a
 * screenshotDir property whose folder is created first, so tests can save images there without
 * making it.
 */
#include "QmlTestSetup.h"

#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { prepareInterfaceModule(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QuilloraTest::failOnWarnings();
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(qml_components, Setup)
#include "tst_qml_components.moc"
