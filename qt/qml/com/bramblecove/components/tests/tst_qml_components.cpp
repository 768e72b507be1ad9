#include "QmlTestSetup.h"

#include <QObject>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { prepareInterfaceModule(); }
};

QUICK_TEST_MAIN_WITH_SETUP(qml_components, Setup)
#include "tst_qml_components.moc"
