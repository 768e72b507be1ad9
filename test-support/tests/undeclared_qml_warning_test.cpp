// A Quick Test runner over one file whose test prints a warning it does not declare: the first
// file a runner loads is held to the rule like every later one (its registration must fail).
#include <QObject>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
};

QUICK_TEST_MAIN_WITH_SETUP(undeclared_qml_warning, Setup)
#include "undeclared_qml_warning_test.moc"
