// Whether a compositing manager runs decides if the capture overlay can show the live screen
// through itself; each case runs on its own display, with and without xcompmgr.
#include "platform/linux/LinuxWindowHelpers.h"

#include <QGuiApplication>
#include <QTest>

class CompositingTest : public QObject
{
    Q_OBJECT

private slots:
    void bareServerHasNoCompositingManager() { QVERIFY(!linuxCompositingManagerRunning()); }

    void runningCompositorIsSeen()
    {
        // The launcher starts xcompmgr just before the test; give it time to take the selection.
        QTRY_VERIFY_WITH_TIMEOUT(linuxCompositingManagerRunning(), 20000);
    }
};

QTEST_MAIN(CompositingTest)
#include "compositing_test.moc"
