#include "EditorTestSetup.h"

#include <QtQuickTest>

// The editor's shared session state and its answers to the event bus, on real documents and
// their command stacks (the tst_*.qml files of editor/session).
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { prepareEditorTestModule(); }
    void qmlEngineAvailable(QQmlEngine* engine) { exposeEditorTestObjects(engine, this); }
};

QUICK_TEST_MAIN_WITH_SETUP(editor_session, Setup)
#include "editor_session_test.moc"
