// Whether a compositing manager runs decides if the capture overlay can show the live screen
// through itself; each case runs on its own display, with and without xcompmgr.
#include "platform/macos/MacOSWindowHelpers.h"

#include <QGuiApplication>
#include <QTest>

class CompositingTest : public QObject
{
    Q_OBJECT

private slots:
    void bareServerHasNoCompositingManager() { QVERIFY(!macosCompositingManagerRunning()); }

    void runningCompositorIsSeen()
    {
        // The launcher starts xcompmgr just before the test; give it time to take the selection.
        QTRY_VERIFY_WITH_TIMEOUT(macosCompositingManagerRunning(), 20000);
    }
};

QTEST_MAIN(CompositingTest)
#include "compositing_test.moc"
