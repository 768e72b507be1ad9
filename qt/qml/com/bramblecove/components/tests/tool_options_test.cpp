#include "EditorTestSetup.h"

#include <QDir>
#include <QtQuickTest>

// The tool options panel, its controls and their routing, and the colour selector, on real
// documents and their command stacks (the tst_*.qml files of tool_options); pictures under
// screenshots/.
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { prepareEditorTestModule(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        exposeEditorTestObjects(engine, this);
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tool_options, Setup)
#include "tool_options_test.moc"
